/*
 * Runs one exercise session in a frameless, topmost window, from the first exercise to closing. A
 * showing passes through Prepare, which fixes the geometry and calls DisplayExercise, and then
 * through FormShow, which adds the covers, the focus and the closing timer. Follow-ups go through
 * GoNext, which fetches an exercise from the creator's callback and runs DisplayExercise again.
 * The flags FPrepared, FShown and FClosing keep these stages in order: sound and stopwatch wait
 * for FShown, and nothing new is displayed once FClosing is set. The cursor override and the key
 * filter act on the whole application, so done() and the destructor both undo them.
 */
#include "Exercises.h"

#include "ExerciseAudio.h"
#include "LXUtil.h"
#include "LxPictureFile.h"
#include "MessageBoxes.h"
#include "SettingsObj.h"
#include "controls/LXButton.h"
#include "controls/LXUtilForms.h"
#include "controls/LxHtmlLabel.h"
#include "controls/LxPicture.h"
#include "gui/WorkScreen.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// The text panel's inner layout (pixels inside the white panel).
constexpr int PanelWidth = 319;
// Only the height before an exercise is displayed; DisplayExercise then sizes the panel to its
// text.
constexpr int PanelDesignHeight = 225;
constexpr int ButtonBarHeight = 30;
constexpr int LabelLeft = 12;
// Measured inside Panel1. The header picture ends at 8 + 33 = 41, which leaves 11 pixels above the
// text.
constexpr int LabelTop = 52;

const QColor ButtonDown(0xBA, 0xD3, 0xF3);
const QColor ButtonHover(0xE2, 0xED, 0xFA);
const QColor Ink(0x23, 0x30, 0x3D);
const QColor Accent(0x2A, 0x7F, 0xA8);

// Translates the exercise's type into the audio player's own kind. No exercise and etSound both
// give eakNone.
TExerciseAudioKind AudioKind(const TExercise* e)
{
    if (!e)
        return eakNone;
    switch (e->ExerciseType()) {
    case etActivePause:
        return eakActivePause;
    case etEyeRelaxing:
        return eakEyeRelaxing;
    case etVitalizer:
        return eakVitalizer;
    case etFitnessTip:
        return eakFitnessTip;
    case etSound:
        break;
    }
    return eakNone;
}

// The fill must be switched on as well: a child widget does not paint its palette's Window colour
// by itself.
void SetBlack(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The window's pictures, with their twins for 200 % screens; a drawn
// stand-in when one is missing.
QIcon Picture(const QString& Name, QSize Size)
{
    QIcon icon = LoadPicture(QStringLiteral(":/player/") + Name + QStringLiteral(".png"));
    if (icon.isNull()) {
        QPixmap pm(Size);
        pm.fill(Accent);
        icon.addPixmap(pm);
    }
    return icon;
}

// A 24 x 24 picture that acts on a click.
QLabel* MakeSoundPicture(QWidget* Parent, const QString& Name, const QString& Hint, const QString& PictureName,
    std::function<void()> OnClick)
{
    // Takes its action as a std::function, since a class local to a function cannot declare Qt
    // signals of its own.
    class TClickPicture : public TLxPicture {
    public:
        using TLxPicture::TLxPicture;
        std::function<void()> OnClick;

    protected:
        void mousePressEvent(QMouseEvent* e) override
        {
            // Acts on the press, not on the release, and only for the left button; an empty
            // OnClick is passed over.
            if (e->button() == Qt::LeftButton && OnClick)
                OnClick();
        }
    };
    auto* l = new TClickPicture(Parent);
    l->setObjectName(Name);
    l->setToolTip(Hint);
    l->setAccessibleName(Hint);
    l->SetPicture(Picture(PictureName, QSize(24, 24)), QSize(24, 24));
    l->setFixedSize(24, 24);
    l->setCursor(Qt::PointingHandCursor);
    l->OnClick = std::move(OnClick);
    // Stays hidden until UpdateSoundPictures finds that the audio player wants it seen.
    l->hide();
    return l;
}

// The resting and the focused colour are both white, so only pressing and hovering change a
// button's fill.
void PlayerButtonLook(TLXButton* b, const QString& Name)
{
    b->setObjectName(Name);
    b->SetStyle(btsColor);
    b->SetShape(sfmRect);
    b->SetBorderStyle(bdsNone);
    b->SetColorUp(Qt::white);
    b->SetColorDown(ButtonDown);
    b->SetColorFocus(Qt::white);
    b->SetColorMouseMove(ButtonHover);
    b->SetAutoDisable(false);
    b->SetAutoFocus(false);
    b->SetAutoMouseMove(false);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(15);
    b->SetFont({ f, Ink });
}

} // namespace

