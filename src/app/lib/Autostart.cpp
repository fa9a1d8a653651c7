/*
 * Switches the program's start with the desktop session on or off through a desktop entry in the
 * "autostart" folder of the configuration directories. ApplyFromIni compares the wish in the
 * settings with IsEnabled and calls SetEnabled only when they differ. The user's entry outranks
 * those in the system directories, so reading looks there first and writing touches nothing else.
 * SetEnabled leaves its reason in FErrorText when it returns false.
 */
#include "Autostart.h"

#include "CustomIniFile.h"
#include "LxPrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// An entry larger than this is no desktop entry; it is not read.
constexpr qint64 MaxEntrySize = 64 * 1024;

QString AutostartDir(const QString& ConfigDir) { return QDir(ConfigDir).filePath(QStringLiteral("autostart")); }

// Whether the entry file starts the program: "Hidden=true" or
// "X-GNOME-Autostart-enabled=false" in its [Desktop Entry] group switch it
// off. A file that cannot be read, is too large or has no such group
// counts as switched off (the desktop would not start it either).
bool EntryStarts(const QString& Path)
{
    QFile f(Path);
    // size() asks the file system while the file is still closed, so an oversized file is refused
    // before anything is loaded.
    if (f.size() > MaxEntrySize || !f.open(QIODevice::ReadOnly))
        return false;
    bool inGroup = false;
    bool sawGroup = false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Any other group header ends the group, so a "Hidden=true" under a later group has no
            // effect.
            inGroup = line == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        // The comparison is exact: spaces around '=' are trimmed, but "Hidden=True" does not
        // switch the entry off, and "#Hidden=true" yields the key "#Hidden" and is passed over.
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return sawGroup;
}

// True for anything but ASCII letters, digits and "/._+-": a space or an "ü" needs quotes, and so
// does an empty string.
bool NeedsQuoting(const QString& s)
{
    for (QChar c : s)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !QStringLiteral("/._+-").contains(c))
            return true;
    return s.isEmpty();
}

} // namespace

TAutostart::TAutostart(QString UserConfigDir, QStringList SystemConfigDirs, QString Program)
    : FUserConfigDir(std::move(UserConfigDir))
    , FSystemConfigDirs(std::move(SystemConfigDirs))
    , FProgram(std::move(Program))
{
    if (FUserConfigDir.isEmpty())
        FUserConfigDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (FSystemConfigDirs.isEmpty()) {
        FSystemConfigDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        // The standard locations include the user's own directory. Left in, the user's entry would
        // count as a system entry, and switching off would write a hiding entry instead of
        // deleting the file.
        FSystemConfigDirs.removeAll(FUserConfigDir);
    }
    if (FProgram.isEmpty())
        FProgram = QCoreApplication::applicationFilePath();
}

QString TAutostart::UserEntryPath() const { return QDir(AutostartDir(FUserConfigDir)).filePath(EntryName); }

bool TAutostart::IsEnabled() const
{
    // An existing user entry decides alone, even if it is switched off; otherwise the first system
    // directory holding the entry decides.
    if (QFileInfo::exists(UserEntryPath()))
        return EntryStarts(UserEntryPath());
    for (const QString& dir : FSystemConfigDirs) {
        const QString path = QDir(AutostartDir(dir)).filePath(EntryName);
        if (QFileInfo::exists(path))
            return EntryStarts(path);
    }
    return false;
}

QString TAutostart::ExecValue(const QString& Program)
{
    // A line break would end the Exec line early; the empty result makes SetEnabled refuse such a
    // path.
    if (Program.contains(QLatin1Char('\n')) || Program.contains(QLatin1Char('\r')))
        return QString();
    const QString name = QFileInfo(Program).fileName();
    const QString onPath = QStandardPaths::findExecutable(name);
    // The bare name is enough if the search path leads to the same file, links resolved. It needs
    // no escaping, since NeedsQuoting has ruled out '%' and backslashes.
    if (!onPath.isEmpty() && !NeedsQuoting(name)
        && QFileInfo(onPath).canonicalFilePath() == QFileInfo(Program).canonicalFilePath())
        return name;
    QString arg = Program;
    if (NeedsQuoting(arg)) {
        // Inside double quotes '"', '`', '$' and '\' take a backslash.
        QString quoted;
        for (QChar c : arg) {
            if (QStringLiteral("\"`$\\").contains(c))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        arg = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // A literal '%' is written twice; then the value is a string of the
    // entry file, whose own escape character is the backslash.
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Must follow the quoting, whose backslashes are doubled too: /opt/a$b becomes "/opt/a\$b" and
    // then "/opt/a\\$b".
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return arg;
}

// Switching on writes a full user entry; switching off writes a hiding entry if a system directory
// has one, and otherwise deletes the user's file.
bool TAutostart::SetEnabled(bool On)
{
    FErrorText.clear();
    const QString path = UserEntryPath();
    bool systemEntry = false;
    for (const QString& dir : FSystemConfigDirs)
        systemEntry = systemEntry || QFileInfo::exists(QDir(AutostartDir(dir)).filePath(EntryName));

    QByteArray text;
    if (On) {
        const QString exec = ExecValue(FProgram);
        if (exec.isEmpty()) {
            FErrorText = QStringLiteral("Der Pfad des Programms \"%1\" kann nicht in einen Autostart-Eintrag "
                                        "geschrieben werden.")
                             .arg(FProgram);
            return false;
        }
        text = "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Movendo\n"
               "Comment=Bewegungspausen am Bildschirmarbeitsplatz\n"
               "Exec="
            + exec.toUtf8()
            + "\n"
              "Icon=movendo\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n";
    } else if (systemEntry) {
        // The administrator's entry stays; the user's hides it.
        text = "[Desktop Entry]\nType=Application\nName=Movendo\nHidden=true\n";
    } else {
        // A file that is already absent counts as success.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            FErrorText = QStringLiteral("Der Autostart-Eintrag \"%1\" konnte nicht gelöscht werden.").arg(path);
            return false;
        }
        return true;
    }

    const QString dir = AutostartDir(FUserConfigDir);
    QSaveFile f(path);
    // The order matters: the folder must exist before QSaveFile can create its temporary file
    // there, and MakePrivate runs before any content is written. Only commit() replaces the old
    // entry; a failure in an earlier step leaves it as it was.
    if (!ForcePrivateDirectories(dir) || !f.open(QIODevice::WriteOnly) || !MakePrivate(f) || f.write(text) != text.size()
        || !f.commit()) {
        FErrorText = QStringLiteral("Der Autostart-Eintrag \"%1\" konnte nicht geschrieben werden.").arg(path)
            + (f.errorString().isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + f.errorString());
        return false;
    }
    return true;
}

bool TAutostart::ApplyFromIni(TCustomIniFile& Ini)
{
    const QString section = QStringLiteral("Settings");
    // Without the key the autostart state stays as it is, which is not the same as a value of
    // false.
    if (!Ini.ValueExists(section, IniKey))
        return true;
    const bool on = Ini.ReadBool(section, IniKey, false);
    if (on == IsEnabled())
        return true;
    return SetEnabled(on);
}
