/*
 * Creates the line and the two buttons as children of the panel and places them with nested
 * layouts; no signal is connected here.
 */
#include "OkCancelPanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TOkCancelPanel::TOkCancelPanel(QWidget* Parent)
    : QWidget(Parent)
{
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("lineButtons"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    // Without outer margin and spacing the line spans the panel's full width, while the inner
    // layout keeps the buttons 8 pixels off the edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(line);
    layout->addLayout(buttons);
}
