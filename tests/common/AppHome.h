#pragma once
// A program folder and a home of the test's own for the main window's tests:
// while it lives HOME points into it (the settings file lies there) and the
// program's data folder is AppDir; the welcome note is already answered.

#include "LXUtil.h"
#include "LxIni.h"

#include <QTemporaryDir>

struct TAppHome {
    TAppHome()
        : OldHome(qgetenv("HOME"))
    {
        qputenv("HOME", Home.path().toLocal8Bit());
        SetAppDir(AppDir.path());
        TLxIni(GetIniName())
            .WriteString(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), QStringLiteral("0"));
    }
    ~TAppHome()
    {
        SetAppDir(QString());
        qputenv("HOME", OldHome);
    }
    TAppHome(const TAppHome&) = delete;
    TAppHome& operator=(const TAppHome&) = delete;
    bool IsValid() const { return AppDir.isValid() && Home.isValid(); }

    QTemporaryDir AppDir;
    QTemporaryDir Home;

private:
    const QByteArray OldHome;
};
