// File names, paths and the program's folders.
#include "LXUtil.h"

#include "LxPrivateFiles.h"
#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace {

// Splits, joins and rewrites file names as plain text with "/" as the separator, locates the
// program's own and the user's settings folders, and creates folders with German error texts.
// ExtDot decides where an extension begins for the functions that cut or replace it, and
// ConcatPath joins what the folder functions return. For new folders, ForceDirectoriesMsgX chains
// the text check, an optional question and the throwing ForceDirectoriesLx, and shows failures
// instead of passing them on. The one piece of shared state is the override behind AppDir, so
// SetAppDir affects later calls only.
const QChar Sep = QLatin1Char('/');

// Where a file name's extension may not cross: the separator (and on
// Windows the backslash and the drive colon).
bool IsPathDelimiter(QChar c)
{
#ifdef Q_OS_WIN
    return c == Sep || c == QLatin1Char('\\') || c == QLatin1Char(':');
#else
    return c == Sep;
#endif
}

// Index of the extension's dot, -1 when the name has none.
qsizetype ExtDot(const QString& FileName)
{
    // Searching from the end makes the last dot win: "a.tar.gz" gives the dot of ".gz". Stopping
    // at a delimiter keeps the dot of a folder out, so "conf.d/list" has no extension.
    for (qsizetype i = FileName.size() - 1; i >= 0; --i) {
        if (FileName[i] == QLatin1Char('.'))
            return i;
        if (IsPathDelimiter(FileName[i]))
            return -1;
    }
    return -1;
}

// Keeps the trailing delimiter: "a/b.txt" gives "a/", and a bare name gives an empty string.
QString ExtractFilePath(const QString& s)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (IsPathDelimiter(s[i]))
            return s.left(i + 1);
    return QString();
}

// The absolute, normalised form of Path; a trailing "/" stays.
QString ExpandFileName(const QString& Path)
{
    QString r = QDir::cleanPath(QDir::current().absoluteFilePath(Path));
    // cleanPath removes a trailing "/", so it is put back here. The root already ends with one and
    // must not become "//".
    if (Path.endsWith(Sep) && !r.endsWith(Sep))
        r += Sep;
    return r;
}

QString gAppDirOverride;

} // namespace

QString FindAppDirFor(const QString& ExeDir)
{
    const QString exeDir = ExeDir.isEmpty() ? QDir::currentPath() : ExeDir;
    // A "Data" folder beside the program wins over the shared folder, so a program run from its
    // own folder uses its own files. If neither exists, the program's folder is returned anyway.
    if (QFileInfo(exeDir + QStringLiteral("/Data")).isDir())
        return MustEndsWith(Sep, exeDir);
    // cleanPath resolves the ".." as text, so a program in "/usr/bin" looks below "/usr/share".
    const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/movendo"));
    if (QFileInfo(shared).isDir())
        return MustEndsWith(Sep, shared);
    return MustEndsWith(Sep, exeDir);
}

QString ConcatPath(const QString& Path, const QString& AddToPath, bool Expand)
{
    QString p = Path;
    QString a = AddToPath;
    // Only when both parts have text is the joint adjusted to one separator: "a/" with "/b" and
    // "a" with "./b" both give "a/b". If one part is empty, the other comes back unchanged,
    // including a leading "/".
    if (!p.isEmpty() && !a.isEmpty()) {
        if (!p.endsWith(Sep))
            p += Sep;
        if (a.startsWith(Sep))
            a.remove(0, 1);
        else if (a.startsWith(QStringLiteral("./")))
            a.remove(0, 2);
    }
    QString result = p + a;
    if (Expand) {
        // The separator put in front lets a result that starts with "../" or "./" match as well.
        // Only the folder part is tested, and a path without such steps stays as it is, even if
        // relative.
        const QString dir = Sep + ExtractFilePath(result);
        if (dir.contains(QStringLiteral("/../")) || dir.contains(QStringLiteral("/./")))
            result = ExpandFileName(result);
    }
    return result;
}

QString ConcatPath(const QString& Path, const QString& AddToPath1, const QString& AddToPath2, bool Expand)
{
    // The inner join does not expand, because ".." in an added part may refer to a folder in Path;
    // expansion has to see the whole path.
    return ConcatPath(Path, ConcatPath(AddToPath1, AddToPath2, false), Expand);
}

