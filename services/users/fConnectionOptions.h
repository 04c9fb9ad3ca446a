#pragma once

#include "services/users/fOptionsBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TcxFlowPanel;
class TcxOfficeGizmo;
class TovServerManager;
class IovConnectionData;
class IovConnectionWindow;

// The "Connection" page of the options dialog: the built-in server or another location (a
// service URL or a server library file), and the account used there. Applying stores the choice,
// reconnects the session and records the server and the user in the stored list.
class TConnectionOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    TConnectionOptionsFrame(IovConnectionData& data, IovConnectionWindow& window,
                            QWidget* parent = nullptr);
    ~TConnectionOptionsFrame() override;

    // Always true; reconnects also when nothing changed. A name clash of the stored list
    // propagates (the settings are then written, the list is not).
    bool SaveOptions() override;

    // The page lays itself out: at least its designed width (468 pixels), wider when the fonts
    // need it, and the height its wrapped texts and controls take at that width, so the options
    // dialog can place it by layout at every font.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    TcxFlowPanel* ServerPanel() const { return serverPanel_; }
    QRadioButton* DefaultRadioButton() const { return defaultRadioButton_; }
    QRadioButton* OtherRadioButton() const { return otherRadioButton_; }
    QComboBox* ServerComboBox() const { return serverComboBox_; }
    TcxOfficeGizmo* BrowseButton() const { return browseButton_; }
    TcxFlowPanel* LoginPanel() const { return loginPanel_; }
    QComboBox* UserComboBox() const { return userComboBox_; }
    QLineEdit* PasswordEdit() const { return passwordEdit_; }
    QCheckBox* SaveCheckBox() const { return saveCheckBox_; }
    const TovServerManager& ServerManager() const { return *serverManager_; }

public slots:
    void DefaultRadioButtonClick();
    void ServerComboBoxPropertiesChange();
    void UserComboBoxPropertiesChange();
    void BrowseButtonClick();

private:
    void CreateControls();
    void SetCaptions();
    void AddBuiltInServer();
    void LoadSettings();
    void FillServers();
    void FillUsers();
    int FindServer(const QString& text) const;
    void ShowUserPassword();
    void EnableServerChoice();
    // The built-in server is chosen, or its location typed as the other one.
    bool IsBuiltInChoice() const;
    void SaveServer();
    void SaveUser();

    IovConnectionData& data_;
    IovConnectionWindow& window_;
    std::unique_ptr<TovServerManager> serverManager_;

    TcxFlowPanel* serverPanel_ = nullptr;
    QRadioButton* defaultRadioButton_ = nullptr;
    QRadioButton* otherRadioButton_ = nullptr;
    QComboBox* serverComboBox_ = nullptr;
    TcxOfficeGizmo* browseButton_ = nullptr;
    TcxFlowPanel* loginPanel_ = nullptr;
    QLabel* cxLabel3_ = nullptr;
    QComboBox* userComboBox_ = nullptr;
    QLabel* cxLabel4_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QCheckBox* saveCheckBox_ = nullptr;
};
