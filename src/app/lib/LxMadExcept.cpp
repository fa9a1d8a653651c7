/*
 * Turns crashes into text reports along two routes. Exceptions go through HandleCrash, also from
 * TerminateHandler, and may use Qt: build the report, ask the dialog, save. Fatal signals go
 * through FatalSignalHandler, which touches just the buffers and the descriptor that
 * InstallFatalSignalHandlers filled beforehand. MadExceptInit2 has to run first, because the
 * vendor, product and folder globals it sets are what the other functions build their paths from.
 * The running markers are separate from both routes and tell the next start about an end that
 * neither could report.
 */
#include "LxMadExcept.h"

#include "LXUtil.h"
#include "LxIni.h"
#include "LxPrivateFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#endif

QString AppAndVerForMadExcept;
QString ExceptIniFile;
bool SendDone = false;

namespace {

// GVendor and GProduct are the two folder levels in DataDir(); they must be set before it is
// called.
QString GVendor;
QString GProduct;
QString GSubject;
QString GReportDir;
QString GMarkerPath;
ICrashDialog* GDialog = nullptr;
std::function<void()> GBeforeRestart;
// HandleCrash only ever sets this to true; SetRestartRequested can take it back.
bool GRestart = false;
// True while HandleCrash is at work, which is how a crash raised from within the open dialog is
// recognised.
bool GInCrash = false;

const char ReportFolderName[] = "Fehlerberichte";

// Asks the user database first, since the environment can be changed or missing, and falls back to
// USER, then USERNAME. The result may be empty; ScrubPersonalData skips such a name.
QString UserName()
{
#ifdef Q_OS_UNIX
    char buf[1024];
    passwd pw {};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
#endif
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

// The data folder that holds the reports and the running markers.
QString DataDir()
{
    // Without a data location the home folder serves as base, so the path never starts at the root
    // by accident.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return base + QLatin1Char('/') + GVendor + QLatin1Char('/') + GProduct;
}

// Gives the readable class name for a report. A null type gives "unbekannt", and a name that can't
// be demangled is returned in its raw form.
QString DemangledClassName(const std::type_info* Type)
{
    if (!Type)
        return QStringLiteral("unbekannt");
#ifdef Q_OS_UNIX
    int status = 0;
    // The demangler allocates the result with malloc, so it is copied into a QString and released
    // with free.
    char* name = abi::__cxa_demangle(Type->name(), nullptr, nullptr, &status);
    if (status == 0 && name) {
        QString s = QString::fromLatin1(name);
        std::free(name);
        return s;
    }
#endif
    return QString::fromLatin1(Type->name());
}

// The call stack of the current thread, one frame a line, module names
// without their folders.
QString CurrentCallStack()
{
#ifdef Q_OS_UNIX
    void* frames[64];
    const int n = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, n);
    if (!symbols)
        return QString();
    // Example: "/usr/lib/libx.so(_Z3barv+0x12) [0x7f10]" as frame 1 becomes "1  libx.so
    // bar()+0x12 [0x7f10]". Dropping the folder also keeps a home path out of the line.
    QStringList lines;
    for (int i = 1; i < n; ++i) { // frame 0 is this function
        QString line = QString::fromLocal8Bit(symbols[i]);
        // "path/module(mangled+0x12) [0xaddr]"
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
        const qsizetype close = line.indexOf(QLatin1Char(')'), open);
        QString module = open > 0 ? line.left(open) : line;
        module = QFileInfo(module).fileName();
        QString function;
        if (open >= 0 && close > open) {
            const QString inner = line.mid(open + 1, close - open - 1);
            // The offset is split off before demangling, because the demangler accepts the bare
            // symbol only. Without a "+" between the brackets the whole inner text counts as the
            // symbol.
            QString mangled = plus > open && plus < close ? line.mid(open + 1, plus - open - 1) : inner;
            QString offset = plus > open && plus < close ? line.mid(plus, close - plus) : QString();
            int status = 0;
            char* dem = mangled.isEmpty()
                ? nullptr
                : abi::__cxa_demangle(mangled.toLatin1().constData(), nullptr, nullptr, &status);
            // Plain C names fail to demangle and appear unchanged; an empty symbol leaves just the
            // offset. free() accepts the null pointer of both cases.
            function = (dem && status == 0 ? QString::fromLatin1(dem) : mangled) + offset;
            std::free(dem);
        }
        const qsizetype bracket = line.lastIndexOf(QLatin1Char('['));
        const QString address = bracket >= 0 ? line.mid(bracket) : QString();
        lines << QStringLiteral("%1  %2  %3 %4").arg(i, 2).arg(module, function, address).trimmed();
    }
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QString();
#endif
}

// Pads the name to 19 characters, the same column that WriteFatalReport writes out by hand. For an
// empty value trimmed() removes the last blank, so the line ends with the colon.
QString Field(const char* Name, const QString& Value)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(Name), -19).arg(Value).trimmed();
}

