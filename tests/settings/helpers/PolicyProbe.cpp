// Run by the rights tests as an ordinary user (runuser): tries what a user
// could do against the machine-wide rights file and reports the rights as
// loaded; with "files" it writes the user's settings files for the test to
// check who else can read them.
//   settings_policy_probe rights <machine file> <per-user settings folder>
//   settings_policy_probe files
#include "LXUtil.h"
#include "LxIni.h"
#include "SettingsObj.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Arkwell"));
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("rights")) {
        // The administrator's file cannot be changed, moved or removed.
        QFile machine(args[2]);
        const bool writable = machine.open(QIODevice::WriteOnly | QIODevice::Append);
        const bool removed = QFile::remove(args[2]);
        TSettings s;
        s.LoadFromFileAdmin(args[3], args[2]);
        std::printf("writable=%d removed=%d AllowVitalizer=%d FixedInterval=%d OnlineUpdate=%d\n", int(writable),
            int(removed), int(s.AllowVitalizer()), s.FixedInterval(), int(s.OnlineUpdate()));
        return 0;
    }
    if (args.size() == 2 && args[1] == QLatin1String("files")) {
        {
            TLxIni ini(GetIniName());
            ini.WriteString(QStringLiteral("Settings"), QStringLiteral("RandomOrder"), QStringLiteral("1"));
        }
        {
            TLxIni store(QStringLiteral("Software\\Arkwell\\Common\\MVD"), sifRegistry);
            store.WriteString(QStringLiteral("Proxy"), QStringLiteral("Username"), QStringLiteral("anna"));
        }
        std::printf("%s\n%s\n", qPrintable(GetIniName()), qPrintable(QSettings(QSettings::NativeFormat,
                                                               QSettings::UserScope, QStringLiteral("Arkwell"),
                                                               QStringLiteral("Registry"))
                                                               .fileName()));
        return QFile::exists(GetIniName()) ? 0 : 1;
    }
    return 2;
}
