/*
 * Runs the navigator frame with the full folder tree and, once a vehicle is current, a shorter
 * common installs tree above it in a splitter. Activation registers for hub messages, picks the
 * layout, builds the trees and opens the selected node; a refresh rebuilds the nodes and puts
 * selection, expansion and scroll position back. A choice in one tree clears the other, ends in a
 * command or the information page, and a page choice is remembered for restoring. Nodes carry
 * their meaning as data, while members point straight at root and category nodes and must be kept
 * in step with each rebuild.
 */
#include "shell/fVehicleCategories.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovDocumentStructure.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovForumTopicChange.h"
#include "model/ovInstallChange.h"
#include "model/ovInstallFolders.h"
#include "model/ovManufacturerRank.h"
#include "model/ovProductStructure.h"
#include "model/ovStructures.h"
#include "model/rules/uClientBusinessLogic.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/fBase.h"
#include "shell/ovNavigatorHost.h"
#include "shell/ovVehicleInfoEntry.h"

#include <QDir>
#include <QEvent>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

constexpr int kHelpPanelHeight = 42;
constexpr int kBottomPanelDesignHeight = 180;
// The height a folded bottom panel opens to when no larger one is known, either from the settings
// or from the user's last drag.
constexpr int kDefaultExpandedHeight = 128;
constexpr int kSplitterWidth = 4;
// An attribute category that never shows in the tree.
constexpr int kHiddenAttributeCategory = 254;

constexpr int kSelectVehicleImage = 21;
constexpr int kBrowseVehiclesImage = 22;
constexpr int kVehicleInfoImage = 36;
constexpr int kDocumentsImage = 39;
constexpr int kInstallsImage = 40;
constexpr int kProductsImage = 45;
constexpr int kCommunityImage = 48;
constexpr int kOldCommunityImage = 49;
constexpr int kTopicImage = 68;
constexpr int kStickyTopicImage = 70;
constexpr int kImportantTopicImage = 71;
constexpr int kFoldersShownImage = 132;
constexpr int kFoldersHiddenImage = 131;

// These names link nodes to commands: a node stores the name and FindFrameAction looks it up.
// CreateControls makes actions for the last four; the two vehicle commands are looked up at the
// host.
const QString kSelectVehicleAction = QStringLiteral("SelectVehicleAction");
const QString kBrowseVehiclesAction = QStringLiteral("BrowseVehiclesAction");
const QString kDocumentsAction = QStringLiteral("DocumentsAction");
const QString kProductsAction = QStringLiteral("ProductsAction");
const QString kCommunityAction = QStringLiteral("CommunityAction");
const QString kInstallsAction = QStringLiteral("InstallsAction");

const QString kBottomPanelHeight = QStringLiteral("BottomPanelHeight");

// The favourite pictures of the fixed node kinds; any other kind shows as a folder.
struct TKindImages {
    const char* Kind;
    int Image;
    int Selected;
};
// The kinds are the first part of a favourite's key. GetNodeKey writes VS, VB, VI, DS, PS, CF and
// CI; it does not write CIS, CIB and COM, but FindNodeOfFavorite accepts them in stored keys as
// well, so they need their pictures here.
constexpr TKindImages kKindImages[] = {
    {"VS", kSelectVehicleImage, kSelectVehicleImage},
    {"CIS", kSelectVehicleImage, kSelectVehicleImage},
    {"VB", kBrowseVehiclesImage, kBrowseVehiclesImage},
    {"CIB", kBrowseVehiclesImage, kBrowseVehiclesImage},
    {"VI", kVehicleInfoImage, kVehicleInfoImage},
    {"DS", kDocumentsImage, kDocumentsImage},
    {"PS", kProductsImage, kProductsImage},
    {"CF", kCommunityImage, kCommunityImage},
    {"COM", kOldCommunityImage, kOldCommunityImage},
    {"CI", kInstallsImage, kInstallsImage},
};

// CACT marks a command taken from the category tree, CIACT one from the common installs tree.
// Pictures and lookup treat both alike.
bool IsActionKind(const QString& kind) {
    return kind == QLatin1String("CACT") || kind == QLatin1String("CIACT");
}

// An id of a key; false when it is not a number (such a favourite names no node).
bool KeyId(const QString& id, int& value) {
    bool ok = false;
    value = id.trimmed().toInt(&ok);
    return ok;
}

// Gives the captions from the top-level node down to this one, such as "Custom Installs",
// "Project". Siblings with the same caption share a path, so a search by path finds the first of
// them. A null node gives an empty list.
QStringList TextPath(const QTreeWidgetItem* node) {
    QStringList path;
    for (; node; node = node->parent())
        path.prepend(node->text(0));
    return path;
}

// Captions that differ in case alone compare as equal, and the stable sort leaves such nodes in
// the order they had.
void SortChildrenByText(QTreeWidgetItem* parent) {
    if (!parent)
        return;
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    parent->addChildren(children);
}

// The scroll position of a tree, kept while it is rebuilt.
class TScrollKeeper {
public:
    explicit TScrollKeeper(QTreeWidget* tree)
        : tree_(tree), vertical_(tree->verticalScrollBar()->value()),
          horizontal_(tree->horizontalScrollBar()->value()) {}
    // Both users declare the keeper ahead of their update guard, so this runs after that guard is
    // gone. Swapped, the positions would be set while the guard still holds the tree. A position
    // beyond the new content is cut to the scroll bar's range.
    ~TScrollKeeper() {
        tree_->verticalScrollBar()->setValue(vertical_);
        tree_->horizontalScrollBar()->setValue(horizontal_);
    }
    TScrollKeeper(const TScrollKeeper&) = delete;
    TScrollKeeper& operator=(const TScrollKeeper&) = delete;

private:
    QTreeWidget* tree_;
    int vertical_;
    int horizontal_;
};

// The rows of a category table (common installs, the tabular view's categories), read once and
// filed under their parents in table order: a walk of the table for every node would grow with
// the nodes times the rows.
struct TCategoryRow {
    // Leads back to the row, for checks that need more of it than the id and caption copied here.
    TDABookmark Bookmark;
    int CategoryId;
    QString Caption;
};

struct TCategoryRows {
    std::vector<TCategoryRow> TopLevel;
    // Keyed by the parent's id. Rows filed under an id that no category carries are not reached
    // from the top level, so they get no node.
    std::unordered_map<int, std::vector<TCategoryRow>> Below;

    // The rows below the category `id`, the top level for an id below 0; null when none.
    const std::vector<TCategoryRow>* Children(int id) const {
        if (id < 0)
            return &TopLevel;
        const auto found = Below.find(id);
        return found == Below.end() ? nullptr : &found->second;
    }
};

// The rules object reads whichever row the table stands on, so the values are copied row by row.
// Rows 1 (no parent), 2 and 3 (both under 1) give TopLevel {1} and Below[1] = {2, 3}. A null
// parent makes a top-level row; a parent id of 0 does not. The table is left at its end, and
// callers put it back.
template <class TRules> TCategoryRows ReadCategoryRows(TDADataTable& table, TRules& rules) {
    TCategoryRows rows;
    for (table.First(); !table.Eof(); table.Next()) {
        TCategoryRow row{table.GetBookmark(), rules.CategoryId(), rules.Caption()};
        if (rules.ParentCategoryIdIsNull())
            rows.TopLevel.push_back(std::move(row));
        else
            rows.Below[rules.ParentCategoryId()].push_back(std::move(row));
    }
    return rows;
}

// The nodes of the categories below `id` with theirs below them, made apart from any tree, so
// that the tree's model and view hear of one insertion, not of one per node. A row that `shown`
// refuses is left out with what stands below it, and so is a category that stands below itself
// (a damaged table), which would never end.
QList<QTreeWidgetItem*>
MakeCategoryNodes(const TCategoryRows& rows, int id, QSet<int>& path,
                  const std::function<bool(const TCategoryRow&)>& shown,
                  const std::function<QTreeWidgetItem*(const TCategoryRow&)>& make) {
    QList<QTreeWidgetItem*> nodes;
    const std::vector<TCategoryRow>* level = rows.Children(id);
    if (!level)
        return nodes;
    for (const TCategoryRow& row : *level) {
        if (path.contains(row.CategoryId) || !shown(row))
            continue;
        // A node is made before those below it, so a `make` that records its nodes lists a parent
        // ahead of its children. RemoveCommonInstallNodes depends on that order.
        QTreeWidgetItem* node = make(row);
        // The path holds the ids from the top down to the current level and nothing beside it.
        // With 1 above 2 and another row 1 under 2, the second 1 is refused because 1 is still on
        // the path. Once a branch is done its id comes off again, so the same id may appear in a
        // separate branch.
        path.insert(row.CategoryId);
        node->addChildren(MakeCategoryNodes(rows, row.CategoryId, path, shown, make));
        path.remove(row.CategoryId);
        nodes << node;
    }
    return nodes;
}

} // namespace

