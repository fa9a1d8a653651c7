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

    // Reads the rights: "SettingsA.ini" in the program's directory if it is
    // there, otherwise the one in SettingsPaths (the per-user settings
    // directory). Never writes. A rights file that is there but cannot be
    // read, or is no text file, grants nothing it could forbid (LockRights)
    // and a message says so.
    void LoadFromFileAdmin(const QString& SettingsPaths);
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

private:
    bool FNewsletter = false;
    bool FOnlineUpdate = false;
    int FFixedInterval = 0;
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
    bool FAllowStatistics = false;
};
