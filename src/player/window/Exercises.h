#pragma once
// TExercisesDlg: the window in which an exercise happens. It covers the
// monitor it lies on, stays on top, shows the exercise's content (a picture,
// or a web page through the browser control the creator's factory makes)
// with the text panel (title, description, buttons), and can go on with
// further exercises of the same kind or with fitness tips, or close itself
// after a set time. Vitalizers are shown without the text panel, with their
// music looping and a close button that hides with the cursor while the
// mouse rests.

#include "ExerciseBrowser.h"
#include "ExerciseObj.h"
#include "ExercisesLayout.h"
#include "ExercisesLogic.h"
#include "ScreenCovers.h"
#include "Timers.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class TExerciseAudio;
class TLXButton;
class TLXSoundPlayer;
class TLxHtmlLabel;
class TSettings;

class TExercisesDlg : public QDialog {
    Q_OBJECT
public:
    // Browsers: makes the browser control for web pages (none: web pages
    // show as an empty black area). Timers: the window's three timers.
    explicit TExercisesDlg(
        QWidget* Parent = nullptr, TBrowserFactory Browsers = {}, ITimerFactory& Timers = QtTimers());
    ~TExercisesDlg() override;

    // Set by the creator before Execute; none of them is owned.
    TExercise* Exercise() const { return FExercise; }
    void SetExercise(TExercise* Value) { FExercise = Value; }
    TSettings* Settings() const { return FSettings; }
    void SetSettings(TSettings* Value) { FSettings = Value; }
    // The list the background music is drawn from, unless OnDrawMusicFile
    // draws it.
    TExerciseList* SoundSource() const { return FSoundSource; }
    void SetSoundSource(TExerciseList* Value) { FSoundSource = Value; }
    // Asked for the next exercise of a kind; AExercise comes in empty and
    // stays empty when there is none.
    TGetExerciseEvent OnGetNextExercise;
    // Draws the next music file (empty: none); used instead of SoundSource.
    std::function<QString()> OnDrawMusicFile;
    // Where the mouse is (tests put their own here).
    std::function<QPoint()> CursorPos;

    // The monitor the window covers; by default the one the user works on
    // (under the mouse pointer, else the primary one). Every other monitor
    // is covered by a dark window while the exercise is on screen.
    void SetMonitorRect(const QRect& Value) { FMonitorRect = Value; }
    const TScreenCovers& Covers() const { return FCovers; }

    // Shows the window modally; returns when it closes.
    int Execute();
    // Places the window and starts showing the exercise while the window is
    // still hidden (a page starts loading; the stopwatch and the sound wait
    // for the window). Showing does this itself when it has not been done.
    void Prepare();
    // A surface of one colour over the page (the page's background, under
    // the text panel) until the page has been drawn: the window can show
    // before its page without a black flash.
    void Cover(const QColor& Colour);
    void Uncover();
    // Closed (or closing) already.
    bool IsClosing() const { return FClosing; }

    // What the tests and the program look at.
    int Seconds() const { return FSeconds; }
    int ExerciseAutoCnt() const { return FCloseCounter.ExerciseAutoCnt(); }
    QPoint OldCursorPos() const { return FCursorWatch.OldCursorPos(); }
    int CursorPosCount() const { return FCursorWatch.CursorPosCount(); }
    QString BackgroundSoundFileName() const;
    TLXSoundPlayer* SoundPlayer() const;
    TExerciseAudio* Audio() const { return FAudio; }
    IExerciseBrowser* Browser() const { return FBrowser.get(); }
    const TExerciseLayout& Layout() const { return FLayout; }
    ITimer* TimerStopWatch() const { return FTimerStopWatch.get(); }
    ITimer* TimerHideCursor() const { return FTimerHideCursor.get(); }
    ITimer* TimerCloseExercise() const { return FTimerCloseExercise.get(); }
    bool CursorHidden() const { return FCursorHidden; }

    // Shows the exercise on screen (at showing and after every follow-up).
    void DisplayExercise();

    // The buttons.
    void btnNextClick();
    void btnTipClick();
    void btnCloseClick();

    void done(int Result) override;

signals:
    // A follow-up exercise is on screen.
    void ExerciseDisplayed();

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void FormShow();
    void PlacePanelControls();
    bool GoNext(TExerciseType Kind);
    void TimerStopWatchTimer();
    void TimerHideCursorTimer();
    void TimerCloseExerciseTimer();
    void ShowVitalizerControls(bool Show);
    void RunSoundSteps();
    void UpdateSoundPictures();
    QString DrawMusicFile();
    void FreeBrowser();
    void ClearPicture();

    TExercise* FExercise = nullptr;
    TSettings* FSettings = nullptr;
    TExerciseList* FSoundSource = nullptr;
    TBrowserFactory FBrowserFactory;
    std::unique_ptr<IExerciseBrowser> FBrowser;
    int FSeconds = 0;
    TExerciseAudio* FAudio = nullptr;
    TCursorWatch FCursorWatch;
    TCloseExerciseCounter FCloseCounter;
    TExerciseLayout FLayout;
    std::optional<QRect> FMonitorRect;
    bool FShown = false;
    bool FPrepared = false;
    bool FCursorHidden = false;
    bool FKeysWatched = false;
    bool FClosing = false;

    std::unique_ptr<ITimer> FTimerStopWatch;
    std::unique_ptr<ITimer> FTimerHideCursor;
    std::unique_ptr<ITimer> FTimerCloseExercise;

    QLabel* iExcercise = nullptr;
    QFrame* pExcercise = nullptr;
    QFrame* pBottom = nullptr;
    TLXButton* btnClose = nullptr;
    TLXButton* btnTip = nullptr;
    TLXButton* btnNext = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lTimer = nullptr;
    TLxHtmlLabel* lExcercise = nullptr;
    QLabel* iInstructionSoundPlay = nullptr;
    QLabel* iInstructionSoundStop = nullptr;
    QLabel* iSoundPlay = nullptr;
    QLabel* iSoundMute = nullptr;
    QPushButton* btnCloseVitalizer = nullptr;
    QWidget* FCover = nullptr;
    TScreenCovers FCovers;
    int FCloseWidth = 110;
    int FNextWidth = 130;
};
