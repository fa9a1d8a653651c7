/*
 * Builds a modal message box from the crash data and turns the button that closed it into a
 * TCrashAction. CanContinue decides both the closing sentence and whether the continue button
 * exists. Without that button, restarting becomes the default and Escape means closing.
 */
#include "CrashDialog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

TCrashAction TQtCrashDialog::Execute(
    const QString& Message, const QString& Report, const QString& ReportFolder, bool CanContinue)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("CrashDlg"));
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(AppAndVerForMadExcept.isEmpty() ? QApplication::applicationName() : AppAndVerForMadExcept);
    const QString product = QApplication::applicationName();
    // The three values go into one arg() call, so a "%1" or "%2" inside Message stays as it is and
    // isn't taken for a placeholder.
    QString text = QStringLiteral("In %1 ist ein unerwarteter Fehler aufgetreten:\n\n%2\n\n"
                                  "Ein Fehlerbericht ohne persönliche Daten wird im Ordner \"%3\" gespeichert.\n\n")
                       .arg(product, Message, QDir::toNativeSeparators(ReportFolder));
    text += CanContinue ? QStringLiteral("Sie können das Programm fortsetzen, neu starten oder beenden.")
                        : QStringLiteral("Das Programm kann nicht fortgesetzt werden. Sie können es neu starten "
                                         "oder beenden.");
    box.setText(text);
    box.setDetailedText(Report);
    QPushButton* btnContinue = nullptr;
    if (CanContinue)
        btnContinue = box.addButton(QStringLiteral("&Fortsetzen"), QMessageBox::AcceptRole);
    QPushButton* btnRestart = box.addButton(QStringLiteral("&Neu starten"), QMessageBox::ResetRole);
    QPushButton* btnClose = box.addButton(QStringLiteral("&Beenden"), QMessageBox::DestructiveRole);
    box.setDefaultButton(btnContinue ? btnContinue : btnRestart);
    box.setEscapeButton(btnContinue ? btnContinue : btnClose);
    box.exec();
    if (box.clickedButton() == btnRestart)
        return TCrashAction::caRestart;
    // The null check comes first: without the continue button btnContinue is nullptr and must not
    // match a missing clicked button. Whatever is left counts as closing.
    if (btnContinue && box.clickedButton() == btnContinue)
        return TCrashAction::caContinue;
    return TCrashAction::caClose;
}
