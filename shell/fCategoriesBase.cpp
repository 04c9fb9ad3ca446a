/*
 * Runs a navigator frame with two trees, favourites on top and all categories below. A click or
 * key in either tree leads to Choose, which calls CategoryChosen and remembers the data of the
 * node that succeeded, so that a failed choice can go back to it. Favourites are made by dragging
 * a category up and removed by dragging one back; LoadFavorites reads the list and the destructor
 * writes it. Favourite nodes hold pointers into that list, so a node has to go before its entry
 * does. The category tree is built on first use, by ActivateTree or SelectCategory.
 */
#include "shell/fCategoriesBase.h"

#include "foundation/Tokenizer.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfErrors.h"
#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "shell/ovNavigatorHost.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 19;
constexpr int kNoFavoritesHeight = 24;
constexpr int kPaddingHeight = 4;
constexpr int kHelpImage = 59;

// At least 19 pixels, and more for a tall font: a font height of 13 gives 19, one of 20 gives 24.
int HeaderHeight(const QWidget& panel) {
    return std::max(kHeaderHeight, panel.fontMetrics().height() + 4);
}

} // namespace

// Puts no separator after SettingsKey(), which therefore has to end in one; the result ends in one
// itself.
QString FavoriteCategoriesKey(const QString& favoritesKey) {
    return SettingsKey() + QStringLiteral("FavoriteCategories\\") + favoritesKey +
           QLatin1Char('\\');
}

// The 8 spare pixels are the 4 of paddingPanel_ above the tree and 4 below the rows. Three rows of
// 20 make 68, of which SizeFavoritesTree gives the tree 64.
int FavoritesPanelHeight(int rowHeight, int count) {
    return rowHeight * count + 8;
}

TCategoriesBaseFrame::TCategoriesBaseFrame(IovNavigatorHost& host, const QString& favoritesKey,
                                           QWidget* parent)
    : TNavigatorBaseFrame(parent), host_(host), favoritesKey_(favoritesKey),
      favorites_(std::make_unique<TovCategoryFavoriteList>()) {
    favorites_->SetRootKey(HKEY_CURRENT_USER);
    favorites_->SetPath(FavoriteCategoriesKey(favoritesKey_));
    CreateControls();
}

TCategoriesBaseFrame::~TCategoriesBaseFrame() {
    // The nodes point into the list: they go first.
    favoritesTree_->clear();
    // Without a key the favourites are neither loaded nor saved and last only as long as the
    // frame.
    if (!favoritesKey_.isEmpty())
        SaveReportingFailure("favourite categories", [this] { favorites_->Save(); });
}

TcxOfficeGizmo* TCategoriesBaseFrame::NewHeaderPanel(const QString& name, const QString& caption) {
    auto* panel = new TcxOfficeGizmo(this);
    panel->setObjectName(name);
    // changeEvent recognises the headers by this kind when it sets their heights again.
    panel->SetKind(gkVGradient);
    panel->SetBorders(bBottom);
    panel->SetCaption(caption);
    panel->SetShowCaption(true);
    panel->setFixedHeight(HeaderHeight(*panel));
    return panel;
}

TCategoryTreeView* TCategoriesBaseFrame::NewCategoryTree(const QString& name) {
    auto* tree = new TCategoryTreeView(this);
    tree->setObjectName(name);
    return tree;
}