TVehicleCategoriesFrame::TVehicleCategoriesFrame(IovNavigatorHost& host, QWidget* parent)
    : TCategoriesBaseFrame(host, QStringLiteral("VehicleCategories"), parent) {
    setObjectName(QStringLiteral("VehicleCategoriesFrame"));
    // Hub messages go through the host's error guard, as the tree and action handlers of this
    // frame do.
    receiver_.OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver* sender) {
        Host().Errors().Guarded([&] { ReceiveMessage(msgId, data, sender); });
    };
    CreateControls();
    LoadFavorites();
    // Favourites stay hidden until BuildTree has made the vehicle's root nodes that they refer to;
    // it shows them then.
    SetFavoritesVisible(false);
    // Lets several attribute categories be chosen together. AdjustCategorySelection cuts the
    // selection back to one node for the kinds that do not support this.
    CategoryTree()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The height is stored as it stands, folded or open. A panel folded to its header is therefore
// read back as no higher than the header, and the next run starts folded.
TVehicleCategoriesFrame::~TVehicleCategoriesFrame() {
    // A run that never showed the bottom panel leaves the stored height as it was.
    if (bottomHeightRead_)
        if (TApplicationData* data = Host().Data())
            data->GetSettings().WriteInteger(kBottomPanelHeight, bottomPanel_->height());
}

void TVehicleCategoriesFrame::CreateControls() {
    HelpPanel()->setMinimumHeight(kHelpPanelHeight);
    HeaderPanel()->SetImages(Host().GetImages16());
    // The plain layout's header shows no picture.
    HeaderPanel()->SetImageIndex(-1);
    HeaderPanel()->SetImageAlignment(iaLeft);

    // The commands of the common installs tree's root nodes: each opens its root in All Folders.
    const struct {
        const QString& Name;
        int Image;
        // A pointer to the member, not the node itself: the roots do not exist yet when the
        // controls are made, so the node is looked up when the action runs. RunFrameAction ignores
        // a root that is still null.
        QTreeWidgetItem* TVehicleCategoriesFrame::*Root;
    } rootActions[] = {
        {kDocumentsAction, kDocumentsImage, &TVehicleCategoriesFrame::documentsNode_},
        {kProductsAction, kProductsImage, &TVehicleCategoriesFrame::productsNode_},
        {kCommunityAction, kCommunityImage, &TVehicleCategoriesFrame::communityNode_},
        {kInstallsAction, kInstallsImage, &TVehicleCategoriesFrame::customInstallsNode_},
    };
    for (const auto& row : rootActions) {
        auto* action = new QAction(this);
        action->setObjectName(row.Name);
        action->setProperty("ImageIndex", row.Image);
        // The member pointer is captured by value because the table of root actions is local to
        // this method and is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, root = row.Root] {
            Host().Errors().Guarded([this, root] { RunFrameAction(this->*root); });
        });
    }

    upperPanel_ = new QWidget(this);
    upperPanel_->setObjectName(QStringLiteral("CommonInstallsPanel"));
    auto* upper = new QVBoxLayout(upperPanel_);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(0);
    installsHeaderPanel_ =
        NewHeaderPanel(QStringLiteral("InstallsHeaderPanel"), QStringLiteral("Common Installs"));
    commonInstallsTree_ = NewCategoryTree(QStringLiteral("CommonInstallsTree"));
    upper->addWidget(installsHeaderPanel_);
    upper->addWidget(commonInstallsTree_, 1);

    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel_->setAutoFillBackground(true);
    bottomPanel_->setBackgroundRole(QPalette::Base);
    bottomPanel_->resize(bottomPanel_->width(), kBottomPanelDesignHeight);
    auto* bottom = new QVBoxLayout(bottomPanel_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    // The header's height is the folded height, so the panel may shrink to exactly that and no
    // further.
    bottomPanel_->setMinimumHeight(HeaderHeight());

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setHandleWidth(kSplitterWidth);
    splitter_->setOpaqueResize(true);
    // Without collapsing, a drag stops at the minimum height of each side. The bottom panel then
    // ends at its header's height at the least, which is what the code elsewhere tests for as
    // "folded".
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(upperPanel_);
    splitter_->addWidget(bottomPanel_);
    // Extra height goes to the common installs tree; the bottom panel keeps the height it was
    // given when the window grows.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setVisible(false);
    FrameLayout()->addWidget(splitter_, 1);

    // The splitter is watched to place a waiting panel height once there is room for it, the
    // bottom panel to match caption and picture to its height.
    splitter_->installEventFilter(this);
    bottomPanel_->installEventFilter(this);
    connect(splitter_, &QSplitter::splitterMoved, this, &TVehicleCategoriesFrame::SplitterMoved);

    TcxOfficeGizmo* header = HeaderPanel();
    connect(header, &TcxControl::OnClick, this, &TVehicleCategoriesFrame::HeaderPanelClick);
    // The header works as a button just while the bottom panel is visible, so pressing and
    // hovering leave no mark on it in the plain layout.
    connect(header, &TcxControl::OnMouseDown, this, [this, header](Qt::MouseButton button) {
        if (bottomPanel_->isVisible() && button == Qt::LeftButton)
            header->SetDown(true);
    });
    // Released without a condition, as is the hover mark below, so neither can stick if the layout
    // changes between press and release.
    connect(header, &TcxControl::OnMouseUp, this, [header] { header->SetDown(false); });
    connect(header, &TcxControl::OnMouseEnter, this, [this, header] {
        if (bottomPanel_->isVisible())
            header->SetPaintFocused(true);
    });
    connect(header, &TcxControl::OnMouseLeave, this, [header] { header->SetPaintFocused(false); });

    // One handler for mouse, arrow keys and double click. It passes no node, so OpenCommonInstall
    // takes the one selected at that moment.
    const auto open = [this] { Host().Errors().Guarded([this] { OpenCommonInstall(); }); };
    connect(commonInstallsTree_, &TCategoryTreeView::NodeMouseUp, this, open);
    connect(commonInstallsTree_, &TCategoryTreeView::NavigationKeyUp, this, open);
    connect(commonInstallsTree_, &TCategoryTreeView::NodeDoubleClicked, this, open);
    commonInstallsTree_->AcceptsDrag = [this](QWidget* source) {
        return CategoryTreeDragOver(source);
    };
    commonInstallsTree_->DragDropped = [this](QWidget* source) { CategoryTreeDragDrop(source); };
}

// Looks on and swallows nothing: the event goes on to the base class. A filter runs before the
// widget's own handler, but height() already gives the new size by then. A waiting height is tried
// again on each resize of the splitter until it fits.
bool TVehicleCategoriesFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == bottomPanel_)
            BottomPanelResize();
        else if (watched == splitter_ && pendingBottomHeight_ >= 0)
            SetBottomPanelHeight(pendingBottomHeight_);
    }
    return TCategoriesBaseFrame::eventFilter(watched, event);
}

// ---- layout ----

int TVehicleCategoriesFrame::HeaderHeight() const {
    // The one measure of "folded": a bottom panel higher than this is open, and one of this height
    // shows its header alone.
    return HeaderPanel()->minimumHeight();
}

void TVehicleCategoriesFrame::changeEvent(QEvent* event) {
    TCategoriesBaseFrame::changeEvent(event);
    // The folded height follows the font through the header. A font change may come before
    // CreateControls has made the panel, hence the null check.
    if (event->type() == QEvent::FontChange && bottomPanel_)
        bottomPanel_->setMinimumHeight(HeaderHeight());
}

// Moves the same header and tree widgets between the frame and the bottom panel instead of keeping
// two sets, so the nodes, the selection and the signal connections survive a change of layout.
// Asking for the layout already in use does nothing, which lets callers repeat the call freely.
void TVehicleCategoriesFrame::UseCommonInstallsLayout(bool common) {
    if (common == commonLayout_)
        return;
    // Set before the widgets move, because BottomPanelResize returns at once while this is false
    // and is called at the end.
    commonLayout_ = common;
    QVBoxLayout* frame = FrameLayout();
    auto* bottom = static_cast<QVBoxLayout*>(bottomPanel_->layout());
    TcxOfficeGizmo* header = HeaderPanel();
    TCategoryTreeView* tree = CategoryTree();
    if (common) {
        frame->removeWidget(header);
        frame->removeWidget(tree);
        bottom->addWidget(header);
        bottom->addWidget(tree, 1);
    } else {
        bottom->removeWidget(header);
        bottom->removeWidget(tree);
        header->setParent(this);
        tree->setParent(this);
        // The header takes the help panel's place and pushes it down by one, so the tree belongs
        // two further on. With help at 1, the result is header 1, help 2, tree 3.
        const int help = frame->indexOf(HelpPanel());
        frame->insertWidget(help, header);
        frame->insertWidget(help + 2, tree, 1);
    }
    // A widget is hidden when it gets a new parent, so both have to be shown again. In the common
    // layout BottomPanelResize may then hide the tree once more, if the panel is folded.
    header->show();
    tree->show();
    splitter_->setVisible(common);
    header->SetImageIndex(common ? kFoldersHiddenImage : -1);
    if (common)
        BottomPanelResize();
    else
        header->SetCaption(QStringLiteral("All Folders"));
}

