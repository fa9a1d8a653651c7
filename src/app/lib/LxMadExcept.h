#pragma once
// Movendo's crash reporter.
//
// An exception that escapes an event handler (see TMvdApplication) or reaches
// std::terminate is written up as a report without personal or machine data,
// "NeedsUpdateCheck" is set in the vendor's Except.ini so the next update
// check is forced, and a dialog asks whether to continue, restart or close.
// The report is saved exactly once per crash, when the dialog is left.
//
// A fatal signal (SIGSEGV and friends) is answered with async-signal-safe
// calls only: a minimal report goes into the report folder through a
// directory descriptor opened in advance, then the signal is raised again so
// the system still sees the crash (core dump, exit status).
//
// A marker file exists while the program runs and is removed at a normal end;
// finding a marker of a process that no longer runs means the last run
// crashed or was killed, and the next start sets "NeedsUpdateCheck".

#include <QString>

#include <functional>

enum class TCrashAction { caContinue, caRestart, caClose };

// The dialog shown after a crash. Message is the short description, Report
// the whole report text, ReportFolder where it is saved. Without CanContinue
// the program cannot go on and continuing must not be offered.
class ICrashDialog {
public:
    virtual ~ICrashDialog() = default;
    virtual TCrashAction Execute(
        const QString& Message, const QString& Report, const QString& ReportFolder, bool CanContinue)
        = 0;
};

// Set by MadExceptInit2.
extern QString AppAndVerForMadExcept;
extern QString ExceptIniFile;
// True once the report of the current crash has been saved.
extern bool SendDone;

// Sets up the crash reporter: report folder, mail subject, Except.ini path,
// terminate handler and fatal-signal handlers. Call before anything else.
void MadExceptInit2(const QString& AppAndVer, const QString& VendorID, bool AutoSend);

// The dialog to ask (not owned); nullptr: no dialog, the program closes.
void SetCrashDialog(ICrashDialog* Dialog);
// Called before the program restarts itself (releases the single instance).
void SetBeforeRestartHandler(std::function<void()> Handler);

// "Bugreport: " + application-and-version text + " " + MD5 of host "." user.
QString MadExceptMailSubject();
// Where the reports are saved: <user data folder>/<vendor>/<product>/Fehlerberichte.
QString CrashReportDir();
// The program file's name (without folder): the section name in Except.ini.
QString ProgramFileName();

// Handles one crash: report, Except.ini, dialog, saving. Returns the choice.
// A crash while the dialog of another one is open is saved without a dialog
// and continues.
TCrashAction HandleCrash(const QString& ExceptionClass, const QString& Message, bool CanContinue);

// The action handler: every action that leaves the dialog saves the report
// unless it was saved already. Returns the saved file's path (empty when
// nothing was saved now).
QString DoSendBugReport(TCrashAction Action, const QString& Report);

// Writes "NeedsUpdateCheck" = true into ExceptIniFile.
void MarkNeedsUpdateCheck();

// The user chose to restart: the program starts itself again after its end.
bool RestartRequested();
void SetRestartRequested(bool Restart);
// Starts the program again (detached) with the same arguments.
bool RestartProgram();

// The clean-exit marker: Begin after the single-instance check (a marker of a
// dead earlier run sets "NeedsUpdateCheck"), End at a normal end.
// Begin returns true when an earlier run ended abnormally.
bool CrashMarkerBegin();
void CrashMarkerEnd();

// The report text, and the removal of host, user and home folder names.
QString BuildCrashReport(const QString& ExceptionClass, const QString& Message, const QString& CallStack);
QString ScrubPersonalData(QString Text);
