// Running files, folders and web addresses.
#include "LXUtil.h"

#include "MessageBoxes.h"
#include "shell/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Opens web addresses, documents and folders through the desktop, starts programs as processes,
// and explains failures in German. Files and folders pass through ShellRun, which checks them and
// returns a code in the style of the Windows ShellExecute function, where values above 32 mean
// success; RunURL goes straight to OpenAddress. Two thread-local variables carry the outcome: the
// last code, and the desktop's own reason, which the next attempt on the same thread clears, so it
// has to be read first. The command line test at the end stands apart from this.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int ERROR_BAD_FORMAT = 11;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
constexpr int SE_ERR_NOASSOC = 31;

// Kept per thread, so a run on one thread does not change what LastShellExecuteResult reports on
// another.
thread_local int tLastResult = SE_SUCCESS;
// Why the desktop's opener failed the last time it was asked (German).
thread_local QString tOpenerError;

bool ShellOpen(const QUrl& Url)
{
    // Cleared before the attempt, so that a success or a failure without a reason never shows the
    // text of an earlier one.
    tOpenerError.clear();
    const bool ok = Shell().OpenUrl(Url);
    if (!ok)
        tOpenerError = Shell().OpenError();
    return ok;
}

bool BeginsWithWww(const QString& s) { return s.startsWith(QStringLiteral("www."), Qt::CaseInsensitive); }

// "https://...", "mailto:..." (a port as in "host:8080" is no scheme).
bool HasScheme(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    return re.match(s.trimmed()).hasMatch();
}

