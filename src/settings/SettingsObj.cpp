/*
 * Decides what the user may do and which preferences apply, from two kinds of ini text. The
 * administrator's files are first folded into one in-memory ini, which then fills the rights
 * fields; the user's own section is read after that. The order matters because two rights, the one
 * for a personal time window and the one for reading aloud, decide whether loading and saving
 * touch the matching user fields at all. Saving writes the user's section only, never a right. The
 * resulting window is what the start check compares with the clock.
 */
#include "SettingsObj.h"

#include "Clock.h"
#include "CustomIniFile.h"
#include "LXUtil.h"
#include "LXUtilIni.h"
#include "LxIni.h"
#include "LxMemIni.h"
#include "MessageBoxes.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The section names are shared by the loading and saving code; a changed name would leave values
// in existing files unread.
const QString kRights = QStringLiteral("Rights");
const QString kSettings = QStringLiteral("Settings");

// The smallest exercise interval the user may ever set.
constexpr int kLowestMinInterval = 15;
constexpr int kMaxNaturalBreakMinutes = 1440; // a day

// Stands in for a missing end of the time window, for the administrator's window and the user's
// alike.
TDateTime EndOfDay() { return DT::EncodeTime(23, 59, 59); }

} // namespace

// The cast gives null for a null source as well as for another kind of object, and AssignError
// does not return, so s is valid below. A field added to the class is not copied until it is named
// here.
void TSettings::Assign(const TPersistent* Source)
{
    const auto* s = dynamic_cast<const TSettings*>(Source);
    if (!s)
        AssignError(Source);
    if (s == this)
        return;
    FOnlineUpdate = s->FOnlineUpdate;
    FNewsletter = s->FNewsletter;
    FAllowOwnExercises = s->FAllowOwnExercises;
    FAllowBackgroundMusic = s->FAllowBackgroundMusic;
    FAllowInstructionsSound = s->FAllowInstructionsSound;
    FFixedInterval = s->FFixedInterval;
    FFixedHoldWhileBusy = s->FFixedHoldWhileBusy;
    FFixedNaturalBreakMinutes = s->FFixedNaturalBreakMinutes;
    FShowMainWindowInit = s->FShowMainWindowInit;
    FAllowVitalizer = s->FAllowVitalizer;
    FUseBrowserEdge = s->FUseBrowserEdge;
    FInstructionsSound = s->FInstructionsSound;
    FAllowExercisesStartManually = s->FAllowExercisesStartManually;
    FAllowExercisesStartFixedTimes = s->FAllowExercisesStartFixedTimes;
    FAllowExercisesStartTimer = s->FAllowExercisesStartTimer;

    FVitalizerPathMusic = s->FVitalizerPathMusic;
    FVitalizerPathImg = s->FVitalizerPathImg;
    FActivePausePathImg = s->FActivePausePathImg;
    FEyeRelaxingPathImg = s->FEyeRelaxingPathImg;
    FExercisePathMusic = s->FExercisePathMusic;
    FVitalizerPathImgEnabled = s->FVitalizerPathImgEnabled;
    FActivePausePathImgEnabled = s->FActivePausePathImgEnabled;
    FEyeRelaxingPathImgEnabled = s->FEyeRelaxingPathImgEnabled;
    FVitalizerPathMusicEnabled = s->FVitalizerPathMusicEnabled;
    FExercisePathMusicEnabled = s->FExercisePathMusicEnabled;

    FRandomOrder = s->FRandomOrder;
    FUseCloseExerciseTimed = s->FUseCloseExerciseTimed;
    FCloseExerciseTimed = s->FCloseExerciseTimed;
    FCloseExerciseTimedStartNext = s->FCloseExerciseTimedStartNext;
    FCloseExerciseTimedMaxExercises = s->FCloseExerciseTimedMaxExercises;
}

namespace {

// Anything of the name counts, also a folder or a link that leads nowhere:
// what the administrator put there must not be passed over.
bool IsThere(const QString& FileName)
{
    // exists() follows a link and is false when its target is gone, so isSymLink() is needed to
    // notice such a link.
    const QFileInfo info(FileName);
    return info.exists() || info.isSymLink();
}

} // namespace