TExercisesDlg::TExercisesDlg(QWidget* Parent, TBrowserFactory Browsers, ITimerFactory& Timers)
    : QDialog(Parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , FBrowserFactory(std::move(Browsers))
{
    setObjectName(QStringLiteral("ExercisesDlg"));
    setWindowTitle(QStringLiteral("Movendo"));
    CursorPos = [] { return QCursor::pos(); };

    // The window's own sound player; sound errors stay silent here.
    FAudio = new TExerciseAudio(AppDir(), this);
    // The audio player asks the window for each music file, so OnDrawMusicFile and SoundSource can
    // still be set after construction.
    FAudio->OnDrawMusicFile = [this] { return DrawMusicFile(); };
    connect(FAudio, &TExerciseAudio::PicturesChanged, this, [this] { UpdateSoundPictures(); });

    FTimerStopWatch = Timers.CreateTimer();
    FTimerStopWatch->SetInterval(1000);
    FTimerStopWatch->OnTimer = [this] { TimerStopWatchTimer(); };
    FTimerHideCursor = Timers.CreateTimer();
    FTimerHideCursor->SetInterval(500);
    FTimerHideCursor->OnTimer = [this] { TimerHideCursorTimer(); };
    FTimerCloseExercise = Timers.CreateTimer();
    FTimerCloseExercise->SetInterval(5000);
    // The 5000 ms above are only a starting value: FormShow sets the interval from the settings
    // before it starts this timer.
    FTimerCloseExercise->OnTimer = [this] { TimerCloseExerciseTimer(); };

    FixSysGuiFont(this);
    // resizeEvent uses btnCloseVitalizer, which does not exist yet. That works because Qt holds
    // back the resize event of a hidden widget until it is about to be shown.
    resize(777, 495);
    move(0, 0);
    SetBlack(this);
    CreateControls();
}

// Also covers a window destroyed without done(). After done() the steps find nothing left to undo,
// as FCursorHidden and FKeysWatched are already false.
TExercisesDlg::~TExercisesDlg()
{
    // Reads FExercise, which the window does not own: the exercise must still exist here, or
    // SetExercise(nullptr) must have been called before.
    ShowVitalizerControls(true);
    if (FKeysWatched)
        qApp->removeEventFilter(this);
    FTimerStopWatch->Stop();
    FTimerHideCursor->Stop();
    FTimerCloseExercise->Stop();
    FAudio->Stop();
}

// Each control gets a parent here, so Qt frees them with the window. Sizes that depend on the
// panel are left to PlacePanelControls at the end.
void TExercisesDlg::CreateControls()
{
    iExcercise = new QLabel(this);
    iExcercise->setObjectName(QStringLiteral("iExcercise"));
    // The picture is stretched to the label's geometry, so the layout's Content rectangle alone
    // decides its size and proportions.
    iExcercise->setScaledContents(true);
    iExcercise->hide();

    pExcercise = new QFrame(this);
    pExcercise->setObjectName(QStringLiteral("pExcercise"));
    SetBlack(pExcercise);
    pExcercise->resize(PanelWidth, PanelDesignHeight);

    pBottom = new QFrame(pExcercise);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    SetBlack(pBottom);

    btnClose = new TLXButton(QStringLiteral("X Schließen"), pBottom);
    PlayerButtonLook(btnClose, QStringLiteral("btnClose"));
    btnClose->SetCancel(true);
    btnClose->OnClick = [this](TLXButton*) { btnCloseClick(); };
    btnTip = new TLXButton(QStringLiteral("! Tipp"), pBottom);
    PlayerButtonLook(btnTip, QStringLiteral("btnTip"));
    btnTip->OnClick = [this](TLXButton*) { btnTipClick(); };
    btnNext = new TLXButton(QStringLiteral("Weiter >"), pBottom);
    PlayerButtonLook(btnNext, QStringLiteral("btnNext"));
    btnNext->OnClick = [this](TLXButton*) { btnNextClick(); };
    // Tab runs from right to left across the bar: next, tip, close.
    setTabOrder(btnNext, btnTip);
    setTabOrder(btnTip, btnClose);

    Panel1 = new QFrame(pExcercise);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Ink);
    Panel1->setPalette(white);
    Panel1->setAutoFillBackground(true);

    auto* header = new TLxPicture(Panel1);
    header->SetPicture(Picture(QStringLiteral("header_player"), QSize(187, 33)), QSize(187, 33));
    Image1 = header;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 187, 33);

    lTimer = new QLabel(Panel1);
    lTimer->setObjectName(QStringLiteral("lTimer"));
    lTimer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont tf = font();
    tf.setPixelSize(19);
    lTimer->setFont(tf);

    lExcercise = new TLxHtmlLabel(Panel1);
    lExcercise->setObjectName(QStringLiteral("lExcercise"));
    lExcercise->setFocusPolicy(Qt::NoFocus);
    // Links in an exercise's text open nothing here.
    lExcercise->setTextInteractionFlags(Qt::NoTextInteraction);

    iInstructionSoundPlay
        = MakeSoundPicture(Panel1, QStringLiteral("iInstructionSoundPlay"), QStringLiteral("Übung vorlesen"),
            QStringLiteral("instruction_play"), [this] { FAudio->iInstructionSoundPlayClick(); });
    iInstructionSoundStop
        = MakeSoundPicture(Panel1, QStringLiteral("iInstructionSoundStop"), QStringLiteral("Vorlesen stoppen"),
            QStringLiteral("instruction_stop"), [this] { FAudio->iInstructionSoundStopClick(); });
    iSoundPlay = MakeSoundPicture(Panel1, QStringLiteral("iSoundPlay"), QStringLiteral("Musik abspielen"),
        QStringLiteral("sound_play"), [this] { FAudio->iSoundPlayClick(); });
    iSoundMute = MakeSoundPicture(Panel1, QStringLiteral("iSoundMute"), QStringLiteral("Musik ausschalten"),
        QStringLiteral("sound_mute"), [this] { FAudio->iSoundMuteClick(); });

    // A child of the window and not of the panel, because the panel is hidden for a vitalizer and
    // would hide the button with it.
    btnCloseVitalizer = new QPushButton(QStringLiteral("Schließen"), this);
    btnCloseVitalizer->setObjectName(QStringLiteral("btnCloseVitalizer"));
    btnCloseVitalizer->resize(btnCloseVitalizer->sizeHint().expandedTo(QSize(75, 25)));
    btnCloseVitalizer->hide();
    connect(btnCloseVitalizer, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    PlacePanelControls();
}

