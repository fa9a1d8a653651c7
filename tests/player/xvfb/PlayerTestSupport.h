#pragma once
// Running the real player program from a test: a private home folder, a
// stand-in for the desktop's opener that only writes down what it was asked
// to open, and the player's diagnostics collected per run.

#include "PlayerProcess.h"
#include "SettingsObj.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMultiMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

struct TPlayerRun {
    QStringList Console; // the page's console lines
    QList<QPair<QString, QString>> Diags; // everything the player reported
    TPlayerProcess::TResult Result = TPlayerProcess::prFailedToStart;
    bool Done = false; // the page said "done"
    qint64 PaintMs = -1;

    bool Has(const QString& What, const QString& DetailPart) const
    {
        for (const auto& d : Diags)
            if (d.first == What && d.second.contains(DetailPart))
                return true;
        return false;
    }
    QString Dump() const
    {
        QStringList l { QStringLiteral("result: %1").arg(int(Result)) };
        for (const auto& d : Diags)
            l << d.first + QStringLiteral(": ") + d.second;
        return l.join(QLatin1Char('\n'));
    }
};

inline bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs);

class TPlayerTestEnv {
public:
    bool Prepare()
    {
        if (!Dir.isValid())
            return false;
        Home = Dir.filePath(QStringLiteral("home"));
        Bin = Dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(Home + QStringLiteral("/Downloads"));
        QDir().mkpath(Bin);
        // Every way the desktop opens an address or a file, replaced by a
        // script that writes down what it was asked.
        const QByteArray script = "#!/bin/sh\necho \"$0 $*\" >> '" + OpenerLog().toUtf8() + "'\n";
        for (const char* name :
            { "xdg-open", "gio", "gvfs-open", "kde-open", "kde-open5", "gnome-open", "exo-open", "x-www-browser",
                "sensible-browser", "www-browser", "firefox", "chromium", "xdg-email", "thunderbird" }) {
            const QString path = Bin + QLatin1Char('/') + QLatin1String(name);
            Write(path, script);
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        }
        Before = FilesIn(Home);
        return true;
    }

