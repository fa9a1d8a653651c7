#pragma once
// Where the player window puts an exercise's content and its text panel:
// a pure function of the window size, the exercise and the content's
// natural size. The window only applies the result.

#include "ExerciseObj.h"

#include <QRect>
#include <QSize>
#include <QString>

// How content is scaled into the content box.
enum TScaleMode {
    smFitCut, // keep the aspect ratio and cover the whole box; what sticks out is cut off
    smFitBorder, // keep the aspect ratio and fit inside the box; the rest stays black
    smFitStretch, // take the whole window
};

// The natural size of the program's own web pages.
inline constexpr QSize BuiltInPageSize { 1920, 1080 };

// Web pages and flash files are shown in the browser (".htm", ".html",
// ".swf", letter case ignored).
bool IsBrowserContent(const QString& FileName);

// The content rectangle in window coordinates. Natural: the content's own
// size; Box: the content box; AlignRight: an smFitCut result is aligned to
// the window's right edge (the left part is cut off). A natural or box size
// of 0 gives the natural size, centred.
QRect FitIt(TScaleMode ScaleMode, QSize Natural, QSize Box, QSize Window, bool AlignRight);

struct TExerciseLayoutInput {
    QSize Window; // the client size of the window (the monitor's size)
    TExerciseType ExerciseType = etActivePause;
    bool IsFromUser = false;
    bool FullScreen = false; // the exercise's own flag (from its sidecar)
    QString FileName;
    bool HasContentFile = false; // the file exists (and, for a picture, could be read)
    QSize Natural; // a picture's pixel size; ignored for browser content
    QSize Panel; // the text panel's size
};

struct TExerciseLayout {
    bool ShowInBrowser = false;
    bool HasContent = false; // browser or picture content is shown
    bool FullScreen = false; // what the exercise's FullScreen becomes
    TScaleMode ScaleMode = smFitBorder;
    int MaxContentWidth = 0;
    int MaxContentHeight = 0;
    QRect Content; // the browser control's or the picture's rectangle
    int ContentLeft = 0;
    int ContentTop = 0;
    QPoint PanelPos; // the text panel's top left corner
    bool PanelVisible = true;
    bool CloseVitalizerVisible = false;
    bool TipVisible = true;
    // With "! Tipp" hidden, "X Schließen" and "Weiter >" share the panel
    // width with a 3-pixel gap; otherwise both are 0 (widths unchanged).
    int CloseWidth = 0;
    int NextWidth = 0;
};

TExerciseLayout LayoutExercise(const TExerciseLayoutInput& In);
