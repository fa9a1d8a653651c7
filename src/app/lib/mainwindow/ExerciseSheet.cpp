/*
 * Shows a list of exercises with check marks and start buttons and passes on what the user does
 * there as signals. The constructor wires the list, Setup gives names and texts, and Fill makes an
 * item for each exercise. The item keeps a plain pointer to its exercise, through which
 * SelectedExercise and ApplyChange find the way back. The exercises must therefore stay alive as
 * long as their items are used.
 */
#include "ExerciseSheet.h"
#include "ui_ExerciseSheet.h"

#include "ExerciseObj.h"
#include "CatalogueLoader.h"
#include "LxPictureFile.h"
#include "MainRules.h"
#include "controls/LXUtilForms.h"
#include "controls/LxListView.h"

#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>

TExerciseSheet::TExerciseSheet(QWidget* Parent)
    : QWidget(Parent)
    , FUi(std::make_unique<Ui::ExerciseSheet>())
{
    FUi->setupUi(this);
    lSelCount = FUi->lSelCount;
    lv = FUi->lv;
    btnStart = FUi->btnStart;
    btnStartRandom = FUi->btnStartRandom;
    // The first column fills what the second leaves free: per-section
    // resize modes are not a property a form can hold.
    lv->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lv->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    lv->header()->resizeSection(1, 90);
    lve = new TListViewEdit(this);
    lve->SetListView(lv);
    pop = new QMenu(lv);

    connect(lv, &TLxListView::ItemChanging, this, &TExerciseSheet::ItemChanging);
    // Qt reports new texts, icons and check states alike through this signal; changes in the
    // category column are dropped here.
    connect(lv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (Column == 0)
            emit ItemChanged(Item);
    });
    connect(lv, &QTreeWidget::itemSelectionChanged, this, &TExerciseSheet::SelectionChanged);
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { emit DoubleClicked(); });
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& Pos) { pop->popup(lv->viewport()->mapToGlobal(Pos)); });
    // Key presses go to the list and not to this widget, so eventFilter has to watch them there.
    lv->installEventFilter(this);
}

// Defined here because the unique_ptr can delete the form class only where its full definition is
// known.
TExerciseSheet::~TExerciseSheet() = default;

void TExerciseSheet::Setup(const QString& Name, const QString& ItemColumn, const QString& Text, bool HtmlText,
    const QString& StartCaption, const QString& RandomCaption)
{
    // The names the three sheets' controls carry; the form holds one set.
    setObjectName(QStringLiteral("ts") + Name);
    // With the name "Vitalizer" this gives lVitalizerSelCount, and the random button below becomes
    // btnStartVitalizerRandom.
    lSelCount->setObjectName(QStringLiteral("l%1SelCount").arg(Name));
    lv->setObjectName(QStringLiteral("lv") + Name);
    lve->setObjectName(QStringLiteral("lve") + Name);
    pop->setObjectName(QStringLiteral("pop") + Name);
    btnStart->setObjectName(QStringLiteral("btnStart") + Name);
    btnStartRandom->setObjectName(QStringLiteral("btnStart%1Random").arg(Name));
    lv->headerItem()->setText(0, ItemColumn);
    FUi->lText->setTextFormat(HtmlText ? Qt::RichText : Qt::PlainText);
    FUi->lText->setText(Text);
    btnStart->setText(StartCaption);
    btnStartRandom->setText(RandomCaption);
}

void TExerciseSheet::Fill(const TExerciseList& List, bool Icons)
{
    lv->clear();
    QImage defIcon;
    if (Icons) {
        // Read once for the whole list; DefaultVitalizerIcon steps in when the resource gives no
        // picture.
        defIcon = ReadPictureFile(QStringLiteral(":/mvd/vitalizer_default.png"));
        if (defIcon.isNull())
            defIcon = DefaultVitalizerIcon();
    }
    QList<QTreeWidgetItem*> items;
    for (const auto& exercise : List) {
        auto* item = new TLxListViewItem;
        item->Data = exercise.get();
        // The item belongs to no list yet, so setting its mark, texts and icon sends no
        // itemChanged. Added first, it would report each of them through ItemChanged like a change
        // by the user.
        item->SetChecked(exercise->Active());
        item->setText(0, exercise->Caption());
        item->setText(1, exercise->Category());
        if (Icons)
            item->setIcon(0, QIcon(QPixmap::fromImage(MaskVitalizerIcon(ComposeVitalizerIcon(*exercise, defIcon)))));
        items << item;
    }
    lv->addTopLevelItems(items);
    // From here on the rows need not follow the order of List, so an exercise must be found
    // through Data, never by row number.
    lv->sortItems(0, Qt::AscendingOrder);
}

TExercise* TExerciseSheet::SelectedExercise() const
{
    const TLxListViewItem* item = lv->Selected();
    return item ? static_cast<TExercise*>(item->Data) : nullptr;
}

void TExerciseSheet::UpdateStartButton() { btnStart->setEnabled(lv->Selected() != nullptr); }

bool TExerciseSheet::ApplyChange(QTreeWidgetItem* Item, TExerciseList& List)
{
    if (!lve->CheckedChanged(Item))
        return false;
    // The cast relies on Fill, which puts only TLxListViewItem objects into the list.
    auto* exercise = static_cast<TExercise*>(static_cast<TLxListViewItem*>(Item)->Data);
    if (!exercise)
        return false;
    return ApplyCheckMark(List, *exercise, Item->checkState(0) == Qt::Checked);
}

int TExerciseSheet::CheckedCount() const { return LV_CheckCount(lv); }

int TExerciseSheet::Count() const { return lv->topLevelItemCount(); }

bool TExerciseSheet::eventFilter(QObject* Watched, QEvent* Event)
{
    // Enter in the list starts its selected item.
    if (Watched == lv && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit KeyPressed(QChar(13));
            // Consumes the key, so that the list does not act on Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