// Where MachineAdminFile returns an empty name, as it does on Windows, the machine-wide step is
// skipped and at most one file counts.
void TSettings::LoadFromFileAdmin(const QString& SettingsPaths)
{
    LoadFromFileAdmin(SettingsPaths, MachineAdminFile());
}

namespace {

// The rights an administrator can withhold (true unless a file says "1" is
// not their value) and the values he can set.
const char* const kWithholdable[] = { "OnlineUpdate", "Newsletter", "AllowOwnExercises", "AllowBackgroundMusic",
    "AllowInstructionsSound", "AllowVitalizer", "AllowExercisesStartManually", "AllowExercisesStartFixedTimes",
    "AllowExercisesStartTimer", "AllowStatistics" };
// Copied as text and only when the key is there, because LoadRightsFromIni tells "not set" from
// "set to 0" by the presence of some of these keys. The time window is left out of this list, as
// its two keys must be taken together.
const char* const kValues[] = { "FixedInterval", "ShowMainWindowInit", "MinInterval", "ExitWithXButton",
    "UseBrowserEdge", "HoldWhileBusy", "NaturalBreakMinutes", "HoldDuringCalls" };

// One rights file as read; Broken when it is there but cannot be read or
// is no text.
struct TRightsSource {
    // Kept for the message that names the file which could not be read.
    QString FileName;
    // Has to be checked before Ini is used: Ini exists even after a failed read, and its missing
    // keys would then count as granted rights.
    bool Broken = false;
    // The reason given by the step that failed; it is appended to the message for the user.
    QString Error;
    std::unique_ptr<TLxMemIniFile> Ini;
};

// Never reports a failure itself; the caller decides what a broken file means. The ini object gets
// no file name, since its contents come from the bytes.
TRightsSource ReadRightsSource(const QString& FileName)
{
    TRightsSource src;
    src.FileName = FileName;
    src.Ini = std::make_unique<TLxMemIniFile>(QString(), TLxIniEncoding::ieUtf16LE);
    QByteArray bytes;
    // The bytes are parsed only if they could be read, so Error comes from the first step that
    // fails.
    if (!ReadIniFileBytes(FileName, bytes, src.Error) || !src.Ini->LoadFromBytes(bytes, &src.Error))
        src.Broken = true;
    return src;
}

} // namespace

