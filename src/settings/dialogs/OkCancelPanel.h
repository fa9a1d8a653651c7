#pragma once
// The foot of a small dialog: a separator line over the buttons "OK" (the
// default) and "Abbrechen", both at the right. Forms place it as a promoted
// widget; the dialog connects the buttons to what they do.

#include <QWidget>

class QPushButton;

class TOkCancelPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOkCancelPanel(QWidget* Parent = nullptr);

    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Abbrechen
};
