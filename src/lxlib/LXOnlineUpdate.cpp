/*
 * Finds out whether the program should ask its maker's server for a newer version, turns the reply
 * into a markup message, and fetches and starts the installer. Execute runs CheckForUpdates, which
 * passes the fetched text to ReadVersionFile, and then opens a dialog through a handler. The
 * dates, the interval and the last message ID live in the common store, so they carry over between
 * program runs. ReadVersionFile leaves the expected checksum in the object and Download reads it
 * there, so both must run on the same object, in that order.
 */
#include "LXOnlineUpdate.h"

#include "Clock.h"
#include "LxIni.h"
#include "LxPrivateFiles.h"
#include "Proxy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <array>
#include <cstring>

namespace {
// One row per interval: the enum value, the name written to the store, the length in days and the
// German list text.
struct TIntervalInfo {
    TAutoUpdateInterval Value;
    const char* Name;
    int Days;
    const char* Text;
};
// The rows must stand in the order of the enum, because the day and text lookups use the value as
// an index. The names are what the store holds; renaming one would make saved settings fall back
// to the default. Zero days marks the interval that never comes due.
constexpr std::array<TIntervalInfo, 5> Intervals { {
    { aaiDisabled, "aaiDisabled", 0, "" },
    { aai2Weeks, "aai2Weeks", 14, "Alle 2 Wochen" },
    { aai4Weeks, "aai4Weeks", 28, "Alle 4 Wochen" },
    { aai8Weeks, "aai8Weeks", 56, "Alle 8 Wochen" },
    { aai1Year, "aai1Year", 365, "Ein mal im Jahr" },
} };

const QString KeyNeedsUpdateCheck = QStringLiteral("NeedsUpdateCheck");

// An error text (with parts from the server) as markup: shown as it is,
// with its line breaks.
QString ErrorMarkup(const QString& Text)
{
    // Escaping has to come first, or the inserted line-break tags would be escaped as well.
    return LxMarkupEscape(Text).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

// The most news items listed, and the most characters of one.
constexpr int MaxNewsItems = 20;
constexpr int MaxNewsText = 500;

// Stands in for a missing or unreadable last check. It lies so far back that even the yearly
// interval has run out, so such a program checks at once unless checks are disabled.
TDateTime Jan2000()
{
    TDateTime d = 0;
    DT::TryEncodeDate(2000, 1, 1, d);
    return d;
}

// Characters that never go into a downloaded file's name: path and drive
// separators, the characters Windows refuses, control characters and the
// invisible format characters (such as the right-to-left override that
// disguises "exe.txt" as "txt.exe").
bool BadNameChar(char32_t C)
{
    if (C < 0x20 || C == 0x7f)
        return true;
    // The category test catches what the ASCII tests miss, such as the control characters from
    // 0x80 to 0x9F and the Unicode line separator.
    switch (QChar::category(C)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    // The range test must come before the narrowing to char: U+012F would otherwise be cut to
    // 0x2F, the slash, and be replaced though it is a harmless letter.
    return C < 0x80 && std::strchr("\\/:*?\"<>|", char(C)) != nullptr;
}
// Reads a date-time value that may be malformed: the default then.
TDateTime ReadDateSafe(TCustomIniFile& Store, const QString& Sec, const QString& Key, TDateTime Default, bool WithTime)
{
    try {
        return WithTime ? Store.ReadDateTime(Sec, Key, Default) : Store.ReadDate(Sec, Key, Default);
    } catch (const std::exception&) {
        // The two callers choose defaults that repair themselves: a FirstCheck of 0 is written
        // anew with today's date, and a LastCheck in the year 2000 makes a check due, which stores
        // a fresh time.
        return Default;
    }
}
} // namespace

// Replaces bad characters with an underscore, shortens the name, then trims it, so "a/b.exe"
// becomes "a_b.exe". A name of only dots and blanks ends up empty, and the caller must supply
// another.
QString LxSafeDownloadName(const QString& Name)
{
    QString out;
    // Going by code points keeps a character outside the 16-bit range in one piece, so its
    // category can be tested.
    for (const char32_t c : Name.toUcs4()) {
        if (BadNameChar(c))
            out += QLatin1Char('_');
        else
            out += QString::fromUcs4(&c, 1);
    }
    // A name from a server may be long: the end with the extension stays.
    constexpr int maxName = 120;
    if (out.size() > maxName) {
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        // A tail counts as an extension only if it has at most 16 characters with its dot, and the
        // dot is not the first character. A 200-character name ending in ".exe" keeps its first
        // 116 characters plus these 4, which makes 120.
        const QString ext = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
        out = out.left(maxName - ext.size()) + ext;
        // The cut can fall inside a surrogate pair. Its first half would then stand alone before
        // the extension, so it is removed.
        if (out.at(maxName - ext.size() - 1).isHighSurrogate())
            out.remove(maxName - ext.size() - 1, 1);
    }
    // Last of all: no blank or dot in front (no hidden file), no blank at
    // the end.
    qsizetype from = 0;
    while (from < out.size() && (out.at(from).isSpace() || out.at(from) == QLatin1Char('.')))
        ++from;
    out.remove(0, from);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

const QString TLXOnlineUpdate::UpdateCheckSection = QStringLiteral("UpdateCheck");

QString ArkwellServerUrl() { return QStringLiteral("https://update.arkwell-software.de"); }

QString AutoUpdateIntervalToStr(TAutoUpdateInterval Value)
{
    for (const auto& i : Intervals)
        if (i.Value == Value)
            return QString::fromLatin1(i.Name);
    // A value without a row gets the default's name, so the store receives a name that can be read
    // back.
    return QString::fromLatin1(Intervals[DEF_UPDATE_INTERVALL].Name);
}

// Ignores case. Empty or unknown text gives Default, which is how a store without an interval
// entry comes to mean two weeks.
TAutoUpdateInterval StrToAutoUpdateInterval(const QString& Text, TAutoUpdateInterval Default)
{
    for (const auto& i : Intervals)
        if (Text.compare(QLatin1String(i.Name), Qt::CaseInsensitive) == 0)
            return i.Value;
    return Default;
}

// Value is used as an index without a check, so it must be one of the enumerators.
int AutoUpdateIntervalDays(TAutoUpdateInterval Value) { return Intervals[Value].Days; }

QString AutoUpdateIntervalText(TAutoUpdateInterval Value) { return QString::fromUtf8(Intervals[Value].Text); }

TLXOnlineUpdate::TLXOnlineUpdate(const TLxProgramIdentity& Identity, QObject* Parent)
    : QObject(Parent)
    , FIdentity(Identity)
{
    // Only the object's own copy of the identity is filled in; an address given by the caller
    // stays.
    if (FIdentity.ServerUrl.isEmpty())
        FIdentity.ServerUrl = ArkwellServerUrl();
}

QString TLXOnlineUpdate::StorePath() const { return LxCommonStorePath(FIdentity.VendorID, FIdentity.ProductID); }

TAutoUpdateInterval TLXOnlineUpdate::StoredInterval()
{
    auto store = OpenLxStore(StorePath());
    return StrToAutoUpdateInterval(store->ReadString(UpdateCheckSection, IK_INTERVAL, QString()), DEF_UPDATE_INTERVALL);
}

// With ArkwellURLs set, each call builds the addresses anew from the server address; otherwise the
// caller's own addresses stay and only their tags are filled. For product MVD, version 4.0, the
// download page ends in "prog=mvd&ver=4.0". A repeated call does no harm, since no tags are left
// to replace.
void TLXOnlineUpdate::SetDefaultUrls()
{
    if (ArkwellURLs) {
        const QString base = FIdentity.ServerUrl;
        UrlVersionFile = base + QStringLiteral("/updates.txt");
        UrlProgDownload = base + QStringLiteral("/update.php?prog=##PROG##&ver=##VER##");
        UrlProgDownloadDirect = base + QStringLiteral("/cgi-bin/load.cgi?##PROG##.exe");
        UrlProgChanges = base + QStringLiteral("/##PROG##chg");
    }
    const QString prog = FIdentity.ProductID.toLower();
    for (QString* url : { &UrlProgDownload, &UrlProgDownloadDirect, &UrlProgChanges }) {
        url->replace(TAG_PROG, prog);
        url->replace(TAG_VER, FIdentity.Version);
    }
}

// Needs SetDefaultUrls to have run, or the link would still contain the tags. Without a download
// page there is no link.
QString TLXOnlineUpdate::AlternativeLink() const
{
    if (UrlProgDownload.isEmpty())
        return QString();
    return QStringLiteral("<br><br><a:\"") + UrlProgDownload
        + QStringLiteral("\">Alternative Download-Möglichkeit öffnen</a>");
}

std::unique_ptr<TLxHttpClient> TLXOnlineUpdate::MakeClient()
{
    auto http = CreateLxHttpClient();
    InitSSL(*http);
    ApplyProxySettings(*http, GetProxySettings(FIdentity.VendorID, FIdentity.ProductID));
    // The handler comes last so that it can change what the set-up before it has done.
    if (OnClientMade)
        OnClientMade(*http);
    return http;
}

void TLXOnlineUpdate::Execute(bool ShowAlways)
{
    // Without a working HTTPS client no check is made.
    if (!LxHttpAvailable())
        return;
    QString msg;
    TUpdateAction action = uaNone;
    int newLastMsgID = 0;
    if (ShowAlways) {
        action = uaCheckForUpdate;
        auto store = OpenLxStore(StorePath());
        // The stored ID is read although no check runs, because it is written back after the
        // dialog; a plain 0 would make old news count as new again.
        newLastMsgID = store->ReadInteger(UpdateCheckSection, IK_LAST_MSG_ID, 0);
    } else {
        CheckForUpdates(msg, action, false, newLastMsgID);
    }
    if (action == uaShowWishDlg) {
        if (OnShowWishDlg)
            OnShowWishDlg(this);
        return;
    }
    // An automatic check stays silent when nothing is due or the version is current; only errors,
    // updates and unread news reach the dialog.
    if (action != uaError && action != uaCheckForUpdate && action != uaHasUpdate && action != uaHasMsgOnly)
        return;
    if (!OnShowDialog)
        return;
    // The dialog gets newLastMsgID by reference and may raise it, so both values are stored only
    // after it has returned.
    const TAutoUpdateInterval interval = OnShowDialog(this, StoredInterval(), newLastMsgID, msg, action);
    auto store = OpenLxStore(StorePath());
    store->WriteString(UpdateCheckSection, IK_INTERVAL, AutoUpdateIntervalToStr(interval));
    store->WriteInteger(UpdateCheckSection, IK_LAST_MSG_ID, newLastMsgID);
}

// A check is due when the caller demands it, when the crash flag is set or when the interval has
// run out. Without one, the only possible action is the wish dialog, and Msg stays without content
// from the server.
bool TLXOnlineUpdate::CheckForUpdates(QString& Msg, TUpdateAction& Action, bool CheckAlways, int& NewLastMsgID)
{
    Msg.clear();
    Action = uaNone;
    bool result = true;
    bool due = CheckAlways;

    // A crash since the last check forces one.
    if (!due) {
        const QString file = ExceptIniFile.isEmpty() ? GetExceptIniFile(FIdentity.VendorID) : ExceptIniFile;
        const QString section = ExceptSection.isEmpty()
            ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
            : ExceptSection;
        if (QFileInfo::exists(file)) {
            TLxIni ini(file);
            if (ini.ReadBool(section, KeyNeedsUpdateCheck, false)) {
                // The flag is cleared before the fetch, so one crash forces one check even if the
                // server cannot be reached. With CheckAlways the flag is not looked at and stays
                // for the next automatic check.
                ini.WriteBool(section, KeyNeedsUpdateCheck, false);
                due = true;
            }
        }
    }

    const TDateTime now = Clock().Now();
    const TDateTime today = DT::DatePart(now);
    auto store = OpenLxStore(StorePath());
    // Zero means that no first check is recorded. The variable keeps this 0 for the current run,
    // so the wish dialog cannot appear in the run that stores the date.
    const TDateTime firstCheck = ReadDateSafe(*store, UpdateCheckSection, IK_FIRST_CHECK, 0, false);
    if (firstCheck == 0)
        store->WriteDate(UpdateCheckSection, IK_FIRST_CHECK, today);

    if (!due) {
        const TAutoUpdateInterval interval = StrToAutoUpdateInterval(
            store->ReadString(UpdateCheckSection, IK_INTERVAL, QString()), DEF_UPDATE_INTERVALL);
        const int days = AutoUpdateIntervalDays(interval);
        const TDateTime lastCheck = ReadDateSafe(*store, UpdateCheckSection, IK_LAST_CHECK, Jan2000(), true);
        // LastCheck includes the time of day but today does not. After a check on 1 March at
        // 15:00, a 14-day interval therefore comes due on 16 March, as 15 March at 15:00 is still
        // later than the start of the 15th.
        due = days != 0 && lastCheck > 0 && lastCheck + days <= today;
    }

    const int lastMsgID = store->ReadInteger(UpdateCheckSection, IK_LAST_MSG_ID, 0);
    NewLastMsgID = lastMsgID;
    QString news;
    bool current = false;

    if (!due) {
        // The wish dialog comes once, from day 113 after the first check, and only in a run
        // without an update check. The mark is stored before the dialog opens, so closing the
        // program there does not bring it back.
        if (firstCheck > 0 && today - firstCheck > 112 && !store->ReadBool(UpdateCheckSection, IK_WISH_SHOWN, false)) {
            store->WriteBool(UpdateCheckSection, IK_WISH_SHOWN, true);
            Action = uaShowWishDlg;
        }
    } else {
        SetDefaultUrls();
        QString reply;
        // Declared outside the try block so that the handler can still read the proxy for its
        // explanation. It is null when making the client failed.
        std::unique_ptr<TLxHttpClient> http;
        try {
            http = MakeClient();
            if (UrlVersionFile.isEmpty())
                throw ELxError(QStringLiteral("Versionsdatei-URL nicht angegeben. Wenden Sie sich an den Hersteller."));
            reply = QString::fromUtf8(http->Get(UrlVersionFile, LxHttpSmallFileLimit));
        } catch (const std::exception& e) {
            result = false;
            Action = uaError;
            QString text;
            HandleIdHttpException(http ? http->Proxy : TLxHttpProxy(), e, text, LxUpdateGotoMsg);
            Msg = LxUpdateErrorHeader + ErrorMarkup(text) + AlternativeLink();
            if (DebugSwitch)
                Msg += QStringLiteral("\r\n") + UrlVersionFile;
        }
        if (result) {
            bool failed = false;
            ReadVersionFile(reply, Msg, news, Action, lastMsgID, NewLastMsgID, failed);
            // Recognises the result by its wording, so this sentence must match the one in
            // ReadVersionFile exactly.
            current = Msg.contains(QStringLiteral("Ihre Version ist <b>aktuell</b>."));
        }
        // Written after a failed fetch too, so an unreachable server is not asked again at every
        // program start but after the next interval.
        store->WriteDateTime(UpdateCheckSection, IK_LAST_CHECK, now);
    }

    // The "current" sentence stands apart from the dialog's top.
    if (current && (Action == uaNoUpdate || Action == uaHasMsgOnly))
        Msg = QStringLiteral("<br><br>") + Msg;
    Msg = ConcatSeparator(QStringLiteral("<br>"), Msg, news);
    return result;
}

// The text has two parts: program lines such as "MVD=4.1|checksum", then, after a line starting
// with MSG, news lines such as "12=2024-03-05|Text". Msg and Action are added to or replaced, so
// the caller sets their starting values.
void TLXOnlineUpdate::ReadVersionFile(const QString& Text, QString& Msg, QString& News, TUpdateAction& Action,
    int LastMsgID, int& NewLastMsgID, bool& Failed)
{
    Failed = false;
    // A checksum from an earlier check must not be applied to the file this reply announces.
    FExpectedSha256.clear();
    const TDateTime today = DT::DatePart(Clock().Now());
    const QString shortDate = LxFormatToQt(FormatSettings().ShortDateFormat);
    bool inNews = false;
    bool found = false;
    int listed = 0;
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        if (!inNews) {
            if (line.left(3).compare(QLatin1String("MSG"), Qt::CaseInsensitive) == 0) {
                inNews = true;
                continue;
            }
            // Three characters are compared with the whole product ID, so an ID of another length
            // would match no line.
            if (line.size() < 3 || line.left(3).compare(FIdentity.ProductID, Qt::CaseInsensitive) != 0)
                continue;
            found = true;
            // Skips the ID and the one separator after it, whatever character that is.
            QString version = line.mid(4);
            QString second;
            const qsizetype bar = version.indexOf(QLatin1Char('|'));
            if (bar >= 0) {
                second = version.mid(bar + 1).trimmed();
                version.truncate(bar);
            }
            version = LxCapText(version.trimmed(), LxServerTextMax);
            // A checksum belongs to the version on its own line only.
            FExpectedSha256.clear();
            if (Ver2GreaterVer1(FIdentity.Version, version)) {
                Action = uaHasUpdate;
                // Only a full SHA-256 in hex is kept, in lower case because Download compares it
                // with the lower-case text from toHex.
                static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
                if (hex.match(second).hasMatch())
                    FExpectedSha256 = second.toLower();
                Msg = QStringLiteral("Die <b>neue Version ") + LxMarkupEscape(version)
                    + QStringLiteral("</b> ist verfügbar!<br><br>Bitte klicken Sie auf \"Herunterladen & Installieren\"");
                if (!UrlProgChanges.isEmpty())
                    Msg += QStringLiteral(" oder:<br><br><li><a:\"") + UrlProgChanges
                        + QStringLiteral("\">Was ist neu</a><br>");
            } else {
                Action = uaNoUpdate;
                Msg += QStringLiteral("Ihre Version ist <b>aktuell</b>.<br>");
            }
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        QString idText, rest, dateText, text;
        SplitKeyValue(line, idText, rest, QStringLiteral("="));
        SplitKeyValue(rest, dateText, text, QStringLiteral("|"));
        bool ok = false;
        int id = idText.trimmed().toInt(&ok);
        // An entry without a readable number is still listed, but with ID 0 it does not count as
        // newer than a stored ID of 0 or more.
        if (!ok)
            id = 0;
        // A news line whose date cannot be read is shown without a date (its
        // age is unknown): the maker's news is not lost to a typing error,
        // and neither is the rest of the check.
        TDateTime date = 0;
        bool dated = true;
        try {
            date = StrToDateFormat(dateText.trimmed(), QStringLiteral("YYYY-MM-DD"));
        } catch (const EConvertError&) {
            Failed = true;
            dated = false;
        }
        // News is dropped once it is 180 days old; an undated entry skips this test.
        if (dated && date <= today - 180)
            continue;
        // Entries past the limit are left out before their ID is looked at, so they neither open
        // the dialog nor count as seen.
        if (++listed > MaxNewsItems)
            continue;
        text = LxCapText(text, MaxNewsText);
        News += QStringLiteral("<li>")
            + (dated ? QStringLiteral("<b>") + DT::ToQDate(date).toString(shortDate) + QStringLiteral("</b><br>")
                     : QString())
            + text + QStringLiteral("<br><br>");
        // Unread news replaces "no update" so that the automatic check shows it, but it must not
        // hide an available update.
        if (id > LastMsgID && Action != uaHasUpdate)
            Action = uaHasMsgOnly;
        NewLastMsgID = qMax(NewLastMsgID, id);
    }
    // A reply without a line for this product is an error even if it held news, though
    // CheckForUpdates still returns true because the fetch worked.
    if (!found) {
        Msg += QStringLiteral("Der Update-Assistent unterstützt dieses Programm zur Zeit noch nicht. Bitte "
                              "informieren Sie den Hersteller. Code ")
            + FIdentity.ProductID.toUpper();
        Action = uaError;
    }
    if (!News.isEmpty()) {
        // Eight characters are the two line-break tags that end the last entry.
        News.chop(8);
        News = QStringLiteral("<b>Neuigkeiten</b><br>") + News;
    }
}

void TLXOnlineUpdate::CancelDownload()
{
    // The flag covers the moments when no transfer is active; Download looks at it just before and
    // just after the transfer.
    FCancelRequested = true;
    if (FActiveHttp)
        FActiveHttp->Cancel();
}

bool TLXOnlineUpdate::Download(QString& ErrorMsg)
{
    // ErrorMsg holds the failure text of the current phase in advance, so the handler below only
    // has to append the cause.
    ErrorMsg = LxUpdateErrorHeader + QStringLiteral("Das Installationsprogramm konnte nicht heruntergeladen werden.");
    FDownloadedFile.clear();
    FCancelRequested = false;
    FDownloading = true;
    bool result = false;
    SetDefaultUrls();
    QString tempFile;
    std::unique_ptr<TLxHttpClient> http;
    try {
        QString dir = DownloadDir;
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (dir.isEmpty() || !QDir().mkpath(dir))
            dir = QDir::tempPath();
        // Takes the first free number: with MVD1.tmp present, the file becomes MVD2.tmp.
        for (int n = 1;; ++n) {
            tempFile = QDir(dir).filePath(FIdentity.ProductID + QString::number(n) + QStringLiteral(".tmp"));
            if (!QFileInfo::exists(tempFile))
                break;
        }
        {
            // Private while it loads (and afterwards: it is the user's installer).
            QFile f(tempFile);
            // NewOnly refuses a file that has appeared since the name was tested. The block ends
            // here so that the handle is closed before the transfer writes to the same path.
            if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::NewOnly))
                throw ELxError(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(tempFile)));
        }
        http = MakeClient();
        http->OnWorkBegin = [this](qint64 Total) {
            if (OnProgressStart)
                OnProgressStart(this, Total);
        };
        http->OnWork = [this](qint64 Done) {
            if (OnProgress)
                OnProgress(this, Done);
        };
        // The installer's size is bounded by what the server announces; this
        // is only the outer limit.
        FActiveHttp = http.get();
        // A cancel that came while the client was being made found no active client, so it is
        // passed on here.
        if (FCancelRequested)
            http->Cancel();
        http->GetToFile(UrlProgDownloadDirect, tempFile, qint64(2) * 1024 * 1024 * 1024);
        FActiveHttp = nullptr;
        // Cancelled while the transfer was ending: nothing is handed over.
        if (FCancelRequested)
            throw ELxHttpError(ELxHttpError::hekCancelled, LxHttpCancelledText());

        // The finished file is read back from disk and hashed. A mismatch throws while tempFile is
        // still set, so the handler deletes the file.
        if (!FExpectedSha256.isEmpty()) {
            QFile f(tempFile);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)
                || QString::fromLatin1(hash.result().toHex()) != FExpectedSha256)
                throw ELxHttpError(ELxHttpError::hekChecksum,
                    QStringLiteral("Die heruntergeladene Datei stimmt nicht mit der Prüfsumme des Herstellers überein "
                                   "und wurde gelöscht."));
        }

        const QString last = http->LastUrl();
        // Takes what follows the last slash; an address ending in a slash gives an empty name, and
        // MVD then becomes "mvd-setup".
        QString name = LxSafeDownloadName(last.mid(last.lastIndexOf(QLatin1Char('/')) + 1));
        if (name.isEmpty())
            name = FIdentity.ProductID.toLower() + QStringLiteral("-setup");
        TTempFileRenamer renamer(QDir(dir).filePath(name), false);
        // An existing file of that name stays, and the new one gets a name with "_Kopie".
        renamer.OverwriteRealFile = false;
        renamer.SetTempFileName(tempFile);
        if (!renamer.Rename())
            throw ELxError(QStringLiteral("Die Datei %1 kann nicht angelegt werden.")
                               .arg(QDir::toNativeSeparators(renamer.UsedRealFileName())));
        // From here the file belongs to the user: with tempFile empty, the handler does not delete
        // it if the start fails.
        tempFile.clear();
        FDownloadedFile = renamer.UsedRealFileName();

        ErrorMsg = LxUpdateErrorHeader
            + QStringLiteral("Das Installationsprogramm konnte nicht gestartet werden. Evtl. blockiert eine "
                             "Virenscanner den Start oder es liegt ein anderer Grund vor.");
        QString error;
        const bool started = OnStartInstaller ? OnStartInstaller(FDownloadedFile, error)
                                              : LxOpenDownloaded(FDownloadedFile, error);
        if (!started)
            throw ELxError(error);
        ErrorMsg.clear();
        // Without a handler the quit is queued, so Download can return to its caller before the
        // event loop ends.
        if (OnTerminate)
            OnTerminate();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        result = true;
    } catch (const std::exception& e) {
        // The client outlives the try block but not this function, so the pointer must be cleared
        // on the failure path too.
        FActiveHttp = nullptr;
        if (!tempFile.isEmpty())
            QFile::remove(tempFile);
        const auto* lx = dynamic_cast<const ELxError*>(&e);
        QString text = lx ? lx->Message() : QString::fromLocal8Bit(e.what());
        // HTTP errors get a fuller explanation with the hint to the proxy settings; other errors
        // keep their own text.
        if (http && dynamic_cast<const ELxHttpError*>(&e)) {
            QString explained;
            HandleIdHttpException(*http, e, explained, LxUpdateGotoMsg);
            text = explained;
        }
        ErrorMsg += QStringLiteral("<br><br>") + ErrorMarkup(text);
        // The installer is there but did not start: the user can start it from its folder.
        if (!FDownloadedFile.isEmpty())
            ErrorMsg += QStringLiteral("<br><br><a:\"") + LxOpenDownloadFolderLink
                + QStringLiteral("\">Download-Ordner öffnen</a>");
    }
    ErrorMsg += AlternativeLink();
    FDownloading = false;
    return result;
}