QString ChangeFileExtLX(const QString& FileName, const QString& NewExtension)
{
    if (FileName.isEmpty())
        return QString();
    QString name = DeleteFileExt(FileName);
    QString ext = NewExtension;
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
#ifdef Q_OS_WIN
    // A bare "C:" means the current folder of that drive; the backslash puts the name into the
    // drive's root.
    if (name.endsWith(QLatin1Char(':')) && NewExtension.size() > 0)
        name += QLatin1Char('\\');
#endif
    return name + ext;
}

// Together with ExtractFileExtLX this splits a name without loss: both cut at the same dot, so the
// two results joined give FileName again.
QString DeleteFileExt(const QString& FileName)
{
    const qsizetype dot = ExtDot(FileName);
    return dot < 0 ? FileName : FileName.left(dot);
}

QString ExtractFileExtLX(const QString& FileName)
{
    const qsizetype dot = ExtDot(FileName);
    return dot < 0 ? QString() : FileName.mid(dot);
}

QString ExtractLastDir(const QString& s, QChar Separator, int DirCount)
{
    QString t = s;
    if (t.endsWith(Separator))
        t.chop(1);
    if (DirCount <= 0)
        return QString();
    qsizetype pos = t.size();
    for (int n = 0; n < DirCount; ++n) {
        // lastIndexOf treats a start of -1 as the last character, so position 0 must end the
        // search here. For "a/b/c/" and a count of 2, the separators are found at 3 and 1 and the
        // result is "b/c"; with too few separators the whole text is returned.
        pos = pos > 0 ? t.lastIndexOf(Separator, pos - 1) : -1;
        if (pos < 0)
            return t;
    }
    return t.mid(pos + 1);
}

