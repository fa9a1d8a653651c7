#pragma once
// The online update check: whether a check is due, fetching and reading the
// version file from the maker's server, the message with news, and the
// download of the installer. No widgets: the dialogs come in as handlers
// (see online/OnlineUpdateDlg.h), the transfers through TLxHttpClient.

#include "LxIndy.h"

#include <QObject>
#include <QString>

#include <functional>

enum TAutoUpdateInterval { aaiDisabled, aai2Weeks, aai4Weeks, aai8Weeks, aai1Year };
constexpr TAutoUpdateInterval DEF_UPDATE_INTERVALL = aai2Weeks;

QString AutoUpdateIntervalToStr(TAutoUpdateInterval Value);
TAutoUpdateInterval StrToAutoUpdateInterval(const QString& Text, TAutoUpdateInterval Default);
int AutoUpdateIntervalDays(TAutoUpdateInterval Value);
// The text of the interval list ("Alle 2 Wochen"; empty for aaiDisabled).
QString AutoUpdateIntervalText(TAutoUpdateInterval Value);

enum TUpdateAction { uaNone, uaError, uaCheckForUpdate, uaHasUpdate, uaNoUpdate, uaHasMsgOnly, uaShowWishDlg };

inline const QString TAG_PROG = QStringLiteral("##PROG##");
inline const QString TAG_VER = QStringLiteral("##VER##");
inline const QString IK_FIRST_CHECK = QStringLiteral("FirstCheck");
inline const QString IK_LAST_CHECK = QStringLiteral("LastCheck");
inline const QString IK_LAST_MSG_ID = QStringLiteral("LastMsgID");
inline const QString IK_INTERVAL = QStringLiteral("Interval");
inline const QString IK_WISH_SHOWN = QStringLiteral("WishShown");

inline const QString LxUpdateErrorHeader = QStringLiteral("<fc:clWhite><bc:clRed><b> Fehler </b></bc></fc> ");
// The link target in a download error that opens the download folder.
inline const QString LxOpenDownloadFolderLink = QStringLiteral("#download-folder");
inline const QString LxUpdateGotoMsg
    = QStringLiteral("Die Proxy-Einstellungen finden Sie unter \"Einstellungen | Proxy-Einstellungen\".");

// Who the program is and where its maker's server is.
struct TLxProgramIdentity {
    QString ProductID = QStringLiteral("MVD"); // three characters
    QString ProductName = QStringLiteral("Movendo");
    QString Version = QStringLiteral("4.0");
    QString VendorID = QStringLiteral("Arkwell");
    QString AppAndVer = QStringLiteral("Movendo 4.0");
    // The maker's update server, e.g. "https://update.arkwell.de".
    QString ServerUrl;
};
// The maker's update server (the one place its host name is written).
QString ArkwellServerUrl();
// The name a downloaded file gets from the last part of its address: no
// path, no hidden or disguised name (empty when nothing is left).
QString LxSafeDownloadName(const QString& Name);

class TLXOnlineUpdate : public QObject {
    Q_OBJECT
public:
    using TProgressStartEvent = std::function<void(TLXOnlineUpdate* Sender, qint64 ProgressMax)>;
    using TProgressEvent = std::function<void(TLXOnlineUpdate* Sender, qint64 Progress)>;
    // Shows the update dialog modally; returns the interval chosen and
    // updates NewLastMsgID.
    using TShowDialogEvent = std::function<TAutoUpdateInterval(TLXOnlineUpdate* Sender,
        TAutoUpdateInterval Interval, int& NewLastMsgID, const QString& Msg, TUpdateAction Action)>;
    using TShowWishEvent = std::function<void(TLXOnlineUpdate* Sender)>;

    explicit TLXOnlineUpdate(const TLxProgramIdentity& Identity, QObject* Parent = nullptr);

    const TLxProgramIdentity& Identity() const { return FIdentity; }

    bool ArkwellURLs = true;
    QString UrlVersionFile;
    QString UrlProgDownload;
    QString UrlProgDownloadDirect;
    QString UrlProgChanges;
    TProgressStartEvent OnProgressStart;
    TProgressEvent OnProgress;
    TShowDialogEvent OnShowDialog;
    TShowWishEvent OnShowWishDlg;
    // Asked to end the program after the installer was handed over.
    std::function<void()> OnTerminate;
    // Hands the installer to the desktop (default: its opener, never run
    // directly); false with the German error text.
    std::function<bool(const QString& FileName, QString& Error)> OnStartInstaller;
    // Called with each HTTP client made, after its set-up (tests shorten
    // its limits here).
    std::function<void(TLxHttpClient& Http)> OnClientMade;
    // Where the installer goes; empty: the user's download folder.
    QString DownloadDir;
    // The crash flag's file and section; empty: Except.ini of the vendor and
    // the program file's name.
    QString ExceptIniFile;
    QString ExceptSection;
    // The "debug" switch of the command line.
    bool DebugSwitch = false;

    // The automatic check (false) or the dialog at once (true).
    void Execute(bool ShowAlways);
    // Result false only when the version file could not be fetched.
    bool CheckForUpdates(QString& Msg, TUpdateAction& Action, bool CheckAlways, int& NewLastMsgID);
    // Downloads the installer, hands it to the desktop and asks the program
    // to end; on failure ErrorMsg holds the markup to show.
    bool Download(QString& ErrorMsg);
    // The installer's file of the last successful download.
    const QString& DownloadedFile() const { return FDownloadedFile; }
    // Cancels a running download (from a handler while it runs): Download
    // removes what has arrived, hands nothing over and returns false.
    void CancelDownload();
    bool Downloading() const { return FDownloading; }

    // The stored interval ("Interval").
    TAutoUpdateInterval StoredInterval();
    // "Software\<vendor>\Common\<product>": section "UpdateCheck" holds the values.
    QString StorePath() const;
    static const QString UpdateCheckSection;

    // Reads a version file's text into the message (step after a fetch).
    // Failed: a news line's date could not be read (the line is shown
    // without a date).
    void ReadVersionFile(const QString& Text, QString& Msg, QString& News, TUpdateAction& Action, int LastMsgID,
        int& NewLastMsgID, bool& Failed);

private:
    void SetDefaultUrls();
    QString AlternativeLink() const;
    std::unique_ptr<TLxHttpClient> MakeClient();

    TLxProgramIdentity FIdentity;
    QString FDownloadedFile;
    // The installer's SHA-256 from the version file (lower-case hex; empty: none).
    QString FExpectedSha256;
    TLxHttpClient* FActiveHttp = nullptr;
    bool FDownloading = false;
    bool FCancelRequested = false;
};
