#include "ProxyDlg.h"

#include "controls/LXUtilForms.h"
#include "LxSideDialog.h"
#include "MessageBoxes.h"
#include "Proxy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Stands in for a stored password in the field; typed passwords never hold it.
const QChar PasswordStandInChar(0x2007);
QString PasswordStandIn() { return QString(8, PasswordStandInChar); }
} // namespace

TProxyDlg::TProxyDlg(const QString& VendorID, const QString& ProductID, QWidget* Parent)
    : QDialog(Parent)
    , FVendorID(VendorID)
    , FProductID(ProductID)
{
    LxSetupDialogFrame(this, QStringLiteral("ProxyDlg"), QStringLiteral("Proxy-Einstellungen"), false);

    auto* layout = new QVBoxLayout(this);
    rbNone = new QRadioButton(QStringLiteral("Keinen Proxy-Server verwenden"), this);
    rbNone->setObjectName(QStringLiteral("rbNone"));
    rbAuto = new QRadioButton(QStringLiteral("Proxy-Einstellungen automatisch erkennen"), this);
    rbAuto->setObjectName(QStringLiteral("rbAuto"));
    rbManual = new QRadioButton(QStringLiteral("Folgende Proxy-Einstellungen verwenden:"), this);
    rbManual->setObjectName(QStringLiteral("rbManual"));
    layout->addWidget(rbNone);
    layout->addWidget(rbAuto);
    layout->addWidget(rbManual);

    auto* form = new QFormLayout;
    form->setContentsMargins(24, 0, 0, 0);
    auto edit = [this, form](const QString& Caption, const QString& Name, QLabel*& Label, QLineEdit*& Edit) {
        Edit = new QLineEdit(this);
        Edit->setObjectName(Name);
        Label = new QLabel(Caption, this);
        Label->setBuddy(Edit);
        form->addRow(Label, Edit);
    };
    edit(QStringLiteral("Proxy-Server"), QStringLiteral("eServer"), lServer, eServer);
    edit(QStringLiteral("Port"), QStringLiteral("ePort"), lPort, ePort);
    ePort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), ePort));
    edit(QStringLiteral("Benutzername"), QStringLiteral("eUsername"), lUsername, eUsername);
    edit(QStringLiteral("Passwort"), QStringLiteral("ePassword"), lPassword, ePassword);
    ePassword->setEchoMode(QLineEdit::Password);
    lPasswordPlace = new QLabel(this);
    lPasswordPlace->setObjectName(QStringLiteral("lPasswordPlace"));
    form->addRow(QString(), lPasswordPlace);
    cbBasicAuthentication = new QCheckBox(QStringLiteral("Mit Benutzername/Passwort anmelden"), this);
    cbBasicAuthentication->setObjectName(QStringLiteral("cbBasicAuthentication"));
    form->addRow(QString(), cbBasicAuthentication);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TProxyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TProxyDlg::reject);
    layout->addWidget(buttons);

    for (QRadioButton* rb : { rbNone, rbAuto, rbManual })
        connect(rb, &QRadioButton::toggled, this, &TProxyDlg::UpdateEnabled);

    const TProxySettings& s = GetProxySettings(FVendorID, FProductID);
    eServer->setText(s.Server);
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
    UpdateEnabled();
    FixSysGuiFont(this);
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
    s.Port = ok && port <= 65535 ? port : 0;
    s.BasicAuthentication = cbBasicAuthentication->isChecked();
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
    try {
        SaveProxySettings(FVendorID, FProductID);
    } catch (const std::exception& e) {
        ShowMessageError(QStringLiteral("Die Proxy-Einstellungen konnten nicht gespeichert werden."));
    }
    QDialog::accept();
}