// A vehicle id below 0 means that no vehicle is current. Runs on each activation and again from
// BuildTree, so every step here has to bear repeating.
void TVehicleCategoriesFrame::ChooseLayout() {
    TApplicationData* data = Host().Data();
    const bool common = data && data->CurrentVehicleId() >= 0;
    UseCommonInstallsLayout(common);
    if (!common)
        return;
    // "Select a Vehicle" and "Browse All Vehicles" stand in the common installs tree now.
    TCategoryTreeView* tree = CategoryTree();
    // Takes at most two nodes from the front and stops at the first one that carries no command,
    // so a tree already rid of them loses nothing. It looks at index 0 both times because the
    // second node moves up when the first is gone.
    for (int i = 0; i < 2 && tree->topLevelItemCount() > 0; ++i) {
        if (NodeActionName(tree->topLevelItem(0)).isEmpty())
            break;
        delete tree->takeTopLevelItem(0);
    }
    // The stored height counts once per run; later activations keep what the user made of it.
    if (!bottomHeightRead_) {
        bottomHeightRead_ = true;
        expandedBottomHeight_ = kDefaultExpandedHeight;
        const int headerHeight = HeaderHeight();
        // With nothing stored, the header's height comes back and the panel starts folded. For a
        // header of 42, a stored 200 opens the panel at 200 and makes that the height to return
        // to; a stored 42 starts it folded, and the first click opens it to 128.
        const int height = data->GetSettings().ReadInteger(kBottomPanelHeight, headerHeight);
        if (height > headerHeight)
            expandedBottomHeight_ = height;
        SetBottomPanelHeight(height);
    }
}

// Heights below the header are raised to it. With a splitter of 500 pixels, a handle of 4 and a
// wish for 128, the panes get 496 - 128 = 368 and 128.
void TVehicleCategoriesFrame::SetBottomPanelHeight(int height) {
    height = std::max(height, HeaderHeight());
    const int total = splitter_->height() - splitter_->handleWidth();
    // A hidden splitter has no reliable size, and one with no more room than asked for would leave
    // the upper pane nothing. The height then waits in pendingBottomHeight_.
    if (!splitter_->isVisible() || total <= height) {
        // Placed once the splitter has its size.
        pendingBottomHeight_ = height;
        bottomPanel_->resize(bottomPanel_->width(), height);
        return;
    }
    // Cleared before setSizes: the resize that follows runs BottomPanelResize, which prefers a
    // waiting height to the real one and would otherwise judge by the old value.
    pendingBottomHeight_ = -1;
    splitter_->setSizes({total - height, height});
}

void TVehicleCategoriesFrame::BottomPanelResize() {
    // While a height waits to be placed, the panel's real height says little about what the user
    // will see, so caption and picture follow the waiting one.
    const int height = pendingBottomHeight_ >= 0 ? pendingBottomHeight_ : bottomPanel_->height();
    if (!commonLayout_)
        return;
    const bool expanded = height > HeaderHeight();
    HeaderPanel()->SetCaption(expanded ? QStringLiteral("All Folders")
                                       : QStringLiteral("Click to display All Folders"));
    HeaderPanel()->SetImageIndex(expanded ? kFoldersShownImage : kFoldersHiddenImage);
    // Folded to its header, the panel has no room for the tree: a tree left in the layout takes
    // its minimum height out of the header's and shows a sliver of its rows below a cut caption.
    CategoryTree()->setVisible(expanded);
}

// Switches between folded and open. An open panel of 200 stores 200 and folds; the next click
// brings it back to 200. In the plain layout the splitter is hidden and a click on the header does
// nothing.
void TVehicleCategoriesFrame::HeaderPanelClick() {
    if (!splitter_->isVisible())
        return;
    const int height = pendingBottomHeight_ >= 0 ? pendingBottomHeight_ : bottomPanel_->height();
    if (height > HeaderHeight()) {
        expandedBottomHeight_ = height;
        SetBottomPanelHeight(HeaderHeight());
    } else {
        SetBottomPanelHeight(expandedBottomHeight_);
    }
}

void TVehicleCategoriesFrame::SplitterMoved() {
    const int height = bottomPanel_->height();
    // A drag down to the header leaves no useful height to go back to, so the next click opens to
    // the default of 128. Folding by click, in contrast, keeps the height from before.
    expandedBottomHeight_ = height > HeaderHeight() ? height : kDefaultExpandedHeight;
}

// ---- the hooks ----

void TVehicleCategoriesFrame::GroupActivated() {
    TCategoriesBaseFrame::GroupActivated();
    if (TApplicationData* data = Host().Data())
        data->GetMessageDispatcher().Register(&receiver_);
    ChooseLayout();
    BuildTree();
    // The category tree's selection comes first; the common installs tree is asked when nothing is
    // selected there. The second call copes with a null node.
    if (QTreeWidgetItem* node = CategoryTree()->SelectedNode())
        CategoryChosen(node);
    else
        OpenCommonInstallNode(commonInstallsTree_->SelectedNode());
}

void TVehicleCategoriesFrame::ApplyOptions() {
    TCategoriesBaseFrame::ApplyOptions();
    // With no top-level node nothing has been built yet, and there is nothing to refresh;
    // activation fills the tree.
    if (CategoryTree()->topLevelItemCount() > 0)
        RefreshTree();
}

