// The notification icon in a StatusNotifierItem host (KDE Plasma, GNOME's
// AppIndicator extension, Xfce, LXQt): on a private session bus this check
// is the host's watcher "org.kde.StatusNotifierWatcher". It starts the real
// program, which registers its item with the watcher; the check reads the
// item's icon, hint and menu as a panel would, activates it (the main window
// comes), chooses a menu item through the menu's D-Bus interface (its text
// changes) and ends the program with SIGTERM. Each wait names the step that
// gave up.
//
//   sni_tray_check <movendo>   (run under dbus-run-session and xvfb-run)
#include "../helpers/CheckSteps.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

#include <signal.h>

namespace {

using CheckSteps::Expect;
using CheckSteps::WaitFor;

// The watcher's side of the protocol: items and hosts register here, and a
// panel asks which items there are.
class TWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
public:
    // Grows in order of registration and is never pruned. main() polls it to learn that the
    // program has registered, then works with the first entry.
    QStringList Items;
    QStringList RegisteredStatusNotifierItems() const { return Items; }
    // Fixed answer: no host has to register first, and RegisterStatusNotifierHost() ignores its
    // argument.
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public slots:
    // QtDBus fills the trailing QDBusMessage itself, so callers on the bus pass only the string.
    // The message supplies the sender's unique name: "/StatusNotifierItem" from ":1.5" is stored
    // as ":1.5/StatusNotifierItem", the form main() later splits at the slash. A plain bus name is
    // stored as it came.
    void RegisterStatusNotifierItem(const QString& Service, const QDBusMessage& Message)
    {
        // An item gives its bus name, or only its object path.
        const QString item = Service.startsWith(QLatin1Char('/')) ? Message.service() + Service : Service;
        std::printf("watcher: item registered: %s (from %s)\n", qPrintable(item), qPrintable(Message.service()));
        // The program writes to the same stdout through forwarded channels, so flushing here keeps
        // this line ahead of output that comes later.
        std::fflush(stdout);
        Items << item;
        // Goes out on the bus too, because the object is registered with ExportAllSignals.
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) { }

signals:
    void StatusNotifierItemRegistered(const QString& Service);
    void StatusNotifierItemUnregistered(const QString& Service);
    void StatusNotifierHostRegistered();
};

// An Id of 0 doubles as "no such item": lookups return a default-constructed TMenuItem when
// nothing matches, and ReadLayout() never stores an item with that id.
struct TMenuItem {
    int Id = 0;
    QString Label;
    bool Enabled = true;
    bool Separator = false;
};

