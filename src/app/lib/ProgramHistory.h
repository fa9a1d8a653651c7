#pragma once
// The history as the resident program keeps it: the file "Verlauf.sqlite"
// in the user's data folder beside the crash reports, the retention from
// the user's settings, and the recorder installed for the program's life
// unless the administrator switched the history off.

#include <QString>

#include <memory>

class TCustomIniFile;
class THistoryRecorder;
class THistoryStore;
class TSettings;

class TProgramHistory {
public:
    // Ini: the user's settings file (key "StatisticsRetentionDays" of
    // section "Settings", default 365 days).
    TProgramHistory(const TSettings& Settings, TCustomIniFile& Ini);
    // Takes the recorder away and writes what is still pending.
    ~TProgramHistory();

    // Recording is on (the administrator's right "AllowStatistics").
    bool Enabled() const { return bool(FRecorder); }
    // The store (also when recording is off: the history can still be
    // read, exported and deleted).
    THistoryStore& Store() { return *FStore; }

    static QString DefaultFileName();
    static constexpr int DefaultRetentionDays = 365;

private:
    std::unique_ptr<THistoryStore> FStore;
    std::unique_ptr<THistoryRecorder> FRecorder;
};
