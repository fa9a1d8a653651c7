#pragma once
// One exercise sheet of the main window ("Aktivpause", "Augenrelaxing",
// "Vitalizer"): the count label, the list with its check marks and popup
// menu, the sheet's text and its two start buttons. One class serves the
// three lists; the window host decides what a check mark or a start does.

#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TExercise;
class TExerciseList;
class TListViewEdit;
class TLxListView;
namespace Ui {
class ExerciseSheet;
}

class TExerciseSheet : public QWidget {
    Q_OBJECT
public:
    explicit TExerciseSheet(QWidget* Parent = nullptr);
    ~TExerciseSheet() override;

    // The kind's name gives the controls their names (lv<Name>,
    // l<Name>SelCount, btnStart<Name>, ...): the form is the same for all
    // three lists.
    void Setup(const QString& Name, const QString& ItemColumn, const QString& Text, bool HtmlText,
        const QString& StartCaption, const QString& RandomCaption);

    // Refills the list (sorted by caption, check marks from Active, no item
    // selected); with Icons the items carry the vitalizer pictures.
    void Fill(const TExerciseList& List, bool Icons);
    // The exercise of the selected item (nullptr: none).
    TExercise* SelectedExercise() const;
    // The start button for the selected entry follows the selection.
    void UpdateStartButton();
    // The check-mark steps up to the exercise: true when the item's check
    // box really toggled and its exercise took the new state.
    bool ApplyChange(QTreeWidgetItem* Item, TExerciseList& List);
    int CheckedCount() const;
    int Count() const;

    QLabel* lSelCount = nullptr;
    TLxListView* lv = nullptr;
    TListViewEdit* lve = nullptr;
    QMenu* pop = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStartRandom = nullptr;

signals:
    // Before and after an item of the list changes (column 0 only).
    void ItemChanging(QTreeWidgetItem* Item);
    void ItemChanged(QTreeWidgetItem* Item);
    void SelectionChanged();
    void DoubleClicked();
    // A character typed in the list (Enter is character 13).
    void KeyPressed(QChar Key);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::unique_ptr<Ui::ExerciseSheet> FUi;
};