// The address as the desktop opens it: with its scheme, "www." addresses
// as web pages, an existing local path as a file; nothing else.
bool OpenAddress(const QString& address)
{
    const QString s = address.trimmed();
    if (s.isEmpty())
        return false;
    QUrl url;
    if (BeginsWithWww(s))
        url = QUrl(QStringLiteral("http://") + s, QUrl::StrictMode);
    else if (QDir::isAbsolutePath(s) && QFileInfo::exists(s))
        url = QUrl::fromLocalFile(s);
    else
        url = QUrl(s, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return ShellOpen(url);
}

// Keeps the trailing "/": "/opt/x/run" gives "/opt/x/". A bare name gives an empty string, which
// ShellRun takes as no folder given.
QString ExtractFileDir(const QString& FileName)
{
    const qsizetype p = FileName.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? QString() : FileName.left(p + 1);
}

// Resolves a name without a folder: in the working folder, else, for a
// program, on the program search path.
QString ResolveFile(const QString& FileName, const QString& Directory, TRunAs As)
{
    // A name with any "/" is taken as it stands; Directory plays no part in finding it.
    if (FileName.contains(QLatin1Char('/')))
        return FileName;
    const QString local = QDir(Directory.isEmpty() ? QDir::currentPath() : Directory).absoluteFilePath(FileName);
    // Documents are never looked up on the search path. A program found nowhere still yields the
    // local path, so that ShellRun's existence check reports it as missing.
    if (QFileInfo::exists(local) || As != TRunAs::raProgram)
        return local;
    const QString onPath = QStandardPaths::findExecutable(FileName);
    return onPath.isEmpty() ? local : onPath;
}

// Runs or opens FileName; returns a shell result code (above 32: success)
// and, when waited for, the program's exit code.
int ShellRun(const QString& Operation, const QString& FileName, const QString& Parameter, bool Wait,
    const QString& Directory, TRunAs As, int& ExitCode)
{
    // Set at once, because the paths that do not wait leave it untouched and ShellExecuteAndWait
    // reads 0 as no complaint from the program.
    ExitCode = 0;
    tOpenerError.clear();
    if (FileName.isEmpty())
        return SE_ERR_FNF;
    // Addresses leave before the file checks, which would report them as missing files. Parameter,
    // Wait and Directory have no effect on them.
    if (IsURL(FileName))
        return OpenAddress(FileName) ? SE_SUCCESS : SE_ERR_NOASSOC;

    const QString path = ResolveFile(FileName, Directory, As);
    const QFileInfo fi(path);
    const bool explore = Operation.compare(QStringLiteral("explore"), Qt::CaseInsensitive) == 0;
    if (!fi.exists()) {
        const QFileInfo parent(fi.absolutePath());
        // Tells a missing file from a missing folder: "/tmp/none.txt" gives 2 if "/tmp" exists,
        // "/nodir/none.txt" gives 3 if "/nodir" does not. When exploring, the name itself is meant
        // as a folder, so the answer is 3 either way.
        return parent.isDir() && !explore ? SE_ERR_FNF : SE_ERR_PNF;
    }
    if (!Directory.isEmpty() && !QFileInfo(Directory).isDir())
        return SE_ERR_PNF;
    if (fi.isDir() || explore) {
        if (!fi.isDir())
            return SE_ERR_PNF;
        // A folder that cannot be opened gets 27 instead of 31, whose text speaks of the file
        // type. OpenerReason accepts both codes.
        return ShellOpen(QUrl::fromLocalFile(fi.absoluteFilePath())) ? SE_SUCCESS : SE_ERR_ASSOCINCOMPLETE;
    }
    if (!fi.isReadable())
        return SE_ERR_ACCESSDENIED;

    // The execute bit says nothing about what a file is (a drive without
    // Unix rights sets it on every file): only the caller knows a program.
    if (As == TRunAs::raProgram && fi.isFile()) {
        // Splits at spaces but keeps double-quoted text together: "a b" in quotes followed by c
        // makes two arguments. No command shell is involved, so wildcards and variables are not
        // expanded.
        const QStringList args = QProcess::splitCommand(Parameter);
        const QString workDir = Directory.isEmpty() ? fi.absolutePath() : Directory;
        // Success means only that the program was started; its exit code is never learned and
        // ExitCode stays 0.
        if (!Wait)
            return Shell().StartDetached(fi.absoluteFilePath(), args, workDir) ? SE_SUCCESS : ERROR_BAD_FORMAT;
        QProcess process;
        process.setProgram(fi.absoluteFilePath());
        process.setArguments(args);
        process.setWorkingDirectory(workDir);
        // Passes the program's output on to this program's own output channels instead of
        // collecting it in the QProcess object.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        if (!process.waitForStarted())
            return ERROR_BAD_FORMAT;
        // Keep the program's windows alive while the other program runs.
        while (process.state() != QProcess::NotRunning) {
            // Waits in steps of at most 100 ms and handles pending events between them. User
            // actions and timers can therefore run inside this call, and callers must expect their
            // state to change before it returns.
            if (!process.waitForFinished(100))
                QCoreApplication::processEvents();
        }
        // A crash has no usable exit code; -1 makes sure that the test for 0 in
        // ShellExecuteAndWait fails.
        ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return SE_SUCCESS;
    }
    // A document: its default program opens it (no process to wait for).
    return ShellOpen(QUrl::fromLocalFile(fi.absoluteFilePath())) ? SE_SUCCESS : SE_ERR_NOASSOC;
}

QString RunUrlErrorText(const QString& url)
{
    return QStringLiteral(
        "Die Internetadresse \"%1\" konnte nicht geöffnet werden.\r\n\r\nWenn Sie der Meinung sind, dass diese eine "
        "gültige Internetadresse ist, geben Sie diese bitte in die Adresszeile Ihres Internetbrowsers ein. Ansonsten "
        "korrigieren Sie die Adresse, wenn möglich.")
        .arg(url);
}

// Why the desktop could not open something, when it said so.
QString OpenerReason(int Code)
{
    // Only these two codes arise after the desktop was asked; the others come from ShellRun's own
    // checks or from starting a process, where an opener's reason would not fit.
    return Code == SE_ERR_NOASSOC || Code == SE_ERR_ASSOCINCOMPLETE ? tOpenerError : QString();
}

void ShowShellError(int Code, const QString& FileName, const QString& UserMsg)
{
    // The text for the code comes first, then the desktop's reason after a blank line, then the
    // caller's own addition.
    QString text = GetShellExecuteError(Code, FileName);
    const QString reason = OpenerReason(Code);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n\r\n") + reason;
    if (!UserMsg.isEmpty())
        text += QStringLiteral("\r\n") + UserMsg;
    ShowMessageError(text);
}

} // namespace

bool RunURL(const QString& url, bool ShowErrorMsg)
{
    // OpenAddress can fail before it reaches ShellOpen, which would leave an older reason standing
    // for the message below.
    tOpenerError.clear();
    bool ok = OpenAddress(url);
    // Like a browser's address bar: "arkwell.de" means the web site.
    if (!ok && !BeginsWithWww(url) && !HasScheme(url))
        ok = OpenAddress(QStringLiteral("www.") + url);
    if (!ok && ShowErrorMsg) {
        QString text = RunUrlErrorText(url);
        if (!tOpenerError.isEmpty())
            text += QStringLiteral("\r\n\r\n") + tOpenerError;
        ShowMessageError(text);
    }
    return ok;
}

QString HelpPageFileName(const QString& Page) { return AppDirAnd(QStringLiteral("Hilfe"), Page); }