// The header lines every report starts with. The fields that would name
// the user, the computer or the build are present but empty.
QStringList ReportHeader()
{
    QStringList l;
    l << Field("subject", GSubject);
    l << Field("AppNameVer", AppAndVerForMadExcept);
    for (const char* empty : { "computer name", "wts client name", "user name", "registered owner", "processors",
             "process id", "version", "compiled with", "madExcept version", "callstack crc" })
        l << Field(empty, QString());
    l << Field(
        "operating system", QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture());
    l << Field("system language", QLocale::system().name());
    l << Field("executable", ProgramFileName());
    return l;
}

// NewOnly makes opening fail when the file exists, so an earlier report is never overwritten here.
// The flush is part of the result: a full disk may only show up when the buffer is written out.
bool WriteTextFile(const QString& Path, const QString& Text)
{
    QFile f(Path);
    if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes = Text.toUtf8();
    return f.write(bytes) == bytes.size() && f.flush();
}

// Returns the path of the new file. A second report within the same second gets "-2" before
// ".txt", the next "-3". If writing fails, no other name is tried: the report goes to stderr and
// the result is empty.
QString SaveReport(const QString& Report)
{
    ForcePrivateDirectories(GReportDir);
    const QString base = GReportDir + QStringLiteral("/Fehlerbericht-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString path = base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".txt");
        if (QFile::exists(path))
            continue;
        if (WriteTextFile(path, Report))
            return path;
        break;
    }
    std::fprintf(stderr, "%s\n", Report.toLocal8Bit().constData());
    return QString();
}

// ---------------------------------------------------------------------------
// Fatal signals. Everything the handler needs is prepared here beforehand.

#ifdef Q_OS_UNIX
volatile sig_atomic_t GFatalReportDone = 0;
// Opened in advance so that the handler can create its file with openat() and needs no path; -1
// means there is no folder, and no signal report is written.
int GReportDirFd = -1;
char GFatalHeader[4096];
size_t GFatalHeaderLen = 0;
uintptr_t GProgramBase = 0;
// A separate stack for the handler: after a stack overflow the normal one has no room left to run
// it.
alignas(16) char GAltStack[128 * 1024];
const int FatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };

// write() may accept only part of the data or be interrupted, so it is repeated until all is out.
// Any other error ends it silently, as a signal handler has nobody to tell.
void SafeWrite(int fd, const char* s, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}
void SafeWrite(int fd, const char* s) { SafeWrite(fd, s, std::strlen(s)); }

// Appends the decimal (or, with Hex, hexadecimal) digits of v; Width pads with zeros.
char* SafeNum(char* p, unsigned long long v, int Width = 0, bool Hex = false)
{
    char tmp[32];
    int n = 0;
    const unsigned base = Hex ? 16 : 10;
    // Digits come out lowest first and are copied back in reverse. For v = 7 and Width = 2, tmp
    // holds "7" and then "0", and the output is "07". The do loop makes sure that 0 still gives
    // one digit.
    do {
        tmp[n++] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v && n < 32);
    while (n < Width && n < 32)
        tmp[n++] = '0';
    while (n)
        *p++ = tmp[--n];
    *p = 0;
    return p;
}
// Like SafeNum it returns the position of the closing zero, so calls can be chained. Neither
// checks the room left: the caller's buffer must be large enough.
char* SafeStr(char* p, const char* s)
{
    while (*s)
        *p++ = *s++;
    *p = 0;
    return p;
}