// Derives all inner positions from the panel's current size and the two button widths, so it has
// to run again after either changes. At the design size of 319 x 225 the bar is 317 wide, and the
// tip button gets the remaining 317 - 110 - 130 = 77 pixels.
void TExercisesDlg::PlacePanelControls()
{
    const int w = pExcercise->width();
    const int h = pExcercise->height();
    // One pixel stays free on every side, where the panel's black shows as a border. With height
    // 225 the bar starts at 194, exactly where Panel1 (1 + 193) ends.
    pBottom->setGeometry(1, h - 1 - ButtonBarHeight, w - 2, ButtonBarHeight);
    Panel1->setGeometry(1, 1, w - 2, h - 2 - ButtonBarHeight);
    const int bw = pBottom->width();
    btnClose->setGeometry(0, 0, FCloseWidth, ButtonBarHeight);
    btnNext->setGeometry(bw - FNextWidth, 0, FNextWidth, ButtonBarHeight);
    btnTip->setGeometry(FCloseWidth, 0, qMax(0, bw - FCloseWidth - FNextWidth), ButtonBarHeight);

    const int pw = Panel1->width();
    lTimer->setGeometry(pw - 8 - 56, 8, 56, 33);
    // Counted from the right edge: timer, gap, music picture, gap, this one. With pw = 317 it
    // lands at 197, two pixels right of the header picture, which ends at 195.
    iInstructionSoundPlay->move(pw - 8 - 56 - 4 - 24 - 4 - 24, 12);
    // Play and stop share one place, as do the two music pictures below; UpdateSoundPictures
    // decides which of them is seen.
    iInstructionSoundStop->move(iInstructionSoundPlay->pos());
    iSoundPlay->move(pw - 8 - 56 - 4 - 24, 12);
    iSoundMute->move(iSoundPlay->pos());
    lExcercise->move(LabelLeft, LabelTop);
    // Only the width is set here (317 - 24 = 293); the height belongs to DisplayExercise, which
    // measures the text at this width.
    lExcercise->resize(pw - 2 * LabelLeft, lExcercise->height());
}