bool OpenHelpPage(const QString& Page)
{
    const QString file = HelpPageFileName(Page);
    // Checked beforehand so that a missing page gets its own message and not the offer to open a
    // folder.
    if (!QFileInfo(file).isFile()) {
        MsgBoxes().MessageDlg(QStringLiteral("Die Hilfedatei \"%1\" existiert nicht.").arg(QDir::toNativeSeparators(file)),
            TMsgDlgType::mtError, mbOK);
        return false;
    }
    // Without a browser the user learns why and can open the help's folder.
    return OpenDocumentOrOfferFolder(file);
}

bool RunCmd(const QString& Command, const QString& UserMsg)
{
    if (IsURL(Command) || BeginsWithWww(Command)) {
        // RunURL is kept silent here, so that the user sees one message that can include UserMsg.
        // This branch does not touch the code that LastShellExecuteResult returns.
        if (RunURL(Command, false))
            return true;
        QString text = RunUrlErrorText(Command);
        if (!UserMsg.isEmpty())
            text += QStringLiteral("\r\n\r\n") + UserMsg;
        ShowMessageError(text);
        return false;
    }
    int exitCode = 0;
    // Run as a document: the desktop decides what to do with the file, and a name without a folder
    // is looked for in the current folder only.
    const int code
        = ShellRun(QStringLiteral("open"), Command, QString(), false, QString(), TRunAs::raDocument, exitCode);
    tLastResult = code;
    if (code <= 32)
        ShowShellError(code, Command, UserMsg);
    return code > 32;
}

// Uses the file's own folder as working folder and returns without waiting, so true says nothing
// about how the program ended.
bool RunFile(const QString& FullFileName, const QString& Parameter, const QString& UserMsg, TRunAs As)
{
    int exitCode = 0;
    const int code
        = ShellRun(QStringLiteral("open"), FullFileName, Parameter, false, ExtractFileDir(FullFileName), As, exitCode);
    tLastResult = code;
    if (code <= 32)
        ShowShellError(code, FullFileName, UserMsg);
    return code > 32;
}

int RunFileInt(const QString& FileName, const QString& Parameter, const QString& UserMsg, bool Wait, TRunAs As)
{
    // Without waiting, the raw code is returned and no message appears, not even UserMsg; the
    // caller has to compare with 32.
    if (!Wait) {
        int exitCode = 0;
        tLastResult
            = ShellRun(QStringLiteral("open"), FileName, Parameter, false, ExtractFileDir(FileName), As, exitCode);
        return tLastResult;
    }
    // Waiting reduces the result to 33 or -2. A program that started but ended with a code other
    // than 0 also gives -2, while LastShellExecuteResult then still reports a successful start.
    if (ShellExecuteAndWait(QStringLiteral("open"), FileName, Parameter, true, true, ExtractFileDir(FileName), As))
        return 33;
    if (!UserMsg.isEmpty())
        ShowMessageError(UserMsg);
    return -2;
}

bool ExploreFolder(const QString& Folder)
{
    int exitCode = 0;
    // With "explore", a name that is a file or does not exist is reported as a missing folder (3).
    const int code
        = ShellRun(QStringLiteral("explore"), Folder, QString(), false, QString(), TRunAs::raDocument, exitCode);
    tLastResult = code;
    if (code <= 32)
        ShowShellError(code, Folder, QString());
    return code > 32;
}

bool ShellExecuteAndWait(const QString& Operation, const QString& FileName, const QString& Parameter, bool Wait,
    bool Show, const QString& Directory, TRunAs As)
{
    Q_UNUSED(Show);
    int exitCode = 0;
    const QString dir = Directory.isEmpty() ? ExtractFileDir(FileName) : Directory;
    tLastResult = ShellRun(Operation, FileName, Parameter, Wait, dir, As, exitCode);
    // Both conditions count: the start succeeded, and a program that was waited for ended with 0.
    // For documents, and without waiting, the exit code is 0 and the start alone decides.
    return tLastResult > 32 && exitCode == 0;
}

int LastShellExecuteResult() { return tLastResult; }

// Shows nothing itself; the caller gets the finished text in Error, which is empty on success.
bool OpenDocument(const QString& FileName, QString& Error)
{
    Error.clear();
    if (ShellExecuteAndWait(QStringLiteral("open"), FileName, QString(), false, true, QString(), TRunAs::raDocument))
        return true;
    const QString reason = OpenerReason(tLastResult);
    const QString native = QDir::toNativeSeparators(FileName);
    // The desktop's reason, when there is one, replaces the general text for the code. Native
    // separators are for display only; the file was opened under its original name.
    Error = reason.isEmpty() ? GetShellExecuteError(tLastResult, native)
                             : QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.\r\n%2").arg(native, reason);
    return false;
}

