#pragma once
// "Info über...": product, version, rights, the maker's contact data and
// imprint, and the way to remote support.

#include "Info.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TLXLabel;

class TInfoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int SPACE_COL = 24;
    static constexpr int SPACE_RIGHT = 32;
    static constexpr int PanelWidth = 237;
    static constexpr int LogoAreaHeight = 95;
    static constexpr int MaxProductNameWidth = 251;

    explicit TInfoForm(const TLxMakerInfo& Info, QWidget* Parent = nullptr);

    // Places the controls (done when shown; tests call it directly).
    void LayoutForm();
    // The top text breaks into lines at this width.
    int MaxTopTextWidth() const;

private:
    TLxMakerInfo FInfo;
    QWidget* pnlLeft;
    QLabel* iLogo;
    QWidget* pnlContent;
    QLabel* lProduktName;
    QLabel* lVersion;
    QLabel* lTextTop;
    QFrame* bvLine;
    QWidget* pnlBlock;
    QLabel* lFirma;
    QLabel* lAnschrift;
    QLabel* lTelFax;
    TLXLabel* lHomepage;
    TLXLabel* lEMail;
    QLabel* lTextBottom;
    QPushButton* btnFernwartung;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* Event) override;
};

// Opens the about box modally: fetches the contact data (once per run) and
// shows the box. Info: the maker's values; the global ones by default.
void ShowInfoForm(QWidget* Parent, TLxMakerInfo* Info = nullptr);
// The program's maker values (contact data filled in once fetched).
TLxMakerInfo& LxMakerInfo();