void TCategoriesBaseFrame::CreateControls() {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    favoritesHeaderPanel_ =
        NewHeaderPanel(QStringLiteral("FavoritesHeaderPanel"), QStringLiteral("Favorite Folders"));

    noFavoritesPanel_ = new TCategoryDropPanel(this);
    noFavoritesPanel_->setObjectName(QStringLiteral("NoFavoritesPanel"));
    noFavLabel_ = new QLabel(QStringLiteral("Drag Your Favorite Folders Here"), noFavoritesPanel_);
    noFavLabel_->setObjectName(QStringLiteral("NoFavLabel"));
    // A narrow bar wraps the hint rather than cut it.
    noFavLabel_->setWordWrap(true);
    auto* hintRow = new QVBoxLayout(noFavoritesPanel_);
    hintRow->setContentsMargins(22, 5, 4, 4);
    hintRow->addWidget(noFavLabel_);
    noFavoritesPanel_->setMinimumHeight(kNoFavoritesHeight);

    favoritesPanel_ = new TCategoryDropPanel(this);
    favoritesPanel_->setObjectName(QStringLiteral("FavoritesPanel"));
    // paddingPanel_ and favoritesTree_ are in no layout; SizeFavoritesTree places them by hand.
    paddingPanel_ = new QWidget(favoritesPanel_);
    paddingPanel_->setObjectName(QStringLiteral("PaddingPanel"));
    favoritesTree_ = new TCategoryTreeView(favoritesPanel_);
    favoritesTree_->setObjectName(QStringLiteral("FavoritesTree"));
    favoritesTree_->setRootIsDecorated(false);
    // The panel is sized to its rows: the tree never scrolls.
    favoritesTree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    favoritesTree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    favoritesPanel_->setVisible(false);

    headerPanel_ = NewHeaderPanel(QStringLiteral("HeaderPanel"), QStringLiteral("All Folders"));

    helpPanel_ = new TcxFlowPanel(this);
    helpPanel_->setObjectName(QStringLiteral("HelpPanel"));
    helpPanel_->SetBorders(bBottom);
    helpPanel_->SetCaption(
        QStringLiteral("Click the categories below to view the various areas available"));
    helpPanel_->SetImageIndex(kHelpImage);

    categoryTree_ = NewCategoryTree(QStringLiteral("CategoryTree"));

    layout_->addWidget(favoritesHeaderPanel_);
    layout_->addWidget(noFavoritesPanel_);
    layout_->addWidget(favoritesPanel_);
    layout_->addWidget(headerPanel_);
    layout_->addWidget(helpPanel_);
    layout_->addWidget(categoryTree_, 1);

    TcxImageList* images = host_.GetImages16();
    helpPanel_->SetImages(images);

    // Choosing a node loads what it shows: what fails is the application's to report.
    const auto guarded = [this](void (TCategoriesBaseFrame::*handler)()) {
        // The inner lambda copies this and handler, so the connections below can outlive guarded,
        // which ends with this function.
        return [this, handler] { host_.Errors().Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(categoryTree_, &TCategoryTreeView::NodeMouseUp, this,
            guarded(&TCategoriesBaseFrame::CategoryTreeMouseUp));
    connect(categoryTree_, &TCategoryTreeView::NavigationKeyUp, this,
            guarded(&TCategoriesBaseFrame::CategoryTreeKeyUp));
    connect(favoritesTree_, &TCategoryTreeView::NodeMouseUp, this,
            guarded(&TCategoriesBaseFrame::FavoritesTreeMouseUp));
    connect(favoritesTree_, &TCategoryTreeView::NavigationKeyUp, this,
            guarded(&TCategoriesBaseFrame::FavoritesTreeKeyUp));

    const auto favoritesAccept = [this](QWidget* source) {
        return NoFavoritesPanelDragOver(source);
    };
    const auto favoritesDrop = [this](QWidget* source) { NoFavoritesPanelDragDrop(source); };
    for (TCategoryDropPanel* panel : {noFavoritesPanel_, favoritesPanel_}) {
        panel->AcceptsDrag = favoritesAccept;
        panel->DragDropped = favoritesDrop;
    }
    favoritesTree_->AcceptsDrag = favoritesAccept;
    favoritesTree_->DragDropped = favoritesDrop;
    // The category tree takes drags in the other direction: a favourite dropped on it is removed.
    categoryTree_->AcceptsDrag = [this](QWidget* source) { return CategoryTreeDragOver(source); };
    categoryTree_->DragDropped = [this](QWidget* source) { CategoryTreeDragDrop(source); };
}

void TCategoriesBaseFrame::resizeEvent(QResizeEvent* event) {
    TNavigatorBaseFrame::resizeEvent(event);
    FavoritesPanelResize();
}

void TCategoriesBaseFrame::changeEvent(QEvent* event) {
    TNavigatorBaseFrame::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    for (TcxOfficeGizmo* header : findChildren<TcxOfficeGizmo*>())
        if (header->Kind() == gkVGradient)
            header->setFixedHeight(HeaderHeight(*header));
    UpdateFavoritesPanel();
}

void TCategoriesBaseFrame::FavoritesPanelResize() {
    SizeFavoritesTree();
}

void TCategoriesBaseFrame::GroupActivated() {
    // Only the first activation clears the selection; later ones leave the favourite the user
    // picked.
    if (firstActivation_) {
        firstActivation_ = false;
        favoritesTree_->ClearNodeSelection();
    }
}

void TCategoriesBaseFrame::ActivateTree(const std::function<void()>& prepare) {
    // The class name in the call bypasses any override, so a derived GroupActivated can call
    // ActivateTree without recursion.
    TCategoriesBaseFrame::GroupActivated();
    if (categoryTree_->topLevelItemCount() == 0) {
        if (prepare)
            prepare();
        BuildTree();
    }
    // This runs at every activation, not just after a build, so CategoryChosen has to cope with a
    // node it has already been given.
    if (QTreeWidgetItem* node = categoryTree_->SelectedNode())
        CategoryChosen(node);
}

void TCategoriesBaseFrame::FillTree(const std::function<void()>& addNodes) {
    BusyCursorGuard busy;
    {
        TTreeUpdateGuard update(categoryTree_);
        categoryTree_->clear();
        addNodes();
        categoryTree_->expandAll();
    }
    // Selecting the first node does not open it; that is left to the caller, as in ActivateTree
    // and SelectCategory. An empty tree has no item 0 and is left without a selection.
    if (QTreeWidgetItem* first = categoryTree_->topLevelItem(0)) {
        categoryTree_->SelectNode(first);
        categoryTree_->scrollToItem(first);
    }
}

void TCategoriesBaseFrame::ApplyLookAndFeel() {
    TNavigatorBaseFrame::ApplyLookAndFeel();
    const QColor background = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    for (QWidget* panel : {paddingPanel_, static_cast<QWidget*>(noFavoritesPanel_)}) {
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, background);
        colours.setColor(QPalette::Base, background);
        panel->setPalette(colours);
        panel->setAutoFillBackground(true);
    }
    QPalette labelColours = noFavLabel_->palette();
    labelColours.setColor(QPalette::WindowText, text);
    noFavLabel_->setPalette(labelColours);
}

int TCategoriesBaseFrame::GetFavoriteImageIndex(const TovCategoryFavorite&) {
    return -1;
}

int TCategoriesBaseFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite&) {
    return -1;
}