// Gathers at most two files, merges them by two different rules (withheld rights add up, values go
// to the first file) and hands the result to LoadRightsFromIni. With no file at all the merged ini
// stays empty, and the defaults there grant the rights.
void TSettings::LoadFromFileAdmin(const QString& SettingsPaths, const QString& MachineFile)
{
    // The machine-wide file first: only the administrator can change it,
    // and nothing the user can set (his folders, his environment) moves it.
    // Then, as ever, the program's directory, else the per-user folder; a
    // file there can withhold more but never lift what the machine-wide
    // file withholds nor change a value it sets.
    std::vector<TRightsSource> sources;
    // The position in the list is the precedence for values, so this file has to be added before
    // the other one.
    if (!MachineFile.isEmpty() && IsThere(MachineFile))
        sources.push_back(ReadRightsSource(MachineFile));
    QString fileName = AppDirAnd(AdminFileName());
    // The per-user file is looked for only when nothing of that name is in the program's
    // directory. A broken file there still counts as present and is not replaced by the per-user
    // one.
    if (!IsThere(fileName))
        fileName = ConcatPath(SettingsPaths, AdminFileName());
    if (IsThere(fileName))
        sources.push_back(ReadRightsSource(fileName));

    // Read here, not through TLxIni: its message for an unreadable file
    // speaks of the user's own settings, and its empty fallback would grant
    // every right. The files are only read, in the settings files' text forms.
    TLxMemIniFile merged(QString(), TLxIniEncoding::ieUtf16LE);
    // Points into sources, which must not grow or shrink from here on. It keeps the first broken
    // file, the one the message names.
    const TRightsSource* broken = nullptr;
    for (const TRightsSource& src : sources) {
        if (src.Broken) {
            // What it could withhold is withheld; it sets no value.
            if (!broken)
                broken = &src;
            // Writing "0" for each key gives the same result as a readable file that withholds
            // them, so LoadRightsFromIni needs no special case.
            for (const char* key : kWithholdable)
                merged.WriteString(kRights, QLatin1String(key), QStringLiteral("0"));
            // Skipping the rest leaves the values and the window open for a later readable file to
            // set.
            continue;
        }
        // Only "0" is ever written for a right, never "1". If the machine-wide file has
        // AllowVitalizer=0 and the second file has AllowVitalizer=1, the second writes nothing and
        // the right stays withheld.
        for (const char* key : kWithholdable)
            if (!src.Ini->ReadBool(kRights, QLatin1String(key), true))
                merged.WriteString(kRights, QLatin1String(key), QStringLiteral("0"));
        // A value belongs to the first file that sets it.
        for (const char* key : kValues)
            if (!merged.ValueExists(kRights, QLatin1String(key)) && src.Ini->ValueExists(kRights, QLatin1String(key)))
                merged.WriteString(
                    kRights, QLatin1String(key), src.Ini->ReadString(kRights, QLatin1String(key), QString()));
        // The time window as a whole, from the first file that sets one.
        const QString from = QStringLiteral("ExercisesPossibleFrom");
        const QString to = QStringLiteral("ExercisesPossibleTo");
        // Tests the times and not the keys, because a source without a window also writes both
        // keys below. One time other than zero is enough: if the first file sets only a start of
        // 08:00, an end of 17:00 in the second file is not mixed in.
        const bool hasWindow = std::fabs(INI_ReadTime(merged, kRights, from, 0)) >= 1e-12
            || std::fabs(INI_ReadTime(merged, kRights, to, 0)) >= 1e-12;
        if (!hasWindow) {
            merged.WriteString(kRights, from, src.Ini->ReadString(kRights, from, QString()));
            merged.WriteString(kRights, to, src.Ini->ReadString(kRights, to, QString()));
        }
    }
    // Runs before the message, so the rights are already in force while the box is open.
    LoadRightsFromIni(merged);

    if (broken) {
        MsgBoxes().MessageDlg(
            QStringLiteral(
                "Die Vorgaben Ihres Administrators in der Datei \"%1\" können nicht gelesen werden.\r\n\r\n"
                "Bis die Datei lesbar ist, bleibt alles gesperrt, was Ihr Administrator sperren kann. "
                "Bitte wenden Sie sich an Ihren Administrator.\r\n\r\n")
                    .arg(broken->FileName)
                + broken->Error,
            TMsgDlgType::mtError, mbOK);
    }
}

// Sets the fields directly, without an ini. The values that are not rights match the defaults
// LoadRightsFromIni uses for missing keys. A new right that can be withheld has to be added here,
// in kWithholdable and in LoadRightsFromIni.
void TSettings::LockRights()
{
    FOnlineUpdate = false;
    FNewsletter = false;
    FAllowOwnExercises = false;
    FAllowBackgroundMusic = false;
    FAllowInstructionsSound = false;
    // Switched off together with its right, because LoadFromIni leaves this field alone while the
    // right is withheld.
    FInstructionsSound = false;
    FFixedInterval = 0;
    FFixedHoldWhileBusy = -1;
    FFixedNaturalBreakMinutes = -1;
    FShowMainWindowInit = true;
    FAllowVitalizer = false;
    FMinInterval = kLowestMinInterval;
    FExitWithXButton = false;
    FUseBrowserEdge = false;
    FAllowExercisesStartManually = false;
    FAllowExercisesStartFixedTimes = false;
    FAllowExercisesStartTimer = false;
    FAllowStatistics = false;
    // Leaves the window to the user; the window's own fields keep what they held until LoadFromIni
    // reads them.
    FAllowOwnExercisesPossibleFromTo = true;
    FHoldDuringCallsRight = -1;
}