// Days since 1970-01-01 to year, month, day (proleptic Gregorian).
void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d)
{
    // Moves day 0 to 1 March of year 0. With years starting in March, the leap day is the last day
    // of a year and doesn't shift the months before it.
    z += 719468;
    // An era is 400 years, or 146097 days. Division truncates towards zero, so a negative z is
    // lowered first to round down: -1 gives era -1.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // Traced for day 0 of the Unix count: z = 719468, era 4, doe 135080, yoe 369, doy 306, mp 10,
    // which gives 1 January 1970.
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March = 0, so 10 and 11 are January and February, which belong to the next
    // calendar year; the last line adds that year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yoe + era * 400 + (m <= 2));
}

const char* SignalName(int Sig)
{
    switch (Sig) {
    case SIGSEGV:
        return "SIGSEGV (Speicherzugriffsfehler)";
    case SIGBUS:
        return "SIGBUS (Busfehler)";
    case SIGFPE:
        return "SIGFPE (Rechenfehler)";
    case SIGILL:
        return "SIGILL (ungueltiger Befehl)";
    case SIGABRT:
        return "SIGABRT (Programmabbruch)";
    default:
        return "unbekanntes Signal";
    }
}

// Writes the report with plain system calls and stack buffers, because Qt, malloc and stdio may be
// in the middle of an operation when the signal arrives. The file is opened before the longer text
// is built, and without a folder or file nothing is written.
void WriteFatalReport(int Sig, siginfo_t* Info, void* Context)
{
    if (GReportDirFd < 0)
        return;
    const time_t now = time(nullptr);
    // The date is worked out by hand in UTC, as localtime() is not async-signal-safe. For secs =
    // 3725 the name gets "010205", that is 01:02:05.
    const long long days = now / 86400;
    const long long secs = now % 86400;
    int y;
    unsigned mo, d;
    CivilFromDays(days, y, mo, d);

    char name[128];
    char* p = SafeStr(name, "Fehlerbericht-");
    p = SafeNum(p, unsigned(y), 4);
    p = SafeNum(p, mo, 2);
    p = SafeNum(p, d, 2);
    p = SafeStr(p, "-");
    p = SafeNum(p, (unsigned long long)(secs / 3600), 2);
    p = SafeNum(p, (unsigned long long)(secs / 60 % 60), 2);
    p = SafeNum(p, (unsigned long long)(secs % 60), 2);
    p = SafeStr(p, "-signal.txt");
    // Relative to the open folder, readable by the owner only. A signal report of the same second
    // is replaced.
    const int fd = ::openat(GReportDirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    SafeWrite(fd, GFatalHeader, GFatalHeaderLen);
    char line[256];
    p = SafeStr(line, "date/time          : ");
    p = SafeNum(p, unsigned(y), 4);
    p = SafeStr(p, "-");
    p = SafeNum(p, mo, 2);
    p = SafeStr(p, "-");
    p = SafeNum(p, d, 2);
    p = SafeStr(p, ", ");
    p = SafeNum(p, (unsigned long long)(secs / 3600), 2);
    p = SafeStr(p, ":");
    p = SafeNum(p, (unsigned long long)(secs / 60 % 60), 2);
    p = SafeStr(p, ":");
    p = SafeNum(p, (unsigned long long)(secs % 60), 2);
    p = SafeStr(p, " UTC\nexception class    : Signal ");
    p = SafeNum(p, unsigned(Sig));
    p = SafeStr(p, " ");
    p = SafeStr(p, SignalName(Sig));
    p = SafeStr(p, "\nexception message  : Adresse 0x");
    p = SafeNum(p, Info ? (unsigned long long)(uintptr_t)Info->si_addr : 0, 0, true);
    p = SafeStr(p, ", Code ");
    // The code can be negative, for example when the signal was sent by a process, while SafeNum
    // takes unsigned values. The sign is therefore written first, and the value is widened before
    // negating so that the smallest int fits.
    const int code = Info ? Info->si_code : 0;
    if (code < 0)
        p = SafeStr(p, "-");
    p = SafeNum(p, (unsigned long long)(code < 0 ? -(long long)code : code));
    p = SafeStr(p, "\n");
    SafeWrite(fd, line);
#if defined(__x86_64__) && defined(REG_RIP)
    if (Context) {
        const auto* uc = static_cast<const ucontext_t*>(Context);
        // Instruction pointer minus program base gives the offset inside the module, which can be
        // looked up in its symbols even though the load address changes from run to run.
        const unsigned long long ip = (unsigned long long)uc->uc_mcontext.gregs[REG_RIP];
        p = SafeStr(line, "instruction pointer: 0x");
        p = SafeNum(p, ip, 0, true);
        p = SafeStr(p, "\nprogram base       : 0x");
        p = SafeNum(p, GProgramBase, 0, true);
        p = SafeStr(p, "\n");
        SafeWrite(fd, line);
    }
#else
    (void)Context;
#endif
    ::close(fd);
}

extern "C" void FatalSignalHandler(int Sig, siginfo_t* Info, void* Context)
{
    const int savedErrno = errno;
    if (!GFatalReportDone) {
        // Set before writing: if writing the report raises another of the fatal signals, that one
        // skips the report and just ends the process.
        GFatalReportDone = 1;
        WriteFatalReport(Sig, Info, Context);
    }
    errno = savedErrno;
    // The handler was reset to the default action on entry; raising the
    // signal again lets the system end the process as it would have.
    ::signal(Sig, SIG_DFL);
    ::raise(Sig);
}

// Prepares everything the handler needs, while Qt and memory allocation can still be used. Needs
// GReportDir and the header texts, so MadExceptInit2 calls it last. A repeated call closes the old
// folder descriptor first.
void InstallFatalSignalHandlers()
{
    ForcePrivateDirectories(GReportDir);
    if (GReportDirFd >= 0)
        ::close(GReportDirFd);
    GReportDirFd = ::open(QFile::encodeName(GReportDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    const QByteArray header
        = (QStringLiteral("Fehlerbericht (Absturz)\n") + ReportHeader().join(QLatin1Char('\n')) + QLatin1Char('\n'))
              .toUtf8();
    // A header longer than the buffer is cut at its end.
    GFatalHeaderLen = std::min(size_t(header.size()), sizeof GFatalHeader);
    std::memcpy(GFatalHeader, header.constData(), GFatalHeaderLen);

    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&InstallFatalSignalHandlers), &info))
        GProgramBase = uintptr_t(info.dli_fbase);

    // The alternate stack is registered for the calling thread only.
    stack_t ss {};
    ss.ss_sp = GAltStack;
    ss.ss_size = sizeof GAltStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa { };
    sa.sa_sigaction = FatalSignalHandler;
    // SA_ONSTACK selects the stack above, and SA_RESETHAND restores the default action on entry,
    // so a second signal of the same kind can't loop in the handler.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : FatalSignals)
        sigaction(sig, &sa, nullptr);
}

