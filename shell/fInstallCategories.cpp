/*
 * Shows the install folders on disk as a tree of year, vehicle and project, with folders that have
 * no year gathered under one "Other" node, and opens the chosen node on the installs page. Two
 * path maps, one for projects and one for vehicle folders, tie tree nodes to folders; building,
 * choosing, favourites and messages all go through them, so a node and its map entry must be added
 * and removed together. The first activation reads the disk; after that, created, deleted and
 * changed messages patch the tree in place, and it is read again only when an activation finds it
 * empty.
 */
#include "shell/fInstallCategories.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfBusyCursor.h"
#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "model/ovInstallChange.h"
#include "model/ovInstallFolders.h"
#include "shell/fBase.h"
#include "shell/ovInstallsPageEntry.h"
#include "shell/ovNavigatorHost.h"

#include <QDir>

#include <algorithm>
#include <set>

namespace {

constexpr int kHelpContext = 15;
// Stored at the front of each favourite's key. FindNodeOfFavorite rejects other kinds, so
// favourites saved under a different value would no longer find their nodes.
const QString kKeyKind = QStringLiteral("CIP");

QString EmptyHelpText() {
    return QStringLiteral(
        "To add a custom install, select a vehicle using the toolbar above, click Custom Installs "
        "in the vehicle information categories, and follow the onscreen instructions.");
}

QString HelpText() {
    return QStringLiteral("Click the categories below to view the various areas available");
}

bool TextBefore(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
}

// Years latest first, then "Other".
bool TopLevelBefore(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const bool otherA = a->text(0) == OtherInstallsCaption();
    const bool otherB = b->text(0) == OtherInstallsCaption();
    if (otherA != otherB)
        return otherB;
    const int yearA = InstallFolderYear(a->text(0));
    const int yearB = InstallFolderYear(b->text(0));
    if (yearA != yearB)
        return yearA > yearB;
    return TextBefore(a, b);
}

// Taking the children out of the tree loses their expanded state, so the caller has to restore it,
// as SortTree does.
void SortChildren(QTreeWidgetItem* parent) {
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    std::stable_sort(children.begin(), children.end(), TextBefore);
    parent->addChildren(children);
    for (QTreeWidgetItem* child : children)
        SortChildren(child);
}

} // namespace

TInstallCategoriesFrame::TInstallCategoriesFrame(IovNavigatorHost& host, QWidget* parent)
    : TCategoriesBaseFrame(host, QStringLiteral("CustomInstalls"), parent) {
    setObjectName(QStringLiteral("InstallCategoriesFrame"));
    SetHelpContext(kHelpContext);
    // Nothing arrives here until GroupActivated registers the receiver.
    receiver_.OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver* sender) {
        Host().Errors().Guarded([&] { ReceiveMessage(msgId, data, sender); });
    };
    // Called here and not in the base constructor, where virtual calls would still reach the
    // base's image and key methods.
    LoadFavorites();
}

TInstallCategoriesFrame::~TInstallCategoriesFrame() = default;

QString TInstallCategoriesFrame::InstallsPath() {
    TApplicationData* data = Host().Data();
    return data ? data->GetInstallsPath() : QString();
}

// The receiver is registered before the tree is built. Changes made before the first activation
// need no message, as BuildTree finds them on disk.
void TInstallCategoriesFrame::GroupActivated() {
    TCategoriesBaseFrame::GroupActivated();
    if (TApplicationData* data = Host().Data())
        data->GetMessageDispatcher().Register(&receiver_);
    if (CategoryTree()->topLevelItemCount() == 0)
        BuildTree();
    CategoryChosen(CategoryTree()->SelectedNode());
    UpdateHelpText();
}

void TInstallCategoriesFrame::UpdateHelpText() {
    HelpPanel()->SetCaption(CategoryTree()->topLevelItemCount() == 0 ? EmptyHelpText()
                                                                     : HelpText());
}

