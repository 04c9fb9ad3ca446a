#pragma once

// The frame of the custom installation projects: on its "Manage" sheet the projects of one
// vehicle folder with the link that creates one, on its "View" sheet one project's thumbnails, the
// chosen picture and the actions on the project and its images. Every change goes to disk first;
// only a change that succeeded is shown and told the other views through hub messages 120 to 170.

#include "foundation/ovMessages.h"
#include "pages/installs/ovInstallsContext.h"
#include "shell/pagebase/fBase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class IInstallCategories;
class QScrollArea;
class QStackedWidget;
class TcxFlowPanel;
class TcxOfficeGizmo;
class TcxThumbnailStrip;
class TDescriptionBaseForm;
class TPictureBox;
struct TInstallChange;

class TInstallsBase : public TBasePage {
    Q_OBJECT
public:
    enum TSheet { ManageSheetIndex, ViewSheetIndex };

    explicit TInstallsBase(QWidget* parent);
    ~TInstallsBase() override;

    // A vehicle folder becomes current and its projects are listed on the "Manage" sheet.
    void ShowProjects(const QString& folder);
    // A project folder becomes current and is shown on the "View" sheet.
    void ShowProject(const QString& folder);
    // The category frame whose tree follows the projects shown; asked each time it is needed.
    void SetInstallCategories(std::function<IInstallCategories*()> source);
    void SetInstallCategories(IInstallCategories* frame);

    const QString& CurrentFolder() const { return currentFolder_; }
    int ActiveSheet() const;
    // The file of the selected thumbnail; empty when none is selected.
    QString SelectedImage() const;

    // The handlers of the frame's controls. Each shows its own error and tells nobody of a
    // change that failed.
    void CreateProjectLinkClick();
    void ProjectNamePanelClick();
    void ImageNamePanelClick();
    void AddImagePanelClick();
    void RemoveImagePanelClick();
    void DeleteInstallPanelClick();
    void ThumbnailStripImageClick();
    void FullImageClick();

    TInstallsContext Context() const;
    TovMessageReceiver& Receiver() { return receiver_; }

    QStackedWidget* PageControl() const { return pageControl_; }
    QScrollArea* ProjectsScrollBox() const { return projectsScrollBox_; }
    QWidget* ProjectHolderPanel() const { return projectHolder_; }
    TcxFlowPanel* CreateProjectLink() const { return createProjectLink_; }
    const std::vector<TcxFlowPanel*>& ProjectPanels() const { return projectPanels_; }
    TcxThumbnailStrip* ThumbnailStrip() const { return thumbnailStrip_; }
    TPictureBox* FullImage() const { return fullImage_; }
    QScrollArea* ActionsScrollBox() const { return actionsScrollBox_; }
    TcxFlowPanel* VehicleNamePanel() const { return vehicleNamePanel_; }
    TcxFlowPanel* ProjectNamePanel() const { return projectNamePanel_; }
    TcxFlowPanel* ImageNamePanel() const { return imageNamePanel_; }
    TcxFlowPanel* AddImagePanel() const { return addImagePanel_; }
    TcxFlowPanel* RemoveImagePanel() const { return removeImagePanel_; }
    TcxFlowPanel* DeleteInstallPanel() const { return deleteInstallPanel_; }

    void ApplyLookAndFeel() override;

    // Run instead of the modal loop of a name dialog (tests): true for OK.
    std::function<bool(TDescriptionBaseForm& form)> OnDescriptionDialog;
    // Runs instead of the open dialog of pictures (tests): the file chosen, empty for none.
    std::function<QString(const QString& startFolder, const QString& filter)> OnChooseImageFile;

    // The open dialog's filter.
    static QString ImageFilter();

protected:
    IInstallCategories* InstallCategories() const;

private:
    void CreateControls();
    TcxFlowPanel* NewActionPanel(QWidget* parent, const char* name, const QString& title,
                                 int imageIndex);
    void ReceiveMessage(int msgId, const std::any& data);
    void ProjectMessage(int msgId, const TInstallChange& change);
    void ImageMessage(int msgId, const TInstallChange& change);
    void RefreshView();
    // The strip's files and its selection, the selection kept within the list.
    void SetThumbnails(const QStringList& files, int selected);
    void SelectTreeNode(const QString& projectFolder);
    void Broadcast(int msgId, const QString& path, const QString& name = QString(),
                   const QString& description = QString());
    bool RunDialog(TDescriptionBaseForm& form);
    bool Confirm(const QString& question);
    QString ChooseImageFile(const QString& startFolder);
    QString InstallsPath() const;
    void Run(const std::function<void()>& work);

    mutable TInstallsContext context_;
    mutable TovMessageReceiver receiver_;
    std::function<IInstallCategories*()> categories_;
    QString currentFolder_;

    QStackedWidget* pageControl_ = nullptr;
    QScrollArea* projectsScrollBox_ = nullptr;
    QWidget* projectHolder_ = nullptr;
    TcxFlowPanel* createProjectLink_ = nullptr;
    std::vector<TcxFlowPanel*> projectPanels_;
    TcxOfficeGizmo* thumbnailsHeader_ = nullptr;
    TcxThumbnailStrip* thumbnailStrip_ = nullptr;
    TPictureBox* fullImage_ = nullptr;
    QScrollArea* actionsScrollBox_ = nullptr;
    TcxFlowPanel* vehicleNamePanel_ = nullptr;
    TcxFlowPanel* projectNamePanel_ = nullptr;
    TcxFlowPanel* imageNamePanel_ = nullptr;
    TcxFlowPanel* addImagePanel_ = nullptr;
    TcxFlowPanel* removeImagePanel_ = nullptr;
    TcxFlowPanel* deleteInstallPanel_ = nullptr;
};
