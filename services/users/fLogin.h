#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TcxOfficeGizmo;
class TovServerManager;
class IovConnectionData;
class IovConnectionWindow;

// The modal "Login" dialog: the user picks the built-in server, a stored one, a typed service
// location or a server library file, enters a user name and a password and logs in. Only a
// successful login stores the choice (settings and server list) and closes the dialog with
// Accepted; Cancel, Esc and the close box store nothing.
class TLoginForm : public QDialog {
    Q_OBJECT
public:
    TLoginForm(IovConnectionData& data, IovConnectionWindow& window, QWidget* parent = nullptr);
    ~TLoginForm() override;

    TcxOfficeGizmo* HeaderPanel() const { return headerPanel_; }
    QComboBox* ServerComboBox() const { return serverComboBox_; }
    TcxOfficeGizmo* BrowseButton() const { return browseButton_; }
    QComboBox* UserComboBox() const { return userComboBox_; }
    QLineEdit* PasswordEdit() const { return passwordEdit_; }
    QCheckBox* SaveCheckBox() const { return saveCheckBox_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    const TovServerManager& ServerManager() const { return *serverManager_; }

public slots:
    void ServerComboBoxPropertiesChange();
    void UserComboBoxPropertiesChange();
    void BrowseButtonClick();
    void OkButtonClick();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormActivate();
    void AddBuiltInServer();
    void LoadSettings();
    void FillServers();
    void FillUsers();
    int FindServer(const QString& text) const;
    void ShowUserPassword();
    bool IsBuiltInChoice() const;
    bool TryLogin();
    void SaveServer();
    void SaveUser();

    IovConnectionData& data_;
    IovConnectionWindow& window_;
    std::unique_ptr<TovServerManager> serverManager_;
    bool centred_ = false;

    TcxOfficeGizmo* headerPanel_ = nullptr;
    QLabel* cxLabel3_ = nullptr;
    QComboBox* serverComboBox_ = nullptr;
    TcxOfficeGizmo* browseButton_ = nullptr;
    QLabel* cxLabel1_ = nullptr;
    QComboBox* userComboBox_ = nullptr;
    QLabel* cxLabel2_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QCheckBox* saveCheckBox_ = nullptr;
    QFrame* bevel1_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