// Finds or makes the top node of a year; a negative year means "Other". New years go to the front,
// so asking for 2005, -1 and 2007 gives 2007, 2005, Other. The years are only in proper order once
// SortTree has run.
QTreeWidgetItem* TInstallCategoriesFrame::YearNode(int year) {
    const QString text = year < 0 ? OtherInstallsCaption() : QString::number(year);
    TCategoryTreeView* tree = CategoryTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    QTreeWidgetItem* node = AddNode(tree, nullptr, text, kFolderImage, kOpenFolderImage);
    // Years come first, "Other" last.
    if (year >= 0)
        tree->insertTopLevelItem(0, tree->takeTopLevelItem(tree->indexOfTopLevelItem(node)));
    return node;
}

// Looks at direct children only and compares the text exactly, case included.
QTreeWidgetItem* TInstallCategoriesFrame::ChildNamed(QTreeWidgetItem* parent,
                                                     const QString& text) const {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

void TInstallCategoriesFrame::AddProjectNodes(QTreeWidgetItem* parent,
                                              const QString& vehicleFolder) {
    for (const QString& project : ListSubFolders(vehicleFolder))
        projectPaths_.Add(project, AddNode(CategoryTree(), parent, FolderName(project),
                                           kFolderImage, kOpenFolderImage));
}

void TInstallCategoriesFrame::BuildTree() {
    BusyCursorGuard busy;
    TCategoryTreeView* tree = CategoryTree();
    TTreeUpdateGuard update(tree);
    // Clearing deletes the nodes, so both maps are emptied with the tree; otherwise they would
    // keep pointers to deleted nodes.
    tree->clear();
    projectPaths_.Clear();
    vehicleFolderPaths_.Clear();
    for (const QString& folder : ListSubFolders(InstallsPath())) {
        // A vehicle folder without project folders gets no node; AddProject makes one when its
        // first project is created.
        if (!HasSubFolders(folder))
            continue;
        const QString name = FolderName(folder);
        const int year = InstallFolderYear(name);
        QTreeWidgetItem* vehicleNode = YearNode(year);
        // An "Other" folder stands as the "Other" node itself.
        if (year >= 0)
            vehicleNode = AddNode(tree, vehicleNode, InstallFolderCaption(name), kFolderImage,
                                  kOpenFolderImage);
        // Several folders without a year map to the same "Other" node, which is why CategoryChosen
        // asks how many folders a node has.
        vehicleFolderPaths_.Add(folder, vehicleNode);
        AddProjectNodes(vehicleNode, folder);
    }
    SortTree();
    // Must follow SortTree, which puts collapsed nodes back as they were.
    tree->expandAll();
    if (QTreeWidgetItem* first = tree->topLevelItem(0))
        tree->SelectNode(first);
}

// Sorts by taking all top nodes out and adding them again. The nodes are moved, not recreated, so
// the maps' pointers stay valid, but the view forgets expansion and selection; both are noted
// first and restored at the end.
void TInstallCategoriesFrame::SortTree() {
    TCategoryTreeView* tree = CategoryTree();
    if (tree->topLevelItemCount() == 0)
        return;
    TTreeUpdateGuard update(tree);
    std::set<QTreeWidgetItem*> collapsed;
    for (QTreeWidgetItem* node : tree->FlatNodes())
        if (node->childCount() > 0 && !node->isExpanded())
            collapsed.insert(node);
    QTreeWidgetItem* selected = tree->SelectedNode();

    QList<QTreeWidgetItem*> top;
    while (tree->topLevelItemCount() > 0)
        top << tree->takeTopLevelItem(0);
    std::stable_sort(top.begin(), top.end(), TopLevelBefore);
    tree->addTopLevelItems(top);
    for (QTreeWidgetItem* node : top)
        SortChildren(node);

    tree->expandAll();
    for (QTreeWidgetItem* node : collapsed)
        node->setExpanded(false);
    if (selected)
        tree->SelectNode(selected);
}

int TInstallCategoriesFrame::GetFavoriteImageIndex(const TovCategoryFavorite&) {
    return kFolderImage;
}

int TInstallCategoriesFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite&) {
    return kOpenFolderImage;
}

