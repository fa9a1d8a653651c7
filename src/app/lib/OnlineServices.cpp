/*
 * Connects the program to its update component and its about box. One shared component serves both
 * checks: the silent one when the main window first shows, and the one the user asks for. Each
 * path installs the dialogs for its own window before it calls Execute.
 */
#include "OnlineServices.h"

#include "AppInfo.h"
#include "InfoForm.h"
#include "LXOnlineUpdate.h"
#include "LXOnlineUpdateForm.h"
#include "LXUtil.h"
#include "LxHttpHelper.h"
#include "LxMadExcept.h"
#include "MainHost.h"
#include "MessageBoxes.h"
#include "SettingsObj.h"

#include <QApplication>
#include <QPointer>


void InitOnlineServices() { InstallLxHelperHttp(); }

TLXOnlineUpdate& MvdOnlineUpdate()
{
    // The lambda runs on the first call only. It passes qApp, so the application object must exist
    // by then.
    static TLXOnlineUpdate* update = [] {
        TLxProgramIdentity id;
        id.ProductName = MvdProductName;
        id.Version = MvdVersion;
        id.VendorID = MvdVendorID;
        id.AppAndVer = MvdAppAndVer;
        auto* u = new TLXOnlineUpdate(id, qApp);
        u->ExceptSection = ProgramFileName();
        u->DebugSwitch = HasParam(QStringLiteral("debug"));
        return u;
    }();
    return *update;
}

void OnlineUpdateAtFirstShow(TMainWindowHost& MainWindow)
{
    // With the setting off, this returns before the component is even created.
    if (!MainWindow.HostSettings().OnlineUpdate())
        return;
    TLXOnlineUpdate& u = MvdOnlineUpdate();
    // The crash flag where the crash reporter writes it.
    u.ExceptIniFile = ExceptIniFile;
    InstallOnlineUpdateDialogs(u, MainWindow.HostWindow());
    u.Execute(false);
}

void ShowUpdateAssistant(QWidget* Parent)
{
    // Checked first, so that a missing helper program gives a message instead of an assistant
    // without network.
    if (!LxHttpAvailable()) {
        ShowMessageError(QStringLiteral("Der Update-Assistent steht nicht zur Verfügung, weil das Hilfsprogramm "
                                        "\"movendo-net\" fehlt. Bitte installieren Sie %1 neu.")
                             .arg(MvdProductName));
        return;
    }
    TLXOnlineUpdate& u = MvdOnlineUpdate();
    InstallOnlineUpdateDialogs(u, Parent);
    u.Execute(true);
}

void ShowMvdInfoForm(QWidget* Parent, const QString& HealthNote)
{
    // This is a reference to a shared record: fields not assigned here keep their earlier values.
    TLxMakerInfo& info = LxMakerInfo();
    info.ProductName = MvdProductName;
    info.Version = MvdVersion;
    info.VendorID = MvdVendorID;
    info.Comment2 = HealthNote;
    ShowInfoForm(Parent, &info);
}
