#pragma once

#include "shell/fNavigatorBase.h"
#include "shell/uCategoryTree.h"

#include <memory>

class IovNavigatorHost;
class QLabel;
class QVBoxLayout;
class TcxFlowPanel;
class TcxOfficeGizmo;
class TovCategoryFavorite;
class TovCategoryFavoriteList;

// The registry key of a category frame's favourites (below HKEY_CURRENT_USER).
QString FavoriteCategoriesKey(const QString& favoritesKey);
// The height of the favourites area for `count` favourites of rows `rowHeight` high: one row per
// favourite and 8 pixels.
int FavoritesPanelHeight(int rowHeight, int count);

// The common navigator of the navigation bar: a tree of categories ("All Folders") under the
// user's "Favorite Folders", a small tree of shortcuts to category nodes. A category node becomes
// a favourite when it is dragged onto the favourites area, and stops being one when it is dragged
// back onto the category tree; each frame kind keeps its favourites in the registry, read when
// the frame is made and written when it goes. Subclasses give the tree, the node keys by which
// favourites name nodes across runs ("kind;id"), and what choosing a node does.
class TCategoriesBaseFrame : public TNavigatorBaseFrame {
    Q_OBJECT
public:
    // `favoritesKey` names the frame's favourites below "FavoriteCategories\"; empty: the frame
    // keeps none. The favourites are read by LoadFavorites, which the constructor of the final
    // class calls once the frame's own overrides are in place.
    TCategoriesBaseFrame(IovNavigatorHost& host, const QString& favoritesKey,
                         QWidget* parent = nullptr);
    // Writes the favourites back (when the frame has a favourites key).
    ~TCategoriesBaseFrame() override;

    void GroupActivated() override;
    void ApplyLookAndFeel() override;

    const QString& GetFavoritesKey() const { return favoritesKey_; }
    virtual int GetFavoriteImageIndex(const TovCategoryFavorite& favorite);
    virtual int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite);
    // The node key of a category node; empty: the node cannot be a favourite.
    virtual QString GetNodeKey(const QTreeWidgetItem* node);
    // The category node the favourite's key names; null when none does (any more).
    virtual QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite);
    // Opens the favourite of the node of the favourites tree (null: its selected node).
    virtual void OpenFavorite(QTreeWidgetItem* node = nullptr);
    // A category node was chosen.
    virtual void CategoryChosen(QTreeWidgetItem* node);
    // What a chosen node opens could not be loaded: the tree shows again the node whose choice
    // last succeeded (none: nothing), as the page still shows it.
    virtual void ChoiceFailed();
    // Fills the category tree.
    virtual void BuildTree() {}
    // Reads the favourites (when the frame has a key) and shows them.
    virtual void LoadFavorites();

    bool FavoritesVisible() const { return favoritesVisible_; }
    void SetFavoritesVisible(bool show);
    void UpdateFavoritesPanel();
    QTreeWidgetItem* AddFavoriteItem(TovCategoryFavorite* favorite);
    bool IsNewFavorite(const QTreeWidgetItem* node);
    // Chooses the node (null: the category tree's selected node), as a click on it does.
    void OpenCategoryNode(QTreeWidgetItem* node = nullptr);
    void SizeFavoritesTree();
    // The first node of the category tree, parents before children, whose data equals `data`.
    QTreeWidgetItem* FindCategoryNode(const QVariant& data) const;
    // Selects the node whose data equals `data` when it is not selected yet and, with `open`,
    // chooses it. Pages call it to keep the tree in step with what they show.
    void SelectCategory(const QVariant& data, bool open);
    // Splits a node key into its kind and its id (empty when missing): at the first run of ";".
    // The id is the rest of the key, so a folder path holding ";" stays whole.
    static void ParseFavoriteData(const QString& key, QString& kind, QString& id);

    // The drop rules of the favourites area and of the category tree, by the tree a drag comes
    // from.
    virtual bool NoFavoritesPanelDragOver(QWidget* source);
    virtual void NoFavoritesPanelDragDrop(QWidget* source);
    virtual bool CategoryTreeDragOver(QWidget* source);
    virtual void CategoryTreeDragDrop(QWidget* source);

    TCategoryTreeView* CategoryTree() const { return categoryTree_; }
    TCategoryTreeView* FavoritesTree() const { return favoritesTree_; }
    TcxOfficeGizmo* FavoritesHeaderPanel() const { return favoritesHeaderPanel_; }
    TcxOfficeGizmo* HeaderPanel() const { return headerPanel_; }
    TcxFlowPanel* HelpPanel() const { return helpPanel_; }
    TCategoryDropPanel* NoFavoritesPanel() const { return noFavoritesPanel_; }
    TCategoryDropPanel* FavoritesPanel() const { return favoritesPanel_; }
    QLabel* NoFavLabel() const { return noFavLabel_; }
    TovCategoryFavoriteList& Favorites() const { return *favorites_; }
    // The favourite a node of the favourites tree stands for.
    static TovCategoryFavorite* FavoriteOfNode(const QTreeWidgetItem* node);