int TExercisesDlg::Execute() { return exec(); }

QString TExercisesDlg::BackgroundSoundFileName() const { return FAudio->BackgroundSoundFileName(); }

TLXSoundPlayer* TExercisesDlg::SoundPlayer() const { return FAudio->SoundPlayer(); }

// The callback wins over the list, even when it returns an empty name. Without either, or when the
// list gives a negative index, the result is empty: no music.
QString TExercisesDlg::DrawMusicFile()
{
    if (OnDrawMusicFile)
        return OnDrawMusicFile();
    if (!FSoundSource)
        return QString();
    const int i = FSoundSource->GetNextExerciseIndex();
    return i >= 0 ? FSoundSource->Items(i)->FileName() : QString();
}

void TExercisesDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!FShown) {
        // Set before FormShow, because DisplayExercise and RunSoundSteps inside it depend on
        // FShown. Showing the window again later does not restart the session.
        FShown = true;
        FormShow();
    }
}

// Runs once; the second call, from FormShow after an early Prepare, returns at once. Settings and
// exercise must be set before it.
void TExercisesDlg::Prepare()
{
    if (FPrepared)
        return;
    FPrepared = true;
    // Cover the monitor the user works on; the layout follows its size.
    QRect monitor;
    if (FMonitorRect) {
        monitor = *FMonitorRect;
    } else if (QScreen* s = WorkScreen()) {
        // Also makes screen() name this monitor, which FormShow passes to the covers.
        setScreen(s);
        monitor = s->geometry();
    } else {
        monitor = QRect(0, 0, 777, 495);
    }
    // Must come before DisplayExercise, which takes the window's size as the input of the layout.
    setGeometry(monitor);
    lTimer->clear();

    // Escape closes the window wherever the focus is in it, the page included.
    if (!FKeysWatched) {
        // Installed on the application, so it sees the events of every widget; eventFilter picks
        // out those of this window.
        qApp->installEventFilter(this);
        FKeysWatched = true;
    }

    DisplayExercise();
}

// Two ways lead here. After an early Prepare, the stopwatch and the sound are started now and the
// call below does nothing. Otherwise Prepare displays the exercise with FShown already true, which
// starts both.
void TExercisesDlg::FormShow()
{
    if (FPrepared) {
        // Prepared while hidden: what waited for the window starts now.
        if (FExercise)
            FTimerStopWatch->SetEnabled(FExercise->Timer());
        RunSoundSteps();
    }
    Prepare();
    // The other monitors go dark while the exercise is on screen.
    if (!FMonitorRect)
        FCovers.Show(screen());
    // The exercise comes to the front and takes the keyboard.
    raise();
    activateWindow();

    const bool vitalizer = FExercise && FExercise->ExerciseType() == etVitalizer;
    QWidget* focus = vitalizer ? static_cast<QWidget*>(btnCloseVitalizer) : static_cast<QWidget*>(btnNext);
    // A control inside a hidden panel counts as not visible here, so the focus is then left alone.
    if (focus->isVisibleTo(this) && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);

    if (FSettings && FSettings->UseCloseExerciseTimed()) {
        // The setting is in minutes, the timer in milliseconds: 5 becomes 300000.
        FTimerCloseExercise->SetInterval(FSettings->CloseExerciseTimed() * 60000);
        FTimerCloseExercise->Start();
    }
}

