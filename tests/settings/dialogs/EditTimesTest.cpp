/*
 * Drives the dialog for editing a list of times through typed keys and button clicks, then
 * compares the memo text, the dialog result and the stored list with fixed German expectations.
 * The fixture shows a fresh dialog for each of its tests and looks up the memo and both buttons by
 * object name. Memo text reaches the stored list through OK, which checks it line by line; a bad
 * line ends in a recorded message box and leaves the dialog open. The last test does without the
 * fixture, because it runs the dialog with exec() instead of show().
 */
#include "dialogs/EditTimes.h"

#include "Fakes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Pinned, so the expected captions and the HH:mm format do not depend on the locale of the machine
// running the tests.
const QLocale kGerman(QLocale::German, QLocale::Germany);

class EditTimesDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        Dlg.show();
        Memo = Dlg.findChild<QPlainTextEdit*>(QStringLiteral("mTimes"));
        Ok = Dlg.findChild<QPushButton*>(QStringLiteral("Button1"));
        Cancel = Dlg.findChild<QPushButton*>(QStringLiteral("Button2"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these
        // three pointers without checking them again.
        ASSERT_TRUE(Memo && Ok && Cancel);
    }

    // Sends the press and the release straight to the memo, synchronously and whichever widget has
    // the focus. Text is given apart from Key because control keys carry characters too, such as
    // "\x7f" for Delete.
    void Type(int Key, const QString& Text, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, Key, Mods, Text);
        QApplication::sendEvent(Memo, &press);
        QKeyEvent release(QEvent::KeyRelease, Key, Mods, Text);
        QApplication::sendEvent(Memo, &release);
    }

    // Joins the stored list into one string such as "09:15,14:00", so a single comparison covers
    // both content and order.
    QString Stored() const { return Dlg.Times().ToString(MvdTimeFormat, MvdTimeSep); }

    // Declared before Dlg, so it is constructed first and destroyed last. It is not handed to the
    // dialog, yet it records the dialog's beeps and message boxes.
    TFakeMessageBoxes Boxes;
    TEditTimesDlg Dlg { nullptr, kGerman };
    QPlainTextEdit* Memo = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

} // namespace

