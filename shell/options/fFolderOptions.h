#pragma once

#include "services/users/fOptionsBase.h"

#include <functional>

class IovOptionsHost;
class QLabel;
class QLineEdit;
class TcxFlowPanel;
class TcxOfficeGizmo;

// The "Application Folders" page: the folder of the shared documents and images, and the folder
// of the custom installations.
class TFolderOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    TFolderOptionsFrame(IovOptionsHost& host, QWidget* parent = nullptr);

    bool SaveOptions() override;
    bool IsModified() override;

    QLineEdit* CommonEdit() const { return commonEdit_; }
    QLineEdit* InstallsEdit() const { return installsEdit_; }
    TcxOfficeGizmo* CommonButton() const { return commonButton_; }
    TcxOfficeGizmo* InstallsButton() const { return installsButton_; }

    // Asks the user for a folder, starting at the one given; empty when the user cancels. The
    // folder browser unless a test gives its own.
    std::function<QString(const QString& start)> BrowseForFolder;

public slots:
    void CommonButtonClick();
    void InstallsButtonClick();

private:
    void LoadSettings();
    void Browse(QLineEdit* edit);

    IovOptionsHost& host_;
    TcxFlowPanel* foldersPanel_ = nullptr;
    QLineEdit* commonEdit_ = nullptr;
    TcxOfficeGizmo* commonButton_ = nullptr;
    QLabel* installsLabel_ = nullptr;
    QLineEdit* installsEdit_ = nullptr;
    TcxOfficeGizmo* installsButton_ = nullptr;
};
