#pragma once
// "Fernwartung": explains remote support and fetches and starts the tool.

#include "Fernwartung.h"
#include "Info.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

class TFernwartungDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFernwartungDlg(const TLxMakerInfo& Info, QWidget* Parent = nullptr);

    // "Fernwartung starten". Failures ask through OnFailure (default: a
    // question box offering the page and the folder).
    void Start();
    TFernwartungLoader& Loader() { return FLoader; }

    // Answers a failure: 0 nothing, 1 the maker's page, 2 the folder.
    std::function<int(const QString& ErrorMsg, bool HasFolder)> OnFailure;
    // "Fernwartung starten" opens the maker's remote-support page instead
    // of fetching the tool (on systems that cannot run it).
    bool UseWebPage = LxRemoteSupportWebPage;

private:
    TLxMakerInfo FInfo;
    TFernwartungLoader FLoader;
    QProgressBar* pbProgress;
    QPushButton* btnStart;
    QPushButton* btnCancel;
};