    QString OpenerLog() const { return Dir.filePath(QStringLiteral("opened.log")); }
    QString ReadOpenerLog() const
    {
        QFile f(OpenerLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static bool Write(const QString& Path, const QByteArray& Data)
    {
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile f(Path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Data) == Data.size();
    }

    QStringList Environment() const
    {
        return { QStringLiteral("HOME=") + Home, QStringLiteral("PATH=") + Bin + QStringLiteral(":/usr/bin:/bin"),
            QStringLiteral("BROWSER=") + Bin + QStringLiteral("/xdg-open"), QStringLiteral("XDG_CURRENT_DESKTOP="),
            QStringLiteral("DESKTOP_SESSION="), QStringLiteral("XDG_CONFIG_HOME=") + Home + QStringLiteral("/.config"),
            QStringLiteral("XDG_DATA_HOME=") + Home + QStringLiteral("/.local/share"),
            QStringLiteral("XDG_CACHE_HOME=") + Home + QStringLiteral("/.cache"), QStringLiteral("QT_QPA_PLATFORM=xcb"),
            // A camera and a microphone for the page to ask for.
            QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--use-fake-device-for-media-stream") };
    }

    // Shows Page (a user's own page, filling the window) until it says
    // "done" on its console and, when given, Complete holds for what the
    // player reported (on a busy machine the player's reports may come after
    // the page's last word); then runs WhileShown and closes the player.
    TPlayerRun Run(const QString& Page, std::function<void(TPlayerProcess&)> WhileShown = {}, int TimeoutMs = 90000,
        std::function<bool(const TPlayerRun&)> Complete = {})
    {
        TPlayerRun run;
        TPlayerProcess p;
        p.Program = QStringLiteral(MOVENDO_PLAYER);
        p.Arguments = { QStringLiteral("--diagnostics") };
        p.Environment = Environment();
        p.ShowErrors = false;
        p.StartTimeoutMs = 30000;
        p.OnDiagnostic = [&](const QString& What, const QString& Detail) {
            run.Diags << qMakePair(What, Detail);
            if (What == QLatin1String("console")) {
                run.Console << Detail;
                if (Detail == QLatin1String("done") && !run.Done) {
                    run.Done = true;
                    QTimer::singleShot(200, &p, [&] {
                        if (Complete)
                            WaitUntil([&] { return Complete(run); }, 30000);
                        if (WhileShown)
                            WhileShown(p);
                        p.Close();
                    });
                }
            }
        };
        QTimer::singleShot(TimeoutMs, &p, [&p] { p.Close(); });
        auto e = Exercise(Page);
        TSettings s;
        run.Result = p.Execute(*e, s);
        run.PaintMs = p.PaintLatencyMs();
        if (qEnvironmentVariableIsSet("MOVENDO_TEST_VERBOSE"))
            fprintf(stderr, "%s\n", qPrintable(run.Dump()));
        return run;
    }

    static std::unique_ptr<TExercise> Exercise(
        const QString& FileName, TExerciseType Type = etActivePause, bool IsFromUser = true)
    {
        auto e = std::make_unique<TExercise>();
        e->SetExerciseType(Type);
        e->SetFileName(FileName);
        e->SetCaption(QStringLiteral("Prüfseite"));
        e->SetText(QStringLiteral("Eine Seite, die mehr will, als sie darf."));
        e->SetIsFromUser(IsFromUser);
        e->SetID(FileName);
        e->SetActive(true);
        return e;
    }

    // The visible top-level windows of a process.
    static int VisibleWindows(qint64 Pid)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(Pid),
                QStringLiteral("--name"), QStringLiteral(".*") });
        if (!p.waitForFinished(10000))
            return -1;
        QStringList ids = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The search may name the root window as well.
        QProcess root;
        root.start(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"), QStringLiteral("--name"),
                QStringLiteral(".*") });
        root.waitForFinished(10000);
        for (const QString& r :
            QString::fromLatin1(root.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ids.removeAll(r);
        return int(ids.size());
    }

    static bool Xdotool(const QStringList& Args)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), Args);
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    // A picture of the whole virtual screen in the build folder.
    static QString Screenshot(const QString& Name)
    {
        const QString dir = QStringLiteral(SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + Name + QStringLiteral(".png");
        QProcess::execute(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), path });
        return path;
    }

    // Files that appeared in the home folder, apart from the graphics
    // drivers' shader caches.
    QStringList NewFilesInHome() const
    {
        QStringList added;
        for (const QString& f : FilesIn(Home))
            if (!Before.contains(f) && !f.contains(QLatin1String("/.cache/mesa_shader_cache/"))
                && !f.contains(QLatin1String("/.cache/qtshadercache")))
                added << f;
        return added;
    }

    QTemporaryDir Dir;
    QString Home;
    QString Bin;

private:
    static QSet<QString> FilesIn(const QString& Folder)
    {
        QSet<QString> s;
        QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            s.insert(it.next());
        return s;
    }
    QSet<QString> Before;
};

// Runs the event loop until Done holds or TimeoutMs passes.
inline bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The same, and a test failure that names what did not happen in time.
inline bool WaitFor(const char* What, const std::function<bool()>& Done, int TimeoutMs)
{
    if (WaitUntil(Done, TimeoutMs))
        return true;
    ADD_FAILURE() << "gave up after " << TimeoutMs << " ms waiting for: " << What;
    return false;
}

// Lets the event loop run for a while (the user looks at the screen).
inline void Linger(int Ms)
{
    WaitUntil([] { return false; }, Ms);
}

// Kilobytes of proportional memory (PSS) of a process and all processes
// below it (the player with the engine's processes).
// Pid and every process below it.
inline QList<qint64> ProcessTree(qint64 Pid)
{
    QMultiMap<qint64, qint64> children;
    for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = d.toLongLong(&ok);
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!ok || !f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        children.insert(stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong(), pid);
    }
    QList<qint64> tree;
    QList<qint64> todo { Pid };
    while (!todo.isEmpty()) {
        const qint64 p = todo.takeFirst();
        tree << p;
        todo << children.values(p);
    }
    return tree;
}

inline qint64 ProcessTreePssKb(qint64 Pid)
{
    qint64 kb = 0;
    for (const qint64 p : ProcessTree(Pid)) {
        QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(p));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("Pss:"))
                    kb += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return kb;
}

// The engine's page processes below Pid.
inline int PageProcesses(qint64 Pid)
{
    int n = 0;
    for (const qint64 p : ProcessTree(Pid)) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(p));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("--type=renderer"))
            ++n;
    }
    return n;
}
