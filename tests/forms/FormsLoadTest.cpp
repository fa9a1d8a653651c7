// Every Designer form under src/ loads with Qt's form loader, as Designer
// itself opens it: no warning while loading, no class the loader cannot
// make. A promoted widget (a class of this program, placed in the form on a
// Qt base class) passes when the form declares it with a base class the
// loader can make and names a header under src/ that declares the class.
#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// MOVENDO_SOURCE_DIR has to be a string literal supplied by the build, because it is joined to
// "/src" at compile time. Form names and header lookups alike start from this folder.
const QString SourceRoot = QStringLiteral(MOVENDO_SOURCE_DIR "/src");

// What Qt prints while a form loads.
QStringList* Printed = nullptr;

// Qt takes a plain function as message handler, so the list to fill is reached through the global
// Printed. Debug and info messages are dropped; warnings and worse are kept, and only while
// Printed points at a list.
void CollectMessage(QtMsgType Type, const QMessageLogContext&, const QString& Text)
{
    if (Type != QtDebugMsg && Type != QtInfoMsg && Printed)
        Printed->append(Text);
}

// One customwidget entry of a form, stored in CheckForm under the class name: the base class to
// build in its place and the header said to declare it.
struct TPromoted {
    QString Extends;
    QString Header;
};

// The loader makes a promoted class as its base class, which it knows.
class TCheckLoader final : public QUiLoader {
public:
    // Keeps a reference, not a copy: the hash must be complete before loading starts and must
    // outlive the loader. CheckForm ensures this by declaring the hash first.
    explicit TCheckLoader(const QHash<QString, TPromoted>& Promoted)
        : FPromoted(Promoted)
    {
    }
    // The loader calls this for the widgets of a form, which makes it the place to swap a promoted
    // class for its base. With TOkCancelPanel promoted on QWidget, a plain QWidget is made under
    // the form's object name. A null result is noted in Unknown and passed on, so the loader still
    // deals with the failure itself.
    QWidget* createWidget(const QString& ClassName, QWidget* Parent, const QString& Name) override
    {
        const auto promoted = FPromoted.constFind(ClassName);
        if (promoted != FPromoted.cend()) {
            QWidget* w = QUiLoader::createWidget(promoted->Extends, Parent, Name);
            if (!w)
                Unknown << QStringLiteral("%1 (promoted on %2)").arg(ClassName, promoted->Extends);
            return w;
        }
        QWidget* w = QUiLoader::createWidget(ClassName, Parent, Name);
        if (!w)
            Unknown << ClassName;
        return w;
    }
    // Classes that could not be made, filled during load() and read by CheckForm afterwards. A
    // class used twice in a form appears twice.
    QStringList Unknown;

private:
    const QHash<QString, TPromoted>& FPromoted;
};

// The header a form names for a promoted class, as the compiler finds it:
// relative to src/ or to one of its folders.
QString FindHeader(const QString& Header)
{
    // The name filter matches bare file names only, so the folder part of Header is left to the
    // comparison of path endings below.
    QDirIterator it(SourceRoot, { QFileInfo(Header).fileName() }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The leading slash makes the match start at a whole folder name:
        // "dialogs/OkCancelPanel.h" fits ".../lxlib/dialogs/OkCancelPanel.h" but not
        // ".../olddialogs/OkCancelPanel.h".
        if (path.endsWith(QLatin1Char('/') + Header))
            return path;
    }
    return {};
}