// An empty key marks a node that cannot become a favourite: NoFavoritesPanelDragOver refuses it.
// With this default that holds for every node.
QString TCategoriesBaseFrame::GetNodeKey(const QTreeWidgetItem*) {
    return {};
}

QTreeWidgetItem* TCategoriesBaseFrame::FindNodeOfFavorite(const TovCategoryFavorite&) {
    return nullptr;
}

void TCategoriesBaseFrame::CategoryChosen(QTreeWidgetItem*) {}

// Puts the tree's selection back on the node last opened with success. It is found again by its
// data, because a rebuilt tree has new nodes; with none recorded or found the selection is
// cleared.
void TCategoriesBaseFrame::ChoiceFailed() {
    QTreeWidgetItem* shown = shownData_.isValid() ? FindCategoryNode(shownData_) : nullptr;
    if (shown)
        categoryTree_->SelectNode(shown);
    else
        categoryTree_->ClearNodeSelection();
}

// The exception is passed on after the selection has been put back, so the guard around the click
// can still report it. The node must survive CategoryChosen, as its data is read afterwards and
// recorded only for a choice that worked.
void TCategoriesBaseFrame::Choose(QTreeWidgetItem* node) {
    try {
        CategoryChosen(node);
    } catch (...) {
        ChoiceFailed();
        throw;
    }
    shownData_ = NodeData(node);
}

TovCategoryFavorite* TCategoriesBaseFrame::FavoriteOfNode(const QTreeWidgetItem* node) {
    return NodeObject<TovCategoryFavorite>(node);
}

QTreeWidgetItem* TCategoriesBaseFrame::AddNode(QTreeWidget* tree, QTreeWidgetItem* parent,
                                               const QString& text, int imageIndex,
                                               int selectedIndex, const QVariant& data) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    SetNodeImages(node, host_.GetImages16(), imageIndex, selectedIndex);
    if (data.isValid())
        SetNodeData(node, data);
    return node;
}

