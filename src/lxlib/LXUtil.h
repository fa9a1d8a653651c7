#pragma once
// The small functions the whole program shares: strings, file names and
// paths, the program's folders, running files and web addresses with German
// error messages, numbers and versions, idle time, the fixed local formats,
// writing through a temporary file and the busy cursor.
//
// Letter case: unless a function says otherwise, comparisons ignore letter
// case, and positions are 1-based (0 means "not found").
// Paths use "/" as the separator.

#include <QChar>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <stdexcept>

// An error the maker's library raises with a German message for the user.
class ELxError : public std::runtime_error {
public:
    explicit ELxError(const QString& message)
        : std::runtime_error(message.toStdString())
        , FMessage(message)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// ---------------------------------------------------------------------------
// Strings

bool BeginsWith(const QString& s, const QString& Substr);
bool EndsWith(const QString& s, const QString& Substr);
bool EndsWith(const QString& s, const QStringList& Endings); // any of them
QString MustEndsWith(QChar Chr, const QString& s);
QString MustEndsWith(const QString& EndsWithStr, const QString& s);
bool DeleteEndsWith(QString& s, const QString& ToDelete);
// s1 + Separator + s2 when both are non-empty, otherwise s1 + s2.
QString ConcatSeparator(const QString& Separator, const QString& s1, const QString& s2);
QString ConcatSeparator(const QString& Separator, const QStringList& Parts);
// Replaces non-overlapping occurrences from StartPos (1-based) on, left to
// right; at most MaxCount replacements (0 or less: all).
QString MyReplace(const QString& Source, const QString& OldPattern, const QString& NewPattern, int StartPos = 1,
    bool IgnoreCase = false, int MaxCount = 0);
int PosNC(const QString& Substr, const QString& s);
int PosLR(QChar SubChr, const QString& s); // last occurrence
// A whole number as the integer parser reads it ("12", "-7", "$1F", "0x1F"),
// without blanks; with ThsdSep the thousands separators are removed first.
bool IsInt(const QString& s, bool ThsdSep = false);
// Splits at the first Separator; without one Key is s and Value is empty.
bool SplitKeyValue(const QString& s, QString& Key, QString& Value, const QString& Separator = QStringLiteral("="));
QString StrDef(const QString& s, const QString& Default);
QString RepeatStr(const QString& s, int Count);
// s, or its first MaxChars characters followed by "…" when it is longer.
QString LxCapText(const QString& s, int MaxChars);
// s as plain text inside the dialogs' small markup: "&", "<" and ">" become
// its entities (no tag can begin in it).
QString LxMarkupEscape(const QString& s);
// The first run of digits (with a directly preceding "-" when AllowNegative).
int ExtractFirstNumber(const QString& s, int Default, bool AllowNegative = false);
// Clears SubStrings and fills it with the pieces of s between separators
// (not trimmed). An empty s gives no piece, a separator at the end adds no
// empty piece; two separators in a row give an empty piece.
void SL_LoadStr(QStringList& SubStrings, const QString& s, QChar Separator);
bool SL_DeleteFirst(QStringList& Strings, const QString& s);

// ---------------------------------------------------------------------------
// File names and paths

// Joins with exactly one "/". With Expand, a result whose folder part holds
// "/../" or "/./" becomes the absolute, normalised path.
QString ConcatPath(const QString& Path, const QString& AddToPath, bool Expand = false);
// Joins AddToPath1 and AddToPath2 first (not expanded), then Path.
QString ConcatPath(const QString& Path, const QString& AddToPath1, const QString& AddToPath2, bool Expand);

// The extension is the text from the last dot on when no path separator
// follows it. NewExtension gets a leading dot if it has none.
QString ChangeFileExtLX(const QString& FileName, const QString& NewExtension);
QString DeleteFileExt(const QString& FileName);
QString ExtractFileExtLX(const QString& FileName); // with its dot; empty when none
// The last DirCount parts of s; a trailing separator is ignored.
QString ExtractLastDir(const QString& s, QChar Separator = QLatin1Char('/'), int DirCount = 1);
// FileName itself when it does not exist (and not AlwaysAddNumber), else
// name + Separator + n + extension for the first free n from FirstNumber on.
QString UniqueFileName(const QString& FileName, const QString& Separator = QStringLiteral(" "), int FirstNumber = 1,
    bool AlwaysAddNumber = false);
bool IsURL(const QString& Path);
// Creates the folder chain; throws ELxError with a German message.
bool ForceDirectoriesLx(const QString& NewDir);
// Checks the folder a user entered in the field captioned DirEditField,
// asks whether to create it (Confirm) and creates it; every problem is
// shown as a message box. True when the folder exists afterwards.
bool ForceDirectoriesMsgX(const QString& NewDir, const QString& DirEditField,
    const QString& MsgUserNoCreate = QString(), bool Confirm = false);
// The German message for an entered folder, empty when it is acceptable
// (the checks of ForceDirectoriesMsgX before anything is created).
QString CheckDirectoryInput(const QString& NewDir, const QString& DirEditField);

// ---------------------------------------------------------------------------
// The program's folders and settings files

// The folder that holds "Data", with a trailing "/": the program's own
// folder, or "../share/movendo" beside it in an installation.
QString AppDir();
QString AppDirAnd(const QString& Path);
QString AppDirAnd(const QString& Path1, const QString& Path2);
// Makes AppDir() return Dir (tests, a data folder given at start); an empty
// Dir goes back to the folder found from the program's location.
void SetAppDir(const QString& Dir);
// The program's folder for a program file in ExeDir (with a trailing "/").
QString FindAppDirFor(const QString& ExeDir);

inline const QString LxVendorDir = QStringLiteral("Arkwell");
inline const QString LxProductDir = QStringLiteral("Movendo");

// The user's roaming application-data folder (XDG config folder) joined with
// DirsToAdd (the folder chain is created when DirsToAdd is not empty) and
// FileToAdd. Relative to the current folder when the system reports none.
QString GetAppDataDir(const QString& DirsToAdd, const QString& FileToAdd = QString());
// The per-user settings folder "Arkwell/Movendo" joined with AddToPath.
QString GetPrivateAppDataDir(const QString& AddToPath = QString());
QString GetIniName(); // the per-user "Settings.ini"
// <roaming application data>/VendorID/Except.ini; creates nothing.
QString GetExceptIniFile(const QString& VendorID);

// ---------------------------------------------------------------------------
// Running files and web addresses
//
// Arguments always reach the started program as a list, never through a
// shell. Result codes follow the shell's convention: above 32 is success,
// 32 or less an error code for GetShellExecuteError.

constexpr int SE_SUCCESS = 42;

// What is done with a file. A document opens with the desktop's program for
// its type, also when it carries the execute bit (as every file on a FAT,
// NTFS or exFAT drive does); it is never run itself, and parameters do not
// reach that program. Only a file the caller names as a program is started,
// with the parameters; a bare program name is then looked up on the search
// path as well.
enum class TRunAs { raDocument, raProgram };

bool RunURL(const QString& url, bool ShowErrorMsg = true);
// The program's help: the page Page (a file name such as "index.html") in
// the folder "Hilfe" of the program's folder, opened with the desktop's
// browser. A missing page, or one that nothing could open, is reported in
// an error box; the result tells whether the page was opened.
QString HelpPageFileName(const QString& Page);
bool OpenHelpPage(const QString& Page);
// Opens Command as an address or as a document.
bool RunCmd(const QString& Command, const QString& UserMsg = QString());
bool RunFile(const QString& FullFileName, const QString& Parameter = QString(), const QString& UserMsg = QString(),
    TRunAs As = TRunAs::raDocument);
int RunFileInt(const QString& FileName, const QString& Parameter = QString(), const QString& UserMsg = QString(),
    bool Wait = false, TRunAs As = TRunAs::raDocument);
bool ExploreFolder(const QString& Folder);
// Operation: "open" (or empty) or "explore". With Wait, waits for the
// program while the event loop keeps running (a document has no program to
// wait for); true when it started and (if waited for) ended with exit code 0.
// Show and Directory as for the shell; an empty Directory is the file's own
// folder.
bool ShellExecuteAndWait(const QString& Operation, const QString& FileName, const QString& Parameter, bool Wait,
    bool Show = true, const QString& Directory = QString(), TRunAs As = TRunAs::raDocument);
// The shell result code of the last ShellExecuteAndWait on this thread.
int LastShellExecuteResult();
// Opens a document with its program and waits for the desktop's answer;
// false with the German reason, which names the file.
bool OpenDocument(const QString& FileName, QString& Error);
// Opens a document; when that fails, an error box says why, names the file
// and offers to open the folder it lies in.
bool OpenDocumentOrOfferFolder(const QString& FileName);
// The German text for a result code of 32 or less, then "\r\n" and the file.
QString GetShellExecuteError(int ErrorCode, const QString& FullFileName);
// True when a command-line argument, after one leading "-" or "/", equals Param.
bool HasParam(const QString& Param);
bool HasParam(const QString& Param, const QStringList& Arguments); // Arguments without the program

// ---------------------------------------------------------------------------
// Numbers, time and versions

double SecondsToTime(qint64 Seconds); // a day fraction
qint64 SecondsIdle(); // whole seconds since the user's last input
qint64 LXRound(double X); // half away from zero
// First + a uniform random number from 0 to Last - First, both ends included.
int RandomRange(int First, int Last);
// The random source of the program; tests seed it for repeatable draws.
QRandomGenerator& LxRandom();
void SetLxRandomSeed(quint32 Seed);
// True when Version2 counts as newer than Version1 ("4.1b" > "4.1", < "4.1.1").
bool Ver2GreaterVer1(const QString& Version1, const QString& Version2);
bool HasSoundCard();
// 32 upper-case hexadecimal digits of the MD5 digest of s (UTF-8).
QString HashMD5Str(const QString& s);
// Fits OrgWidth x OrgHeight into resWidth x resHeight keeping the aspect
// ratio; false (results untouched) when any size is 0.
bool FitImage(int OrgHeight, int OrgWidth, int resHeight, int resWidth, int& resultHeight, int& resultWidth,
    bool Shrink, bool Enlarge);

// ---------------------------------------------------------------------------
// Local formats

// The program's own format settings. Formats use Y, M, D (date), H, N, S, Z
// (time), "/" for DateSeparator and ":" for TimeSeparator.
struct TFormatSettings {
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    bool UpdateFormatSettings = true; // follow changes of the system's regional settings
};
TFormatSettings& FormatSettings(); // initialised from the system's locale
void ResetFormatSettings(); // back to the system's values (tests)
// Date separator ".", short date "DD/MM/YYYY", and "," / "." when the system
// gives the same decimal and thousands separator. Called once at start.
void SetLocalFormat();
// A format of the settings turned into a QDate/QTime pattern.
QString LxFormatToQt(const QString& Format, const TFormatSettings& Fs = FormatSettings());

// ---------------------------------------------------------------------------
// Writing a file through a temporary file

class TTempFileRenamer {
public:
    explicit TTempFileRenamer(const QString& ARealFileName = QString(), bool AutoCreateTempFileName = true);