// The surface is made at the first call and only recoloured later. The order of the two lower()
// calls matters: the cover goes to the bottom first, then the page goes beneath it.
void TExercisesDlg::Cover(const QColor& Colour)
{
    if (!FCover) {
        FCover = new QWidget(this);
        FCover->setObjectName(QStringLiteral("Cover"));
        FCover->setAutoFillBackground(true);
    }
    QPalette p = FCover->palette();
    p.setColor(QPalette::Window, Colour);
    FCover->setPalette(p);
    FCover->setGeometry(rect());
    FCover->show();
    // Over the page, under the text panel.
    FCover->lower();
    if (FBrowser)
        FBrowser->Widget()->lower();
}

void TExercisesDlg::Uncover()
{
    if (FCover)
        FCover->hide();
}

void TExercisesDlg::ClearPicture()
{
    iExcercise->clear();
    iExcercise->hide();
}

void TExercisesDlg::FreeBrowser() { FBrowser.reset(); }

// Works in a fixed order, as each step feeds the next: read the picture for its natural size,
// measure the text for the panel's size, compute the layout from both, then place content and
// panel. Without an exercise only the visibility of the controls is settled.
void TExercisesDlg::DisplayExercise()
{
    // Nothing is drawn until the exercise is complete on screen.
    setUpdatesEnabled(false);
    // Turns drawing on again from its destructor, so every way out of the method does so.
    struct TResume {
        QWidget* W;
        ~TResume() { W->setUpdatesEnabled(true); }
    } resume { this };

    if (FExercise) {
        TExercise& e = *FExercise;
        TExerciseLayoutInput in;
        in.Window = size();
        in.ExerciseType = e.ExerciseType();
        in.IsFromUser = e.IsFromUser();
        in.FullScreen = e.FullScreen();
        in.FileName = e.FileName();
        in.HasContentFile = !e.FileName().isEmpty() && QFileInfo(e.FileName()).isFile();

        QImage picture;
        if (in.HasContentFile && !IsBrowserContent(in.FileName)) {
            picture = ReadPictureFile(in.FileName, true);
            // A picture that cannot be read shows the text panel alone.
            in.HasContentFile = !picture.isNull();
            in.Natural = picture.size();
        }

        // The title and text; the panel grows with them.
        lExcercise->SetText(QStringLiteral("<fs:17><b>") + e.Caption() + QStringLiteral("</b></fs><br><br><fs:15>")
            + e.Text() + QStringLiteral("</fs>"));
        // The width was set by PlacePanelControls. qMax keeps the height at 1 or more, even when
        // the label reports none.
        const int labelHeight = qMax(1, lExcercise->heightForWidth(lExcercise->width()));
        lExcercise->resize(lExcercise->width(), labelHeight);
        const int labelTop = Panel1->y() + LabelTop;
        // A text 100 pixels high gives 53 + 100 + 30 + 12 = 195: the text's top, the text, the
        // button bar and a margin below.
        pExcercise->resize(PanelWidth, labelTop + labelHeight + ButtonBarHeight + LabelLeft);
        in.Panel = pExcercise->size();

        FLayout = LayoutExercise(in);
        // The layout's decision is written back into the creator's exercise object, not just kept
        // in the window.
        e.SetFullScreen(FLayout.FullScreen);

        if (FLayout.HasContent && FLayout.ShowInBrowser) {
            ClearPicture();
            // The control is made for the first web page and reused for following ones. Without a
            // factory, or when it returns null, the area stays black.
            if (!FBrowser && FBrowserFactory)
                FBrowser = FBrowserFactory(this);
            if (FBrowser) {
                QWidget* w = FBrowser->Widget();
                w->setGeometry(FLayout.Content);
                w->show();
                // Keeps the page beneath the text panel, which may overlap it.
                w->lower();
                FBrowser->Load(e.FileName());
            }
        } else if (FLayout.HasContent) {
            // A picture needs no browser; the next web page makes a new one.
            FreeBrowser();
            iExcercise->setPixmap(QPixmap::fromImage(picture));
            iExcercise->setGeometry(FLayout.Content);
            iExcercise->show();
            iExcercise->lower();
        } else {
            FreeBrowser();
            ClearPicture(); // no picture of an earlier exercise stays behind the panel
        }
        pExcercise->move(FLayout.PanelPos);
        // The panel was resized above, so the bar, the white area and the label must follow.
        PlacePanelControls();

        // A window that waits, hidden, for its page starts counting and
        // speaking when it shows.
        FTimerStopWatch->SetEnabled(e.Timer() && FShown);
        lTimer->setVisible(e.Timer());
    }

    // Without an exercise the window behaves as for an active pause: panel and tip button are
    // shown.
    const TExerciseType kind = FExercise ? FExercise->ExerciseType() : etActivePause;
    const bool vitalizer = kind == etVitalizer;
    pExcercise->setVisible(!vitalizer);
    FTimerHideCursor->SetEnabled(vitalizer);
    // Gives the cursor back when a vitalizer is followed by another kind, since the timer that
    // would do it has just been switched off.
    if (!vitalizer)
        ShowVitalizerControls(true);
    // Set directly, because ShowVitalizerControls touches this button only while a vitalizer is
    // the current exercise.
    btnCloseVitalizer->setVisible(vitalizer);
    btnTip->setVisible(kind != etFitnessTip);
    if (kind == etFitnessTip) {
        // The widths stay so for the rest of the window's life.
        FCloseWidth = pExcercise->width() / 2;
        // With a width of 319, closing gets 159 and next gets 319 - 159 - 3 = 157. In the bar of
        // 317 that leaves one black pixel between them, in place of the tip button.
        FNextWidth = pExcercise->width() - FCloseWidth - 3;
        PlacePanelControls();
    }

    if (FShown)
        RunSoundSteps();
}