// One node of com.canonical.dbusmenu's layout (ia{sv}av) and its children.
void ReadLayout(const QDBusArgument& Arg, QList<TMenuItem>& Items)
{
    TMenuItem item;
    QVariantMap props;
    // Reading moves a position through the argument, so these calls have to follow the signature
    // exactly: open the structure, id, properties, the array of children, then close both.
    Arg.beginStructure();
    Arg >> item.Id >> props;
    item.Label = props.value(QStringLiteral("label")).toString();
    // A menu leaves out properties that have their default value, so a missing "enabled" has to
    // count as true.
    item.Enabled = props.value(QStringLiteral("enabled"), true).toBool();
    item.Separator = props.value(QStringLiteral("type")).toString() == QLatin1String("separator");
    // The root node has id 0 and is only a container. Skipping it keeps 0 free for "not found".
    if (item.Id != 0)
        Items << item;
    Arg.beginArray();
    while (!Arg.atEnd()) {
        // Each child is wrapped in a variant and must be unwrapped before its own structure can be
        // read.
        QDBusVariant child;
        Arg >> child;
        // Depth first into the same list: the entries of a submenu come right after their parent
        // and before its next sibling, and the nesting itself is not kept.
        ReadLayout(qvariant_cast<QDBusArgument>(child.variant()), Items);
    }
    Arg.endArray();
    Arg.endStructure();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("sni_tray_check <movendo>\n", stderr);
        // Exit codes: 2 for a wrong call, 77 together with a SKIP line when the surroundings are
        // missing, 1 for a failed step and 0 for a pass.
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::puts("SKIP: no session bus");
        return 77;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("SKIP: no X display");
        return 77;
    }

    TWatcher watcher;
    // The object is exported before the name is claimed, so whoever sees the name on the bus can
    // already call the path. Both happen before the program starts, since it looks for the watcher
    // then.
    if (!Expect(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                        | QDBusConnection::ExportAllSignals)
                && bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")),
            QStringLiteral("the watcher is on the bus")))
        return 1;

    // Declared before the QProcess and so destroyed after it: the program's files go away only
    // once the process object is gone.
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral(".config"));
    QDir().mkpath(config + QStringLiteral("/Arkwell/Movendo"));
    {
        // Only the icon at start, as most users have it.
        QFile ini(config + QStringLiteral("/Arkwell/Movendo/Settings.ini"));
        ini.open(QIODevice::WriteOnly);
        const QString text = QStringLiteral("[Settings]\r\nShowWindowAtStart=0\r\nShowHealthDisclaimer=0\r\n");
        // The byte-order mark of little-endian UTF-16. The text follows as 16-bit units, hence
        // size() * 2 bytes.
        ini.write("\xff\xfe");
        ini.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    // Starts from the check's own environment, so DISPLAY and the address of the private session
    // bus reach the program. Only the entries below differ.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MOVENDO_NO_SOUND"), QStringLiteral("1"));
    // Keeps the desktop and Wayland session of whoever runs the check from influencing the
    // program.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess movendo;
    movendo.setProcessEnvironment(env);
    movendo.setProcessChannelMode(QProcess::ForwardedChannels);
    movendo.start(QString::fromLocal8Bit(argv[1]), {});
    // For steps nothing after can do without: records the failure, ends the program, waits up to
    // ten seconds for it to go and hands back main()'s exit code.
    const auto dumpAndFail = [&](const char* What) {
        Expect(false, QString::fromLatin1(What));
        movendo.kill();
        movendo.waitForFinished(10000);
        return 1;
    };
    // Also stops waiting when the program has ended, so an early exit or a failed start is
    // reported at once and not after two minutes. The second test then tells the two outcomes
    // apart.
    if (!WaitFor([&] { return !watcher.Items.isEmpty() || movendo.state() == QProcess::NotRunning; }, 120000,
            "the program's item registers with the watcher")
        || watcher.Items.isEmpty())
        return dumpAndFail("the program registered no StatusNotifierItem");

    QString service = watcher.Items.first();
    QString path = QStringLiteral("/StatusNotifierItem");
    if (service.contains(QLatin1Char('/'))) {
        // The path has to be taken before the next line shortens service, as both are cut from the
        // same string. ":1.5/StatusNotifierItem" gives the path "/StatusNotifierItem" and the
        // service ":1.5"; a plain bus name keeps the default path.
        path = service.mid(service.indexOf(QLatin1Char('/')));
        service = service.left(service.indexOf(QLatin1Char('/')));
    }
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    // Get answers with the value inside a variant, which is unwrapped here. An error or a timeout
    // gives an invalid QVariant, which reads as an empty string, so the comparisons below fail as
    // ordinary steps.
    const auto property = [&](const QString& Name) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        m.setArguments({ sni, Name });
        const QDBusMessage reply = bus.call(m, QDBus::Block, 30000);
        return reply.type() == QDBusMessage::ReplyMessage ? qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant()
                                                          : QVariant();
    };

    Expect(property(QStringLiteral("Status")).toString() == QLatin1String("Active"), QStringLiteral("the item is active"));
    Expect(property(QStringLiteral("Category")).toString() == QLatin1String("ApplicationStatus"),
        QStringLiteral("the item is an application's"));

    // The dumbbell: pixmaps (a(iiay), ARGB in network order) of sizes a panel can use.
    {
        int sizes = 0, opaque = 0;
        const QDBusArgument pixmaps = qvariant_cast<QDBusArgument>(property(QStringLiteral("IconPixmap")));
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int w = 0, h = 0;
            QByteArray data;
            pixmaps.beginStructure();
            pixmaps >> w >> h >> data;
            pixmaps.endStructure();
            // Counts a pixmap only if its data fits its stated size: 22 x 22 needs 22 * 22 * 4 =
            // 1936 bytes.
            if (w > 0 && w == h && data.size() == w * h * 4) {
                ++sizes;
                // In network order the first byte of each four is alpha, so this counts the fully
                // opaque pixels. A completely transparent icon leaves it at 0 and fails below.
                for (qsizetype i = 0; i < data.size(); i += 4)
                    opaque += static_cast<unsigned char>(data[i]) == 0xff;
            }
        }
        pixmaps.endArray();
        Expect(sizes >= 2 && opaque > 0, QStringLiteral("the icon comes as %1 square pixmaps with a visible picture").arg(sizes));
    }
    // The hint (s a(iiay) s s): the window's caption in title or text.
    {
        QString iconName, title, text;
        const QDBusArgument tip = qvariant_cast<QDBusArgument>(property(QStringLiteral("ToolTip")));
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            // The hint's pixmaps are read only to move on to the title and text behind them; their
            // values are dropped.
            int w, h;
            QByteArray d;
            tip.beginStructure();
            tip >> w >> h >> d;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        Expect((title + text).contains(QLatin1String("Movendo 4.0")),
            QStringLiteral("the hint names the program: \"%1\" \"%2\"").arg(title, text));
    }

    // The menu as a panel shows it.
    const QString menuPath = qvariant_cast<QDBusObjectPath>(property(QStringLiteral("Menu"))).path();
    // An unreadable property gives an empty path. All later menu steps need this object, so the
    // check ends here.
    if (!Expect(!menuPath.isEmpty() && menuPath != QLatin1String("/"), QStringLiteral("the item has a menu at %1").arg(menuPath)))
        return dumpAndFail("no menu");
    const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
    // Asks the program afresh on each call, so later calls see changed texts. AboutToShow comes
    // first, as from a panel about to open the menu, and its answer is not used. If GetLayout
    // fails, the list stays empty.
    const auto layout = [&] {
        QList<TMenuItem> items;
        QDBusMessage about = QDBusMessage::createMethodCall(service, menuPath, dbusmenu, QStringLiteral("AboutToShow"));
        about.setArguments({ 0 });
        bus.call(about, QDBus::Block, 30000);
        QDBusMessage m = QDBusMessage::createMethodCall(service, menuPath, dbusmenu, QStringLiteral("GetLayout"));
        // Parent 0 is the root, depth -1 means all levels, and an empty list of names asks for all
        // properties.
        m.setArguments({ 0, -1, QStringList() });
        const QDBusMessage reply = bus.call(m, QDBus::Block, 30000);
        // The reply holds a revision number and then the layout, hence two arguments and index 1.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            ReadLayout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), items);
        return items;
    };
    // Removes the access-key underscores from each item's label before comparing, so "_Aktivpause
    // starten" is found as "Aktivpause starten". The first match wins; without one the result has
    // Id 0.
    const auto find = [](const QList<TMenuItem>& Items, const QString& Label) {
        for (const TMenuItem& i : Items)
            if (QString(i.Label).remove(QLatin1Char('_')) == Label)
                return i;
        return TMenuItem();
    };
    QList<TMenuItem> items = layout();
    QStringList labels;
    for (const TMenuItem& i : items)
        if (!i.Separator)
            labels << i.Label;
    std::printf("menu: %s\n", qPrintable(labels.join(QStringLiteral(" | "))));
    for (const char* label : { "Öffnen...", "Aktivpause starten", "Augenrelaxing starten", "Beenden..." })
        Expect(find(items, QString::fromUtf8(label)).Id != 0, QStringLiteral("the menu has \"%1\"").arg(QString::fromUtf8(label)));
    // Compares the raw label, because find() would match with or without the underscore.
    Expect(find(items, QStringLiteral("Aktivpause starten")).Label == QLatin1String("_Aktivpause starten"),
        QStringLiteral("the menu's access keys come as the panel's underscores"));

    // A left click on the icon: the main window comes.
    // (The program's 1 x 1 group leader bears the caption too; only the
    // main window is ever mapped.)
    const auto windowViewable = [] {
        QProcess p;
        p.start(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^Movendo 4\\.0$") });
        p.waitForFinished(30000);
        // Demands a printed window id as well as exit code 0, so a search that printed nothing
        // counts as no window.
        return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
    };
    // Rests on ShowWindowAtStart=0 in the settings written above. Without this step the wait after
    // the click could pass on a window that was there all along.
    Expect(!windowViewable(), QStringLiteral("only the icon shows at start"));
    {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, sni, QStringLiteral("Activate"));
        m.setArguments({ 10, 10 });
        // Sent without waiting for a reply; the window's appearance is what decides the step.
        bus.call(m, QDBus::NoBlock);
    }
    WaitFor(windowViewable, 90000, "the main window after a click on the icon");

    // A menu item chosen in the panel does its work: the pause toggles.
    const TMenuItem toggle = [&] {
        // Accepts either text, so the step does not depend on which state the program is in.
        for (const TMenuItem& i : items)
            if (QString(i.Label).remove(QLatin1Char('_')) == QLatin1String("Pause")
                || QString(i.Label).remove(QLatin1Char('_')) == QLatin1String("Weiter"))
                return i;
        return TMenuItem();
    }();
    if (Expect(toggle.Id != 0, QStringLiteral("the menu has the pause item (\"%1\")").arg(toggle.Label))) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, menuPath, dbusmenu, QStringLiteral("Event"));
        // Event takes the item's id, the event's name, a variant with data and an unsigned
        // timestamp. The QDBusVariant wrapper and the u suffix give the arguments exactly these
        // D-Bus types.
        m.setArguments({ toggle.Id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u });
        bus.call(m, QDBus::Block, 30000);
        WaitFor([&] { return find(layout(), toggle.Label).Id == 0; }, 90000, "the pause item's new text after choosing it");
    }

    // The end of the session: SIGTERM ends the program with 0 and no question.
    ::kill(static_cast<pid_t>(movendo.processId()), SIGTERM);
    // A process that the signal itself kills is reported as CrashExit, so NormalExit with code 0
    // shows that the program handled SIGTERM and left by its own way out.
    if (WaitFor([&] { return movendo.state() == QProcess::NotRunning; }, 90000, "the program's end after SIGTERM"))
        Expect(movendo.exitStatus() == QProcess::NormalExit && movendo.exitCode() == 0,
            QStringLiteral("SIGTERM ended the program with %1").arg(movendo.exitCode()));
    else
        movendo.kill();

    // Failed steps above that did not return early are gathered in CheckSteps and decide the
    // result here.
    std::puts(CheckSteps::Failed() ? "FAILED" : "PASS");
    return CheckSteps::Failed() ? 1 : 0;
}

#include "SniTrayCheck.moc"