bool ProcessRuns(qint64 Pid)
{
    if (Pid <= 0)
        return false;
    // Signal 0 sends nothing and only tests the process. EPERM means that it exists but belongs to
    // another user.
    if (::kill(pid_t(Pid), 0) != 0 && errno != EPERM)
        return false;
    // A process with that id runs; it is ours only if it runs this program.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(Pid)).symLinkTarget();
    // If the link can't be read, the process counts as running, so a live marker isn't mistaken
    // for a crash. The comparison is by prefix because Linux appends " (deleted)" when the program
    // file was replaced during the run.
    return exe.isEmpty() || QFileInfo(exe).fileName().startsWith(ProgramFileName());
}
#else
void InstallFatalSignalHandlers() { }
bool ProcessRuns(qint64) { return false; }
#endif

// std::terminate: the program cannot go on. Report, dialog without
// "continue", then the restart if chosen, then the usual abort.
[[noreturn]] void TerminateHandler()
{
    // If the handling below ends in std::terminate again, the second entry goes straight to abort.
    static bool entered = false;
    if (!entered) {
        entered = true;
        QString cls = QStringLiteral("std::terminate");
        QString msg = QStringLiteral("Das Programm wurde wegen eines nicht behandelten Fehlers beendet.");
        // Rethrowing is the way to get at the type and text of the pending exception. Without one,
        // for example after a direct call of std::terminate, the general texts above remain.
        if (std::exception_ptr ex = std::current_exception()) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                cls = DemangledClassName(&typeid(e));
                msg = QString::fromLocal8Bit(e.what());
            } catch (...) {
#ifdef Q_OS_UNIX
                cls = DemangledClassName(abi::__cxa_current_exception_type());
#endif
                msg = QStringLiteral("Unbekannte Ausnahme");
            }
        }
        const bool uiThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
        ICrashDialog* dialog = GDialog;
        if (!uiThread)
            GDialog = nullptr; // a dialog can only be shown on the user-interface thread
        // With GDialog cleared, HandleCrash asks nobody and returns caClose, but still saves the
        // report.
        const TCrashAction action = HandleCrash(cls, msg, false);
        GDialog = dialog;
        // The restart happens here because the process aborts below and never reaches its normal
        // end, where RestartRequested() could be looked at.
        if (action == TCrashAction::caRestart)
            RestartProgram();
    }