// Hands over the settings before the exercise, so that they apply to the sound it starts. Without
// FSettings the defaults of TExerciseAudioSettings are used.
void TExercisesDlg::RunSoundSteps()
{
    TExerciseAudioSettings as;
    if (FSettings) {
        as.AllowBackgroundMusic = FSettings->AllowBackgroundMusic();
        as.AllowInstructionsSound = FSettings->AllowInstructionsSound();
        as.InstructionsSound = FSettings->InstructionsSound();
    }
    FAudio->SetSettings(as);
    FAudio->DisplayExercise(AudioKind(FExercise), FExercise ? FExercise->InstructionsSoundFileName() : QString());
    UpdateSoundPictures();
}

void TExercisesDlg::UpdateSoundPictures()
{
    const TSoundPictures& p = FAudio->Pictures();
    iInstructionSoundPlay->setVisible(p.iInstructionSoundPlay);
    iInstructionSoundStop->setVisible(p.iInstructionSoundStop);
    iSoundPlay->setVisible(p.iSoundPlay);
    iSoundMute->setVisible(p.iSoundMute);
}

// Returns true only when a new exercise has been displayed. A missing callback returns before the
// sound is stopped, so the current exercise goes on undisturbed.
bool TExercisesDlg::GoNext(TExerciseType Kind)
{
    if (!OnGetNextExercise)
        return false;
    FAudio->Stop();
    TExercise* next = nullptr;
    // The callback runs the creator's code, which may close or even destroy the window; the
    // guarded pointer is tested before any member is read again.
    QPointer<TExercisesDlg> self(this);
    OnGetNextExercise(this, Kind, next);
    if (!self || FClosing)
        return false;
    if (!next) {
        // None: the exercise on screen stays, without the sound that was
        // stopped for the next one; its pictures offer it again.
        const TSoundPictures& p = FAudio->Pictures();
        if (p.iInstructionSoundStop)
            FAudio->iInstructionSoundStopClick();
        if (p.iSoundMute)
            FAudio->BackgroundMusicStop();
        return false;
    }
    // Replaced only now, so that a failed request leaves the current exercise in place.
    FExercise = next;
    DisplayExercise();
    emit ExerciseDisplayed();
    return true;
}