// The frame's own actions are searched before the host's, so a name made in CreateControls wins
// over the same name there. Looking at direct children alone keeps out actions that belong to
// inner widgets. Case is ignored, also for names that come out of favourite keys.
QAction* TVehicleCategoriesFrame::FindFrameAction(const QString& name) const {
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (action->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return action;
    return Host().Action(name);
}

QAction* TVehicleCategoriesFrame::ActionOfNode(const QTreeWidgetItem* node) const {
    const QString name = NodeActionName(node);
    return name.isEmpty() ? nullptr : FindFrameAction(name);
}

void TVehicleCategoriesFrame::RunFrameAction(QTreeWidgetItem* root) {
    if (!root)
        return;
    // The panel is opened first: folded, it hides the tree, and a hidden tree can neither show the
    // scrolled-to node nor take the focus usefully.
    SetBottomPanelHeight(expandedBottomHeight_);
    CategoryTree()->SelectNode(root);
    CategoryTree()->scrollToItem(root);
    CategoryChosen(root);
    CategoryTree()->setFocus();
}

// The two trees share one choice, so default selections are made when neither has one. Looking at
// one tree alone would set a second choice beside the user's.
bool TVehicleCategoriesFrame::NothingSelected() const {
    return !CategoryTree()->SelectedNode() && !commonInstallsTree_->SelectedNode();
}

// ---- building ----

void TVehicleCategoriesFrame::AddVehicleActionNodes(QTreeWidget* tree) {
    // The order is fixed: selecting stands at 0 and browsing at 1. FindNodeOfFavorite uses these
    // places, and AddCommonInstallCategories and BuildTree count on two leading command nodes.
    AddNode(tree, nullptr, QStringLiteral("Select a Vehicle"), kSelectVehicleImage,
            kSelectVehicleImage, ActionNodeData(kSelectVehicleAction));
    AddNode(tree, nullptr, QStringLiteral("Browse All Vehicles"), kBrowseVehiclesImage,
            kBrowseVehiclesImage, ActionNodeData(kBrowseVehiclesAction));
}

void TVehicleCategoriesFrame::BuildTree() {
    BusyCursorGuard busy;
    TApplicationData* data = Host().Data();
    const bool current = data && data->CurrentVehicleId() >= 0;

    if (commonInstallsTree_->topLevelItemCount() == 0)
        AddVehicleActionNodes(commonInstallsTree_);
    // Two nodes or fewer means that just the vehicle commands stand there. The vehicle's part is
    // thus added once, and later activations leave the tree as it is until RefreshTree rebuilds
    // the categories.
    if (commonInstallsTree_->topLevelItemCount() <= 2 && current) {
        // Cleared so that AddCommonInstallCategories, which selects when nothing is selected,
        // moves the choice from a vehicle command to the first category.
        commonInstallsTree_->ClearNodeSelection();
        data->LoadStructures();
        // The categories go in ahead of the four roots that are appended below, and without the
        // blank-value filter; RefreshTree applies that one.
        AddCommonInstallCategories(nullptr, -1, false);
        AddNode(commonInstallsTree_, nullptr, QStringLiteral("Documents"), kDocumentsImage,
                kDocumentsImage, ActionNodeData(kDocumentsAction));
        AddNode(commonInstallsTree_, nullptr, QStringLiteral("Products"), kProductsImage,
                kProductsImage, ActionNodeData(kProductsAction));
        AddNode(commonInstallsTree_, nullptr, QStringLiteral("Community"), kCommunityImage,
                kCommunityImage, ActionNodeData(kCommunityAction));
        AddNode(commonInstallsTree_, nullptr, QStringLiteral("Custom Installs"), kInstallsImage,
                kInstallsImage, ActionNodeData(kInstallsAction));
    }
    if (!commonInstallsTree_->SelectedNode() && commonInstallsTree_->topLevelItemCount() > 0)
        commonInstallsTree_->SelectNode(commonInstallsTree_->topLevelItem(0));

    TCategoryTreeView* tree = CategoryTree();
    {
        TTreeUpdateGuard update(tree);
        if (tree->topLevelItemCount() == 0)
            AddVehicleActionNodes(tree);
        if (tree->topLevelItemCount() <= 2 && current) {
            // Fetched before the tree changes: a failing fetch leaves it as it was.
            OpenTabularCategories();
            // The two command nodes may have been added just above. With a vehicle current this
            // call takes them off again, so that the roots made below become the tree's whole top
            // level.
            ChooseLayout();
            tree->ClearNodeSelection();
            data->LoadStructures();
            TovAttributeCategory& attributes = data->GetStructures().AttributeRoot();
            vehicleInfoNode_ =
                AddNode(tree, nullptr, QStringLiteral("Vehicle Information"), kVehicleInfoImage,
                        kVehicleInfoImage, QVariant::fromValue(&attributes));
            AddAttributeCategories(vehicleInfoNode_, attributes.Categories(), false);
            AddTabularCategories(vehicleInfoNode_, -1);
            // Usually the common installs tree has a selection by now. The root is chosen when it
            // has none and no attribute category was picked while the nodes were added.
            if (NothingSelected())
                tree->SelectNode(vehicleInfoNode_);
            // This root, like the three after it, starts without children: RefreshTree fills in
            // document and product categories, topics and projects.
            documentsNode_ = AddNode(tree, nullptr, QStringLiteral("Documents"), kDocumentsImage,
                                     kDocumentsImage,
                                     QVariant::fromValue(&data->GetStructures().DocumentRoot()));
            productsNode_ =
                AddNode(tree, nullptr, QStringLiteral("Products"), kProductsImage, kProductsImage,
                        QVariant::fromValue(&data->GetStructures().ProductRoot()));
            // Carries no data, and neither does Custom Installs below. Both are recognised by the
            // pointers kept here, so those must not outlive the nodes.
            communityNode_ = AddNode(tree, nullptr, QStringLiteral("Community"), kCommunityImage,
                                     kCommunityImage);
            customInstallsNode_ = AddNode(tree, nullptr, QStringLiteral("Custom Installs"),
                                          kInstallsImage, kInstallsImage);
            vehicleInfoNode_->setExpanded(true);
            SetFavoritesVisible(true);
        }
    }
    if (NothingSelected() && tree->topLevelItemCount() > 0)
        tree->SelectNode(tree->topLevelItem(0));
}

void TVehicleCategoriesFrame::RefreshTree() {
    TApplicationData* data = Host().Data();
    if (!data || !vehicleInfoNode_)
        return;
    BusyCursorGuard busy;
    UpdateLockGuard lock;
    OpenTabularCategories();
    TCategoryTreeView* tree = CategoryTree();
    {
        TScrollKeeper scroll(tree);
        TTreeUpdateGuard update(tree);
        RefreshCommonInstalls();

        // What the user had selected and collapsed, a topic or a project included.
        QVariantList selected;
        // Identities are noted instead of node pointers, because the nodes below the roots are
        // deleted and made anew.
        for (QTreeWidgetItem* node : tree->selectedItems())
            selected << NodeIdentity(node);
        QVariantList collapsed;
        // Nodes that are not expanded are noted, not the open ones: expandAll opens the rebuilt
        // tree and these are closed again, so a category that is new after this refresh shows up
        // open.
        for (QTreeWidgetItem* node : tree->FlatNodes())
            if (!node->isExpanded())
                collapsed << NodeIdentity(node);

        for (QTreeWidgetItem* root : {customInstallsNode_, communityNode_})
            qDeleteAll(root->takeChildren());
        // Its entries point at the project nodes just deleted; AddCustomInstallFolders fills it
        // again.
        projectPaths_.Clear();

        const bool hide = data->HideBlankValues();
        for (QTreeWidgetItem* root : {vehicleInfoNode_, documentsNode_, productsNode_})
            qDeleteAll(root->takeChildren());
        AddAttributeCategories(vehicleInfoNode_, data->GetStructures().AttributeRoot().Categories(),
                               hide);
        // Tabular categories take no part in the hiding of blank values: the rows are shown
        // whatever the option says.
        AddTabularCategories(vehicleInfoNode_, -1);
        AddDocumentCategories(documentsNode_, data->GetStructures().DocumentRoot().Categories(),
                              hide);
        AddProductCategories(productsNode_, data->GetStructures().ProductRoot().Categories(), hide);

        TovTopicSearchResults& topics = data->GetVehicleTopics();
        for (int i = 0; i < topics.GetCount(); ++i)
            AddTopicNode(communityNode_, topics.GetItems(i));
        AddCustomInstallFolders(customInstallsNode_);

        tree->expandAll();
        for (const QVariant& identity : collapsed)
            if (QTreeWidgetItem* node = FindByIdentity(identity))
                node->setExpanded(false);
        // AddAttributeCategories may have selected a category on its way while nothing else was
        // selected. That is dropped, so the user's own selection is restored onto an empty one.
        tree->clearSelection();
        for (const QVariant& identity : selected)
            if (QTreeWidgetItem* node = FindByIdentity(identity)) {
                node->setSelected(true);
                // The first node restored becomes the current one unless a selected node already
                // is. NoUpdate keeps this from replacing a selection of several nodes with this
                // single one.
                if (!tree->currentItem() || !tree->currentItem()->isSelected())
                    tree->setCurrentItem(node, 0, QItemSelectionModel::NoUpdate);
            }
        SelectDefaultNode();
        // On a command node the steps below would trigger its action as a side effect of a
        // refresh. If an information page choice is remembered, that is selected instead.
        if (!NodeActionName(tree->SelectedNode()).isEmpty() ||
            !NodeActionName(commonInstallsTree_->SelectedNode()).isEmpty())
            RestoreLastChoice();
    }

    // A selected favourite whose node exists in the new tree goes first, then the category tree,
    // then common installs. This stands outside the inner block so that the scroll position is
    // back and the tree's update guard is gone before a page opens.
    if (GetSelectedFavoriteNode()) {
        OpenFavorite(nullptr);
    } else if (QTreeWidgetItem* node = tree->SelectedNode()) {
        tree->scrollToItem(node);
        CategoryChosen(node);
    } else if (QTreeWidgetItem* common = commonInstallsTree_->SelectedNode()) {
        commonInstallsTree_->scrollToItem(common);
        OpenCommonInstallNode(common);
    }
}

// Gives a value that still finds the node after a rebuild. Structure categories are known by their
// object, which RefreshTree does not replace, and commands by their action data. The rest, such as
// tabular rows, topics, projects and the roots without data, go by caption path, so one that was
// renamed is not found again.
QVariant TVehicleCategoriesFrame::NodeIdentity(const QTreeWidgetItem* node) const {
    const QVariant data = NodeData(node);
    if (data.metaType() == QMetaType::fromType<TovAttributeCategory*>() ||
        data.metaType() == QMetaType::fromType<TovDocumentCategory*>() ||
        data.metaType() == QMetaType::fromType<TovProductCategory*>() ||
        data.metaType() == QMetaType::fromType<TNodeAction>())
        return data;
    return TextPath(node);
}

QTreeWidgetItem* TVehicleCategoriesFrame::FindByIdentity(const QVariant& identity) const {
    // The type tells the two forms apart: a string list is a caption path, anything else is node
    // data and can be searched for directly.
    if (identity.metaType() != QMetaType::fromType<QStringList>())
        return FindCategoryNode(identity);
    for (QTreeWidgetItem* node : CategoryTree()->FlatNodes())
        if (NodeIdentity(node) == identity)
            return node;
    return nullptr;
}

// Looks at the category's own attributes, then its groups, then the categories below. An empty
// category is thus kept when something under it has a value, which leaves the way to that value in
// the tree. Text of nothing but spaces counts as blank.
bool TVehicleCategoriesFrame::HasDisplayedValue(const TovAttributeCategory& category) const {
    TApplicationData& data = *Host().Data();
    bool found = false;
    const auto visit = [&](const TovAttribute& attribute) {
        // The visiting helpers are not told to stop, so after a first hit the test on `found`
        // spares the remaining attributes the work of forming their display text.
        if (!found && !data.GetAttributeDisplayValue(attribute).trimmed().isEmpty())
            found = true;
    };
    for (int i = 0; i < category.Attributes().GetCount() && !found; ++i)
        visit(*category.Attributes().Items(i));
    if (!found)
        attribute_detail::VisitGroups(category.Groups(), visit);
    if (!found)
        category.Categories().ForEachAttribute(visit);
    return found;
}

void TVehicleCategoriesFrame::AddAttributeCategories(QTreeWidgetItem* parent,
                                                     const TovAttributeCategoryList& list,
                                                     bool onlyWithValues) {
    TApplicationData& data = *Host().Data();
    for (int i = 0; i < list.GetCount(); ++i) {
        TovAttributeCategory* category = list.Items(i);
        // Skipped before the recursion, so the categories below it stay out as well.
        if (category->CategoryId() == kHiddenAttributeCategory)
            continue;
        if (onlyWithValues && !HasDisplayedValue(*category))
            continue;
        QTreeWidgetItem* node = AddNode(CategoryTree(), parent, category->Category(), kFolderImage,
                                        kOpenFolderImage, QVariant::fromValue(category));
        // Selects the first category that has something to show, if neither tree has a selection.
        // A parent is reached before its children, so it wins when both qualify.
        if ((category->HasAttributes() || category->HasGroups()) && data.CurrentVehicleId() >= 0 &&
            NothingSelected())
            CategoryTree()->SelectNode(node);
        AddAttributeCategories(node, category->Categories(), onlyWithValues);
    }
}

void TVehicleCategoriesFrame::AddDocumentCategories(QTreeWidgetItem* parent,
                                                    const TovDocumentCategoryList& list,
                                                    bool onlyWithDocuments) {
    for (int i = 0; i < list.GetCount(); ++i) {
        TovDocumentCategory* category = list.Items(i);
        // A category that is left out takes its sub-categories with it, since the recursion is not
        // reached.
        if (onlyWithDocuments && !category->ContainsDocuments())
            continue;
        QTreeWidgetItem* node = AddNode(CategoryTree(), parent, category->Category(), kFolderImage,
                                        kOpenFolderImage, QVariant::fromValue(category));
        AddDocumentCategories(node, category->Categories(), onlyWithDocuments);
    }
}

bool TVehicleCategoriesFrame::HasVehicleProducts(const TovProductCategory& category) const {
    TApplicationData& data = *Host().Data();
    const int vehicleId = data.CurrentVehicleId();
    const bool universal = data.GetShowUniversalProducts();
    TkpfSettings& ranks = data.GetRankSettings();
    const TovProductList& products = category.Products();
    for (int i = 0; i < products.GetCount(); ++i) {
        const TovProduct& product = *products.GetItems(i);
        // A product counts when it belongs to the current vehicle, its manufacturer is shown under
        // the rank settings, and it is not universal unless universal products are switched on. A
        // category holding just universal products therefore disappears when that option is off.
        if (product.VehicleId == vehicleId && ManufacturerShown(&ranks, product.ManufacturerID) &&
            (!product.Universal || universal))
            return true;
    }
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (HasVehicleProducts(*category.Categories().Items(i)))
            return true;
    return false;
}

void TVehicleCategoriesFrame::AddProductCategories(QTreeWidgetItem* parent,
                                                   const TovProductCategoryList& list,
                                                   bool onlyWithProducts) {
    for (int i = 0; i < list.GetCount(); ++i) {
        TovProductCategory* category = list.Items(i);
        // Dropping the category with everything below it loses no product to show:
        // HasVehicleProducts has already searched the sub-categories.
        if (onlyWithProducts && (!category->ContainsProducts() || !HasVehicleProducts(*category)))
            continue;
        QTreeWidgetItem* node = AddNode(CategoryTree(), parent, category->Category(), kFolderImage,
                                        kOpenFolderImage, QVariant::fromValue(category));
        AddProductCategories(node, category->Categories(), onlyWithProducts);
    }
}

// Takes no category: the caller first moves the category table to the row in question, and the
// answer is then read from the attribute table. That table is left where the walk stopped, at the
// hit or at the end.
bool TVehicleCategoriesFrame::CommonInstallHasValues() {
    TApplicationData& data = *Host().Data();
    TDADataTable& attributes = data.GetDataAbstractData().CommonInstallAttributeTable();
    auto* rules = attributes.RulesAs<IovCommonInstallAttributes>();
    if (!rules || !attributes.Active())
        return false;
    const TovAttributeCategoryList& structure = data.GetAttributeStructure().Categories();
    for (attributes.First(); !attributes.Eof(); attributes.Next()) {
        const int attributeId = rules->AttributeId();
        // Both conditions are needed: a value for the attribute, and the attribute itself in the
        // loaded structure.
        if (!structure.GetAttributeValue(attributeId).isEmpty() &&
            structure.FindAttribute(attributeId))
            return true;
    }
    return false;
}

void TVehicleCategoriesFrame::AddCommonInstallCategories(QTreeWidgetItem* parent, int parentId,
                                                         bool onlyWithValues) {
    TDADataTable& table = Host().Data()->GetDataAbstractData().CommonInstallCategoryTable();
    auto* rules = table.RulesAs<IovCommonInstallCategories>();
    if (!rules)
        return;
    if (!table.Active())
        table.Open();
    // Reading the rows and testing them for values both move the table. The position is taken
    // after opening, and gone back to at the end if it is still valid.
    const TDABookmark kept = table.GetBookmark();
    const TCategoryRows rows = ReadCategoryRows(table, *rules);
    QSet<int> path; // the categories above the level being made
    // Puts the given parent on the path, so that a damaged table cannot bring it back below
    // itself.
    if (parent)
        path.insert(parentId);
    const QList<QTreeWidgetItem*> nodes = MakeCategoryNodes(
        rows, parentId, path,
        [&](const TCategoryRow& row) {
            if (!onlyWithValues)
                return true;
            // Moving the table in the middle of the building does no harm, because the walk goes
            // over the copied rows and not over the table.
            table.GotoBookmark(row.Bookmark);
            return CommonInstallHasValues();
        },
        [this](const TCategoryRow& row) {
            QTreeWidgetItem* node =
                AddNode(nullptr, nullptr, row.Caption, kFolderImage, kOpenFolderImage,
                        QVariant::fromValue(TRowBookmark{row.Bookmark, row.CategoryId}));
            // Nodes of every depth are recorded, not just the top level. Lookup by id, the default
            // selection and the removal work from this list.
            commonInstallNodes_.push_back(node);
            return node;
        });
    if (parent) {
        parent->addChildren(nodes);
    } else {
        // Top-level categories stand after the vehicle commands and the categories already
        // there, in table order.
        int place = 2;
        for (int i = 0; i < commonInstallsTree_->topLevelItemCount(); ++i)
            if (NodeData(commonInstallsTree_->topLevelItem(i)).metaType() ==
                QMetaType::fromType<TRowBookmark>())
                ++place;
        commonInstallsTree_->insertTopLevelItems(
            std::min(place, commonInstallsTree_->topLevelItemCount()), nodes);
    }
    if (!nodes.isEmpty() && !commonInstallsTree_->SelectedNode())
        commonInstallsTree_->SelectNode(nodes.first());
    if (table.BookmarkValid(kept))
        table.GotoBookmark(kept);
}

void TVehicleCategoriesFrame::OpenTabularCategories() {
    TDADataTable& table = Host().Data()->GetDataAbstractData().HorizontalCategoryTable();
    if (!table.Active())
        table.Open();
}

void TVehicleCategoriesFrame::AddTabularCategories(QTreeWidgetItem* parent, int parentId) {
    TDADataTable& table = Host().Data()->GetDataAbstractData().HorizontalCategoryTable();
    auto* rules = table.RulesAs<IovHorizontalCategories>();
    // Does not open the table itself: callers do that through OpenTabularCategories before they
    // change the tree, and a closed table adds nothing here.
    if (!rules || !table.Active())
        return;
    // The tabular view shows the table's current row: it is where it was afterwards.
    const TDABookmark kept = table.GetBookmark();
    const TCategoryRows rows = ReadCategoryRows(table, *rules);
    QSet<int> path;
    // The usual call passes the Vehicle Information node with -1. That parent is no category of
    // this table, so there is no id to guard against.
    if (parent && parentId >= 0)
        path.insert(parentId);
    const QList<QTreeWidgetItem*> nodes = MakeCategoryNodes(
        rows, parentId, path, [](const TCategoryRow&) { return true; },
        [this](const TCategoryRow& row) {
            return AddNode(nullptr, nullptr, row.Caption, kFolderImage, kOpenFolderImage,
                           QVariant::fromValue(TRowBookmark{row.Bookmark, row.CategoryId}));
        });
    if (parent)
        parent->addChildren(nodes);
    else
        CategoryTree()->addTopLevelItems(nodes);
    if (table.BookmarkValid(kept))
        table.GotoBookmark(kept);
}

// Finds a category at any depth through the recorded nodes. The result is null when the category
// has no node at present, for instance because blank values are hidden.
QTreeWidgetItem* TVehicleCategoriesFrame::CommonInstallNodeOfId(int categoryId) const {
    for (QTreeWidgetItem* node : commonInstallNodes_) {
        const QVariant data = NodeData(node);
        if (data.metaType() == QMetaType::fromType<TRowBookmark>() &&
            data.value<TRowBookmark>().CategoryId == categoryId)
            return node;
    }
    return nullptr;
}

void TVehicleCategoriesFrame::RemoveCommonInstallNodes() {
    // The top-level categories leave the tree in runs of neighbours, each run in one step of the
    // tree's model, their sub-categories with them: node by node, each would be looked for among
    // its siblings and reported to the view on its own.
    const QSet<QTreeWidgetItem*> nodes(commonInstallNodes_.begin(), commonInstallNodes_.end());
    // Goes backwards because children are recorded after their parents. A node deleted here takes
    // its children with it, and those have been passed by then, so the loop does not touch a node
    // that is gone.
    for (auto it = commonInstallNodes_.rbegin(); it != commonInstallNodes_.rend(); ++it)
        if ((*it)->parent() && !nodes.contains((*it)->parent()))
            delete *it; // below a node of another kind
    QAbstractItemModel* model = commonInstallsTree_->model();
    // Works from the end, so removed rows do not shift those still to be checked. For two
    // commands, three categories and "Documents", last is 4 and first becomes 2; rows 2 to 4 go at
    // once and the search resumes at 1.
    for (int last = commonInstallsTree_->topLevelItemCount() - 1; last >= 0; --last) {
        if (!nodes.contains(commonInstallsTree_->topLevelItem(last)))
            continue;
        int first = last;
        while (first > 0 && nodes.contains(commonInstallsTree_->topLevelItem(first - 1)))
            --first;
        model->removeRows(first, last - first + 1);
        last = first;
    }
    // The model has deleted the nodes together with their rows, so these pointers must not be used
    // again.
    commonInstallNodes_.clear();
}

void TVehicleCategoriesFrame::RefreshCommonInstalls() {
    TScrollKeeper scroll(commonInstallsTree_);
    TTreeUpdateGuard update(commonInstallsTree_);
    QTreeWidgetItem* selected = commonInstallsTree_->SelectedNode();
    const QVariant data = NodeData(selected);
    const bool wasCategory = data.metaType() == QMetaType::fromType<TRowBookmark>();
    // Noted as an id because the node and its bookmark are about to be replaced. Command nodes
    // survive the refresh and are found again by their data.
    const int selectedId = wasCategory ? data.value<TRowBookmark>().CategoryId : -1;
    // Cleared before the removal, so the tree does not pass the selection on to a neighbour of the
    // removed nodes.
    commonInstallsTree_->ClearNodeSelection();
    RemoveCommonInstallNodes();
    AddCommonInstallCategories(nullptr, -1, Host().Data()->HideBlankValues());
    // Adding the categories selects the first one when nothing is selected, which would pass for
    // the user's choice. If the old category is hidden now, the tree stays without a selection and
    // SelectDefaultNode decides later.
    commonInstallsTree_->ClearNodeSelection();
    QTreeWidgetItem* again = wasCategory ? CommonInstallNodeOfId(selectedId) : nullptr;
    if (!wasCategory && data.isValid())
        for (QTreeWidgetItem* node : commonInstallsTree_->FlatNodes())
            if (NodeData(node) == data)
                again = node;
    if (again)
        commonInstallsTree_->SelectNode(again);
}

// Prefers the first common install category, then the first child below vehicle information,
// documents or products, and last the vehicle information root. An existing selection in either
// tree is left alone.
void TVehicleCategoriesFrame::SelectDefaultNode() {
    if (!NothingSelected())
        return;
    // Returns in the first round; the loop form merely lets an empty list fall through to the
    // roots.
    for (QTreeWidgetItem* node : commonInstallNodes_) {
        commonInstallsTree_->SelectNode(node);
        return;
    }
    for (QTreeWidgetItem* root : {vehicleInfoNode_, documentsNode_, productsNode_})
        if (root && root->childCount() > 0) {
            CategoryTree()->SelectNode(root->child(0));
            return;
        }
    if (vehicleInfoNode_)
        CategoryTree()->SelectNode(vehicleInfoNode_);
}

void TVehicleCategoriesFrame::RestoreLastChoice() {
    // The two memories exclude each other: opening a common install empties this list, so a filled
    // list means that the category tree was used last.
    if (!lastChosenData_.isEmpty()) {
        CategoryTree()->ClearNodeSelection();
        commonInstallsTree_->ClearNodeSelection();
        for (const QVariant& identity : lastChosenData_)
            if (QTreeWidgetItem* node = FindByIdentity(identity)) {
                // The first node found is selected as a single choice and the others are added to
                // it. SelectNode for each of them would not build up a selection of several.
                if (!CategoryTree()->SelectedNode())
                    CategoryTree()->SelectNode(node);
                else
                    node->setSelected(true);
            }
    } else if (QTreeWidgetItem* node = CommonInstallNodeOfId(lastCommonInstallId_)) {
        CategoryTree()->ClearNodeSelection();
        commonInstallsTree_->SelectNode(node);
    }
}

void TVehicleCategoriesFrame::ReleaseTopicNodes() {
    // Topic nodes hold plain pointers to topics in the application data, so they have to be gone
    // before those topics are.
    if (communityNode_)
        qDeleteAll(communityNode_->takeChildren());
}

QTreeWidgetItem* TVehicleCategoriesFrame::AddTopicNode(QTreeWidgetItem* parent, TovTopic* topic) {
    // Sticky goes before priority: a sticky topic of priority 2 shows the sticky picture.
    const int image = topic->Sticky()          ? kStickyTopicImage
                      : topic->Priority() == 2 ? kImportantTopicImage
                                               : kTopicImage;
    return AddNode(CategoryTree(), parent, topic->Subject(), image, image,
                   QVariant::fromValue(topic));
}

QString TVehicleCategoriesFrame::VehicleFolder() {
    TApplicationData* data = Host().Data();
    if (!data || data->CurrentVehicleId() < 0)
        return {};
    return VehicleFolderPath(data->GetInstallsPath(), data->GetVehicleDescription());
}

void TVehicleCategoriesFrame::AddCustomInstallFolders(QTreeWidgetItem* parent) {
    // The full folder path is kept with each node, because the hub messages about projects name a
    // path and not a caption.
    for (const QString& project : ListSubFolders(VehicleFolder()))
        projectPaths_.Add(project, AddNode(CategoryTree(), parent, FolderName(project),
                                           kFolderImage, kOpenFolderImage));
}

// ---- choosing ----

void TVehicleCategoriesFrame::ShowInfoPage() {
    // The page is given no node, it is just told to show the selected category. The selection in
    // both trees therefore has to be final before this call. A page without the interface is left
    // alone.
    if (auto* page =
            dynamic_cast<IovVehicleInfoEntry*>(Host().ShowPage(QStringLiteral("TInfoPage"))))
        page->ShowSelectedCategory();
}

void TVehicleCategoriesFrame::CategoryChosen(QTreeWidgetItem* node) {
    // Refreshes and hub messages come through here too, so a navigator that is not the active one
    // must not open pages.
    if (!node || !Host().IsActiveNavigator(this))
        return;
    if (node->treeWidget() == CategoryTree()) {
        commonInstallsTree_->ClearNodeSelection();
        AdjustCategorySelection(node);
    }
    // Commands return before the memory below is touched, so it keeps the last choice that opened
    // the information page.
    if (!NodeActionName(node).isEmpty()) {
        if (QAction* action = ActionOfNode(node))
            action->trigger();
        return;
    }
    ShowInfoPage();
    // Replaced after the page has opened: if that throws, the former choice is still here for
    // ChoiceFailed to go back to.
    lastChosenData_.clear();
    for (QTreeWidgetItem* selected : CategoryTree()->selectedItems())
        if (NodeData(selected).isValid())
            lastChosenData_ << NodeIdentity(selected);
}

// With no remembered choice that still leads to a node, the base class decides what the trees
// show.
void TVehicleCategoriesFrame::ChoiceFailed() {
    // Both trees show again what the information page still shows.
    if (lastChosenData_.isEmpty() && !CommonInstallNodeOfId(lastCommonInstallId_))
        TCategoriesBaseFrame::ChoiceFailed();
    else
        RestoreLastChoice();
}

// Tabular rows, attribute categories and the vehicle information root may be selected together. A
// document, product, topic or project is shown alone, so choosing one reduces the selection to it.
void TVehicleCategoriesFrame::AdjustCategorySelection(QTreeWidgetItem* node) {
    const QVariant data = NodeData(node);
    const bool keepsSelection =
        data.metaType() == QMetaType::fromType<TRowBookmark>() ||
        (NodeActionName(node).isEmpty() &&
         (NodeObject<TovAttributeCategory>(node) || node == vehicleInfoNode_));
    TCategoryTreeView* tree = CategoryTree();
    if (!keepsSelection) {
        tree->SelectNode(node);
        return;
    }
    // A node is deselected when one above it is selected as well. With a category, its
    // sub-category and a second category chosen, the two categories remain. The search climbs past
    // unselected ancestors, so a grandparent counts too.
    for (QTreeWidgetItem* selected : tree->selectedItems())
        for (QTreeWidgetItem* above = selected->parent(); above; above = above->parent())
            if (above->isSelected()) {
                selected->setSelected(false);
                break;
            }
}

void TVehicleCategoriesFrame::OpenCommonInstallNode(QTreeWidgetItem* node) {
    if (!node || !Host().IsActiveNavigator(this))
        return;
    const QVariant data = NodeData(node);
    if (data.metaType() == QMetaType::fromType<TRowBookmark>()) {
        ShowInfoPage();
        // As in CategoryChosen, the memory changes after the page has opened. The empty list makes
        // RestoreLastChoice go by the id that is set next.
        lastChosenData_.clear();
        lastCommonInstallId_ = data.value<TRowBookmark>().CategoryId;
    } else if (QAction* action = ActionOfNode(node)) {
        action->trigger();
    }
}

void TVehicleCategoriesFrame::OpenCommonInstall(QTreeWidgetItem* node) {
    if (!node)
        node = commonInstallsTree_->SelectedNode();
    UpdateLockGuard lock;
    BusyCursorGuard busy;
    // Both other trees are cleared before the node opens, since the page works from the selection
    // it finds at that moment.
    FavoritesTree()->ClearNodeSelection();
    CategoryTree()->ClearNodeSelection();
    try {
        OpenCommonInstallNode(node);
    } catch (...) {
        // Puts the selection back for any kind of exception and passes it on, so the caller's
        // error guard still gets to report it.
        ChoiceFailed();
        throw;
    }
}

void TVehicleCategoriesFrame::OpenFavorite(QTreeWidgetItem* node) {
    CategoryTree()->ClearNodeSelection();
    TCategoriesBaseFrame::OpenFavorite(node);
    // Comes after the base class has opened the favourite; if that throws, the selection in the
    // common installs tree stays.
    commonInstallsTree_->ClearNodeSelection();
}

QTreeWidgetItem* TVehicleCategoriesFrame::GetSelectedFavoriteNode() {
    const TovCategoryFavorite* favorite = FavoriteOfNode(FavoritesTree()->SelectedNode());
    return favorite ? FindNodeOfFavorite(*favorite) : nullptr;
}

// ---- the trees as the information page reads them ----

TovCategoryNode TVehicleCategoriesFrame::DescribeNode(const QTreeWidgetItem* node) const {
    TovCategoryNode described;
    // The address of the node serves as its id. It holds until the next refresh deletes the node,
    // so it must not be kept beyond that.
    described.Id = node;
    described.Tree = node->treeWidget() == commonInstallsTree_
                         ? TovCategoryTreeKind::CommonInstallsTree
                         : TovCategoryTreeKind::CategoryTree;
    described.Path = TextPath(node);
    TovCategoryNodeData& data = described.Data;
    const QVariant value = NodeData(node);
    if (!NodeActionName(node).isEmpty()) {
        data.Kind = TovCategoryNodeData::ndAction;
    } else if (value.metaType() == QMetaType::fromType<TRowBookmark>()) {
        data.Kind = TovCategoryNodeData::ndBookmark;
        data.Bookmark = value.value<TRowBookmark>().Bookmark;
    } else if (auto* attribute = NodeObject<TovAttributeCategory>(node)) {
        data.Kind = TovCategoryNodeData::ndAttributeCategory;
        data.Object = attribute;
    } else if (auto* document = NodeObject<TovDocumentCategory>(node)) {
        data.Kind = TovCategoryNodeData::ndDocumentCategory;
        data.Object = document;
    } else if (auto* product = NodeObject<TovProductCategory>(node)) {
        data.Kind = TovCategoryNodeData::ndProductCategory;
        data.Object = product;
    } else if (auto* topic = NodeObject<TovTopic>(node)) {
        data.Kind = TovCategoryNodeData::ndTopic;
        data.Object = topic;
    }
    // Set apart from the data kind: these nodes carry no data to tell them by, so the page relies
    // on the role and, for a project, on the path. Only direct children of Custom Installs count
    // as projects.
    if (node == customInstallsNode_)
        described.Role = TovCategoryNodeRole::CustomInstallsRoot;
    else if (customInstallsNode_ && node->parent() == customInstallsNode_)
        described.Role = TovCategoryNodeRole::CustomInstallsProject;
    else if (node == communityNode_)
        described.Role = TovCategoryNodeRole::CommunityRoot;
    return described;
}

std::optional<TovCategoryNode>
TVehicleCategoriesFrame::SelectedNode(TovCategoryTreeKind tree) const {
    const TCategoryTreeView* view =
        tree == TovCategoryTreeKind::CommonInstallsTree ? commonInstallsTree_ : CategoryTree();
    if (const QTreeWidgetItem* node = view->SelectedNode())
        return DescribeNode(node);
    return std::nullopt;
}

std::vector<TovCategoryNode>
TVehicleCategoriesFrame::SelectedNodes(TovCategoryTreeKind tree) const {
    const TCategoryTreeView* view =
        tree == TovCategoryTreeKind::CommonInstallsTree ? commonInstallsTree_ : CategoryTree();
    std::vector<TovCategoryNode> nodes;
    // Goes through the nodes in the tree's own order rather than the order in which the user
    // picked them.
    for (const QTreeWidgetItem* node : view->FlatNodes())
        if (node->isSelected())
            nodes.push_back(DescribeNode(node));
    return nodes;
}

std::optional<TovCategoryNode> TVehicleCategoriesFrame::SelectedFavoriteNode() const {
    // GetSelectedFavoriteNode is not declared const, but as written here it just looks up nodes.
    // The node described is the one the favourite refers to, not its entry in the favourites tree.
    if (const QTreeWidgetItem* node =
            const_cast<TVehicleCategoriesFrame*>(this)->GetSelectedFavoriteNode())
        return DescribeNode(node);
    return std::nullopt;
}

// ---- favourites ----

QString TVehicleCategoriesFrame::GetNodeKey(const QTreeWidgetItem* node) {
    if (!node)
        return {};
    // Commands are tested first. The two vehicle commands get the same key from either tree, so
    // such a favourite fits both layouts.
    const QString action = NodeActionName(node);
    if (action == kSelectVehicleAction)
        return QStringLiteral("VS");
    if (action == kBrowseVehiclesAction)
        return QStringLiteral("VB");
    // The prefix records the tree the node came from: "Documents" in the common installs tree
    // gives "CIACT;DocumentsAction".
    if (!action.isEmpty())
        return (node->treeWidget() == CategoryTree() ? QStringLiteral("CACT;")
                                                     : QStringLiteral("CIACT;")) +
               action;
    // The roots are tested before the categories. Three of them carry a structure's root category
    // as their data and would otherwise get a key such as "AC;" with an id.
    if (node == vehicleInfoNode_)
        return QStringLiteral("VI");
    if (node == documentsNode_)
        return QStringLiteral("DS");
    if (node == productsNode_)
        return QStringLiteral("PS");
    if (node == communityNode_)
        return QStringLiteral("CF");
    if (node == customInstallsNode_)
        return QStringLiteral("CI");
    if (const auto* category = NodeObject<TovAttributeCategory>(node))
        return QStringLiteral("AC;") + QString::number(category->CategoryId());
    if (const auto* category = NodeObject<TovDocumentCategory>(node))
        return QStringLiteral("DC;") + QString::number(category->CategoryId());
    if (const auto* category = NodeObject<TovProductCategory>(node))
        return QStringLiteral("PC;") + QString::number(category->CategoryId());
    const QVariant data = NodeData(node);
    // Both trees use the same data type for their table rows, so the tree decides which table the
    // id belongs to.
    if (data.metaType() == QMetaType::fromType<TRowBookmark>())
        return (node->treeWidget() == CategoryTree() ? QStringLiteral("HCAT;")
                                                     : QStringLiteral("CIC;")) +
               QString::number(data.value<TRowBookmark>().CategoryId);
    // An empty key means that the node cannot be a favourite; topics and projects end here.
    return {};
}

std::pair<int, int> TVehicleCategoriesFrame::FavoriteImages(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    // Works from the key alone, so a favourite has its picture even while its node does not exist.
    ParseFavoriteData(favorite.Key(), kind, id);
    for (const TKindImages& row : kKindImages)
        if (kind == QLatin1String(row.Kind))
            return {row.Image, row.Selected};
    if (IsActionKind(kind)) {
        const int image = ActionImageIndex(FindFrameAction(id));
        return {image, image};
    }
    return {kFolderImage, kOpenFolderImage};
}

int TVehicleCategoriesFrame::GetFavoriteImageIndex(const TovCategoryFavorite& favorite) {
    return FavoriteImages(favorite).first;
}

int TVehicleCategoriesFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) {
    return FavoriteImages(favorite).second;
}

