#pragma once

#include <QDialog>

#include <functional>

class IovOptionsHost;
class QAction;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TcxFlowPanel;
class TcxOfficeGizmo;
class TOptionsBaseFrame;
class TOptionsPanel;

// The "Application Options" dialog: a menu of option panels, each of which replaces the menu by
// its page. OK stores and applies the open page and returns to the menu (with no page open it
// closes the dialog); Apply stores and applies and keeps the page; Cancel drops the page's
// changes and returns to the menu (with no page open it closes the dialog). Switching from one
// page to another stores the first without applying it.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    using TPageFactory = std::function<TOptionsBaseFrame*(QWidget* parent)>;

    explicit TOptionsForm(IovOptionsHost& host, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    TOptionsBaseFrame* OpenPage() const { return page_; }
    // Replaces the open page (stored first, not applied) by a new one.
    void ShowOptionsPage(const TPageFactory& create);
    void ShowHelp();

    // The six panels of the menu.
    TOptionsPanel* IntegrationPanel() const { return integrationPanel_; }
    TOptionsPanel* FolderPanel() const { return folderPanel_; }
    TOptionsPanel* ConnectionPanel() const { return connectionPanel_; }
    TOptionsPanel* InterfacePanel() const { return interfacePanel_; }
    TOptionsPanel* UnitsPanel() const { return unitsPanel_; }
    TOptionsPanel* ProductsPanel() const { return productsPanel_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* ApplyButton() const { return applyButton_; }
    QPushButton* HelpButton() const { return helpButton_; }

public slots:
    void IntegrationPanelClick();
    void FolderPanelClick();
    void ConnectionPanelClick();
    void InterfacePanelClick();
    void UnitsPanelClick();
    void ProductsPanelClick();
    void OkActionExecute();
    void CancelButtonClick();
    void ApplyActionExecute();
    // Apply is enabled exactly while a page is open and differs from what is stored.
    void ApplyActionUpdate();

    // Escape is the Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FreePage();
    // An error of a page is shown as the application shows errors; the dialog stays usable.
    void Guarded(const std::function<void()>& work);

    IovOptionsHost& host_;
    TOptionsBaseFrame* page_ = nullptr;
    TcxOfficeGizmo* titlePanel_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* menu_ = nullptr;
    QWidget* pageHolder_ = nullptr;
    QVBoxLayout* pageLayout_ = nullptr;
    TOptionsPanel* integrationPanel_ = nullptr;
    TOptionsPanel* folderPanel_ = nullptr;
    TOptionsPanel* connectionPanel_ = nullptr;
    TOptionsPanel* interfacePanel_ = nullptr;
    TOptionsPanel* unitsPanel_ = nullptr;
    TOptionsPanel* productsPanel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QAction* okAction_ = nullptr;
    QAction* applyAction_ = nullptr;
};
