#pragma once

#include "foundation/ovMessages.h"
#include "shell/interfaces/ovInstallCategories.h"
#include "shell/navigation/fCategoriesBase.h"

struct TInstallChange;

// The text of the node under which the vehicle folders whose names begin with no year stand.
inline QString OtherInstallsCaption() {
    return QStringLiteral("Other");
}

// The navigator of the "Custom Installs" group: the user's projects on disk, by model year
// (latest first) and vehicle, with the vehicles whose folders begin with no year under "Other".
// It follows the installs pages' changes through hub messages 120 to 140.
class TInstallCategoriesFrame final : public TCategoriesBaseFrame, public IInstallCategories {
    Q_OBJECT
public:
    explicit TInstallCategoriesFrame(IovNavigatorHost& host, QWidget* parent = nullptr);
    ~TInstallCategoriesFrame() override;

    void GroupActivated() override;
    int GetFavoriteImageIndex(const TovCategoryFavorite& favorite) override;
    int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) override;
    // "CIP;" and the node's project folder, else its vehicle folder.
    QString GetNodeKey(const QTreeWidgetItem* node) override;
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override;
    void CategoryChosen(QTreeWidgetItem* node) override;
    void BuildTree() override;

    const TFolderNodeList& GetProjectPaths() const override { return projectPaths_; }
    const TFolderNodeList& GetVehicleFolderPaths() const { return vehicleFolderPaths_; }

    void UpdateHelpText();
    void SortTree();
    // Hub messages 120, 130 and 140 from the installs pages.
    void ReceiveMessage(int msgId, const std::any& data, TovMessageReceiver* sender);
    void AddProject(const QString& projectFolder);
    void RemoveProject(const TInstallChange& change);
    void RenameProject(const TInstallChange& change);

private:
    // The top-level node of the year (its text), or "Other" for -1; made when missing.
    QTreeWidgetItem* YearNode(int year);
    QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text) const;
    // The project folders of the vehicle folder as nodes below the node.
    void AddProjectNodes(QTreeWidgetItem* parent, const QString& vehicleFolder);
    QString InstallsPath();

    TovMessageReceiver receiver_;
    TFolderNodeList projectPaths_;
    TFolderNodeList vehicleFolderPaths_;
};