QTreeWidgetItem* TVehicleCategoriesFrame::FindNodeOfFavorite(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    ParseFavoriteData(favorite.Key(), kind, id);
    if (kind == QLatin1String("VS") || kind == QLatin1String("VB") ||
        kind == QLatin1String("CIS") || kind == QLatin1String("CIB")) {
        // These are the places AddVehicleActionNodes gives the two commands.
        const int index = (kind == QLatin1String("VS") || kind == QLatin1String("CIS")) ? 0 : 1;
        // With a vehicle current, ChooseLayout has taken the commands out of the category tree and
        // they stand in the common installs tree. In the plain layout the category tree has them.
        QTreeWidget* tree = commonInstallsTree_->topLevelItemCount() > index && commonLayout_
                                ? static_cast<QTreeWidget*>(commonInstallsTree_)
                                : static_cast<QTreeWidget*>(CategoryTree());
        QTreeWidgetItem* node = tree->topLevelItem(index);
        // Something other than a command at that place, such as a root, is not what the favourite
        // means.
        return NodeActionName(node).isEmpty() ? nullptr : node;
    }
    if (kind == QLatin1String("VI"))
        return vehicleInfoNode_;
    if (kind == QLatin1String("DS"))
        return documentsNode_;
    if (kind == QLatin1String("PS"))
        return productsNode_;
    if (kind == QLatin1String("CI"))
        return customInstallsNode_;
    if (kind == QLatin1String("CF") || kind == QLatin1String("COM"))
        return communityNode_;
    int categoryId = 0;
    if (kind == QLatin1String("AC") || kind == QLatin1String("DC") || kind == QLatin1String("PC")) {
        if (!KeyId(id, categoryId))
            return nullptr;
        for (QTreeWidgetItem* node : CategoryTree()->FlatNodes()) {
            // The roots carry category objects as well, but have keys of their own; an "AC", "DC"
            // or "PC" key must not end on one of them.
            if (node == vehicleInfoNode_ || node == documentsNode_ || node == productsNode_)
                continue;
            const auto* attribute = NodeObject<TovAttributeCategory>(node);
            const auto* document = NodeObject<TovDocumentCategory>(node);
            const auto* product = NodeObject<TovProductCategory>(node);
            // The id alone does not decide, as an attribute category and a document category may
            // have the same number. The kind in the key has to match the node's object.
            if ((kind == QLatin1String("AC") && attribute &&
                 attribute->CategoryId() == categoryId) ||
                (kind == QLatin1String("DC") && document && document->CategoryId() == categoryId) ||
                (kind == QLatin1String("PC") && product && product->CategoryId() == categoryId))
                return node;
        }
        return nullptr;
    }
    if (kind == QLatin1String("CIC"))
        return KeyId(id, categoryId) ? CommonInstallNodeOfId(categoryId) : nullptr;
    if (IsActionKind(kind)) {
        // Either prefix searches both trees, the category tree first, so a command is found
        // wherever the present layout keeps it.
        for (QTreeWidget* tree : {static_cast<QTreeWidget*>(CategoryTree()),
                                  static_cast<QTreeWidget*>(commonInstallsTree_)})
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if (NodeActionName(*it).compare(id, Qt::CaseInsensitive) == 0)
                    return *it;
        return nullptr;
    }
    if (kind == QLatin1String("HCAT")) {
        if (!KeyId(id, categoryId))
            return nullptr;
        for (QTreeWidgetItem* node : CategoryTree()->FlatNodes()) {
            const QVariant data = NodeData(node);
            if (data.metaType() == QMetaType::fromType<TRowBookmark>() &&
                data.value<TRowBookmark>().CategoryId == categoryId)
                return node;
        }
    }
    return nullptr;
}