// A project gives "CIP;" and its path, and a vehicle node likewise. A year node is in neither map,
// so its key is empty and it cannot become a favourite.
QString TInstallCategoriesFrame::GetNodeKey(const QTreeWidgetItem* node) {
    QString path = projectPaths_.PathOf(node);
    if (path.isEmpty())
        path = vehicleFolderPaths_.PathOf(node);
    return path.isEmpty() ? QString() : kKeyKind + QLatin1Char(';') + path;
}

QTreeWidgetItem* TInstallCategoriesFrame::FindNodeOfFavorite(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    ParseFavoriteData(favorite.Key(), kind, id);
    if (kind != kKeyKind || id.isEmpty())
        return nullptr;
    // The maps are searched by paths in the form FolderPathOf gives, so the stored id is brought
    // to that form first.
    const QString path = FolderPathOf(id);
    if (QTreeWidgetItem* node = projectPaths_.Find(path))
        return node;
    return vehicleFolderPaths_.Find(path);
}

// Does nothing while another navigator is active, so messages can update the tree in the
// background without switching the page. The folder is checked on disk before it is shown; a
// project that has vanished falls through to ShowOtherFolders.
void TInstallCategoriesFrame::CategoryChosen(QTreeWidgetItem* node) {
    if (!node || !Host().IsActiveNavigator(this))
        return;
    auto* page =
        dynamic_cast<IovInstallsPageEntry*>(Host().ShowPage(QStringLiteral("TInstallsPage")));
    if (!page)
        return;
    const QString project = projectPaths_.PathOf(node);
    const QString vehicle = vehicleFolderPaths_.PathOf(node);
    if (!project.isEmpty() && QDir(project).exists())
        page->ShowProject(project);
    // "Other" stands for every folder without a year: one of them alone shows as a vehicle,
    // several as the list of them.
    else if (vehicleFolderPaths_.CountOf(node) == 1 && QDir(vehicle).exists())
        page->ShowVehicleFolder(vehicle);
    else if (!node->parent() && InstallFolderYear(node->text(0)) >= 0)
        page->ShowYear(InstallFolderYear(node->text(0)));
    else
        page->ShowOtherFolders();
}

void TInstallCategoriesFrame::ReceiveMessage(int msgId, const std::any& data, TovMessageReceiver*) {
    const TInstallChange* change = MessageData<TInstallChange>(data);
    if (!change)
        return;
    switch (msgId) {
    case ovmInstallCreated:
        AddProject(change->Path);
        // RemoveProject refreshes the help text itself, and a rename cannot make the tree empty or
        // filled.
        UpdateHelpText();
        break;
    case ovmInstallDeleted:
        RemoveProject(*change);
        break;
    case ovmInstallChanged:
        RenameProject(*change);
        break;
    default:
        break;
    }
}

// Adds the missing nodes from the year down. A project already in the tree is only selected.
void TInstallCategoriesFrame::AddProject(const QString& projectFolder) {
    const QString project = FolderPathOf(projectFolder);
    const QString vehicleFolder = ParentFolder(project);
    const QString vehicleName = FolderName(vehicleFolder);
    const int year = InstallFolderYear(vehicleName);
    TCategoryTreeView* tree = CategoryTree();
    QTreeWidgetItem* node = projectPaths_.Find(project);
    if (!node) {
        QTreeWidgetItem* vehicleNode = YearNode(year);
        if (year >= 0) {
            const QString caption = InstallFolderCaption(vehicleName);
            QTreeWidgetItem* child = ChildNamed(vehicleNode, caption);
            vehicleNode =
                child ? child : AddNode(tree, vehicleNode, caption, kFolderImage, kOpenFolderImage);
        }
        // One entry per folder keeps the count right: a second project in the only "Other" folder
        // must leave it at 1, or choosing "Other" would show the list instead of the vehicle.
        if (!vehicleFolderPaths_.Contains(vehicleFolder))
            vehicleFolderPaths_.Add(vehicleFolder, vehicleNode);
        node = AddNode(tree, vehicleNode, FolderName(project), kFolderImage, kOpenFolderImage);
        projectPaths_.Add(project, node);
    }
    // Selected before sorting, because SortTree restores the selection it finds.
    tree->SelectNode(node);
    SortTree();
}