TEST_F(EditTimesDlgTest, ShowsCaptionHelpAndTheTimesInTheLocaleFormat)
{
    EXPECT_EQ(Dlg.windowTitle(), QStringLiteral("Zeiten festlegen"));
    auto* help = Dlg.findChild<QLabel*>(QStringLiteral("lHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("Übungen zu diesen Zeiten anzeigen. Je Zeile eine Zeit im Format HH:mm"));
    EXPECT_EQ(Ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(Ok->isDefault());
    EXPECT_EQ(Cancel->text(), QStringLiteral("Abbrechen"));

    TMvdTimeList times;
    times.FromString(QStringLiteral("09:05,14:00"), MvdTimeFormat, QLatin1Char(','));
    // SetUp has already shown the dialog. Setting the times while it is hidden and showing it
    // again mirrors normal use, where the list is set before the dialog opens.
    Dlg.hide();
    Dlg.SetTimes(times);
    Dlg.show();
    EXPECT_EQ(Memo->toPlainText(), QStringLiteral("09:05\n14:00"));
}

TEST_F(EditTimesDlgTest, RefusesLettersWithABeepAndTakesDigitsAndTheSeparator)
{
    Memo->clear();
    Type(Qt::Key_9, QStringLiteral("9"));
    Type(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(Boxes.Beeps, 1);
    Type(Qt::Key_Colon, QStringLiteral(":"));
    Type(Qt::Key_1, QStringLiteral("1"));
    Type(Qt::Key_Space, QStringLiteral(" "));
    Type(Qt::Key_Period, QStringLiteral("."));
    Type(Qt::Key_5, QStringLiteral("5"));
    // From here the text goes "9:15\n2", then "9:15\n" after Backspace; Left moves to the end of
    // the first line, and Delete joins the two lines.
    Type(Qt::Key_Return, QStringLiteral("\r"));
    Type(Qt::Key_2, QStringLiteral("2"));
    Type(Qt::Key_Backspace, QStringLiteral("\b"));
    Type(Qt::Key_Left, QString());
    Type(Qt::Key_Delete, QStringLiteral("\x7f")); // removes the line break, no beep
    EXPECT_EQ(Memo->toPlainText(), QStringLiteral("9:15"));
    // The three beeps come from the letter, the space and the period; the editing keys add none.
    EXPECT_EQ(Boxes.Beeps, 3);
}

TEST_F(EditTimesDlgTest, AnInvalidLineIsReportedWithItsNumberAndKeepsTheDialogOpen)
{
    // setPlainText bypasses the key filter, as pasted text would, so the check made by OK is what
    // has to catch "abc". Lines are counted from 1.
    Memo->setPlainText(QStringLiteral("14:00\nabc\n9:15"));
    Ok->click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Die Angabe \"abc\" in Zeile 2 ist keine gültige Uhrzeit."));
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(Boxes.Shown[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(Dlg.isVisible());
    EXPECT_NE(Dlg.result(), QDialog::Accepted);
    // The offending line is left selected, so the user can type over it at once.
    EXPECT_EQ(Memo->textCursor().selectedText(), QStringLiteral("abc"));

    // An empty line in the middle is no time either.
    Memo->setPlainText(QStringLiteral("14:00\n\n9:15"));
    Ok->click();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[1].Text, QStringLiteral("Die Angabe \"\" in Zeile 2 ist keine gültige Uhrzeit."));
    EXPECT_TRUE(Dlg.isVisible());

    // A pasted line that looks like a placeholder is quoted as it is.
    Memo->setPlainText(QStringLiteral("14:00\n%1 Uhr %2"));
    Ok->click();
    ASSERT_EQ(Boxes.Shown.size(), 3u);
    // Chained arg() calls would spoil this text: once the line is inserted, a following arg(2)
    // would replace the %1 inside the quotes and give "2 Uhr %2".
    EXPECT_EQ(Boxes.Shown[2].Text, QStringLiteral("Die Angabe \"%1 Uhr %2\" in Zeile 2 ist keine gültige Uhrzeit."));
}

TEST_F(EditTimesDlgTest, OkStoresTheTimesSorted)
{
    // The third case shows that a bare hour is taken as a full hour and that seconds are accepted
    // but do not appear in the stored text. The last one shows that an empty memo is valid and
    // replaces the list left by the case before.
    const struct {
        const char* Memo;
        const char* Stored;
    } cases[] = {
        { "14:00\n9:15", "09:15,14:00" },
        { "14:00\n9:15\n", "09:15,14:00" }, // a final line break adds no line
        { "7\n6:30:45", "06:30,07:00" },
        { "", "" },
    };
    for (const auto& c : cases) {
        // The same dialog serves all cases, and OK hid it in the previous round.
        Dlg.show();
        Memo->setPlainText(QString::fromUtf8(c.Memo));
        Ok->click();
        EXPECT_TRUE(Boxes.Shown.empty()) << c.Memo;
        EXPECT_FALSE(Dlg.isVisible()) << c.Memo;
        EXPECT_EQ(Dlg.result(), QDialog::Accepted) << c.Memo;
        EXPECT_EQ(Stored(), QString::fromUtf8(c.Stored)) << c.Memo;
        // Times coming from the memo must start out as not yet executed.
        for (const auto& item : Dlg.Times())
            EXPECT_FALSE(item->Executed());
    }
}

TEST_F(EditTimesDlgTest, CancelAndEscapeCloseWithoutChanges)
{
    TMvdTimeList times;
    times.Add(DT::EncodeTime(10, 0));
    Dlg.hide();
    Dlg.SetTimes(times);

    Dlg.show();
    // A valid time that differs from the stored one: had Cancel taken over the memo, Stored()
    // would give "11:00".
    Memo->setPlainText(QStringLiteral("11:00"));
    Cancel->click();
    EXPECT_FALSE(Dlg.isVisible());
    EXPECT_EQ(Dlg.result(), QDialog::Rejected);
    EXPECT_EQ(Stored(), QStringLiteral("10:00"));

    Dlg.show();
    Memo->setPlainText(QStringLiteral("11:00"));
    // Escape goes to the memo, not to the dialog, so this also covers that the memo neither
    // swallows the key nor beeps at it.
    Type(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(Dlg.isVisible());
    EXPECT_EQ(Dlg.result(), QDialog::Rejected);
    EXPECT_EQ(Stored(), QStringLiteral("10:00"));
    EXPECT_EQ(Boxes.Beeps, 0);
}

TEST_F(EditTimesDlgTest, TabLeavesTheMemoForOkAndCancelAndReturnOnOkCloses)
{
    // QApplication::focusWidget() is null until the window is active, so the focus checks below
    // have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg));
    ASSERT_EQ(QApplication::focusWidget(), Memo);
    QTest::keyClick(Memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Ok);
    EXPECT_EQ(Memo->toPlainText(), QString()) << "no tab character typed";
    QTest::keyClick(Ok, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Cancel);
    QTest::keyClick(Cancel, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Memo);
    // OK is the dialog's default button, and Return on it closes the dialog.
    EXPECT_TRUE(Ok->isDefault());
    // Moves from the memo back to OK. The memo is still empty, which OK accepts as an empty list.
    QTest::keyClick(Memo, Qt::Key_Tab);
    QTest::keyClick(Ok, Qt::Key_Return);
    EXPECT_FALSE(Dlg.isVisible());
    EXPECT_EQ(Dlg.result(), QDialog::Accepted);
}

TEST(EditTimesDlg, RunsModallyAndReturnsTheResult)
{
    TFakeMessageBoxes boxes;
    TEditTimesDlg dlg(nullptr, kGerman);
    TMvdTimeList times;
    times.Add(DT::EncodeTime(14, 0));
    dlg.SetTimes(times);
    // Queued before exec() blocks and run by its event loop. If OK refused the input, exec() would
    // not return.
    QTimer::singleShot(0, &dlg, [&dlg] {
        auto* memo = dlg.findChild<QPlainTextEdit*>(QStringLiteral("mTimes"));
        // Starts a new line below the "14:00" already shown, so OK has two lines to sort.
        memo->appendPlainText(QStringLiteral("9:15"));
        dlg.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.Times().ToString(MvdTimeFormat, MvdTimeSep), QStringLiteral("09:15,14:00"));
    EXPECT_TRUE(boxes.Shown.empty());
}