bool TVehicleCategoriesFrame::NoFavoritesPanelDragOver(QWidget* source) {
    if (source == commonInstallsTree_) {
        QTreeWidgetItem* node = commonInstallsTree_->SelectedNode();
        // A node is accepted when it has a key and is not among the favourites yet.
        return node && !GetNodeKey(node).isEmpty() && IsNewFavorite(node);
    }
    return TCategoriesBaseFrame::NoFavoritesPanelDragOver(source);
}

void TVehicleCategoriesFrame::NoFavoritesPanelDragDrop(QWidget* source) {
    if (source != commonInstallsTree_) {
        TCategoriesBaseFrame::NoFavoritesPanelDragDrop(source);
        return;
    }
    // The drop asks the same question again, so whatever the panel refuses during the drag cannot
    // be added by letting go.
    if (!NoFavoritesPanelDragOver(source))
        return;
    AddFavoriteOfNode(commonInstallsTree_->SelectedNode());
    commonInstallsTree_->ClearNodeSelection();
}

// ---- hub messages ----

void TVehicleCategoriesFrame::ReceiveMessage(int msgId, const std::any& data, TovMessageReceiver*) {
    // The type of the payload decides first, then the message id. A message whose payload has
    // neither of these types is ignored.
    if (const TInstallChange* change = MessageData<TInstallChange>(data))
        ProjectChanged(msgId, *change);
    else if (msgId == ovmForumTopicCreated)
        if (const TForumTopicChange* topic = MessageData<TForumTopicChange>(data))
            TopicCreated(*topic);
}