// A missing key grants a right, so an empty ini restricts nothing. Has to run before LoadFromIni,
// which relies on the window and sound rights set here.
void TSettings::LoadRightsFromIni(TCustomIniFile& Ini)
{
    FOnlineUpdate = Ini.ReadBool(kRights, QStringLiteral("OnlineUpdate"), true);
    FNewsletter = Ini.ReadBool(kRights, QStringLiteral("Newsletter"), true);
    FAllowOwnExercises = Ini.ReadBool(kRights, QStringLiteral("AllowOwnExercises"), true);
    FAllowBackgroundMusic = Ini.ReadBool(kRights, QStringLiteral("AllowBackgroundMusic"), true);
    FAllowInstructionsSound = Ini.ReadBool(kRights, QStringLiteral("AllowInstructionsSound"), true);
    FFixedInterval = Ini.ReadInteger(kRights, QStringLiteral("FixedInterval"), 0);
    // Holding an offer while the user is busy, and the break a locked screen
    // or a sleep counts as: set by the administrator only when named.
    const QString hold = QStringLiteral("HoldWhileBusy");
    FFixedHoldWhileBusy = Ini.ValueExists(kRights, hold) ? int(Ini.ReadBool(kRights, hold, true)) : -1;
    const QString naturalBreak = QStringLiteral("NaturalBreakMinutes");
    // The clamp also keeps the result apart from -1, which means the user chooses: -3 becomes 0
    // and 2000 becomes 1440.
    FFixedNaturalBreakMinutes = Ini.ValueExists(kRights, naturalBreak)
        ? std::clamp(Ini.ReadInteger(kRights, naturalBreak, 5), 0, kMaxNaturalBreakMinutes)
        : -1;
    FShowMainWindowInit = Ini.ReadBool(kRights, QStringLiteral("ShowMainWindowInit"), true);
    FAllowVitalizer = Ini.ReadBool(kRights, QStringLiteral("AllowVitalizer"), true);
    const int minInterval = Ini.ReadInteger(kRights, QStringLiteral("MinInterval"), kLowestMinInterval);
    // The administrator can raise the smallest interval but not lower it below 15: 10 gives 15, 30
    // gives 30.
    FMinInterval = minInterval > kLowestMinInterval ? minInterval : kLowestMinInterval;
    FExitWithXButton = Ini.ReadBool(kRights, QStringLiteral("ExitWithXButton"), false);
    FUseBrowserEdge = Ini.ReadBool(kRights, QStringLiteral("UseBrowserEdge"), false);
    FAllowExercisesStartManually = Ini.ReadBool(kRights, QStringLiteral("AllowExercisesStartManually"), true);
    FAllowExercisesStartFixedTimes = Ini.ReadBool(kRights, QStringLiteral("AllowExercisesStartFixedTimes"), true);
    FAllowExercisesStartTimer = Ini.ReadBool(kRights, QStringLiteral("AllowExercisesStartTimer"), true);
    // Holding offers during calls: when the key is there, its value holds
    // and the user cannot change it.
    const QString holdDuringCalls = QStringLiteral("HoldDuringCalls");
    FHoldDuringCallsRight
        = Ini.ValueExists(kRights, holdDuringCalls) ? (Ini.ReadBool(kRights, holdDuringCalls, true) ? 1 : 0) : -1;
    FAllowStatistics = Ini.ReadBool(kRights, QStringLiteral("AllowStatistics"), true);

    const TDateTime from = INI_ReadTime(Ini, kRights, QStringLiteral("ExercisesPossibleFrom"), 0);
    const TDateTime to = INI_ReadTime(Ini, kRights, QStringLiteral("ExercisesPossibleTo"), 0);
    // Zero means "no time set". The times are floating-point numbers, so they are compared with a
    // tolerance.
    constexpr double tolerance = 1e-12;
    if (std::fabs(from) < tolerance && std::fabs(to) < tolerance) {
        // No window from the administrator: the user may set his own.
        FAllowOwnExercisesPossibleFromTo = true;
    } else {
        // Also stops LoadFromIni and SaveToIni from touching the window, so the user's settings
        // can neither replace it nor switch it off.
        FAllowOwnExercisesPossibleFromTo = false;
        FUseExercisesPossibleFromTo = true;
        FExercisesPossibleFrom = from;
        // A start without an end lasts for the rest of the day: 08:00 alone gives 08:00 to
        // 23:59:59. An end without a start begins at 00:00.
        FExercisesPossibleTo = std::fabs(to) < tolerance ? EndOfDay() : to;
    }

    // Only ever switches the sound off; with the right granted, the user's choice is read in
    // LoadFromIni.
    if (!FAllowInstructionsSound)
        FInstructionsSound = false;
}

