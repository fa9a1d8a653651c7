#pragma once
// The main window's right panel: the mascot (one of three figures, a click
// shows the next) and the countdown box with the pause button.

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
namespace Ui {
class RightPanel;
}

class TRightPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRightPanel(QWidget* Parent = nullptr);
    ~TRightPanel() override;

    // Shows exactly one figure: 0 Mr Sunny, 1 Ida, 2 Bodo.
    void ShowMascot(int Which);
    // The figure shown now (same numbers).
    int Mascot() const;

    QLabel* iIda = nullptr;
    QLabel* iBodo = nullptr;
    QLabel* iMrSunny = nullptr;
    QLabel* lCountDownTitle = nullptr;
    QLabel* lCountDown = nullptr;
    QPushButton* btnTogglePause = nullptr;
    QFrame* shpNotRunning = nullptr;

signals:
    // The left button was released over a figure (same numbers).
    void MascotClicked(int Which);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::unique_ptr<Ui::RightPanel> FUi;
};