    bool AutoCreateTempFileName() const { return FAutoCreateTempFileName; }
    const QString& RealFileName() const { return FRealFileName; }
    void SetRealFileName(const QString& Value);
    const QString& TempFileName() const { return FTempFileName; }
    // Throws ELxError while the temporary name is made automatically.
    void SetTempFileName(const QString& Value);
    bool OverwriteRealFile = true;
    const QString& UsedRealFileName() const { return FUsedRealFileName; }

    // Moves the temporary file to RealFileName (or, when that exists and is
    // not to be overwritten, to "<name>_Kopie<n>.<ext>").
    bool Rename();

private:
    bool FAutoCreateTempFileName;
    QString FRealFileName;
    QString FTempFileName;
    QString FUsedRealFileName;
};

// ---------------------------------------------------------------------------
// The busy cursor, nestable: shown while Show was called more often than Hide.

class TBusyCursor {
public:
    static void Show();
    static void Hide();
    static int Count();
};

// Shows the busy cursor for its lifetime, also when an exception passes.
class TBusyCursorGuard {
public:
    TBusyCursorGuard() { TBusyCursor::Show(); }
    ~TBusyCursorGuard() { TBusyCursor::Hide(); }
    TBusyCursorGuard(const TBusyCursorGuard&) = delete;
    TBusyCursorGuard& operator=(const TBusyCursorGuard&) = delete;
};

#if __has_include("LXUtilIni.h")
#include "LXUtilIni.h"
#endif