void TVehicleCategoriesFrame::ProjectChanged(int msgId, const TInstallChange& change) {
    if (!customInstallsNode_)
        return;
    const bool imageMessage = msgId == ovmInstallImageAdded || msgId == ovmInstallImageRemoved ||
                              msgId == ovmInstallImageChanged;
    const bool projectMessage =
        msgId == ovmInstallCreated || msgId == ovmInstallDeleted || msgId == ovmInstallChanged;
    if (!imageMessage && !projectMessage)
        return;
    // An image lies in a project folder, a project folder in a vehicle folder.
    const QString project = imageMessage ? ParentFolder(change.Path) : FolderPathOf(change.Path);
    const QString vehicle = FolderName(ParentFolder(project));
    // Compared with the description as it is written for a folder name, because the path holds
    // that form. Messages about other vehicles' folders end here.
    const QString ours = SafeFolderName(Host().Data()->GetVehicleDescription());
    if (ours.isEmpty() || vehicle.compare(ours, Qt::CaseInsensitive) != 0)
        return;
    switch (msgId) {
    case ovmInstallCreated: {
        // The folder may already be in the tree, for instance when a refresh listed it before the
        // message came; a second node for it is not made.
        QTreeWidgetItem* node = projectPaths_.Find(project);
        if (!node) {
            node = AddNode(CategoryTree(), customInstallsNode_, FolderName(project), kFolderImage,
                           kOpenFolderImage);
            projectPaths_.Add(project, node);
        }
        TBasePage* active = Host().GetActivePage();
        // The selection moves to the new project just when the user is looking at the list of
        // projects: the Custom Installs root is selected and the information page is active.
        // Elsewhere the node appears without disturbing anything.
        if (customInstallsNode_->isSelected() && active &&
            QLatin1String(active->metaObject()->className()) == QLatin1String("TInfoPage")) {
            customInstallsNode_->setExpanded(true);
            CategoryTree()->SelectNode(node);
        }
        break;
    }
    case ovmInstallDeleted: {
        const QString name = FolderName(project);
        bool selectedGone = false;
        // Runs backwards because deleting a child shifts the ones after it.
        for (int i = customInstallsNode_->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* child = customInstallsNode_->child(i);
            if (child->text(0).compare(name, Qt::CaseInsensitive) == 0) {
                selectedGone = selectedGone || child->isSelected();
                // The path table lets go of the node before it is deleted, or a later message
                // would find a dead pointer.
                projectPaths_.RemoveNode(child);
                delete child;
            }
        }
        // Not the neighbour the tree would move to: the vehicle's list of projects.
        if (selectedGone)
            CategoryTree()->SelectNode(customInstallsNode_);
        // Opens the remaining selection again, so the page drops the deleted project. Without a
        // selection, or when this navigator is not active, nothing happens.
        CategoryChosen(CategoryTree()->SelectedNode());
        break;
    }
    case ovmInstallChanged:
        // The message's path still leads to the old folder and its name is the new one: a project
        // ".../V/Old/" is filed as ".../V/New/" from here on.
        if (QTreeWidgetItem* node = projectPaths_.Find(project)) {
            node->setText(0, change.Name);
            // The node stays found under the folder's new name.
            projectPaths_.Rename(project, ParentFolder(project) + change.Name + QLatin1Char('/'));
        }
        break;
    default:
        break;
    }
    SortChildrenByText(customInstallsNode_);
}