void TInstallCategoriesFrame::RemoveProject(const TInstallChange& change) {
    const QString project = FolderPathOf(change.Path);
    QTreeWidgetItem* node = projectPaths_.Find(project);
    if (!node)
        return;
    QTreeWidgetItem* vehicleNode = node->parent();
    // The tree would move a selection off the deleted node to a neighbour, and open another
    // project; the page shows the vehicle then, or what is left above it.
    const bool wasSelected = CategoryTree()->SelectedNode() == node;
    // The map entry goes first, so that it never points to a deleted node.
    projectPaths_.Remove(project);
    delete node;
    // The vehicle folder stays known while another of its projects is shown.
    const QString vehicleFolder = ParentFolder(project);
    // Needed for "Other", whose node outlives a single folder. With two folders under it, removing
    // the last project of one brings its count from 2 to 1, and choosing "Other" then shows the
    // remaining vehicle.
    const bool vehicleHasProjects =
        std::any_of(projectPaths_.Entries().begin(), projectPaths_.Entries().end(),
                    [&](const auto& entry) { return ParentFolder(entry.Path) == vehicleFolder; });
    if (!vehicleHasProjects)
        vehicleFolderPaths_.Remove(vehicleFolder);
    // Empty parents go too. If 2005 has one vehicle with one project, deleting that project
    // removes all three nodes, and the selection moves to the first top node left. "Other" has no
    // parent, so the climb ends there.
    if (vehicleNode && vehicleNode->childCount() == 0) {
        QTreeWidgetItem* yearNode = vehicleNode->parent();
        vehicleFolderPaths_.RemoveNode(vehicleNode);
        delete vehicleNode;
        if (yearNode && yearNode->childCount() == 0) {
            delete yearNode;
            yearNode = nullptr;
        }
        vehicleNode = yearNode;
    }
    if (wasSelected)
        CategoryTree()->SelectNode(vehicleNode ? vehicleNode : CategoryTree()->topLevelItem(0));
    // Chosen again even when another node was selected, so that the page shows its node as it is
    // after the removal.
    CategoryChosen(CategoryTree()->SelectedNode());
    UpdateHelpText();
    // No project is left for the page to show, so it is closed.
    if (CategoryTree()->topLevelItemCount() == 0)
        if (TBasePage* page = Host().FindPage(QStringLiteral("TInstallsPage"))) {
            // The tab that shows next may bring its own group; the user stays in this one.
            const bool active = Host().IsActiveNavigator(this);
            Host().ClosePage(page);
            if (active)
                Host().ActivateNavigator(this);
        }
}

// The message carries the old path and the new name. The vehicle folder stays the same, so only
// the project map changes, and the node keeps its place until the next SortTree.
void TInstallCategoriesFrame::RenameProject(const TInstallChange& change) {
    const QString oldPath = FolderPathOf(change.Path);
    QTreeWidgetItem* node = projectPaths_.Find(oldPath);
    if (!node)
        return;
    // The node shows the project folder's name, as it will after the next start.
    node->setText(0, change.Name);
    // ParentFolder's result already ends in a slash: "V/Old/" renamed to "New" becomes "V/" +
    // "New" + "/". Without the final slash later lookups would miss the entry.
    projectPaths_.Rename(oldPath, ParentFolder(oldPath) + change.Name + QLatin1Char('/'));
}
