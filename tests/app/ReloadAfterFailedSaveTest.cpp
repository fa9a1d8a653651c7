// Confirming the own-exercises dialog writes the settings and then loads the
// catalogue again. When that save fails (a full disk) and the user answers
// the error with Cancel, the check marks of this run must survive the
// reload. The save is failed in a program of its own by the preloaded
// write-failure shim.
#include "LXUtil.h"
#include "LxIni.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct THelperRun {
    int Checked = -1;
    int Items = -1;
    QStringList Boxes;
    bool Fired = false;
    QString Output;
};

THelperRun RunReload(const QString& Home, const QString& AppDir, const QString& FailCall)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
    if (!FailCall.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(WRITE_FAULT_SHIM));
        env.insert(QStringLiteral("MOVENDO_FAULT_DIR"), Home + QStringLiteral("/.config/Arkwell/Movendo"));
        env.insert(QStringLiteral("MOVENDO_FAULT_CALL"), FailCall);
        env.insert(QStringLiteral("MOVENDO_FAULT_AT"), QStringLiteral("1"));
        env.insert(QStringLiteral("MOVENDO_FAULT_ERRNO"), QStringLiteral("ENOSPC"));
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(APP_TEST_HELPER), { QStringLiteral("reload"), AppDir });
    THelperRun r;
    EXPECT_TRUE(p.waitForFinished(60000));
    r.Output = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    r.Fired = err.contains(QLatin1String("movendo-fault: fired"));
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    for (const QString& line : r.Output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("BOX ")))
            r.Boxes << line.mid(4);
        else if (line.startsWith(QLatin1String("CHECKED=")))
            r.Checked = line.mid(8).toInt();
        else if (line.startsWith(QLatin1String("ITEMS=")))
            r.Items = line.mid(6).toInt();
    }
    return r;
}

TEST(ReloadAfterFailedSave, UnsavedCheckMarksSurviveTheReloadWhenTheUserCancelsTheError)
{
    QTemporaryDir appDir, home;
    ASSERT_TRUE(appDir.isValid() && home.isValid());
    for (int i = 1; i <= 3; ++i) {
        const QString base = appDir.filePath(QStringLiteral("Data/Activepause/ap%1").arg(i));
        TestUtil::WriteAll(base + QStringLiteral(".png"), QByteArray("kein Bild"));
        TestUtil::WriteAll(base + QStringLiteral(".ini"),
            TestUtil::Utf16LeWithBom(QStringLiteral("[MvdExercise]\r\nTitle=Übung %1\r\n").arg(i)));
    }
    // A user who has run the program before: every exercise ticked.
    const QString ini = home.path() + QStringLiteral("/.config/Arkwell/Movendo/Settings.ini");
    QDir().mkpath(QFileInfo(ini).absolutePath());
    TLxIni(ini).WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));

    const struct {
        const char* Call; // empty: no failure
        int Boxes;
    } cases[] = { { "", 0 }, { "write", 1 }, { "rename", 1 } };
    for (const auto& c : cases) {
        const THelperRun r = RunReload(home.path(), appDir.path(), QString::fromLatin1(c.Call));
        EXPECT_EQ(r.Fired, *c.Call != 0) << c.Call;
        ASSERT_EQ(r.Items, 3) << c.Call << "\n" << r.Output.toStdString();
        EXPECT_EQ(r.Checked, 0) << c.Call << ": \"Keine auswählen\" before the reload";
        ASSERT_EQ(r.Boxes.size(), c.Boxes) << c.Call << "\n" << r.Output.toStdString();
        if (c.Boxes) {
            EXPECT_TRUE(r.Boxes.front().startsWith(QStringLiteral("Fehler beim Speichern"))) << r.Boxes.front().toStdString();
        }
        // Back to every exercise ticked for the next case.
        QFile::remove(ini);
        TLxIni(ini).WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
    }
}

} // namespace
