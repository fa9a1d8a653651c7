/*
 * Works out from the environment and the command line which platform Qt should start with, and
 * puts a preference, if there is one, into QT_QPA_PLATFORM.
 */
#include "QtPlatform.h"

#include <QString>
#include <QtGlobal>

#include <cstring>

bool IsWaylandSession()
{
    // Either sign is enough: the session type, or a WAYLAND_DISPLAY that is not empty.
    if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
        return true;
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QByteArray PreferredQtPlatform(int Argc, char** Argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    // Starts at 1 because Argv[0] is by convention the program itself.
    for (int i = 1; i < Argc; ++i)
        if (Argv[i] && (std::strcmp(Argv[i], "-platform") == 0 || std::strcmp(Argv[i], "--platform") == 0))
            return {};
    if (!IsWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

void ChooseQtPlatform(int Argc, char** Argv)
{
    const QByteArray platform = PreferredQtPlatform(Argc, Argv);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
