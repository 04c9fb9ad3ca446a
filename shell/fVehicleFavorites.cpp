/*
 * Shows the user's vehicle favourites as a tree under one root node, with a panel of five command
 * links beneath it. The host's application data holds the favourites; each favourite's node
 * carries a pointer to its object, so a node has to go before its favourite does. A link or a
 * double click triggers a QAction, whose work passes through Run, after which UpdateActions brings
 * the enabled states up to date. Renaming ends in the tree's itemChanged signal, which code that
 * changes nodes raises too. The flag settingText_ tells the two apart and must be set around such
 * changes.
 */
#include "shell/fVehicleFavorites.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "model/ovPrompter.h"
#include "shell/ovNavigatorHost.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uLinkRow.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 19;
constexpr int kRootImage = 39;
constexpr int kFavoriteImage = 35;

struct CommandRow {
    const char* ActionName;
    const char* LinkName;
    const char* ImageName;
    const char* Caption; // the link's; its seven blanks leave room for the picture
    const char* Hint;
    int ImageIndex;
};
// The position in this table is the command's index: CreateActionPanel pairs row i with entry i of
// its array of methods, and UpdateActions finds the actions through the same enumeration. Row 1,
// Rename, thus goes with RenameActionExecute. A row moved here alone would give its link another
// command's work.
constexpr CommandRow kCommands[TVehicleFavoritesFrame::fcCount] = {
    {"DisplayAction", "DisplayLabel", "DisplayImage", "       Display Vehicle", "Display Vehicle",
     42},
    {"RenameAction", "RenameLabel", "RenameImage", "       Rename Entry", "Rename Vehicle Favorite",
     62},
    {"RestoreAction", "RestoreLabel", "RestoreImage", "       Restore Description",
     "Restore Favorite Description", 63},
    {"DeleteAction", "DeleteLabel", "DeleteImage", "       Delete Entry", "Delete Favorite", 8},
    {"ClearAction", "ClearLabel", "ClearImage", "       Clear Favorites", "Clear Favorites", 64},
};

// The gap between two link rows and around the rows.
constexpr int kRowSpacing = 6;
constexpr int kPanelMargin = 8;

} // namespace

TVehicleFavoritesFrame::TVehicleFavoritesFrame(IovNavigatorHost& host, IovPrompter& prompter,
                                               QWidget* parent)
    : TCategoriesBaseFrame(host, QString(), parent), prompter_(prompter) {
    setObjectName(QStringLiteral("VehicleFavoritesFrame"));
    SetHelpContext(kHelpContext);
    SetFavoritesVisible(false);
    // Only the tree of favourites shows: the headers and the hint of the category frames name
    // folders, which this frame has none of.
    HeaderPanel()->hide();
    HelpPanel()->hide();
    // The panel comes before the two kinds of calls that use it: ApplyLookAndFeel colours its
    // links, and UpdateActions enables or disables its actions.
    CreateActionPanel();
    ApplyLookAndFeel();

    TCategoryTreeView* tree = CategoryTree();
    // The favourites are renamed in place: by the Rename command, F2 or a click on the selected
    // node. Only favourite nodes are editable; the root is not.
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree->setDragEnabled(false);
    // Qt raises itemChanged for a change of text or flags made by code as well as for a finished
    // edit, so the handler checks settingText_ before it renames anything.
    connect(tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int) { CategoryTreeEdited(node); });
    connect(tree, &TCategoryTreeView::NodeDoubleClicked, this,
            &TVehicleFavoritesFrame::CategoryTreeDblClick);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TVehicleFavoritesFrame::UpdateActions);
    // Sets the starting state by hand, as no selection signal has reached the new connection yet.
    UpdateActions();
}

