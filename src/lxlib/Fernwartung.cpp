/*
 * Brings the remote-support tool to disk and hands it to an opener. Run picks the folder, reserves
 * a temporary file there, asks the server for the tool's size when a copy exists, and downloads
 * unless the sizes agree. The finished download is renamed over the target before the start. Steps
 * that fail throw, and the one handler at the end cleans up and completes the message.
 */
#include "Fernwartung.h"

#include "LXUtil.h"
#include "LxPrivateFiles.h"
#include "Proxy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

TFernwartungLoader::TFernwartungLoader(const QString& ToolUrl, const QString& VendorID, const QString& ProductID)
    : FToolUrl(ToolUrl)
    , FVendorID(VendorID)
    , FProductID(ProductID)
{
}

bool TFernwartungLoader::Run(QString& ErrorMsg)
{
    // Set before the work, so the handler only has to append the reason; the sentence is exchanged
    // once the start is next.
    ErrorMsg = QStringLiteral("Die Fernwartung konnte nicht heruntergeladen werden.");
    FDownloaded = false;
    QString temp;
    try {
        QString dir = Folder;
        if (dir.isEmpty()) {
            // The shared data folder of all users is not writable on Linux;
            // the user's own data folder takes its place.
            dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (dir.isEmpty())
                dir = QDir::tempPath();
            dir = QDir(dir).filePath(FVendorID);
        }
        ForcePrivateDirectories(dir);
        ForceDirectoriesLx(dir);
        FTarget = QDir(dir).filePath(ToolFileName());
        for (int n = 1;; ++n) {
            temp = QDir(dir).filePath(QStringLiteral("ArkwellTeamViewer%1.tmp").arg(n));
            if (!QFileInfo::exists(temp))
                break;
        }
        {
            // NewOnly fails if the name was taken since the check above, rather than reusing that
            // file.
            QFile f(temp);
            if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::NewOnly))
                throw ELxError(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(temp)));
        }
        auto http = CreateLxHttpClient();
        InitSSL(*http);
        ApplyProxySettings(*http, GetProxySettings(FVendorID, FProductID));
        http->OnWorkBegin = OnWorkBegin;
        http->OnWork = OnWork;
        bool current = false;
        if (QFileInfo::exists(FTarget)) {
            const qint64 length = http->Head(FToolUrl);
            // A negative length means no usable size, which leads to a download.
            current = length >= 0 && length == QFileInfo(FTarget).size();
        }
        if (!current) {
            http->GetToFile(FToolUrl, temp, qint64(512) * 1024 * 1024);
            // Both names lie in one folder, so the rename swaps the complete file in and the
            // target never holds half a download.
            std::error_code ec;
            std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                std::filesystem::path(FTarget.toStdU16String()), ec);
            if (ec)
                throw ELxError(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(FTarget)));
            // The file now bears the target's name; an empty temp tells the clean-up below and the
            // handler that nothing is left to remove.
            temp.clear();
            FDownloaded = true;
        }
        if (!temp.isEmpty())
            QFile::remove(temp);
        temp.clear();

        ErrorMsg = QStringLiteral("Die Fernwartung konnte nicht gestartet werden. Evtl. blockiert eine Virenscanner den "
                                  "Start oder es liegt ein anderer Grund vor.");
        QString error;
        const bool started = OnStart ? OnStart(FTarget, error) : LxOpenDownloaded(FTarget, error);
        if (!started)
            throw ELxError(error);
        ErrorMsg.clear();
        return true;
    } catch (const std::exception& e) {
        if (!temp.isEmpty())
            QFile::remove(temp);
        const auto* lx = dynamic_cast<const ELxError*>(&e);
        ErrorMsg += QStringLiteral("\r\n\r\n") + (lx ? lx->Message() : QString::fromLocal8Bit(e.what()));
        return false;
    }
}