// The defaults for a new user are the ones given here, not the initial values in the class:
// RandomOrder, for one, starts as false there but is true when the key is missing.
void TSettings::LoadFromIni(TCustomIniFile& Ini)
{
    FActivePausePathImg = Ini.ReadString(kSettings, QStringLiteral("ActivePausePathImg"), QString());
    FActivePausePathImgEnabled = Ini.ReadBool(kSettings, QStringLiteral("ActivePausePathImgEnabled"), false);
    FEyeRelaxingPathImg = Ini.ReadString(kSettings, QStringLiteral("EyeRelaxingPathImg"), QString());
    FEyeRelaxingPathImgEnabled = Ini.ReadBool(kSettings, QStringLiteral("EyeRelaxingPathImgEnabled"), false);
    FVitalizerPathImg = Ini.ReadString(kSettings, QStringLiteral("VitalizerPathImg"), QString());
    FVitalizerPathImgEnabled = Ini.ReadBool(kSettings, QStringLiteral("VitalizerPathImgEnabled"), false);
    FExercisePathMusic = Ini.ReadString(kSettings, QStringLiteral("ExercisePathMusic"), QString());
    FExercisePathMusicEnabled = Ini.ReadBool(kSettings, QStringLiteral("ExercisePathMusicEnabled"), false);
    FVitalizerPathMusic = Ini.ReadString(kSettings, QStringLiteral("VitalizerPathMusic"), QString());
    FVitalizerPathMusicEnabled = Ini.ReadBool(kSettings, QStringLiteral("VitalizerPathMusicEnabled"), false);
    FRandomOrder = Ini.ReadBool(kSettings, QStringLiteral("RandomOrder"), true);
    FUseCloseExerciseTimed = Ini.ReadBool(kSettings, QStringLiteral("UseCloseExerciseTimed"), false);
    FCloseExerciseTimed = Ini.ReadInteger(kSettings, QStringLiteral("CloseExerciseTimed"), 5);
    FCloseExerciseTimedStartNext = Ini.ReadBool(kSettings, QStringLiteral("CloseExerciseTimedStartNext"), false);
    FCloseExerciseTimedMaxExercises = Ini.ReadInteger(kSettings, QStringLiteral("CloseExerciseTimedMaxExercises"), 2);

    // A new user gets two times; a list the user emptied stays empty.
    const QString fixedTimes = QStringLiteral("StartFixedTimes");
    // Replaces the whole list. A piece that does not fit the format is kept as midnight, so
    // "10:00,xx" gives 10:00 and 00:00.
    FStartFixedTimes.FromString(Ini.ReadString(kSettings, fixedTimes, QString()), MvdTimeFormat, MvdTimeSep.at(0));
    // An empty list alone does not tell a new user from one who removed the times; the missing key
    // does. SaveToIni writes the key even for an empty list, so the two times are offered only
    // until the first save.
    if (FStartFixedTimes.IsEmpty() && !Ini.ValueExists(kSettings, fixedTimes)) {
        FStartFixedTimes.Add(DT::EncodeTime(10, 0));
        FStartFixedTimes.Add(DT::EncodeTime(14, 0));
    }

    // When the administrator has set a window, the user's stored one is ignored and the fields
    // filled by LoadRightsFromIni stay.
    if (FAllowOwnExercisesPossibleFromTo) {
        FUseExercisesPossibleFromTo = Ini.ReadBool(kSettings, QStringLiteral("UseExercisesPossibleFromTo"), false);
        FExercisesPossibleFrom = INI_ReadTime(Ini, kSettings, QStringLiteral("ExercisesPossibleFrom"), 0);
        // The end defaults to the last second of the day, so a window switched on without stored
        // times covers 00:00 to 23:59:59.
        FExercisesPossibleTo = INI_ReadTime(Ini, kSettings, QStringLiteral("ExercisesPossibleTo"), EndOfDay());
    }
    if (FAllowInstructionsSound)
        FInstructionsSound = Ini.ReadBool(kSettings, QStringLiteral("InstructionsSound"), false);
}