void TVehicleFavoritesFrame::CreateActionPanel() {
    actionPanel_ = new QWidget(this);
    actionPanel_->setObjectName(QStringLiteral("ActionPanel"));
    actionPanel_->setAutoFillBackground(true);
    actionPanel_->setBackgroundRole(QPalette::Base);
    actionPanel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(actionPanel_);
    // The column has no side margins, so the header spans the whole width; the link rows bring
    // their own margins of 8 at the left and right.
    column->setContentsMargins(0, 0, 0, kPanelMargin);
    column->setSpacing(kRowSpacing);
    column->addWidget(
        NewHeaderPanel(QStringLiteral("cxOfficeGizmo2"), QStringLiteral("Manage Favorites")));

    const std::array<void (TVehicleFavoritesFrame::*)(), fcCount> executes = {
        &TVehicleFavoritesFrame::DisplayActionExecute, &TVehicleFavoritesFrame::RenameActionExecute,
        &TVehicleFavoritesFrame::RestoreActionExecute, &TVehicleFavoritesFrame::DeleteActionExecute,
        &TVehicleFavoritesFrame::ClearActionExecute};
    for (int i = 0; i < fcCount; ++i) {
        const CommandRow& row = kCommands[i];
        auto* action = new QAction(QString::fromLatin1(row.Hint), this);
        action->setObjectName(QString::fromLatin1(row.ActionName));
        action->setToolTip(QString::fromLatin1(row.Hint));
        // The lambda keeps its own copy of the method pointer, because the local array is gone by
        // the time the action is triggered.
        const auto execute = executes[size_t(i)];
        connect(action, &QAction::triggered, this, [this, execute] {
            Run([this, execute] { (this->*execute)(); });
            // Needed although selection changes update the actions too. When the last favourite is
            // deleted, its node goes while the list still counts 1, so Clear would stay enabled;
            // this call comes after the removal, sees 0 and disables it.
            UpdateActions();
        });
        actions_[size_t(i)] = action;

        auto* link = new TLinkRow(QString::fromLatin1(row.Caption), actionPanel_);
        link->setObjectName(QString::fromLatin1(row.LinkName));
        link->Image()->setObjectName(QString::fromLatin1(row.ImageName));
        link->SetImage(Host().GetImages16(), row.ImageIndex);
        link->SetAction(action);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(kPanelMargin, 0, kPanelMargin, 0);
        line->addWidget(link, 0, Qt::AlignLeft);
        column->addLayout(line);
        links_[size_t(i)] = link;
    }
    FrameLayout()->addWidget(actionPanel_);
}

void TVehicleFavoritesFrame::GroupActivated() {
    TCategoriesBaseFrame::GroupActivated();
}

void TVehicleFavoritesFrame::ApplyLookAndFeel() {
    // The category frames' colouring is for the favourites area this frame does not show.
    TNavigatorBaseFrame::ApplyLookAndFeel();
    const QColor color = ShellHyperlinkColor();
    for (TLinkRow* link : links_)
        if (link)
            link->SetLinkColor(color);
}

TovVehicleFavoriteList* TVehicleFavoritesFrame::Favorites() const {
    TApplicationData* data = Host().Data();
    return data ? &data->GetVehicleFavorites() : nullptr;
}

// Null until the tree is built and after it is cleared, which is how AddFavoriteNode knows that it
// has to build the whole tree.
QTreeWidgetItem* TVehicleFavoritesFrame::RootNode() const {
    return CategoryTree()->topLevelItem(0);
}

TovVehicleFavorite* TVehicleFavoritesFrame::VehicleFavoriteOfNode(const QTreeWidgetItem* node) {
    return NodeObject<TovVehicleFavorite>(node);
}

TovVehicleFavorite* TVehicleFavoritesFrame::SelectedFavorite() const {
    return VehicleFavoriteOfNode(CategoryTree()->SelectedNode());
}

