/*
 * Ties the history store to the running program. The constructor opens the store, sets its
 * retention and, if statistics are allowed, installs a recorder that passes each event to the
 * store. The destructor ends a running exercise before it removes the recorder.
 */
#include "ProgramHistory.h"

#include "CustomIniFile.h"
#include "HistoryStore.h"
#include "LxMadExcept.h"
#include "SettingsObj.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kSettingsSection = QStringLiteral("Settings");
const QString kRetentionKey = QStringLiteral("StatisticsRetentionDays");
constexpr int kMaxRetentionDays = 100 * 366;
} // namespace

QString TProgramHistory::DefaultFileName()
{
    const QString reports = CrashReportDir();
    // absolutePath() gives the folder that contains the report folder, so the database lies beside
    // it.
    QString dir = reports.isEmpty() ? QString() : QFileInfo(reports).absolutePath();
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Arkwell/Movendo");
    return dir + QStringLiteral("/Verlauf.sqlite");
}

TProgramHistory::TProgramHistory(const TSettings& Settings, TCustomIniFile& Ini)
    : FStore(std::make_unique<THistoryStore>(DefaultFileName()))
{
    const int days = Ini.ReadInteger(kSettingsSection, kRetentionKey, DefaultRetentionDays);
    // A value outside 1 to 36600 is replaced by the default, not clamped: 0 and 40000 both give
    // 365.
    FStore->RetentionDays = days >= 1 && days <= kMaxRetentionDays ? days : DefaultRetentionDays;
    // Old rows go a minute after the start, when the program has settled.
    FStore->StartUpkeep(60000);
    if (!Settings.AllowStatistics())
        return;
    // The recorder keeps a plain pointer to the store. FStore is declared before FRecorder, so it
    // is destroyed after it and the pointer stays valid.
    THistoryStore* store = FStore.get();
    FRecorder = std::make_unique<THistoryRecorder>([store](const THistoryEvent& Event) { store->Append(Event); });
    SetHistory(FRecorder.get());
}

TProgramHistory::~TProgramHistory()
{
    if (FRecorder) {
        // An exercise still on screen ends here.
        FRecorder->ExerciseEnded();
        SetHistory(nullptr);
    }
}
