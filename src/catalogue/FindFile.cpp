#include "FindFile.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// One compiled mask list: case-folded patterns, or "everything".
struct TMasks {
    bool All = false;
    QStringList Patterns;

    explicit TMasks(const QString& Masks)
    {
        for (const QString& m : Masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = m.trimmed();
            if (p.isEmpty())
                continue;
            if (p == QLatin1String("*") || p == QLatin1String("*.*")) {
                All = true;
                return;
            }
            Patterns << p.toCaseFolded();
        }
        All = Patterns.isEmpty();
    }

    // "*" matches any run of characters, "?" exactly one. The pattern is
    // case-folded already, the name is folded character by character.
    // Backtracks only to the last "*", so the cost is bounded by the product
    // of the lengths and usually linear.
    static bool Match(const QString& Pattern, const QString& Name)
    {
        qsizetype p = 0, n = 0, star = -1, resume = 0;
        const qsizetype pl = Pattern.size(), nl = Name.size();
        while (n < nl) {
            if (p < pl && (Pattern[p] == QLatin1Char('?') || Pattern[p] == Name[n].toCaseFolded())) {
                ++p;
                ++n;
            } else if (p < pl && Pattern[p] == QLatin1Char('*')) {
                star = p++;
                resume = n;
            } else if (star >= 0) {
                p = star + 1;
                n = ++resume;
            } else {
                return false;
            }
        }
        while (p < pl && Pattern[p] == QLatin1Char('*'))
            ++p;
        return p == pl;
    }

    bool Matches(const QString& Name) const
    {
        if (All)
            return true;
        for (const QString& p : Patterns)
            if (Match(p, Name))
                return true;
        return false;
    }
};

// Name.toUpper(), without the general case tables for names in ASCII and
// the Latin-1 letters (umlauts); anything else takes the general way.
QString UpperKey(const QString& Name)
{
    QString key = Name;
    char16_t* d = nullptr;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        if (c >= 0x80 && (c < 0xC0 || c == 0xDF || c == 0xFF || c > 0xFF))
            return Name.toUpper();
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c != 0xF7)) {
            if (!d)
                d = reinterpret_cast<char16_t*>(key.data());
            d[i] = char16_t(c - 32);
        }
    }
    return key;
}

struct TNamed {
    QString Key; // upper case, the sort key
    QString Name;
    fs::path Native;
};

void SortNamed(std::vector<TNamed>& v)
{
    std::sort(v.begin(), v.end(), [](const TNamed& a, const TNamed& b) {
        const int c = a.Key.compare(b.Key);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
}

// The name of a directory entry as the program spells paths, or a null
// string when the name does not survive the way back to the file system.
QString DecodeName(const fs::path& Name)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(Name.native());
#else
    const std::string& n = Name.native();
    const QByteArray bytes(n.data(), qsizetype(n.size()));
    QString q = QFile::decodeName(bytes);
    if (QFile::encodeName(q) != bytes)
        return QString();
    return q;
#endif
}

// Identifies a real folder, whatever path leads to it.
class TVisited {
public:
    // True when the folder was not seen before (and marks it seen). A folder
    // whose identity cannot be determined is not entered.
    bool Enter(const fs::path& Dir)
    {
#ifdef Q_OS_UNIX
        struct stat st;
        if (::stat(Dir.c_str(), &st) != 0)
            return false;
        return FIds.insert({ quint64(st.st_dev), quint64(st.st_ino) }).second;
#else
        std::error_code ec;
        const fs::path c = fs::canonical(Dir, ec);
        if (ec)
            return false;
        return FPaths.insert(c.native()).second;
#endif
    }

private:
#ifdef Q_OS_UNIX
    std::set<std::pair<quint64, quint64>> FIds;
#else
    std::set<fs::path::string_type> FPaths;
#endif
};

bool IsRecycleBinAtRoot(const fs::path& Parent, const QString& Name)
{
    return Name.compare(QLatin1String("$RECYCLE.BIN"), Qt::CaseInsensitive) == 0 && Parent == Parent.root_path();
}

// The folders of one folder's listing that hold the files of a page beside
// them (see TFindFile::SkipPageFolders) are taken out of Dirs. Keys are
// upper case.
void DropPageFolders(const std::vector<TNamed>& Files, std::vector<TNamed>& Dirs)
{
    QSet<QString> pages;
    for (const TNamed& f : Files) {
        for (const QLatin1String ext : { QLatin1String(".HTM"), QLatin1String(".HTML") }) {
            if (f.Key.size() > ext.size() && f.Key.endsWith(ext))
                pages.insert(f.Key.left(f.Key.size() - ext.size()));
        }
    }
    if (pages.isEmpty())
        return;
    const auto ownsFiles = [&pages](const QString& Key) {
        if (pages.contains(Key))
            return true;
        for (const QLatin1String suffix : { QLatin1String("_FILES"), QLatin1String("-DATEIEN") }) {
            if (Key.size() > suffix.size() && Key.endsWith(suffix) && pages.contains(Key.left(Key.size() - suffix.size())))
                return true;
        }
        return false;
    };
    Dirs.erase(std::remove_if(Dirs.begin(), Dirs.end(), [&](const TNamed& d) { return ownsFiles(d.Key); }), Dirs.end());
}

QString JoinPath(const QString& Folder, const QString& Name)
{
    if (Folder.endsWith(QLatin1Char('/')))
        return Folder + Name;
    return Folder + QLatin1Char('/') + Name;
}

} // namespace