// Asks for the kind on screen, so after a fitness tip this button brings another tip.
void TExercisesDlg::btnNextClick() { GoNext(FExercise ? FExercise->ExerciseType() : etActivePause); }

void TExercisesDlg::btnTipClick() { GoNext(etFitnessTip); }

void TExercisesDlg::btnCloseClick() { done(QDialog::Rejected); }

// Every way of closing ends here: button, Escape, the timer and QDialog's own reject().
void TExercisesDlg::done(int Result)
{
    if (FClosing)
        return;
    // Set first, so that a second call made during the steps below returns at once.
    FClosing = true;
    FTimerStopWatch->Stop();
    FTimerHideCursor->Stop();
    FTimerCloseExercise->Stop();
    FAudio->Stop();
    ShowVitalizerControls(true);
    if (FKeysWatched) {
        qApp->removeEventFilter(this);
        FKeysWatched = false;
    }
    FCovers.Close();
    QDialog::done(Result);
}

void TExercisesDlg::TimerStopWatchTimer()
{
    // Never set back, so the count runs on through all follow-up exercises of this window.
    ++FSeconds;
    lTimer->setText(StopWatchText(FSeconds));
}

// Enabled for vitalizers only. Every half second FCursorWatch compares the pointer's position and
// says whether to show, hide or leave things as they are.
void TExercisesDlg::TimerHideCursorTimer()
{
    switch (FCursorWatch.Check(CursorPos ? CursorPos() : QPoint())) {
    case ccShow:
        ShowVitalizerControls(true);
        break;
    case ccHide:
        ShowVitalizerControls(false);
        break;
    case ccNone:
        break;
    }
}

// Qt keeps override cursors on a stack for the whole application, and each one set needs exactly
// one restore. FCursorHidden ensures this, so repeated calls with the same value are harmless.
void TExercisesDlg::ShowVitalizerControls(bool Show)
{
    if (Show && FCursorHidden) {
        QGuiApplication::restoreOverrideCursor();
        FCursorHidden = false;
    } else if (!Show && !FCursorHidden) {
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        FCursorHidden = true;
    }
    if (FExercise && FExercise->ExerciseType() == etVitalizer)
        btnCloseVitalizer->setVisible(Show);
}

void TExercisesDlg::TimerCloseExerciseTimer()
{
    const bool startNext = FSettings && FSettings->CloseExerciseTimedStartNext();
    const int max = FSettings ? FSettings->CloseExerciseTimedMaxExercises() : 0;
    // The counter chooses between a follow-up and closing. GoNext also returns false when the
    // window was closed during the request, hence the look at FClosing before closing here.
    if (FCloseCounter.Elapsed(startNext, max) == caNext) {
        // Nothing more of this kind: the session ends here.
        if (!GoNext(FExercise ? FExercise->ExerciseType() : etActivePause) && !FClosing)
            btnCloseClick();
    } else {
        btnCloseClick();
    }
}

void TExercisesDlg::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    // Keeps 15 pixels to the lower right corner: a 75 x 25 button in a 1920 x 1080 window lies at
    // (1830, 1040).
    btnCloseVitalizer->move(width() - btnCloseVitalizer->width() - 15, height() - btnCloseVitalizer->height() - 15);
    if (FCover)
        FCover->setGeometry(rect());
}

void TExercisesDlg::mousePressEvent(QMouseEvent* Event)
{
    // On the window's own surface, not on a control.
    if (!childAt(Event->position().toPoint()))
        MsgBoxes().Beep();
    Event->accept();
}

// The widget check makes the cast valid, and the window() check leaves Escape in other windows of
// the program alone. Returning true consumes the key, so neither the focused control nor QDialog
// handles it a second time.
bool TExercisesDlg::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(Watched);
        if (w->window() == this && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            btnCloseClick();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