// The counterpart of LoadFromIni: key names, types and both conditions must stay the same in the
// two methods, or a setting is lost on the next start.
void TSettings::SaveToIni(TCustomIniFile& Ini) const
{
    Ini.WriteString(kSettings, QStringLiteral("ActivePausePathImg"), FActivePausePathImg);
    Ini.WriteBool(kSettings, QStringLiteral("ActivePausePathImgEnabled"), FActivePausePathImgEnabled);
    Ini.WriteString(kSettings, QStringLiteral("EyeRelaxingPathImg"), FEyeRelaxingPathImg);
    Ini.WriteBool(kSettings, QStringLiteral("EyeRelaxingPathImgEnabled"), FEyeRelaxingPathImgEnabled);
    Ini.WriteString(kSettings, QStringLiteral("VitalizerPathImg"), FVitalizerPathImg);
    Ini.WriteBool(kSettings, QStringLiteral("VitalizerPathImgEnabled"), FVitalizerPathImgEnabled);
    Ini.WriteString(kSettings, QStringLiteral("ExercisePathMusic"), FExercisePathMusic);
    Ini.WriteBool(kSettings, QStringLiteral("ExercisePathMusicEnabled"), FExercisePathMusicEnabled);
    Ini.WriteString(kSettings, QStringLiteral("VitalizerPathMusic"), FVitalizerPathMusic);
    Ini.WriteBool(kSettings, QStringLiteral("VitalizerPathMusicEnabled"), FVitalizerPathMusicEnabled);
    Ini.WriteBool(kSettings, QStringLiteral("RandomOrder"), FRandomOrder);
    Ini.WriteBool(kSettings, QStringLiteral("UseCloseExerciseTimed"), FUseCloseExerciseTimed);
    Ini.WriteInteger(kSettings, QStringLiteral("CloseExerciseTimed"), FCloseExerciseTimed);
    Ini.WriteBool(kSettings, QStringLiteral("CloseExerciseTimedStartNext"), FCloseExerciseTimedStartNext);
    Ini.WriteInteger(kSettings, QStringLiteral("CloseExerciseTimedMaxExercises"), FCloseExerciseTimedMaxExercises);
    // Uses the same format and separator as the reading side, which splits the text at exactly
    // that character.
    Ini.WriteString(kSettings, QStringLiteral("StartFixedTimes"), FStartFixedTimes.ToString(MvdTimeFormat, MvdTimeSep));

    // Keeps the administrator's window out of the user's section, so times the user stored earlier
    // are not overwritten by it.
    if (FAllowOwnExercisesPossibleFromTo) {
        Ini.WriteBool(kSettings, QStringLiteral("UseExercisesPossibleFromTo"), FUseExercisesPossibleFromTo);
        INI_WriteTime(Ini, kSettings, QStringLiteral("ExercisesPossibleFrom"), FExercisesPossibleFrom);
        INI_WriteTime(Ini, kSettings, QStringLiteral("ExercisesPossibleTo"), FExercisesPossibleTo);
    }
    // While the right is withheld the field is forced to false; writing it would wipe out the
    // user's own choice.
    if (FAllowInstructionsSound)
        Ini.WriteBool(kSettings, QStringLiteral("InstructionsSound"), FInstructionsSound);
}

// Without a window in use, exercises may start at any time. With 22:00 to 06:00, 23:30 and 06:00
// itself are allowed and 12:00 is not. Silent suppresses only the box; the result is the same.
bool TSettings::RunExercisesPossible(bool Silent) const
{
    bool result = true;
    // A window over midnight (a night shift from 22:00 to 06:00) goes on
    // after midnight.
    if (FUseExercisesPossibleFromTo)
        result = TimeOfDayInWindow(Clock().Time(), FExercisesPossibleFrom, FExercisesPossibleTo);

    if (!result && !Silent) {
        // The times are shown without seconds, so an end of 23:59:59 reads 23:59.
        QString text = QStringLiteral(
            "Die Übung kann nicht gestartet werden, da Übungen nur in der Zeit von %1 bis %2 Uhr ausgeführt werden "
            "dürfen.")
                           .arg(FormatDateTimeIni(MvdTimeFormat, FExercisesPossibleFrom),
                               FormatDateTimeIni(MvdTimeFormat, FExercisesPossibleTo));
        text += QStringLiteral("\r\n\r\n");
        // The hint depends on who set the window: only a window of the user's own can be changed
        // on the settings page.
        if (FAllowOwnExercisesPossibleFromTo)
            text += QStringLiteral("Dieser Zeitraum kann auf der Seite \"Zeitsteuerung\" eingestellt werden");
        else
            text += QStringLiteral(
                "Dieser Zeitraum wurde durch Ihren Administrator vorgegeben und kann nicht geändert werden.");
        MsgBoxes().MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
    }
    return result;
}
