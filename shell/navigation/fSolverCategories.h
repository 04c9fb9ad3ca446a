#pragma once

#include "shell/interfaces/ovSolverCategories.h"
#include "shell/navigation/fCategoriesBase.h"

// One row of the solver tree: its depth, text and solver or category id, and whether it is a
// solver (else a folder of solvers).
struct TSolverTreeRow {
    int Level;
    const char* Text;
    int Id;
    bool Solver;
};
// The tree of the "Problem Solvers" group, in tree order: a row's parent is the nearest row
// above it with a lower level.
const std::vector<TSolverTreeRow>& SolverTreeRows();

// The navigator of the "Problem Solvers" group: the fixed tree of the calculators. Choosing a
// node opens the problem solvers page on it: a solver opens, a folder lists its children.
class TSolverCategoriesFrame final : public TCategoriesBaseFrame, public IovSolverCategories {
    Q_OBJECT
    Q_INTERFACES(IovSolverCategories)
public:
    explicit TSolverCategoriesFrame(IovNavigatorHost& host, QWidget* parent = nullptr);

    void GroupActivated() override;
    int GetFavoriteImageIndex(const TovCategoryFavorite& favorite) override;
    int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) override;
    // "PS;" and the node's id; none for id 0.
    QString GetNodeKey(const QTreeWidgetItem* node) override;
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override;
    void CategoryChosen(QTreeWidgetItem* node) override;
    void BuildTree() override;

    // IovSolverCategories
    using TCategoriesBaseFrame::SelectCategory;
    void SelectCategory(int solverId, bool open) override;
    void ShowSolverGroup() override;

    static int NodeId(const QTreeWidgetItem* node);

private:
    // The favourites show the pictures of their nodes once the tree is there.
    void RefreshFavoriteImages();
};
