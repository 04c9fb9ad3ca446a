#pragma once

#include "foundation/ovMessages.h"
#include "platform/remotedata/DADataTable.h"
#include "shell/fCategoriesBase.h"
#include "shell/ovInstallCategories.h"
#include "shell/ovVehicleCategoryTrees.h"

#include <QMetaType>

class QSplitter;
class TovAttributeCategory;
class TovAttributeCategoryList;
class TovDocumentCategoryList;
class TovProductCategory;
class TovProductCategoryList;
class TovTopic;
struct TForumTopicChange;
struct TInstallChange;

// The data of a node of a remote table's category: the row (its bookmark) and the row's category
// id. In the common installs tree a row of the common install categories table, in the category
// tree a row of the tabular view's categories table.
struct TRowBookmark {
    TDABookmark Bookmark = 0;
    int CategoryId = 0;
    bool operator==(const TRowBookmark&) const = default;
};
Q_DECLARE_METATYPE(TRowBookmark)

// The navigator of the "Vehicles" group. For the displayed vehicle it shows two trees: the
// maker's common installation tasks ("Common Installs"), and "All Folders": the vehicle
// information categories, documents, products, community topics and the user's custom
// installation projects of this vehicle. Choosing a node opens the vehicle information page on
// it. Before any vehicle is displayed it shows only "Select a Vehicle" and "Browse All Vehicles".
class TVehicleCategoriesFrame final : public TCategoriesBaseFrame,
                                      public IInstallCategories,
                                      public IovVehicleCategoryTrees {
    Q_OBJECT
public:
    explicit TVehicleCategoriesFrame(IovNavigatorHost& host, QWidget* parent = nullptr);
    // Stores the bottom panel's height.
    ~TVehicleCategoriesFrame() override;

    void GroupActivated() override;
    void ApplyOptions() override;
    int GetFavoriteImageIndex(const TovCategoryFavorite& favorite) override;
    int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) override;
    QString GetNodeKey(const QTreeWidgetItem* node) override;
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override;
    void OpenFavorite(QTreeWidgetItem* node = nullptr) override;
    void CategoryChosen(QTreeWidgetItem* node) override;
    // The nodes of the displayed vehicle's topics go, before the topics themselves do.
    void ReleaseTopicNodes();
    void ChoiceFailed() override;
    void BuildTree() override;
    bool NoFavoritesPanelDragOver(QWidget* source) override;
    void NoFavoritesPanelDragDrop(QWidget* source) override;

    // Rebuilds the vehicle's branches (after a display, or when the blank-value filter changed),
    // keeping what the user had collapsed and selected, and opens the selection again.
    void RefreshTree();
    // The category node the selected favourite names; null when none.
    QTreeWidgetItem* GetSelectedFavoriteNode();
    // Opens the node of the common installs tree (null: its selected node), as a click does.
    void OpenCommonInstall(QTreeWidgetItem* node = nullptr);

    const TFolderNodeList& GetProjectPaths() const override { return projectPaths_; }

    // IovVehicleCategoryTrees: the trees as the information page reads them.
    std::optional<TovCategoryNode> SelectedNode(TovCategoryTreeKind tree) const override;
    std::vector<TovCategoryNode> SelectedNodes(TovCategoryTreeKind tree) const override;
    std::optional<TovCategoryNode> SelectedFavoriteNode() const override;
    // What the page reads of a node of either tree.
    TovCategoryNode DescribeNode(const QTreeWidgetItem* node) const;

    TCategoryTreeView* CommonInstallsTree() const { return commonInstallsTree_; }
    TcxOfficeGizmo* InstallsHeaderPanel() const { return installsHeaderPanel_; }
    QWidget* BottomPanel() const { return bottomPanel_; }
    QSplitter* Splitter() const { return splitter_; }
    QTreeWidgetItem* VehicleInfoNode() const { return vehicleInfoNode_; }
    QTreeWidgetItem* DocumentsNode() const { return documentsNode_; }
    QTreeWidgetItem* ProductsNode() const { return productsNode_; }
    QTreeWidgetItem* CommunityNode() const { return communityNode_; }
    QTreeWidgetItem* CustomInstallsNode() const { return customInstallsNode_; }
    // The command a node carries (of this frame, else of the main window); null when none.
    QAction* ActionOfNode(const QTreeWidgetItem* node) const;
    QAction* FindFrameAction(const QString& name) const;
    bool UsesCommonInstallsLayout() const { return commonLayout_; }

    // The bottom panel, collapsed to its header or back to its last height.
    void HeaderPanelClick();
    void SetBottomPanelHeight(int height);
    void ReceiveMessage(int msgId, const std::any& data, TovMessageReceiver* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    // The height of the "All Folders" header, to which the bottom panel collapses.
    int HeaderHeight() const;
    void ChooseLayout();
    void UseCommonInstallsLayout(bool common);
    void BottomPanelResize();
    void SplitterMoved();
    void RunFrameAction(QTreeWidgetItem* root);

    // The node identity that survives a rebuild: the data of a node of the structures or of a
    // command, else the texts of the node and its parents.
    QVariant NodeIdentity(const QTreeWidgetItem* node) const;
    // A favourite's pictures by the kind of its key, as it stands and while selected.
    std::pair<int, int> FavoriteImages(const TovCategoryFavorite& favorite);
    QTreeWidgetItem* FindByIdentity(const QVariant& identity) const;

    void AddVehicleActionNodes(QTreeWidget* tree);
    void AddAttributeCategories(QTreeWidgetItem* parent, const TovAttributeCategoryList& list,
                                bool onlyWithValues);
    bool HasDisplayedValue(const TovAttributeCategory& category) const;
    void AddDocumentCategories(QTreeWidgetItem* parent, const TovDocumentCategoryList& list,
                               bool onlyWithDocuments);
    void AddProductCategories(QTreeWidgetItem* parent, const TovProductCategoryList& list,
                              bool onlyWithProducts);
    bool HasVehicleProducts(const TovProductCategory& category) const;
    void AddCommonInstallCategories(QTreeWidgetItem* parent, int parentId, bool onlyWithValues);
    // The tabular view's categories, nested below `parent` as their parent ids nest them.
    void OpenTabularCategories();
    void AddTabularCategories(QTreeWidgetItem* parent, int parentId);
    bool CommonInstallHasValues();
    void RemoveCommonInstallNodes();
    void RefreshCommonInstalls();
    void SelectDefaultNode();
    void RestoreLastChoice();
    QTreeWidgetItem* AddTopicNode(QTreeWidgetItem* parent, TovTopic* topic);
    void AddCustomInstallFolders(QTreeWidgetItem* parent);
    void AdjustCategorySelection(QTreeWidgetItem* node);
    void OpenCommonInstallNode(QTreeWidgetItem* node);
    void ShowInfoPage();
    bool NothingSelected() const;
    void ProjectChanged(int msgId, const TInstallChange& change);
    void TopicCreated(const TForumTopicChange& change);
    QTreeWidgetItem* CommonInstallNodeOfId(int categoryId) const;
    QString VehicleFolder();

    TovMessageReceiver receiver_;
    TFolderNodeList projectPaths_;
    std::vector<QTreeWidgetItem*> commonInstallNodes_;
    QVariantList lastChosenData_;
    int lastCommonInstallId_ = -1;
    int expandedBottomHeight_ = 128;
    bool commonLayout_ = false;
    bool bottomHeightRead_ = false;
    int pendingBottomHeight_ = -1;

    QTreeWidgetItem* vehicleInfoNode_ = nullptr;
    QTreeWidgetItem* documentsNode_ = nullptr;
    QTreeWidgetItem* productsNode_ = nullptr;
    QTreeWidgetItem* communityNode_ = nullptr;
    QTreeWidgetItem* customInstallsNode_ = nullptr;

    TcxOfficeGizmo* installsHeaderPanel_ = nullptr;
    TCategoryTreeView* commonInstallsTree_ = nullptr;
    QWidget* upperPanel_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
};