// Call it once for each frame: it appends to the tree without emptying it, so a second call would
// list the entries twice.
void TCategoriesBaseFrame::LoadFavorites() {
    if (!favoritesKey_.isEmpty())
        favorites_->Load();
    for (int i = 0; i < favorites_->GetCount(); ++i)
        AddFavoriteItem(favorites_->GetItems(i));
    UpdateFavoritesPanel();
    favoritesTree_->ClearNodeSelection();
    SizeFavoritesTree();
}

QTreeWidgetItem* TCategoriesBaseFrame::AddFavoriteItem(TovCategoryFavorite* favorite) {
    return AddNode(favoritesTree_, nullptr, favorite->Caption(), GetFavoriteImageIndex(*favorite),
                   GetFavoriteSelectedIndex(*favorite), QVariant::fromValue(favorite));
}

// Shows either the favourites or the hint, whichever fits the count. While the whole area is
// switched off it changes nothing, and SetFavoritesVisible calls it again when the area comes
// back.
void TCategoriesBaseFrame::UpdateFavoritesPanel() {
    if (!favoritesVisible_)
        return;
    const int count = favorites_->GetCount();
    if (count == 0) {
        favoritesPanel_->setVisible(false);
        noFavoritesPanel_->setVisible(true);
    } else {
        favoritesPanel_->setFixedHeight(
            FavoritesPanelHeight(TCategoryTreeView::RowHeight(favoritesTree_->font(),
                                                              favoritesTree_->iconSize().height()),
                                 count));
        noFavoritesPanel_->setVisible(false);
        favoritesPanel_->setVisible(true);
    }
    // The layout keeps "Favorite Folders" above the favourites or the hint, as the order of the
    // column says.
    SizeFavoritesTree();
}

void TCategoriesBaseFrame::SetFavoritesVisible(bool show) {
    if (show == favoritesVisible_)
        return;
    UpdateLockGuard lock;
    favoritesVisible_ = show;
    favoritesHeaderPanel_->setVisible(show);
    if (show) {
        // The header of the category tree comes back with the favourites, but hiding them leaves
        // it as it is.
        headerPanel_->setVisible(true);
        UpdateFavoritesPanel();
    } else {
        favoritesPanel_->setVisible(false);
        noFavoritesPanel_->setVisible(false);
    }
}

void TCategoriesBaseFrame::SizeFavoritesTree() {
    paddingPanel_->setGeometry(0, 0, favoritesPanel_->width(), kPaddingHeight);
    // A panel lower than the padding gives the tree height 0 and not a negative one: 3 - 4 becomes
    // 0.
    favoritesTree_->setGeometry(0, kPaddingHeight, favoritesPanel_->width(),
                                std::max(0, favoritesPanel_->height() - kPaddingHeight));
}

void TCategoriesBaseFrame::CategoryTreeMouseUp() {
    OpenCategoryNode(categoryTree_->SelectedNode());
}

void TCategoriesBaseFrame::CategoryTreeKeyUp() {
    OpenCategoryNode(categoryTree_->SelectedNode());
}

void TCategoriesBaseFrame::FavoritesTreeMouseUp() {
    OpenFavorite(nullptr);
}

void TCategoriesBaseFrame::FavoritesTreeKeyUp() {
    OpenFavorite(nullptr);
}

void TCategoriesBaseFrame::OpenCategoryNode(QTreeWidgetItem* node) {
    if (!node)
        node = categoryTree_->SelectedNode();
    if (!node)
        return;
    UpdateLockGuard lock;
    BusyCursorGuard busy;
    // If Choose throws, the focus and the favourites' selection stay untouched, while the lock and
    // the busy cursor are still released by their guards.
    Choose(node);
    categoryTree_->setFocus();
    favoritesTree_->ClearNodeSelection();
}

void TCategoriesBaseFrame::OpenFavorite(QTreeWidgetItem* node) {
    if (!node)
        node = favoritesTree_->SelectedNode();
    TovCategoryFavorite* favorite = FavoriteOfNode(node);
    if (!favorite)
        return;
    UpdateLockGuard lock;
    BusyCursorGuard busy;
    // A favourite does not open by itself: it stands for a node that is looked up at each click,
    // and when there is none, nothing is chosen.
    QTreeWidgetItem* target = FindNodeOfFavorite(*favorite);
    if (!target)
        return;
    if (auto* tree = qobject_cast<TCategoryTreeView*>(target->treeWidget()))
        tree->SelectNode(target);
    Choose(target);
    favoritesTree_->setFocus();
    // Only one of the trees keeps a selection after a choice: here the favourites, in
    // OpenCategoryNode the categories.
    categoryTree_->ClearNodeSelection();
}

