#pragma once
// "Proxy-Einstellungen": the proxy settings of this run, saved to the store
// on "OK". The layout is the form ProxyDlg.ui.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TProxyDlg : public QDialog {
    Q_OBJECT
public:
    TProxyDlg(const QString& VendorID, const QString& ProductID, QWidget* Parent = nullptr);

    void accept() override;

    // The line under the password that says where a stored one lies.
    static QString PasswordPlaceText(bool InSecretStore);

private:
    void UpdateEnabled();
    void PasswordEdited(const QString& Text);

    QString FVendorID;
    QString FProductID;
    QRadioButton* rbNone;
    QRadioButton* rbAuto;
    QRadioButton* rbManual;
    QLabel* lServer;
    QLineEdit* eServer;
    QLabel* lPort;
    QLineEdit* ePort;
    QLabel* lUsername;
    QLineEdit* eUsername;
    QLabel* lPassword;
    QLineEdit* ePassword;
    QLabel* lPasswordPlace;
    QCheckBox* cbBasicAuthentication;
    // The field shows a stand-in for the stored password (never the
    // password itself) until the user edits it.
    bool FStoredShown = false;
};