QString UniqueFileName(const QString& FileName, const QString& Separator, int FirstNumber, bool AlwaysAddNumber)
{
    if (!AlwaysAddNumber && !QFileInfo::exists(FileName))
        return FileName;
    const QString base = DeleteFileExt(FileName);
    const QString ext = ExtractFileExtLX(FileName);
    // Counts up until a name is free: "a.txt" with "_" and 1 tries "a_1.txt", then "a_2.txt". The
    // 64-bit counter can pass the int range without overflow.
    for (qint64 n = FirstNumber;; ++n) {
        const QString candidate = base + Separator + QString::number(n) + ext;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool IsURL(const QString& Path) { return Path.contains(QStringLiteral("://")); }

bool ForceDirectoriesLx(const QString& NewDir)
{
    QString dir = NewDir;
    // The length test keeps the root "/" from being reduced to nothing.
    while (dir.size() > 1 && dir.endsWith(Sep))
        dir.chop(1);
    for (const QString& part : dir.split(Sep, Qt::SkipEmptyParts))
        if (part.endsWith(QLatin1Char(' ')))
            throw ELxError(QStringLiteral("Ordernamen dürfen nicht mit einem Leerzeichen enden."));
    // Failure is reported by exception only, so a normal return is always true. An existing folder
    // leaves ec clear and counts as success.
    std::error_code ec;
    if (dir.isEmpty())
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (!QFileInfo(dir).isDir())
        std::filesystem::create_directories(std::filesystem::path(dir.toStdU16String()), ec);
    if (ec)
        throw ELxError(QStringLiteral("Fehler beim Erstellen des Ordners \"%1\":\r\n").arg(NewDir)
            + QString::fromLocal8Bit(ec.message()));
    return true;
}

// Returns an empty string when the input is acceptable, otherwise the message to show. It judges
// the text alone and does not look at the disk.
QString CheckDirectoryInput(const QString& NewDir, const QString& DirEditField)
{
    if (NewDir.isEmpty())
        return QStringLiteral("Bitte geben Sie unter \"%1\" einen Ordner an!").arg(DirEditField);
    auto invalidChar = [&](qsizetype index) {
        // One arg call with all values fills the markers in a single pass, so a "%1" inside the
        // folder name is not replaced. Positions are shown counted from 1.
        return QStringLiteral("Der unter \"%1\" angegebene Ordner \"%2\" enthält an Position %3 das ungültige Zeichen "
                              "\"%4\".")
            .arg(DirEditField, NewDir, QString::number(index + 1), QString(NewDir[index]));
    };
    static const QString invalid = QStringLiteral("*?\"<>|");
    for (qsizetype i = 0; i < NewDir.size(); ++i) {
        const QChar c = NewDir[i];
        if ((c.unicode() >= 1 && c.unicode() <= 31) || invalid.contains(c))
            return invalidChar(i);
    }
    if (!QDir::isAbsolutePath(NewDir))
        return QStringLiteral("Der unter \"%1\" angegebene Ordner \"%2\" enthält kein gültiges Laufwerk oder keinen "
                              "gültigen UNC-Servernamen. Bitte ergänzen Sie eine dieser Angaben.")
            .arg(DirEditField, NewDir);
    // Starting at 1 allows the leading "//" of a network path. In "/a//b" the pair is found at 2,
    // and its second slash is reported as position 4.
    const qsizetype doubled = NewDir.indexOf(QStringLiteral("//"), 1);
    if (doubled >= 0)
        return invalidChar(doubled + 1);
    return QString();
}

bool ForceDirectoriesMsgX(
    const QString& NewDir, const QString& DirEditField, const QString& MsgUserNoCreate, bool Confirm)
{
    const QString problem = CheckDirectoryInput(NewDir, DirEditField);
    if (!problem.isEmpty()) {
        ShowMessageError(problem);
        return false;
    }
    if (QFileInfo(NewDir).isDir())
        return true;
    if (Confirm) {
        const int answer
            = MessageDlg(QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden. Soll er erstellt werden?").arg(NewDir),
                TMsgDlgType::mtConfirmation, mbYesNo);
        // Closing the question without an answer counts as a refusal too, since only mrYes
        // continues.
        if (answer != mrYes) {
            if (!MsgUserNoCreate.isEmpty())
                ShowMessageInfo(MsgUserNoCreate);
            return false;
        }
    }
    QString reason;
    bool created = false;
    try {
        created = ForceDirectoriesLx(NewDir);
    } catch (const ELxError& e) {
        // The exception ends here; its text is added to the message below.
        reason = e.Message();
    }
    if (!created) {
        ShowMessageError(QStringLiteral("Der unter \"%1\" angegebene Ordner \"%2\" konnte aus unbekanntem Grund nicht "
                                        "erstellt werden. Er könnte ungültig oder schreibgeschützt sein.")
                             .arg(DirEditField, NewDir)
            + (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason));
        return false;
    }
    if (!QFileInfo(NewDir).isDir()) {
        ShowMessageError(QStringLiteral("Der unter \"%1\" angegebene Ordner \"%2\" konnte nicht angelegt werden.")
                             .arg(DirEditField, NewDir));
        return false;
    }
    return true;
}

QString AppDir()
{
    // The override is used without checking that the folder exists; setting it to an empty string
    // returns to the search from the program's folder.
    if (!gAppDirOverride.isEmpty())
        return MustEndsWith(Sep, gAppDirOverride);
    return FindAppDirFor(QCoreApplication::applicationDirPath());
}

QString AppDirAnd(const QString& Path) { return ConcatPath(AppDir(), Path, true); }

QString AppDirAnd(const QString& Path1, const QString& Path2) { return ConcatPath(AppDir(), Path1, Path2, true); }

void SetAppDir(const QString& Dir) { gAppDirOverride = Dir; }

QString GetAppDataDir(const QString& DirsToAdd, const QString& FileToAdd)
{
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString dir = ConcatPath(roaming, DirsToAdd);
    // Asking for a path also prepares its folder, but not the file. Without DirsToAdd the call is
    // skipped, as the folder would then be the general one shared with other programs.
    if (!DirsToAdd.isEmpty() && !dir.isEmpty())
        ForcePrivateDirectories(dir);
    return ConcatPath(dir, FileToAdd);
}

QString GetPrivateAppDataDir(const QString& AddToPath)
{
    return GetAppDataDir(LxVendorDir + Sep + LxProductDir, AddToPath);
}

QString GetIniName() { return GetPrivateAppDataDir(QStringLiteral("Settings.ini")); }

// Unlike GetAppDataDir this only builds the name, so the folder may not exist yet.
QString GetExceptIniFile(const QString& VendorID)
{
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return ConcatPath(roaming, VendorID, QStringLiteral("Except.ini"), false);
}