protected:
    IovNavigatorHost& Host() const { return host_; }
    // The frame's column: the favourites area, then HeaderPanel, HelpPanel and the category tree.
    QVBoxLayout* FrameLayout() const { return layout_; }
    // A new node with the text, images and data, appended to the parent (null: the tree's top).
    QTreeWidgetItem* AddNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text,
                             int imageIndex, int selectedIndex, const QVariant& data = {});
    // A header panel as the frame's: a gradient band with a caption and a bottom border.
    TcxOfficeGizmo* NewHeaderPanel(const QString& name, const QString& caption);
    // A tree as the category tree: the 16-pixel images, the drag of its nodes.
    TCategoryTreeView* NewCategoryTree(const QString& name);
    // The activation of the frames whose tree is built once: the base's, then, while the tree is
    // empty, `prepare` (what the tree is made of) and BuildTree; then the selected node is
    // chosen.
    void ActivateTree(const std::function<void()>& prepare);
    // BuildTree's frame: under the busy cursor the tree is cleared, `addNodes` fills it, every
    // node is expanded and the first one selected.
    void FillTree(const std::function<void()>& addNodes);
    // The first node of the category tree whose data, an object of class T, has `id` by `idOf`.
    template <class T, class TId>
    QTreeWidgetItem* FindNodeOfObject(const QString& id, TId idOf) const;
    // Adds a favourite for the node of `tree` (its text and key), shows it and selects it.
    void AddFavoriteOfNode(QTreeWidgetItem* node);
    // Removes the selected favourite (a drop onto a category tree).
    void RemoveSelectedFavorite();

    void resizeEvent(QResizeEvent* event) override;
    // The headers and the favourites area follow the font.
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void CategoryTreeMouseUp();
    void CategoryTreeKeyUp();
    void FavoritesTreeMouseUp();
    void FavoritesTreeKeyUp();
    void FavoritesPanelResize();

    // Chooses the node, the tree kept in step with what the page shows.
    void Choose(QTreeWidgetItem* node);

    IovNavigatorHost& host_;
    QString favoritesKey_;
    // The data of the node whose choice last succeeded.
    QVariant shownData_;
    std::unique_ptr<TovCategoryFavoriteList> favorites_;
    bool favoritesVisible_ = true;
    bool firstActivation_ = true;

    QVBoxLayout* layout_ = nullptr;
    TcxOfficeGizmo* favoritesHeaderPanel_ = nullptr;
    TCategoryDropPanel* noFavoritesPanel_ = nullptr;
    QLabel* noFavLabel_ = nullptr;
    TCategoryDropPanel* favoritesPanel_ = nullptr;
    QWidget* paddingPanel_ = nullptr;
    TCategoryTreeView* favoritesTree_ = nullptr;
    TcxOfficeGizmo* headerPanel_ = nullptr;
    TcxFlowPanel* helpPanel_ = nullptr;
    TCategoryTreeView* categoryTree_ = nullptr;
};

template <class T, class TId>
QTreeWidgetItem* TCategoriesBaseFrame::FindNodeOfObject(const QString& id, TId idOf) const {
    bool number = false;
    const int value = id.trimmed().toInt(&number);
    // A key whose id is no number names no node.
    if (!number)
        return nullptr;
    for (QTreeWidgetItem* node : categoryTree_->FlatNodes())
        if (const T* object = NodeObject<T>(node); object && idOf(*object) == value)
            return node;
    return nullptr;
}
