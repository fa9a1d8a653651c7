#pragma once
// What the player window needs of a browser engine: a child control that
// shows one local page and can be placed, sent behind the window's other
// controls and freed. The engine itself lives only in the player's own
// program; this library and the resident program never link it.

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class IExerciseBrowser {
public:
    virtual ~IExerciseBrowser() = default;
    // The control; a child of the window, freed with this object.
    virtual QWidget* Widget() = 0;
    // Shows the local page FileName. The page may read the files of its
    // own folder (and below) and nothing else.
    virtual void Load(const QString& FileName) = 0;
    // After Load: Drawn true when the page has been drawn for the first
    // time; false when it has not said so within a few seconds (the true
    // report may still follow).
    std::function<void(bool Drawn)> OnPainted;
    // After Load, once the page's document is there (before it is drawn):
    // the colour of its background.
    std::function<void(const QColor& Background)> OnBackground;
};

using TBrowserFactory = std::function<std::unique_ptr<IExerciseBrowser>(QWidget* Parent)>;