bool FileNameLess(const QString& A, const QString& B)
{
    const int c = A.toUpper().compare(B.toUpper());
    return c != 0 ? c < 0 : A < B;
}

bool MatchesMaskList(const QString& Name, const QString& Masks) { return TMasks(Masks).Matches(Name); }

void TFindFile::Search()
{
    Files.clear();
    QString root = Location;
    while (root.size() > 1 && (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\'))))
        root.chop(1);
    if (root.isEmpty())
        return;

    const TMasks masks(FileMask);
    TVisited visited;

    // Depth first without recursion, so deep trees cannot exhaust the stack:
    // a folder's sub-folders are pushed in reverse order and popped in order.
    struct TPending {
        fs::path Native;
        QString Path;
    };
    std::vector<TPending> stack;
    stack.push_back({ fs::path(QFile::encodeName(root).toStdString()), root });

    std::vector<TNamed> files, dirs;
    QStringList allNames;
    while (!stack.empty()) {
        TPending dir = std::move(stack.back());
        stack.pop_back();
        if (!visited.Enter(dir.Native))
            continue;

        std::error_code ec;
        fs::directory_iterator it(dir.Native, fs::directory_options::skip_permission_denied, ec);
        if (ec)
            continue;
        files.clear();
        dirs.clear();
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::directory_entry& e = *it;
            const QString name = DecodeName(e.path().filename());
            if (name.isEmpty())
                continue;
            std::error_code tec;
            // Both follow symbolic links; for anything else the type comes
            // from the listing itself without another system call.
            if (e.is_directory(tec)) {
                if (Subdirectories && !IsRecycleBinAtRoot(dir.Native, name))
                    dirs.push_back({ UpperKey(name), name, e.path() });
            } else if (!tec && e.is_regular_file(tec)) {
                files.push_back({ UpperKey(name), name, fs::path() });
            }
        }
        SortNamed(files);
        SortNamed(dirs);
        if (SkipPageFolders && !dirs.empty())
            DropPageFolders(files, dirs);

        if (OnFolder) {
            allNames.clear();
            allNames.reserve(qsizetype(files.size()));
            for (const TNamed& f : files)
                allNames << f.Name;
            OnFolder(dir.Path, allNames);
        }
        for (const TNamed& f : files)
            if (masks.Matches(f.Name))
                Files << JoinPath(dir.Path, f.Name);
        for (auto d = dirs.rbegin(); d != dirs.rend(); ++d)
            stack.push_back({ std::move(d->Native), JoinPath(dir.Path, d->Name) });
    }
}