// What the loader passes over in silence: a buddy that is not in the form,
// an enumeration value its property does not know.
QStringList CheckReferences(const QByteArray& Text, QWidget& Root)
{
    // Walks the form's XML beside the widget tree already built from it, and looks up each
    // reference in the live objects. Root must therefore come from the same Text.
    QStringList problems;
    QXmlStreamReader xml(Text);
    QStringList owners; // the widget or layout each open element belongs to
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // Each start element pushes one owner and each end element pops one, so the last entry
            // belongs to the innermost open element.
            owners.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString tag = xml.name().toString();
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        // A widget or layout pushes its own name; any other element repeats its parent's. An enum
        // nested in a property thus still finds the widget around it: for <widget
        // name="m"><property><enum> the stack ends as m, m, m.
        owners << ((tag == QLatin1String("widget") || tag == QLatin1String("layout")) ? name
                       : owners.isEmpty()                                              ? QString()
                                                                                       : owners.last());
        if (tag == QLatin1String("property"))
            property = name;
        if (tag == QLatin1String("cstring") && property == QLatin1String("buddy")) {
            const QString buddy = xml.readElementText();
            // readElementText() has already consumed the end tag, so the loop will not see it and
            // the owner must be popped here. Without this the stack would be one too deep for the
            // rest of the form.
            owners.removeLast();
            if (!Root.findChild<QWidget*>(buddy))
                problems << QStringLiteral("buddy %1 is not in the form").arg(buddy);
        } else if (tag == QLatin1String("enum") || tag == QLatin1String("set")) {
            // Taken before the pop, while the last entry still belongs to this element.
            const QString owner = owners.last();
            const QString value = xml.readElementText();
            owners.removeLast();
            // findChild() searches descendants only, so the form's top widget has to be compared
            // by name separately.
            QObject* object = Root.objectName() == owner ? &Root : Root.findChild<QObject*>(owner);
            if (!object)
                continue;
            const QMetaObject* meta = object->metaObject();
            const int index = meta->indexOfProperty(property.toLatin1().constData());
            // Properties the built object does not have are passed over. That includes those a
            // promoted class adds itself, since only its base class was made.
            if (index < 0 || !meta->property(index).isEnumType())
                continue;
            const QMetaEnum enumerator = meta->property(index).enumerator();
            for (QString key : value.split(QLatin1Char('|'))) {
                // Keeps what follows the last "::", as the enumerator knows its keys without
                // scope: "QPlainTextEdit::SometimesWrap" becomes "SometimesWrap". A set such as
                // "Qt::AlignLeft|Qt::AlignTop" is checked key by key.
                key = key.section(QStringLiteral("::"), -1).trimmed();
                bool ok = false;
                // The ok flag decides, not the returned number: -1 stands for an unknown key but
                // could also be a real value.
                enumerator.keyToValue(key.toLatin1().constData(), &ok);
                if (!ok)
                    problems << QStringLiteral("%1.%2: no value %3").arg(owner, property, key);
            }
        }
    }
    return problems;
}

// The problems of one form; empty when it loads cleanly.
QStringList CheckForm(QIODevice& Form)
{
    QStringList problems;
    // Read once into memory because the text is parsed here, loaded by Qt and parsed again by
    // CheckReferences.
    const QByteArray text = Form.readAll();

    QHash<QString, TPromoted> promoted;
    QXmlStreamReader xml(text);
    // Three states: null before the first customwidget, empty inside one whose class is not read
    // yet, and then the class name that the following extends and header belong to.
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The form's own <class> near the top is no promoted widget. It is told apart by current
        // still being null, which isEmpty() alone would not show.
        if (xml.name() == QLatin1String("class") && current.isNull())
            continue;
        if (xml.name() == QLatin1String("customwidget"))
            current = QStringLiteral("");
        else if (xml.name() == QLatin1String("class") && current.isEmpty())
            current = xml.readElementText();
        else if (xml.name() == QLatin1String("extends") && !current.isEmpty())
            promoted[current].Extends = xml.readElementText();
        else if (xml.name() == QLatin1String("header") && !current.isEmpty())
            promoted[current].Header = xml.readElementText();
    }
    // A syntax error ends the loop above early. It is recorded and the checks go on with the
    // entries read so far, so one form can yield several problems.
    if (xml.hasError())
        problems << QStringLiteral("not well-formed: %1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    for (auto it = promoted.cbegin(); it != promoted.cend(); ++it) {
        const QString header = FindHeader(it->Header);
        if (it->Header.isEmpty() || header.isEmpty()) {
            problems << QStringLiteral("promoted %1: no header \"%2\" under src/").arg(it.key(), it->Header);
            continue;
        }
        QFile file(header);
        // A plain text search. The space after the name keeps a forward declaration "class TFoo;"
        // and a longer name such as "class TFooBar" from counting as the declaration.
        if (!file.open(QIODevice::ReadOnly)
            || !QString::fromUtf8(file.readAll()).contains(QStringLiteral("class %1 ").arg(it.key())))
            problems << QStringLiteral("promoted %1: not declared in %2").arg(it.key(), it->Header);
    }

    // Designer's plugins (the web view's among them) are not this program's
    // controls, and a form needs none of them: the loader, which loads them
    // as it is made, finds none.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    TCheckLoader loader(promoted);
    // The library paths are global to the program, so they are put back as soon as the loader
    // exists.
    QCoreApplication::setLibraryPaths(libraryPaths);
    QStringList printed;
    Printed = &printed;
    // Installed around the load alone, so messages from the rest of the test keep going to the
    // handler that was there before.
    const QtMessageHandler previous = qInstallMessageHandler(CollectMessage);
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> widget(loader.load(&buffer));
    // The old handler returns before Printed is cleared, and both happen before the local list
    // goes out of scope, so no later message can reach a dead list.
    qInstallMessageHandler(previous);
    Printed = nullptr;

    // CheckReferences needs a built widget tree; a form that does not load is reported with the
    // loader's own error text instead.
    if (!widget)
        problems << QStringLiteral("does not load: %1").arg(loader.errorString());
    else
        problems << CheckReferences(text, *widget);
    for (const QString& name : loader.Unknown)
        problems << QStringLiteral("unknown class %1").arg(name);
    for (const QString& line : printed)
        problems << QStringLiteral("Qt says: %1").arg(line);
    return problems;
}

