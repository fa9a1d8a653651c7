#pragma once
// The whole catalogue: the six lists filled from the program's data folder
// and the user's own folders, and the pictures of the vitalizer list.

#include "ExerciseObj.h"
#include "SettingsObj.h"

#include <QImage>
#include <QString>

class TCustomIniFile;

// The masks of the folders.
inline constexpr char16_t EXERCISE_MASKS[] = u"*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html";
inline constexpr char16_t VITALIZER_MASKS[] = u"*.bmp;*.jpg;*.png";
inline constexpr char16_t FITNESS_TIP_MASKS[] = u"*.ini";
inline constexpr char16_t MUSIC_MASKS[] = u"*.mp3;*.wav";

// The default categories: the product's name for the program's own data,
// "Eigene" for the user's folders.
inline constexpr char16_t CATEGORY_PROGRAM[] = u"Movendo";
inline constexpr char16_t CATEGORY_USER[] = u"Eigene";

class TCatalogue {
public:
    TExerciseList ActivePause;
    TExerciseList EyeRelaxing;
    TExerciseList Vitalizer;
    TExerciseList FitnessTip;
    TExerciseList VitalizerSound;
    TExerciseList ExerciseSound;

    // (Re)loads all six lists from the program's data and the own folders
    // that Settings switches on. IniName is the user's settings file with the
    // selection flags and queues of the four exercise lists; ProgramDir the
    // folder that holds "Data". The music lists select every entry and start
    // with an empty queue; without AllowBackgroundMusic they stay empty.
    // Folders that do not exist add nothing.
    void LoadExercises(const TSettings& Settings, const QString& IniName, const QString& ProgramDir);
    // The same with the selections from an open settings file (which may
    // hold changes that could not be written).
    void LoadExercises(const TSettings& Settings, TCustomIniFile& Ini, const QString& ProgramDir);
    // The same with the user's settings file and the program's folder.
    void LoadExercises(const TSettings& Settings);
};

// Size of a picture in the vitalizer list.
inline constexpr int VITALIZER_ICON_SIZE = 58;
// The colour that stands for "transparent" in the list pictures.
inline constexpr QRgb VITALIZER_ICON_MASK = 0xFFFF00FF;

// The list picture of a vitalizer: a 58 x 58 picture on fuchsia with the
// entry's icon, or DefaultIcon when it has none or it cannot be loaded,
// centred (a larger picture is cut evenly on both sides).
QImage ComposeVitalizerIcon(const TExercise& Exercise, const QImage& DefaultIcon);
// The same picture with the fuchsia pixels made transparent, ready for a
// list view.
QImage MaskVitalizerIcon(const QImage& Composed);
// The built-in 32 x 32 picture for vitalizers without an icon.
QImage DefaultVitalizerIcon();
