#pragma once
// The application object of Movendo: hands exceptions that escape an event
// handler to the crash reporter instead of letting them end the program.

#include <QApplication>

class TMvdApplication : public QApplication {
    Q_OBJECT
public:
    TMvdApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;

    // Loads Qt's own German texts (standard buttons, file dialogs); false
    // when the translation is not installed.
    static bool InstallGermanQtTranslation();

    // Reports the exception in flight and carries out the user's choice:
    // continue (false is returned to Qt), restart or close (the event loops
    // end; the program then shuts down normally).
    static void HandleEventException();
};