// Needs an existing root, and settingText_ set by the caller: setFlags raises itemChanged when the
// node already carries its favourite, so without the flag adding a node would be taken for a
// rename.
QTreeWidgetItem* TVehicleFavoritesFrame::NewFavoriteNode(TovVehicleFavorite& favorite) {
    QTreeWidgetItem* node = AddNode(CategoryTree(), RootNode(), favorite.Name(), kFavoriteImage,
                                    kFavoriteImage, QVariant::fromValue(&favorite));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

void TVehicleFavoritesFrame::BuildTree() {
    QScopedValueRollback building(settingText_, true);
    FillTree([this] {
        QTreeWidgetItem* root =
            AddNode(CategoryTree(), nullptr, QStringLiteral("Favorites"), kRootImage, kRootImage);
        root->setFlags(root->flags() & ~Qt::ItemIsEditable);
        // Without application data the tree still gets its root, just with nothing below it.
        if (TovVehicleFavoriteList* favorites = Favorites())
            for (int i = 0; i < favorites->GetCount(); ++i)
                NewFavoriteNode(*favorites->GetItems(i));
    });
    UpdateActions();
}

// The favourite must already be in the list, since a tree that is not built yet is filled from
// there. Either way the new node ends up selected and scrolled into view.
void TVehicleFavoritesFrame::AddFavoriteNode(TovVehicleFavorite& favorite) {
    QTreeWidgetItem* node = nullptr;
    if (!RootNode()) {
        // The list holds the new favourite already: the tree built now shows it.
        BuildTree();
        // The match is by address, so the node is found whatever the favourite is called.
        for (QTreeWidgetItem* candidate : CategoryTree()->FlatNodes())
            if (VehicleFavoriteOfNode(candidate) == &favorite)
                node = candidate;
    } else {
        QScopedValueRollback adding(settingText_, true);
        node = NewFavoriteNode(favorite);
        RootNode()->setExpanded(true);
    }
    if (node) {
        CategoryTree()->SelectNode(node);
        CategoryTree()->scrollToItem(node);
    }
    UpdateActions();
}

// Four commands need a selected favourite, while Clear depends on the list alone. With three
// favourites and the root selected, only Clear is enabled.
void TVehicleFavoritesFrame::UpdateActions() {
    const QTreeWidgetItem* node = CategoryTree()->SelectedNode();
    const bool favoriteSelected = node && node != RootNode() && VehicleFavoriteOfNode(node);
    for (const TCommand command : {fcDisplay, fcRename, fcRestore, fcDelete})
        Action(command)->setEnabled(favoriteSelected);
    const TovVehicleFavoriteList* favorites = Favorites();
    Action(fcClear)->setEnabled(favorites && favorites->GetCount() > 0);
}

void TVehicleFavoritesFrame::Run(const std::function<void()>& work) {
    Host().Errors().Guarded(work);
}

bool TVehicleFavoritesFrame::Confirm(const QString& question) {
    TApplicationData* data = Host().Data();
    const QString title = data ? data->GetApplicationTitle() : QString();
    return prompter_.ShowTaskDialog(YesNoDialog(TovDialogIcon::Warning, title, question)) == ovmrOk;
}

void TVehicleFavoritesFrame::DisplayActionExecute() {
    TovVehicleFavorite* favorite = SelectedFavorite();
    if (TApplicationData* data = Host().Data(); favorite && data)
        data->DisplayVehicle(favorite->VehicleId());
}

// Only opens the editor. The new name arrives later through itemChanged and is stored by
// CategoryTreeEdited, so F2 and a click on the selected node take the same path.
void TVehicleFavoritesFrame::RenameActionExecute() {
    if (QTreeWidgetItem* node = CategoryTree()->SelectedNode(); node && SelectedFavorite()) {
        CategoryTree()->setFocus();
        CategoryTree()->editItem(node, 0);
    }
}

void TVehicleFavoritesFrame::CategoryTreeEdited(QTreeWidgetItem* node) {
    TovVehicleFavorite* favorite = VehicleFavoriteOfNode(node);
    if (settingText_ || !favorite)
        return;
    // The name is the favourite's registry value name: an empty one would write the key's
    // default value, which the list does not read back, so an emptied name keeps the old one.
    const QString edited = node->text(0).trimmed();
    // An edit to "  Truck " stores "Truck"; one of blanks alone is trimmed to nothing and skips
    // SetName.
    if (!edited.isEmpty())
        favorite->SetName(edited);
    // The list may have made the name distinct from another favourite's.
    QScopedValueRollback writing(settingText_, true);
    // Runs after a skipped rename too, which puts the old name back in place of the blanks. The
    // flag keeps this setText from entering the handler again.
    node->setText(0, favorite->Name());
}

void TVehicleFavoritesFrame::RestoreActionExecute() {
    QTreeWidgetItem* node = CategoryTree()->SelectedNode();
    TovVehicleFavorite* favorite = VehicleFavoriteOfNode(node);
    TApplicationData* data = Host().Data();
    if (!favorite || !data)
        return;
    // A vehicle the service no longer knows has no description: the favourite keeps its name
    // rather than get an empty one.
    const QString caption = data->GetVehicleCaptionById(favorite->VehicleId());
    if (caption.trimmed().isEmpty())
        return;
    // The trim above only tests for a blank caption; the caption itself is passed on unchanged.
    // The node then takes its text from the favourite, not from the caption, as the stored name
    // may differ.
    favorite->SetName(caption);
    QScopedValueRollback writing(settingText_, true);
    node->setText(0, favorite->Name());
}

// The favourite is read from the node before the node is deleted, because the list needs the
// pointer afterwards. The question comes last in the condition, so it is not asked when there is
// nothing to delete.
void TVehicleFavoritesFrame::DeleteActionExecute() {
    QTreeWidgetItem* node = CategoryTree()->SelectedNode();
    TovVehicleFavorite* favorite = VehicleFavoriteOfNode(node);
    TovVehicleFavoriteList* favorites = Favorites();
    if (!favorite || !favorites ||
        !Confirm(
            QStringLiteral("Are you sure you would like to delete the selected vehicle favorite?")))
        return;
    // The node points at the favourite: it goes first.
    delete node;
    favorites->Remove(favorite);
}

void TVehicleFavoritesFrame::ClearActionExecute() {
    TovVehicleFavoriteList* favorites = Favorites();
    if (!favorites ||
        !Confirm(QStringLiteral("Are you sure you want to clear your vehicle favorites?")))
        return;
    {
        // The nodes point at the favourites: they go first.
        QScopedValueRollback clearing(settingText_, true);
        CategoryTree()->clear();
    }
    favorites->Clear();
    // Clearing the tree took the root away as well; this puts it back, now without favourites.
    BuildTree();
}

// Goes through the action rather than calling DisplayActionExecute, so Run and the enabled state
// apply here too. A double click on the root does nothing, because UpdateActions has just disabled
// Display.
void TVehicleFavoritesFrame::CategoryTreeDblClick() {
    UpdateActions();
    if (Action(fcDisplay)->isEnabled())
        Action(fcDisplay)->trigger();
}
