// "Einstellungen": the own folders with their switches, the administrator's
// locks, the folder picker and what OK and Cancel leave behind.
#include "dialogs/Settings.h"

#include "Fakes.h"
#include "LXUtil.h"
#include "TestUtil.h"
#include "controls/LXUtilForms.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A click on the box of a check box (its caption may end before the
// widget's middle).
void ClickBox(QCheckBox* Box)
{
    // With an indicator 16 pixels wide and a box 20 high, the click lands at (9, 10), inside the
    // indicator.
    QTest::mouseClick(Box, Qt::LeftButton, {},
        QPoint(Box->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 1, Box->height() / 2));
}

using TRowSwitch = void (TSettings::*)(bool);

class SettingsDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Common starting point: both kinds of folders are allowed, the active pause row is
        // switched on, the eye row is off but has a path, and the music row is on so that its
        // values can be followed through the dialog.
        FSettings.SetAllowOwnExercises(true);
        FSettings.SetAllowBackgroundMusic(true);
        FSettings.SetActivePausePathImgEnabled(true);
        FSettings.SetActivePausePathImg(QStringLiteral("/home/ida/Aktiv"));
        FSettings.SetEyeRelaxingPathImgEnabled(false);
        FSettings.SetEyeRelaxingPathImg(QStringLiteral("/home/ida/Augen"));
        FSettings.SetVitalizerPathMusicEnabled(true);
        FSettings.SetVitalizerPathMusic(QStringLiteral("/home/ida/Musik"));
    }
    // The picker is global and may hold references to a test's local variables, so it is dropped
    // after each test, even one that ended early.
    void TearDown() override { SetDirectoryPicker({}); }

    template <class T> T* Find(TSettingsDlg& Dlg, const char* Name)
    {
        T* w = Dlg.findChild<T*>(QLatin1String(Name));
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void; a missing
        // widget is reported by name and null is returned.
        EXPECT_NE(w, nullptr) << Name;
        return w;
    }
    // Shows the dialog modally; Act runs while it is open.
    int Exec(TSettingsDlg& Dlg, const std::function<void()>& Act)
    {
        // The timer fires inside exec(). Capturing by reference is fine here, since this function
        // does not return before exec() does and Act stays alive that long.
        QTimer::singleShot(0, &Dlg, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dlg));
            Act();
            // A failed ASSERT in Act leaves just that lambda, perhaps before it closed the dialog.
            // Rejecting here turns a hanging test run into a reported failure.
            if (Dlg.isVisible()) {
                ADD_FAILURE() << "still open";
                Dlg.reject();
            }
        });
        return Dlg.exec();
    }

    TSettings FSettings;
};

