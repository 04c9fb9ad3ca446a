/*
 * Fills a category tree from a fixed table of rows and opens the solvers page on the node the user
 * picks. The row's id ties the parts together: it is stored as the node's data, becomes part of a
 * favourite's key, and is searched for again when a favourite needs its node. The favourites are
 * loaded in the constructor, before BuildTree has added the nodes they refer to, so BuildTree ends
 * by giving them the pictures of those nodes.
 */
#include "shell/navigation/fSolverCategories.h"

#include "model/ovFavorites.h"
#include "shell/interfaces/ovSolverPageEntry.h"
#include "shell/navigation/ovNavigatorHost.h"
#include "shell/pagebase/fBase.h"

namespace {

constexpr int kSolverImage = 92;
const QString kKeyKind = QStringLiteral("PS");

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The ids run from 1 to 29 without repeats and do not follow the tree order. A
// favourite's key contains the id, so renumbering a row would make an existing favourite lead to
// another node or to none.
const std::vector<TSolverTreeRow>& SolverTreeRows() {
    static const std::vector<TSolverTreeRow> rows = {
        {0, "Electricity", 1, false},
        {1, "Circuits", 29, false},
        {2, "Parallel Circuit", 9, true},
        {2, "Series Circuit", 11, true},
        {1, "Ohm's Law", 4, false},
        {2, "Current", 5, true},
        {2, "Power", 6, true},
        {2, "Resistance", 7, true},
        {2, "Voltage", 8, true},
        {1, "Passive Crossovers", 28, false},
        {2, "Low, High, & Band Pass Filters", 2, true},
        {2, "Narrow Band Pass Filters", 3, true},
        {2, "Zobel Filters", 12, true},
        {1, "Two Way Crossovers", 22, false},
        {2, "First Order", 23, true},
        {2, "Second Order", 24, true},
        {2, "Third Order", 25, true},
        {2, "Fourth Order", 26, true},
        {1, "Resistor Color Codes", 10, true},
        {0, "Measurements", 13, false},
        {1, "Enclosure Volume", 16, false},
        {2, "Wedge Enclosures", 21, false},
        {3, "Quadrangular", 20, true},
        {3, "Triangular", 19, true},
        {2, "Cylindrical", 18, true},
        {2, "Rectangular", 17, true},
        {1, "Fraction to Decimal", 15, true},
        {1, "Metric Conversions", 27, true},
        {1, "Port Length", 14, true},
    };
    return rows;
}

TSolverCategoriesFrame::TSolverCategoriesFrame(IovNavigatorHost& host, QWidget* parent)
    : TCategoriesBaseFrame(host, QStringLiteral("ProblemSolvers"), parent) {
    setObjectName(QStringLiteral("SolverCategoriesFrame"));
    LoadFavorites();
}

// Gives 0 when the data holds no number, which GetNodeKey turns into an empty key.
int TSolverCategoriesFrame::NodeId(const QTreeWidgetItem* node) {
    return NodeData(node).toInt();
}

void TSolverCategoriesFrame::GroupActivated() {
    ActivateTree(nullptr);
}

void TSolverCategoriesFrame::BuildTree() {
    FillTree([this] {
        std::vector<QTreeWidgetItem*> parents;
        for (const TSolverTreeRow& row : SolverTreeRows()) {
            // Cuts the path back to the row's ancestors, so that its last entry is the parent.
            // After Parallel Circuit the path holds Electricity, Circuits and Parallel Circuit;
            // Series Circuit, at level 2, cuts it to the first two and hangs under Circuits. A row
            // may be at most one level deeper than the row before it: a larger jump would pad the
            // path with nulls and lose the parent.
            parents.resize(size_t(row.Level));
            const int image = row.Solver ? kSolverImage : kFolderImage;
            const int selected = row.Solver ? kSolverImage : kOpenFolderImage;
            parents.push_back(AddNode(CategoryTree(), parents.empty() ? nullptr : parents.back(),
                                      QString::fromUtf8(row.Text), image, selected, row.Id));
        }
    });
    RefreshFavoriteImages();
}

void TSolverCategoriesFrame::RefreshFavoriteImages() {
    for (int i = 0; i < FavoritesTree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = FavoritesTree()->topLevelItem(i);
        if (const TovCategoryFavorite* favorite = FavoriteOfNode(node))
            SetNodeImages(node, Host().GetImages16(), GetFavoriteImageIndex(*favorite),
                          GetFavoriteSelectedIndex(*favorite));
    }
}

// A favourite without a node in the tree, as before the tree is filled, gets the closed folder
// here and the open one when selected.
int TSolverCategoriesFrame::GetFavoriteImageIndex(const TovCategoryFavorite& favorite) {
    const QTreeWidgetItem* node = FindNodeOfFavorite(favorite);
    return node ? NodeImageIndex(node) : kFolderImage;
}

int TSolverCategoriesFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) {
    const QTreeWidgetItem* node = FindNodeOfFavorite(favorite);
    return node ? NodeSelectedIndex(node) : kOpenFolderImage;
}

QString TSolverCategoriesFrame::GetNodeKey(const QTreeWidgetItem* node) {
    const int id = NodeId(node);
    return id == 0 ? QString() : kKeyKind + QLatin1Char(';') + QString::number(id);
}

QTreeWidgetItem* TSolverCategoriesFrame::FindNodeOfFavorite(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    ParseFavoriteData(favorite.Key(), kind, id);
    if (kind != kKeyKind)
        return nullptr;
    // The ids are compared as text, so an id of "9" finds Parallel Circuit while "09" finds
    // nothing.
    for (QTreeWidgetItem* node : CategoryTree()->FlatNodes())
        if (QString::number(NodeId(node)) == id)
            return node;
    return nullptr;
}

void TSolverCategoriesFrame::CategoryChosen(QTreeWidgetItem* node) {
    if (!node)
        return;
    TBasePage* page = Host().ShowPage(QStringLiteral("TSolversPage"));
    // The cast gives null both for a missing page and for one that cannot open solver nodes; the
    // choice then has no further effect. The index passed on belongs to this tree's model.
    if (auto* entry = dynamic_cast<IovSolverPageEntry*>(page))
        entry->OpenNode(CategoryTree()->indexFromItem(node));
}

void TSolverCategoriesFrame::SelectCategory(int solverId, bool open) {
    TCategoriesBaseFrame::SelectCategory(QVariant(solverId), open);
}

void TSolverCategoriesFrame::ShowSolverGroup() {
    Host().ActivateNavigator(this);
}
