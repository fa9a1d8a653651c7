#pragma once
// Fetching and starting the remote-support tool: a HEAD request skips the
// download when the tool on disk has the size the server states.

#include "LxIndy.h"

#include <QString>

#include <functional>

// The remote-support tool is a Windows program: elsewhere "Fernwartung"
// opens the maker's remote-support page in the browser instead.
#ifdef Q_OS_WIN
constexpr bool LxRemoteSupportWebPage = false;
#else
constexpr bool LxRemoteSupportWebPage = true;
#endif

class TFernwartungLoader {
public:
    TFernwartungLoader(const QString& ToolUrl, const QString& VendorID, const QString& ProductID);

    // The folder; empty: the public folder (or the temporary one) + vendor.
    QString Folder;
    std::function<void(qint64 Total)> OnWorkBegin;
    std::function<void(qint64 Done)> OnWork;
    // Hands the tool to the desktop (default: its opener; the tool is never
    // given an execute bit); false with the error text.
    std::function<bool(const QString& FileName, QString& Error)> OnStart;

    // Fetches (when needed) and starts the tool; on failure ErrorMsg holds
    // the German text (sentence, blank line, reason).
    bool Run(QString& ErrorMsg);
    // The tool's path once it is known (also after a failure).
    const QString& TargetFile() const { return FTarget; }
    // The last run fetched the tool (false: the file on disk was current).
    bool Downloaded() const { return FDownloaded; }

    static QString ToolFileName() { return QStringLiteral("ArkwellTeamViewer.exe"); }

private:
    QString FToolUrl;
    QString FVendorID;
    QString FProductID;
    QString FTarget;
    bool FDownloaded = false;
};