bool OpenDocumentOrOfferFolder(const QString& FileName)
{
    QString error;
    if (OpenDocument(FileName, error))
        return true;
    if (MessageDlg(error + QStringLiteral("\r\n\r\nSoll der Ordner geöffnet werden, in dem die Datei liegt?"),
            TMsgDlgType::mtError, mbYesNo)
        == mrYes)
        ExploreFolder(QFileInfo(FileName).absolutePath());
    // Still false when the folder was opened, because the document itself was not. ExploreFolder
    // reports its own failure.
    return false;
}

// Gives an empty string for success codes. Of the codes listed, ShellRun itself returns only 2, 3,
// 5, 11, 27 and 31.
QString GetShellExecuteError(int ErrorCode, const QString& FullFileName)
{
    if (ErrorCode > 32)
        return QString();
    QString text;
    switch (ErrorCode) {
    case 0:
        text = QStringLiteral("Zu wenig Speicher.");
        break;
    case 2:
        text = QStringLiteral("Die Datei wurde nicht gefunden.");
        break;
    case 3:
        text = QStringLiteral("Das Verzeichnis wurde nicht gefunden.");
        break;
    case 5:
        text = QStringLiteral("Der Zugriff auf die Datei wurde vom Betriebssystem verweigert.");
        break;
    case 6:
        text = QStringLiteral("Bibliothek forderte separate Datensegmente für jede Task an.");
        break;
    case 8:
        text = QStringLiteral("Zuwenig Speicher, um den Vorgang auszuführen.");
        break;
    case 10:
        text = QStringLiteral("Falsche Windows-Version.");
        break;
    case 11:
        text = QStringLiteral(
            "Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der EXE-Datei.");
        break;
    case 12:
        text = QStringLiteral("Anwendung für ein anderes Betriebssystem.");
        break;
    case 13:
        text = QStringLiteral("Anwendung für MS-DOS 4.0.");
        break;
    case 14:
        text = QStringLiteral("Typ der ausführbaren Datei unbekannt.");
        break;
    case 15:
        text = QStringLiteral("Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden.");
        break;
    case 16:
        text = QStringLiteral("Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten, die "
                              "nicht als nur lesbar  gekennzeichnet waren, zu laden.");
        break;
    case 19:
        text = QStringLiteral("Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert "
                              "werden, bevor sie geladen werden kann.");
        break;
    case 20:
        text = QStringLiteral("Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, um die "
                              "Anwendung auszuführen, war beschädigt.");
        break;
    case 21:
        text = QStringLiteral("Anwendung benötigt Windows-32-Bit-Erweiterungen.");
        break;
    case 27:
        text = QStringLiteral("Die Datei-Verknüpfung ist unvollständig oder ungültig.");
        break;
    case 28:
        text = QStringLiteral("Die DDE-Transaktion konnte durch ein Timeout nicht fertiggestellt werden.");
        break;
    case 29:
        text = QStringLiteral("Die DDE-Transaktion ist fehlgeschlagen.");
        break;
    case 30:
        text = QStringLiteral(
            "Die DDE-Transaktion nicht fertiggestellt werden, da andere DDE-Transaktionen verarbeitet wurden.");
        break;
    case 31:
        // Names the type by its extension with the dot, such as ".xyz"; a file without one leaves
        // the quotes empty.
        text = QStringLiteral("Es wurde kein Programm gefunden, das Dateien des Typs \"%1\" ausführen kann.")
                   .arg(ExtractFileExtLX(FullFileName));
        break;
    case 32:
        text = QStringLiteral("Die angegebene DLL wurde nicht gefunden.");
        break;
    default:
        // Catches the gaps in the list and negative values: 4 gives "Fehler 4: ...".
        text = QStringLiteral("Fehler %1: Datei konnte nicht ausgeführt werden.").arg(ErrorCode);
    }
    return text + QStringLiteral("\r\n") + FullFileName;
}

bool HasParam(const QString& Param, const QStringList& Arguments)
{
    // Works on a copy of each argument, since the prefix is cut off. Just one "-" or "/" is
    // removed, so "-x", "/X" and a bare "x" all match "x", but "--x" does not.
    for (QString a : Arguments) {
        if (a.startsWith(QLatin1Char('-')) || a.startsWith(QLatin1Char('/')))
            a.remove(0, 1);
        if (a.compare(Param, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HasParam(const QString& Param)
{
    const QStringList args = QCoreApplication::arguments();
    // The first entry is the program's own name and must not be taken for a parameter.
    return HasParam(Param, args.mid(1));
}
