#pragma once

#include "shell/interfaces/ovSolverPageEntry.h"
#include "shell/pagebase/fBase.h"

class QTabWidget;
class TSolversList;
struct TovSolverClass;

// The "Problem Solvers" page: a page control without visible tabs whose first sheet lists the
// chosen category of the solver tree and whose further sheets each hold one solver that has been
// opened, kept with its inputs until the page goes. The user moves between them through the
// navigation bar's solver tree and the list.
class TSolversPage : public TBasePage, public IovSolverPageEntry {
    Q_OBJECT
    Q_INTERFACES(IovSolverPageEntry)
public:
    static constexpr int kHelpContext = 29;

    explicit TSolversPage(QWidget* tabSheet);

    void PageActivated() override;
    void ApplyOptions() override;
    void ApplyLookAndFeel() override;
    void LoadLayout() override;
    void SaveLayout() override;

    // A node without children opens its solver; a node with children is listed on the first
    // sheet, which becomes the active one.
    void OpenNode(const QModelIndex& node) override;
    // Opens the solver of the id on its sheet, making the sheet and its frame the first time,
    // and has the solver tree select the id's node (which, for a category id, lists it). An id
    // without a solver opens nothing and says nothing.
    void OpenSolver(int solverId);
    // The sheet whose frame is of the class or derives from it; -1 when none is.
    int FindSolverTab(const TovSolverClass* solverClass) const;
    void UpdateWatermark();

    int HelpContext() const { return kHelpContext; }
    QTabWidget* PageControl() const { return pageControl_; }
    QWidget* CategorySheet() const { return categorySheet_; }
    TSolversList* SolversList() const { return solversList_; }

private:
    // Tells the pages on the active sheet that they are active.
    void PageControlChange();
    void SolversListSolversGridResize();
    void SolversListSolversViewCellDblClick(int record);
    bool IsActivePage() const;

    QTabWidget* pageControl_;
    QWidget* categorySheet_;
    TSolversList* solversList_;
};
