#pragma once
// The "Update-Assistent" dialog: shows the message of a check, checks on
// request, offers and runs the download, and holds the interval of the
// automatic check and the way to the proxy settings.

#include "LXOnlineUpdate.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TLXLabel;
class TLxHtmlLabel;

class TOnlineUpdateDlg : public QDialog {
    Q_OBJECT
public:
    // The message the dialog posts itself to start a check once visible.
    static constexpr int UM_CHECK_FOR_UPDATES = 1000 + 1; // QEvent::User + 1

    explicit TOnlineUpdateDlg(QWidget* Parent = nullptr);

    // What the dialog starts with (state 1).
    void Init(TAutoUpdateInterval Interval, int NewLastMsgID, TLXOnlineUpdate* OnlineUpdate, const QString& Msg,
        TUpdateAction Action);

    // The interval of the selected entry (set when the dialog closes).
    TAutoUpdateInterval ResultInterval() const { return FResultInterval; }
    int NewLastMsgID() const { return FNewLastMsgID; }
    // The message area's markup.
    QString Message() const;
    // The button offers the download (state 3).
    bool OffersDownload() const { return FOfferDownload; }

    // The pause between the bar's steps while checking (milliseconds).
    int CheckPauseMs = 500;

    // "Einstellungen": shows the settings row.
    void ShowSettings();
    // The check (state 2) and the download (state 4).
    void DoCheck();
    void DoDownload();

    // "Schließen", Escape and the close box: during a download they ask
    // whether to cancel it; cancelling closes the dialog once the download
    // has ended.
    void reject() override;

protected:
    void customEvent(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void SetMessage(const QString& Markup);
    void EnterOfferDownload();
    void OnButtonClick();
    void OnLinkClick(const QString& Target);

    QLabel* iPicture;
    QScrollArea* sbInfo;
    TLxHtmlLabel* lInfo;
    QProgressBar* pbProgress;
    QLabel* lAutoUpdate;
    QComboBox* cbAutoUpdate;
    TLXLabel* lProxy;
    QWidget* pnlBottom;
    TLXLabel* lSettings;
    QPushButton* btnUpdate;
    QPushButton* btnClose;

    TLXOnlineUpdate* FOnlineUpdate = nullptr;
    TUpdateAction FAction = uaNone;
    TAutoUpdateInterval FResultInterval = DEF_UPDATE_INTERVALL;
    int FNewLastMsgID = 0;
    bool FOfferDownload = false;
    bool FCheckPosted = false;
    bool FDownloading = false;
    bool FCloseWhenDone = false;
};

// Connects the update component to the dialogs (the update dialog and the
// wish dialog) with Parent as their owner window.
void InstallOnlineUpdateDialogs(TLXOnlineUpdate& OnlineUpdate, QWidget* Parent);

// Where only the network check of the links in the message happens: https
// and mailto open, nothing else; a mailto link only with one address and at
// most a subject and a body.
bool LxIsSafeLink(const QString& Target);