// Compares keys, not captions, so two folders of the same name can both be favourites.
bool TCategoriesBaseFrame::IsNewFavorite(const QTreeWidgetItem* node) {
    const QString key = GetNodeKey(node);
    for (int i = 0; i < favoritesTree_->topLevelItemCount(); ++i)
        if (const TovCategoryFavorite* favorite = FavoriteOfNode(favoritesTree_->topLevelItem(i)))
            if (favorite->Key() == key)
                return false;
    return true;
}

bool TCategoriesBaseFrame::NoFavoritesPanelDragOver(QWidget* source) {
    if (source != categoryTree_)
        return false;
    QTreeWidgetItem* node = categoryTree_->SelectedNode();
    return node && !GetNodeKey(node).isEmpty() && IsNewFavorite(node);
}

void TCategoriesBaseFrame::NoFavoritesPanelDragDrop(QWidget* source) {
    // The drop repeats the test made while dragging, so a refused node is not added even if the
    // drop arrives.
    if (!NoFavoritesPanelDragOver(source))
        return;
    AddFavoriteOfNode(categoryTree_->SelectedNode());
    categoryTree_->ClearNodeSelection();
}

void TCategoriesBaseFrame::AddFavoriteOfNode(QTreeWidgetItem* node) {
    UpdateLockGuard lock;
    // Caption and key are set before AddFavoriteItem, which reads the caption and passes the
    // favourite to the image functions. The new entry is not saved here but by the destructor.
    TovCategoryFavorite* favorite = favorites_->Add();
    favorite->SetCaption(node->text(0));
    favorite->SetKey(GetNodeKey(node));
    QTreeWidgetItem* item = AddFavoriteItem(favorite);
    UpdateFavoritesPanel();
    favoritesTree_->SelectNode(item);
}

bool TCategoriesBaseFrame::CategoryTreeDragOver(QWidget* source) {
    return source == favoritesTree_;
}

void TCategoriesBaseFrame::CategoryTreeDragDrop(QWidget* source) {
    if (CategoryTreeDragOver(source))
        RemoveSelectedFavorite();
}

void TCategoriesBaseFrame::RemoveSelectedFavorite() {
    QTreeWidgetItem* node = favoritesTree_->SelectedNode();
    TovCategoryFavorite* favorite = FavoriteOfNode(node);
    if (!favorite)
        return;
    UpdateLockGuard lock;
    delete node;
    favorites_->Remove(favorite);
    UpdateFavoritesPanel();
}

// Returns the first match in the order of FlatNodes, or null; two nodes with equal data cannot be
// told apart.
QTreeWidgetItem* TCategoriesBaseFrame::FindCategoryNode(const QVariant& data) const {
    for (QTreeWidgetItem* node : categoryTree_->FlatNodes())
        if (NodeData(node) == data)
            return node;
    return nullptr;
}

void TCategoriesBaseFrame::SelectCategory(const QVariant& data, bool open) {
    // A frame whose group was never shown has not built its tree yet; the node the new tree
    // selects by itself has not been opened.
    const bool built = categoryTree_->topLevelItemCount() == 0;
    if (built)
        BuildTree();
    QTreeWidgetItem* node = FindCategoryNode(data);
    // Asking again for the category already selected does nothing, even with open set, unless the
    // tree was built just now.
    if (!node || (!built && categoryTree_->SelectedNode() == node))
        return;
    categoryTree_->SelectNode(node);
    categoryTree_->scrollToItem(node);
    // Without open the node is only marked: CategoryChosen does not run and shownData_ keeps the
    // node opened before.
    if (open)
        Choose(node);
}

void TCategoriesBaseFrame::ParseFavoriteData(const QString& key, QString& kind, QString& id) {
    TTokenizer tokens(key, QStringLiteral(";"));
    kind = tokens.HasMoreTokens() ? tokens.NextToken() : QString();
    // The id is the rest of the key, cut by position and not read as a token, so further
    // semicolons stay in it.
    id = key.mid(tokens.Position() - 1);
}