#ifdef Q_OS_UNIX
    GFatalReportDone = 1; // reported already; the abort below only ends the process
#endif
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

QString ProgramFileName()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
#ifdef Q_OS_LINUX
    // MadExceptInit2 may run before the application object exists and already needs the name for
    // the report header, so Linux is asked directly.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
#endif
    return QStringLiteral("movendo");
}

QString MadExceptMailSubject() { return GSubject; }

QString CrashReportDir() { return GReportDir; }

// The order matters: vendor and product come before DataDir(), and the subject and GReportDir
// before the signal handlers, which copy the header and open the folder at once.
void MadExceptInit2(const QString& AppAndVer, const QString& VendorID, bool AutoSend)
{
    Q_UNUSED(AutoSend); // reports are always saved when the crash dialog is left
    AppAndVerForMadExcept = AppAndVer;
    GVendor = VendorID;
    // Cuts off the version at the last blank: "My App 1.2" gives "My App". A text without a blank,
    // or with its only one at the start, is used whole.
    const qsizetype blank = AppAndVer.lastIndexOf(QLatin1Char(' '));
    GProduct = blank > 0 ? AppAndVer.left(blank) : AppAndVer;
    GSubject = QStringLiteral("Bugreport: ") + AppAndVer + QLatin1Char(' ')
        + HashMD5Str(QSysInfo::machineHostName() + QLatin1Char('.') + UserName());
    ExceptIniFile = GetExceptIniFile(VendorID);
    ForcePrivateDirectories(QFileInfo(ExceptIniFile).absolutePath());
    GReportDir = DataDir() + QLatin1Char('/') + QLatin1String(ReportFolderName);
    std::set_terminate(TerminateHandler);
    InstallFatalSignalHandlers();
}

void SetCrashDialog(ICrashDialog* Dialog) { GDialog = Dialog; }

void SetBeforeRestartHandler(std::function<void()> Handler) { GBeforeRestart = std::move(Handler); }

QString ScrubPersonalData(QString Text)
{
    const QString home = QDir::homePath();
    if (home.size() > 1)
        Text.replace(home, QStringLiteral("~"));
    QStringList names { UserName(), QSysInfo::machineHostName() };
    const QString host = QSysInfo::machineHostName();
    // For a host such as "pc1.lan" the short form "pc1" is replaced too, as it can appear alone.
    if (host.contains(QLatin1Char('.')))
        names << host.section(QLatin1Char('.'), 0, 0);
    for (const QString& name : names) {
        // Names of one character are skipped, because replacing a single letter everywhere would
        // make the report unreadable.
        if (name.size() >= 2)
            Text.replace(name, QStringLiteral("***"), Qt::CaseInsensitive);
    }
    return Text;
}

