#include "ProxyDlg.h"

#include "controls/LXUtilForms.h"
#include "LxSideDialog.h"
#include "MessageBoxes.h"
#include "Proxy.h"
#include "ui_ProxyDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
// Stands in for a stored password in the field; typed passwords never hold it.
const QChar PasswordStandInChar(0x2007);
// A fixed length of eight, so the field does not reveal how long the stored password is.
QString PasswordStandIn() { return QString(8, PasswordStandInChar); }
} // namespace

TProxyDlg::TProxyDlg(const QString& VendorID, const QString& ProductID, QWidget* Parent)
    : QDialog(Parent)
    , FVendorID(VendorID)
    , FProductID(ProductID)
{
    LxSetupDialogFrame(this, QStringLiteral("ProxyDlg"), QStringLiteral("Proxy-Einstellungen"), false);

    // The ui object lives just for this constructor. Its widgets belong to the dialog, so the
    // pointers are copied into members.
    Ui::TProxyDlg ui;
    ui.setupUi(this);
    rbNone = ui.rbNone;
    rbAuto = ui.rbAuto;
    rbManual = ui.rbManual;
    lServer = ui.lServer;
    eServer = ui.eServer;
    lPort = ui.lPort;
    ePort = ui.ePort;
    lUsername = ui.lUsername;
    eUsername = ui.eUsername;
    lPassword = ui.lPassword;
    ePassword = ui.ePassword;
    lPasswordPlace = ui.lPasswordPlace;
    cbBasicAuthentication = ui.cbBasicAuthentication;
    // Limits typing to at most five digits. That still lets 99999 through, so accept() checks the
    // upper bound.
    ePort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), ePort));

    // The buttons carry the program's own texts; the box's standard buttons
    // would take theirs from Qt's translations.
    QPushButton* ok = ui.buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = ui.buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ui.buttons, &QDialogButtonBox::accepted, this, &TProxyDlg::accept);
    connect(ui.buttons, &QDialogButtonBox::rejected, this, &TProxyDlg::reject);

    for (QRadioButton* rb : { rbNone, rbAuto, rbManual })
        connect(rb, &QRadioButton::toggled, this, &TProxyDlg::UpdateEnabled);

    const TProxySettings& s = GetProxySettings(FVendorID, FProductID);
    eServer->setText(s.Server);
    // Port 0 means no port and shows as an empty field; accept() turns an empty field back into 0.
    ePort->setText(s.Port ? QString::number(s.Port) : QString());
    eUsername->setText(s.Username);
    // A stored password is never shown: the field holds a stand-in, which
    // the user keeps, replaces or clears (clearing removes the password).
    ePassword->setText(s.Password);
    if (s.Password.isEmpty() && s.HasStoredPassword()) {
        ePassword->setText(PasswordStandIn());
        FStoredShown = true;
    }
    lPasswordPlace->setText(s.HasStoredPassword() ? PasswordPlaceText(s.PasswordInSecretStore) : QString());
    lPasswordPlace->setVisible(s.HasStoredPassword());
    connect(ePassword, &QLineEdit::textEdited, this, &TProxyDlg::PasswordEdited);
    cbBasicAuthentication->setChecked(s.BasicAuthentication);
    (s.ProxyType == ptNone ? rbNone : s.ProxyType == ptManual ? rbManual : rbAuto)->setChecked(true);
    // Needed in addition to the signal: if the chosen radio button was already checked,
    // setChecked() emits no toggled.
    UpdateEnabled();
    FixSysGuiFont(this);
    // A fixed dialog border, as large as the controls need in this run's font
    // and scale.
    setFixedSize(sizeHint());
}

QString TProxyDlg::PasswordPlaceText(bool InSecretStore)
{
    return InSecretStore
        ? QStringLiteral("Das Passwort liegt im Schlüsselbund Ihrer Arbeitsumgebung.")
        : QStringLiteral("Kein Schlüsselbund erreichbar: Das Passwort liegt verschlüsselt in einer nur für Sie "
                         "lesbaren Datei.");
}

void TProxyDlg::PasswordEdited(const QString& Text)
{
    if (!FStoredShown)
        return;
    FStoredShown = false;
    // What the user typed stays; a deletion in the stand-in empties the field.
    QString typed = Text;
    typed.remove(PasswordStandInChar);
    ePassword->setText(typed);
}

// Server, port, user and password count for a manual proxy alone, so other choices lock them;
// their contents stay.
void TProxyDlg::UpdateEnabled()
{
    const bool manual = rbManual->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { lServer, eServer, lPort, ePort, lUsername, eUsername, lPassword,
             ePassword, cbBasicAuthentication })
        w->setEnabled(manual);
    for (QWidget* w : std::initializer_list<QWidget*> { eServer, ePort, eUsername, ePassword })
        EnabledColor(w, manual);
}

void TProxyDlg::accept()
{
    TProxySettings& s = GetProxySettings(FVendorID, FProductID);
    s.ProxyType = rbNone->isChecked() ? ptNone : rbManual->isChecked() ? ptManual : ptAuto;
    s.Server = eServer->text().trimmed();
    bool ok = false;
    const int port = ePort->text().toInt(&ok);
    // "8080" gives 8080, "70000" is out of range and gives 0, and an empty field fails to convert
    // and also gives 0.
    s.Port = ok && port <= 65535 ? port : 0;
    s.BasicAuthentication = cbBasicAuthentication->isChecked();
    // True for a password in the store as well as for one held just in memory.
    const bool stored = s.HasStoredPassword() || !s.Password.isEmpty();
    if (s.ProxyType == ptNone && stored
        && MsgBoxes().MessageDlg(QStringLiteral("Es wird kein Proxy-Server mehr verwendet. Soll das gespeicherte "
                                                "Proxy-Passwort gelöscht werden?"),
               TMsgDlgType::mtConfirmation, mbYesNo)
            == mrYes) {
        s.ForgetPassword = true;
    } else if (!FStoredShown) {
        // The field as the user left it: a new password, or none (cleared).
        if (!ePassword->text().isEmpty())
            s.Password = ePassword->text();
        else if (stored)
            s.ForgetPassword = true;
    }
    s.Username = eUsername->text();
    // The values are already in the settings object at this point. A failed save is reported, and
    // the dialog closes all the same.
    try {
        SaveProxySettings(FVendorID, FProductID);
    } catch (const std::exception& e) {
        ShowMessageError(QStringLiteral("Die Proxy-Einstellungen konnten nicht gespeichert werden."));
    }
    QDialog::accept();
}