void TVehicleCategoriesFrame::TopicCreated(const TForumTopicChange& change) {
    TApplicationData* data = Host().Data();
    if (!data || !change.Topic || !communityNode_ || data->CurrentVehicleId() < 0)
        return;
    ovVehicle2& vehicle = data->GetCurrentVehicle();
    const QString make = vehicle.GetMake()->GetMake();
    const QString model = vehicle.GetModel()->GetModel();
    const int year = vehicle.GetYear();
    // Year last here and year first below, so "Make Model 2004" and "2004 Make Model" are both
    // tried. The topic belongs to the vehicle if either form matches.
    const QString byMake = QStringLiteral("%1 %2 %3").arg(make, model).arg(year);
    const QString byYear = QStringLiteral("%1 %2 %3").arg(year).arg(make, model);
    if (!TApplicationData::TopicMatchesText(*change.Topic, change.Thread, byMake) &&
        !TApplicationData::TopicMatchesText(*change.Topic, change.Thread, byYear))
        return;
    TovTopicSearchResults& topics = data->GetVehicleTopics();
    // A topic the vehicle's list already holds is not added a second time, which would also give
    // it a second node.
    if (topics.IndexOfTopicId(change.Topic->TopicId()) >= 0)
        return;
    TovTopic* topic = topics.Add();
    // The node has to point at a topic that stays, so the message's topic is copied into the
    // vehicle's list and the node refers to that copy. The thread is optional and copied when
    // present.
    topic->Assign(*change.Topic);
    if (change.Thread)
        topic->Threads().Add()->Assign(*change.Thread);
    AddTopicNode(communityNode_, topic);
}
