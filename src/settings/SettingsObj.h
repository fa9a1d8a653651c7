#pragma once
// The program's settings that are not plain window state: the user's own
// exercise and music folders, the automatic closing of exercises, the fixed
// start times, the daily time window, and the rights an administrator can
// impose through the read-only file "SettingsA.ini" (section "Rights").
// The user part lives in section "Settings" of the per-user "Settings.ini".

#include "MvdUtil.h"

#include <QString>

class TCustomIniFile;

class TSettings : public TPersistent {
public:
    TSettings() = default;
    ~TSettings() override = default;
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    QString ClassName() const override { return QStringLiteral("TSettings"); }
    // Copies the rights the dialogs need and the user's folders, the random
    // order and the automatic closing; not the minimum interval, the close
    // button, the time window or the start times.
    void Assign(const TPersistent* Source) override;
    void Assign(const TSettings& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

    // Reads the rights: the machine-wide file (MachineAdminFile) first, then
    // "SettingsA.ini" in the program's directory if it is there, otherwise
    // the one in SettingsPaths (the per-user settings directory). A right
    // that any of them withholds stays withheld; a value (an interval, the
    // close button, the browser, a time window) comes from the first file
    // that sets it, so the machine-wide file's win. Never writes. A rights
    // file that is there but cannot be read, or is no text file, withholds
    // everything it could withhold and a message says so.
    void LoadFromFileAdmin(const QString& SettingsPaths);
    // The same with the machine-wide file given (tests); empty: none.
    void LoadFromFileAdmin(const QString& SettingsPaths, const QString& MachineFile);
    // Where an administrator puts the machine-wide rights. A fixed place,
    // never taken from the environment, which the user can set.
    static QString MachineAdminFile()
    {
#ifdef Q_OS_WIN
        return QString();
#else
        return QStringLiteral("/etc/xdg/Arkwell/Movendo/SettingsA.ini");
#endif
    }
    // The rights from an open rights file, section "Rights".
    void LoadRightsFromIni(TCustomIniFile& Ini);
    // The rights when the administrator's file cannot be read: everything
    // he could forbid is forbidden; what he could only set (a fixed or
    // smallest interval, the close button, the browser, a time window)
    // stays as without a file, as there is no value to take.
    void LockRights();
    // The user settings, section "Settings". Run after the rights are read:
    // the time window and reading aloud depend on them.
    void LoadFromIni(TCustomIniFile& Ini);
    void SaveToIni(TCustomIniFile& Ini) const;

    // Whether exercises may start now under the daily time window; when not
    // and Silent is false, an information box says why.
    bool RunExercisesPossible(bool Silent) const;

    // The name of the rights file.
    static QString AdminFileName() { return QStringLiteral("SettingsA.ini"); }

    // Rights.
    bool Newsletter() const { return FNewsletter; }
    void SetNewsletter(bool Value) { FNewsletter = Value; }
    bool OnlineUpdate() const { return FOnlineUpdate; }
    void SetOnlineUpdate(bool Value) { FOnlineUpdate = Value; }
    int FixedInterval() const { return FFixedInterval; }
    void SetFixedInterval(int Value) { FFixedInterval = Value; }
    // The administrator's value of the preferences "HoldWhileBusy" (0 or 1)
    // and "NaturalBreakMinutes" (0 to 1440); -1: the user chooses.
    int FixedHoldWhileBusy() const { return FFixedHoldWhileBusy; }
    void SetFixedHoldWhileBusy(int Value) { FFixedHoldWhileBusy = Value; }
    int FixedNaturalBreakMinutes() const { return FFixedNaturalBreakMinutes; }
    void SetFixedNaturalBreakMinutes(int Value) { FFixedNaturalBreakMinutes = Value; }
    bool ShowMainWindowInit() const { return FShowMainWindowInit; }
    void SetShowMainWindowInit(bool Value) { FShowMainWindowInit = Value; }

    // The user's own folders.
    const QString& VitalizerPathMusic() const { return FVitalizerPathMusic; }
    void SetVitalizerPathMusic(const QString& Value) { FVitalizerPathMusic = Value; }
    const QString& VitalizerPathImg() const { return FVitalizerPathImg; }
    void SetVitalizerPathImg(const QString& Value) { FVitalizerPathImg = Value; }
    const QString& ActivePausePathImg() const { return FActivePausePathImg; }
    void SetActivePausePathImg(const QString& Value) { FActivePausePathImg = Value; }
    const QString& EyeRelaxingPathImg() const { return FEyeRelaxingPathImg; }
    void SetEyeRelaxingPathImg(const QString& Value) { FEyeRelaxingPathImg = Value; }
    const QString& ExercisePathMusic() const { return FExercisePathMusic; }
    void SetExercisePathMusic(const QString& Value) { FExercisePathMusic = Value; }

    bool AllowBackgroundMusic() const { return FAllowBackgroundMusic; }
    void SetAllowBackgroundMusic(bool Value) { FAllowBackgroundMusic = Value; }
    bool AllowOwnExercises() const { return FAllowOwnExercises; }
    void SetAllowOwnExercises(bool Value) { FAllowOwnExercises = Value; }
    bool AllowInstructionsSound() const { return FAllowInstructionsSound; }
    void SetAllowInstructionsSound(bool Value) { FAllowInstructionsSound = Value; }

    bool VitalizerPathImgEnabled() const { return FVitalizerPathImgEnabled; }
    void SetVitalizerPathImgEnabled(bool Value) { FVitalizerPathImgEnabled = Value; }
    bool ActivePausePathImgEnabled() const { return FActivePausePathImgEnabled; }
    void SetActivePausePathImgEnabled(bool Value) { FActivePausePathImgEnabled = Value; }
    bool EyeRelaxingPathImgEnabled() const { return FEyeRelaxingPathImgEnabled; }
    void SetEyeRelaxingPathImgEnabled(bool Value) { FEyeRelaxingPathImgEnabled = Value; }
    bool VitalizerPathMusicEnabled() const { return FVitalizerPathMusicEnabled; }
    void SetVitalizerPathMusicEnabled(bool Value) { FVitalizerPathMusicEnabled = Value; }
    bool ExercisePathMusicEnabled() const { return FExercisePathMusicEnabled; }
    void SetExercisePathMusicEnabled(bool Value) { FExercisePathMusicEnabled = Value; }

    bool AllowVitalizer() const { return FAllowVitalizer; }
    void SetAllowVitalizer(bool Value) { FAllowVitalizer = Value; }
    int MinInterval() const { return FMinInterval; }
    void SetMinInterval(int Value) { FMinInterval = Value; }
    bool ExitWithXButton() const { return FExitWithXButton; }
    void SetExitWithXButton(bool Value) { FExitWithXButton = Value; }
    bool UseBrowserEdge() const { return FUseBrowserEdge; }
    void SetUseBrowserEdge(bool Value) { FUseBrowserEdge = Value; }
    // The history of breaks and exercises is recorded (right "AllowStatistics").
    bool AllowStatistics() const { return FAllowStatistics; }
    void SetAllowStatistics(bool Value) { FAllowStatistics = Value; }

    // Automatic closing of an open exercise.
    int CloseExerciseTimed() const { return FCloseExerciseTimed; }
    void SetCloseExerciseTimed(int Value) { FCloseExerciseTimed = Value; }
    int CloseExerciseTimedMaxExercises() const { return FCloseExerciseTimedMaxExercises; }
    void SetCloseExerciseTimedMaxExercises(int Value) { FCloseExerciseTimedMaxExercises = Value; }
    bool CloseExerciseTimedStartNext() const { return FCloseExerciseTimedStartNext; }
    void SetCloseExerciseTimedStartNext(bool Value) { FCloseExerciseTimedStartNext = Value; }
    bool RandomOrder() const { return FRandomOrder; }
    void SetRandomOrder(bool Value) { FRandomOrder = Value; }
    bool UseCloseExerciseTimed() const { return FUseCloseExerciseTimed; }
    void SetUseCloseExerciseTimed(bool Value) { FUseCloseExerciseTimed = Value; }

    // The daily time window (times of day); the administrator's, or the
    // user's when the rights file sets none.
    TDateTime ExercisesPossibleFrom() const { return FExercisesPossibleFrom; }
    void SetExercisesPossibleFrom(TDateTime Value) { FExercisesPossibleFrom = Value; }
    bool UseExercisesPossibleFromTo() const { return FUseExercisesPossibleFromTo; }
    void SetUseExercisesPossibleFromTo(bool Value) { FUseExercisesPossibleFromTo = Value; }
    TDateTime ExercisesPossibleTo() const { return FExercisesPossibleTo; }
    void SetExercisesPossibleTo(TDateTime Value) { FExercisesPossibleTo = Value; }
    // True when the rights file sets no time window.
    bool AllowOwnExercisesPossibleFromTo() const { return FAllowOwnExercisesPossibleFromTo; }
    void SetAllowOwnExercisesPossibleFromTo(bool Value) { FAllowOwnExercisesPossibleFromTo = Value; }

    bool AllowExercisesStartManually() const { return FAllowExercisesStartManually; }
    void SetAllowExercisesStartManually(bool Value) { FAllowExercisesStartManually = Value; }
    bool AllowExercisesStartFixedTimes() const { return FAllowExercisesStartFixedTimes; }
    void SetAllowExercisesStartFixedTimes(bool Value) { FAllowExercisesStartFixedTimes = Value; }
    bool AllowExercisesStartTimer() const { return FAllowExercisesStartTimer; }
    void SetAllowExercisesStartTimer(bool Value) { FAllowExercisesStartTimer = Value; }

    // The fixed start times of the day; setting copies the given list.
    TMvdTimeList& StartFixedTimes() { return FStartFixedTimes; }
    const TMvdTimeList& StartFixedTimes() const { return FStartFixedTimes; }
    void SetStartFixedTimes(const TMvdTimeList& Value) { FStartFixedTimes.Assign(Value); }

    bool InstructionsSound() const { return FInstructionsSound; }
    void SetInstructionsSound(bool Value) { FInstructionsSound = Value; }

    // The administrator's choice for holding offers during calls (the rights
    // key "HoldDuringCalls"): 1 on, 0 off, -1 the user's own.
    int HoldDuringCallsRight() const { return FHoldDuringCallsRight; }
    void SetHoldDuringCallsRight(int Value) { FHoldDuringCallsRight = Value; }

private:
    bool FNewsletter = false;
    bool FOnlineUpdate = false;
    int FFixedInterval = 0;
    int FFixedHoldWhileBusy = -1;
    int FFixedNaturalBreakMinutes = -1;
    bool FShowMainWindowInit = false;
    QString FVitalizerPathMusic;
    QString FVitalizerPathImg;
    QString FActivePausePathImg;
    QString FEyeRelaxingPathImg;
    QString FExercisePathMusic;
    bool FAllowBackgroundMusic = false;
    bool FAllowOwnExercises = false;
    bool FAllowInstructionsSound = false;
    bool FVitalizerPathImgEnabled = false;
    bool FActivePausePathImgEnabled = false;
    bool FEyeRelaxingPathImgEnabled = false;
    bool FVitalizerPathMusicEnabled = false;
    bool FExercisePathMusicEnabled = false;
    bool FAllowVitalizer = false;
    int FMinInterval = 0;
    bool FExitWithXButton = false;
    bool FUseBrowserEdge = false;
    int FCloseExerciseTimed = 0;
    int FCloseExerciseTimedMaxExercises = 0;
    bool FCloseExerciseTimedStartNext = false;
    bool FRandomOrder = false;
    bool FUseCloseExerciseTimed = false;
    TDateTime FExercisesPossibleFrom = 0;
    bool FUseExercisesPossibleFromTo = false;
    TDateTime FExercisesPossibleTo = 0;
    bool FAllowOwnExercisesPossibleFromTo = false;
    bool FAllowExercisesStartManually = false;
    bool FAllowExercisesStartFixedTimes = false;
    bool FAllowExercisesStartTimer = false;
    TMvdTimeList FStartFixedTimes;
    bool FInstructionsSound = false;
    int FHoldDuringCallsRight = -1;
    bool FAllowStatistics = false;
};