// Lets the test below pass forms as text. The buffer must be opened before it is handed on, since
// the other overload reads from it straight away.
QStringList CheckForm(const QByteArray& Text)
{
    QBuffer buffer;
    buffer.setData(Text);
    buffer.open(QIODevice::ReadOnly);
    return CheckForm(buffer);
}

} // namespace

TEST(Forms, EveryFormUnderSrcLoadsWithoutWarnings)
{
    QStringList forms;
    QDirIterator it(SourceRoot, { QStringLiteral("*.ui") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        forms << it.next();
    // The directory walk has no fixed order; sorting keeps the order of failures the same from run
    // to run.
    forms.sort();
    // The walk found the tree: a few forms are known to be there.
    for (const char* known : { "settings/dialogs/Settings.ui", "settings/dialogs/EditTimes.ui", "lxlib/online/ProxyDlg.ui" })
        EXPECT_TRUE(forms.contains(SourceRoot + QLatin1Char('/') + QLatin1String(known))) << known;

    for (const QString& path : forms) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QStringList problems = CheckForm(file);
        // Expected to be empty per form, so a broken form lists all its problems and the loop
        // still goes on to the next one.
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(path) << ":\n  " << qPrintable(problems.join(QStringLiteral("\n  ")));
    }
}

// Guards the check itself: were CheckForm to find nothing at all, the test above would pass on any
// form. Two good forms are included so that a check which always complains fails too.
TEST(Forms, TheCheckFailsBrokenForms)
{
    // Wraps Body in a dialog with a vertical layout, so Body must consist of <item> elements.
    // Custom goes into the customwidgets section and may stay empty.
    const auto form = [](const QByteArray& Body, const QByteArray& Custom = {}) {
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><ui version="4.0"><class>TDlg</class>)"
                          R"(<widget class="QDialog" name="Dlg"><layout class="QVBoxLayout" name="layout">)")
            + Body + "</layout></widget><customwidgets>" + Custom + "</customwidgets></ui>";
    };
    const auto custom = [](const char* Class, const char* Extends, const char* Header) {
        return QByteArray("<customwidget><class>") + Class + "</class><extends>" + Extends + "</extends><header>"
            + Header + "</header></customwidget>";
    };
    // Names a real header under src/, so this case depends on dialogs/OkCancelPanel.h staying
    // there and declaring TOkCancelPanel.
    const QByteArray panel = custom("TOkCancelPanel", "QWidget", "dialogs/OkCancelPanel.h");
    const QByteArray label = R"(<item><widget class="QLabel" name="lText"><property name="text"><string>Hallo</string></property></widget></item>)";
    const QByteArray promotedItem = R"(<item><widget class="TOkCancelPanel" name="pnlButtons"/></item>)";

    // Fails states whether CheckForm must report anything. Each failing case breaks one thing in
    // an otherwise valid form, except the text that is no form at all.
    struct TCase {
        const char* What;
        QByteArray Text;
        bool Fails;
    } cases[] = {
        { "a plain form", form(label), false },
        { "a promoted widget of this program", form(promotedItem, panel), false },
        { "not well-formed", form(label).replace("</layout>", ""), true },
        { "not a form at all", QByteArray("Hallo"), true },
        { "a class neither Qt's nor declared", form(R"(<item><widget class="TFancyButton" name="btn"/></item>)"), true },
        { "a promoted class without its header",
            form(R"(<item><widget class="TGonePanel" name="pnl"/></item>)", custom("TGonePanel", "QWidget", "dialogs/GonePanel.h")),
            true },
        { "a promoted class its header does not declare",
            form(R"(<item><widget class="TOtherPanel" name="pnl"/></item>)", custom("TOtherPanel", "QWidget", "dialogs/OkCancelPanel.h")),
            true },
        { "a promoted class on a base the loader cannot make",
            form(promotedItem, custom("TOkCancelPanel", "QNoSuchWidget", "dialogs/OkCancelPanel.h")), true },
        { "an enumeration value Qt does not know",
            form(R"(<item><widget class="QPlainTextEdit" name="m"><property name="lineWrapMode"><enum>QPlainTextEdit::SometimesWrap</enum></property></widget></item>)"),
            true },
        { "a buddy that is not in the form",
            form(R"(<item><widget class="QLabel" name="l"><property name="buddy"><cstring>eGone</cstring></property></widget></item>)"),
            true },
    };
    for (const TCase& c : cases) {
        const QStringList problems = CheckForm(c.Text);
        // Compares only whether there were problems, not which ones; the message prints them, so
        // an unexpected reason can be seen when a case fails.
        EXPECT_EQ(!problems.isEmpty(), c.Fails) << c.What << ": " << qPrintable(problems.join(QStringLiteral("; ")));
    }
}