TEST_F(SettingsDlgTest, RowsFollowTheirSwitchesAndOkStoresWhatWasTyped)
{
    TSettingsDlg dlg;
    dlg.SetSettings(FSettings);
    const int result = Exec(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Einstellungen"));
        // Hidden although background music is allowed in FSettings, so its rows can be checked for
        // passing through unchanged.
        EXPECT_FALSE(dlg.gbOwnMusic->isVisible());
        auto* eye = Find<QCheckBox>(dlg, "cbEyeRelaxingPathImg");
        auto* eyeEdit = Find<QLineEdit>(dlg, "eEyeRelaxingPathImg");
        auto* eyeButton = Find<QPushButton>(dlg, "btnEyeRelaxingPathImg");
        EXPECT_EQ(eyeEdit->text(), QStringLiteral("/home/ida/Augen"));
        EXPECT_FALSE(eyeEdit->isEnabled()) << "an unchecked row";
        EXPECT_FALSE(eyeButton->isEnabled());
        EXPECT_EQ(eyeEdit->palette().color(QPalette::Base), EnabledColor(false));
        EXPECT_TRUE(Find<QLineEdit>(dlg, "eActivePausePathImg")->isEnabled());

        // Switches the row from off to on; its edit and button must follow at once, without OK.
        ClickBox(eye);
        EXPECT_TRUE(eyeEdit->isEnabled());
        EXPECT_TRUE(eyeButton->isEnabled());
        EXPECT_EQ(eyeEdit->palette().color(QPalette::Base), EnabledColor(true));
        // The path from SetUp has to go first, or the typed text would be added to it.
        eyeEdit->clear();
        QTest::keyClicks(eyeEdit, QStringLiteral("/gibt/es/nicht"));
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    const TSettings& s = dlg.Settings();
    EXPECT_TRUE(s.EyeRelaxingPathImgEnabled());
    EXPECT_EQ(s.EyeRelaxingPathImg(), QStringLiteral("/gibt/es/nicht")) << "stored as typed";
    EXPECT_TRUE(s.ActivePausePathImgEnabled());
    EXPECT_EQ(s.ActivePausePathImg(), QStringLiteral("/home/ida/Aktiv"));
    // These values were set in SetUp and cannot be edited here, so OK must hand them back instead
    // of resetting them.
    EXPECT_TRUE(s.VitalizerPathMusicEnabled()) << "the hidden music rows pass through";
    EXPECT_EQ(s.VitalizerPathMusic(), QStringLiteral("/home/ida/Musik"));
}

TEST_F(SettingsDlgTest, LockedExerciseFoldersAreShownDisabledAndOkLeavesThem)
{
    // The lock is set before SetSettings, while the active pause row stays switched on with its
    // path. That shows the lock winning over the row's own switch.
    FSettings.SetAllowOwnExercises(false);
    TSettingsDlg dlg;
    dlg.SetSettings(FSettings);
    const int result = Exec(dlg, [&] {
        EXPECT_FALSE(dlg.gbOwnFiles->isEnabled());
        EXPECT_EQ(dlg.lOwnFiles->text(), QStringLiteral("Gesperrt vom Administrator"));
        // Looked up as QWidget, since the names belong to check boxes, edits and buttons alike.
        // isEnabled() is also false for a child of a disabled group box.
        for (const char* name : { "cbActivePausePathImg", "eActivePausePathImg", "btnActivePausePathImg",
                 "cbVitalizerPathImg", "eVitalizerPathImg", "btnVitalizerPathImg" })
            EXPECT_FALSE(Find<QWidget>(dlg, name)->isEnabled()) << name;
        EXPECT_EQ(dlg.ActivePausePathImg.Edit->palette().color(QPalette::Base), EnabledColor(false));
        EXPECT_TRUE(dlg.gbOwnMusic->isEnabled()) << "music is still allowed";
        // With the exercise rows disabled, the dialog may have no focus widget, so the key then
        // goes to the dialog itself. Return must still reach OK.
        QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, Qt::Key_Return);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    // The lock disables the row without switching it off: OK must not store the disabled look as
    // false or lose the path.
    EXPECT_TRUE(dlg.Settings().ActivePausePathImgEnabled());
    EXPECT_EQ(dlg.Settings().ActivePausePathImg(), QStringLiteral("/home/ida/Aktiv"));
}

TEST_F(SettingsDlgTest, FolderPickerTakesAChosenFolderAndCancellingKeepsTheText)
{
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    QStringList titles;
    QString answer;
    // Stands in for the folder dialog, which would block the test. It captures answer by
    // reference, so changing that variable later changes what the next click gets.
    SetDirectoryPicker([&](QWidget*, const QString& Caption, const QString&) {
        titles << Caption;
        return answer;
    });
    TSettingsDlg dlg;
    dlg.SetSettings(FSettings);
    const int result = Exec(dlg, [&] {
        auto* button = Find<QPushButton>(dlg, "btnActivePausePathImg");
        // The answer is still empty here, which counts as cancelling, so the edit must keep its
        // path.
        QTest::mouseClick(button, Qt::LeftButton); // cancelled
        EXPECT_EQ(dlg.ActivePausePathImg.Edit->text(), QStringLiteral("/home/ida/Aktiv"));
        answer = chosen.path();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dlg.ActivePausePathImg.Edit->text(), chosen.path());
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Two entries mean that the picker was asked once per click, with the caption of this row, the
    // cancelled click included.
    EXPECT_EQ(titles, (QStringList { QStringLiteral("Aktivpausen"), QStringLiteral("Aktivpausen") }));
}

TEST_F(SettingsDlgTest, F1OpensTheHelpPageForOwnExercises)
{
    // Neither recorder is passed to the dialog; they receive its calls simply by being alive, so
    // both are created before it.
    TRecordingShell shell;
    TFakeMessageBoxes boxes;
    QTemporaryDir app;
    // Points the help lookup at an empty temporary folder, so the page is missing until the test
    // writes it.
    SetAppDir(app.path());
    const QString page = QDir(app.path()).filePath(QStringLiteral("Hilfe/eigene.html"));

    TSettingsDlg dlg;
    dlg.SetSettings(FSettings);
    Exec(dlg, [&] {
        // Missing: said so, nothing opened, the dialog stays.
        QTest::keyClick(dlg.ActivePausePathImg.Edit, Qt::Key_F1);
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Text, QStringLiteral("Die Hilfedatei \"%1\" existiert nicht.").arg(page));
        EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_TRUE(shell.Opened.isEmpty());
        EXPECT_TRUE(dlg.isVisible());

        // There: opened, from any control of the dialog.
        ASSERT_TRUE(TestUtil::WriteAll(page, "<html></html>"));
        QTest::keyClick(dlg.ActivePausePathImg.Edit, Qt::Key_F1);
        dlg.Button1->setFocus();
        QTest::keyClick(dlg.Button1, Qt::Key_F1);
        // One entry per F1 press, from the edit and from the button; the earlier press without the
        // page left none.
        EXPECT_EQ(
            shell.Opened, (QStringList { QUrl::fromLocalFile(page).toString(), QUrl::fromLocalFile(page).toString() }));

        // Nothing could open it: said so too.
        shell.OpenAnswer = false;
        // The page still exists, so this second message comes from the failed opening, not from
        // the check for the file.
        QTest::keyClick(dlg.ActivePausePathImg.Check, Qt::Key_F1);
        ASSERT_EQ(boxes.Shown.size(), 2u);
        EXPECT_TRUE(boxes.Shown[1].Text.contains(QStringLiteral("konnte nicht geöffnet werden")));
        EXPECT_TRUE(dlg.isVisible());
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    // The directory outlives the test while the temporary folder does not, so it is reset. A
    // failed ASSERT in the lambda above does not skip this line.
    SetAppDir(QString());
}

} // namespace

TEST_F(SettingsDlgTest, TabWalksTheFoldersInOrderThenOkAndCancel)
{
    // Tab skips disabled widgets, so the three rows are switched on to bring their edits and
    // buttons into the walk.
    for (TRowSwitch s : { &TSettings::SetActivePausePathImgEnabled, &TSettings::SetEyeRelaxingPathImgEnabled,
             &TSettings::SetVitalizerPathImgEnabled })
        (FSettings.*s)(true);
    TSettingsDlg dlg;
    dlg.SetSettings(FSettings);
    QStringList walked;
    Exec(dlg, [&] {
        // Without an active window there is no focus widget, and the loop below would end at once
        // with nothing recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Twelve steps are three rows of three controls, the two buttons, and one more to see the
        // focus wrap round. The name is noted before Tab is pressed, so the first entry is the
        // initial focus.
        for (int i = 0; i < 12 && QApplication::focusWidget(); ++i) {
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    // The hidden music rows take no focus; after Cancel it starts over.
    EXPECT_EQ(walked.join(QLatin1Char(' ')),
        QStringLiteral("cbActivePausePathImg eActivePausePathImg btnActivePausePathImg cbEyeRelaxingPathImg "
                       "eEyeRelaxingPathImg btnEyeRelaxingPathImg cbVitalizerPathImg eVitalizerPathImg "
                       "btnVitalizerPathImg Button1 Button2 cbActivePausePathImg"));
}