QString BuildCrashReport(const QString& ExceptionClass, const QString& Message, const QString& CallStack)
{
    QStringList l = ReportHeader();
    l << Field("date/time", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd, HH:mm:ss")));
    l << Field("exception class", ExceptionClass);
    l << Field("exception message", Message);
    l << QString() << QStringLiteral("call stack:") << CallStack;
    // Scrubs the joined text, so header, message and call stack are all covered whatever the
    // caller passed in.
    return ScrubPersonalData(l.join(QLatin1Char('\n'))) + QLatin1Char('\n');
}

void MarkNeedsUpdateCheck()
{
    // Without MadExceptInit2 there is no file to write to.
    if (ExceptIniFile.isEmpty())
        return;
    TLxIni ini(ExceptIniFile);
    ini.WriteBool(ProgramFileName(), QStringLiteral("NeedsUpdateCheck"), true);
}

QString DoSendBugReport(TCrashAction Action, const QString& Report)
{
    Q_UNUSED(Action); // continuing, restarting and closing all leave the dialog
    if (SendDone)
        return QString();
    // Set before saving, so one crash makes a single attempt even when that attempt fails.
    // HandleCrash clears it for the next crash.
    SendDone = true;
    return SaveReport(Report);
}

TCrashAction HandleCrash(const QString& ExceptionClass, const QString& Message, bool CanContinue)
{
    // Built before anything else, so the stack still shows how the crash got here and a nested
    // crash has its report ready as well.
    const QString report = BuildCrashReport(ExceptionClass, ScrubPersonalData(Message), CurrentCallStack());
    if (GInCrash) {
        // A second crash while the dialog of the first is open: keep its
        // report, ask nothing and let the first dialog decide.
        SaveReport(report);
        return TCrashAction::caContinue;
    }
    GInCrash = true;
    SendDone = false;
    // A failure to write the ini file must not keep the user from the dialog and the report.
    try {
        MarkNeedsUpdateCheck();
    } catch (...) {
    }
    TCrashAction action = TCrashAction::caClose;
    if (GDialog) {
        try {
            action = GDialog->Execute(ScrubPersonalData(Message), report, GReportDir, CanContinue);
        } catch (...) {
            action = TCrashAction::caClose;
        }
        // Guards against a dialog that offers continuing regardless: the caller can't go on, so
        // the answer becomes closing.
        if (!CanContinue && action == TCrashAction::caContinue)
            action = TCrashAction::caClose;
    }
    DoSendBugReport(action, report);
    if (action == TCrashAction::caRestart)
        GRestart = true;
    GInCrash = false;
    return action;
}

bool RestartRequested() { return GRestart; }

void SetRestartRequested(bool Restart) { GRestart = Restart; }

bool RestartProgram()
{
    // Runs before the new process starts, which would otherwise still find the single instance
    // taken.
    if (GBeforeRestart)
        GBeforeRestart();
    if (!QCoreApplication::instance())
        return false;
    // The first argument is the program itself and is passed separately, so it is removed here to
    // keep it from arriving twice.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
}

bool CrashMarkerBegin()
{
    const QString dir = DataDir();
    ForcePrivateDirectories(dir);
    bool crashed = false;
    // (Compared by hand: a name filter would bring the regular-expression
    // library's code into the resting program's memory for this one look.)
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("running-")))
            continue;
        // "running-4711" gives 4711. A name whose rest is no number can't belong to a live
        // process, so it is treated as left over and removed.
        bool ok = false;
        const qint64 pid = name.mid(8).toLongLong(&ok);
        if (ok && (pid == self || ProcessRuns(pid)))
            continue; // this process, or Movendo in another desktop session
        crashed = true;
        QFile::remove(dir + QLatin1Char('/') + name);
    }
    // The ini entry is written once, however many markers were left, and a failure there doesn't
    // stop the start.
    if (crashed) {
        try {
            MarkNeedsUpdateCheck();
        } catch (...) {
        }
    }
    // Written after the search, so this run's marker is not part of it. The search goes by the
    // process id in the name; the content is just the start time.
    GMarkerPath = dir + QStringLiteral("/running-%1").arg(self);
    QFile marker(GMarkerPath);
    if (OpenPrivateFile(marker, QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n');
    return crashed;
}

// Does nothing when CrashMarkerBegin never ran, and clearing the path makes a second call
// harmless.
void CrashMarkerEnd()
{
    if (!GMarkerPath.isEmpty())
        QFile::remove(GMarkerPath);
    GMarkerPath.clear();
}
