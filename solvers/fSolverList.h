#pragma once

#include "shell/pagebase/fBase.h"

#include <QModelIndex>

#include <functional>

class QPainter;
class TcxGrid;
class TcxGridColumn;
class TcxGridPopupMenu;
class TcxGridTableView;
struct TcxGridCellDrawInfo;

// The list on the solvers page's first sheet: the children of the chosen category of the solver
// tree, categories before solvers, each named with its picture and typed by the category it is
// in ("Circuits Solver", "Electricity Category").
class TSolversList : public TBasePage {
    Q_OBJECT
public:
    enum Field { NameField, TypeField, SolverIdField, HasChildrenField, FieldCount };

    explicit TSolversList(QWidget* owner);

    void PageActivated() override;
    void ApplyOptions() override;
    void LoadLayout() override;
    void SaveLayout() override;

    // One row per child of the node, in the node's order (the view sorts them); the first row
    // is then focused and the watermark painted.
    void ShowCategory(const QModelIndex& node);
    void UpdateWatermark();

    TcxGrid* SolversGrid() const { return solversGrid_; }
    TcxGridTableView* SolversView() const { return solversView_; }
    TcxGridColumn* NameColumn() const { return nameColumn_; }
    TcxGridColumn* TypeColumn() const { return typeColumn_; }
    TcxGridColumn* SolverIdColumn() const { return solverIdColumn_; }
    TcxGridColumn* HasChildrenColumn() const { return hasChildrenColumn_; }
    TcxGridPopupMenu* SolversViewMenu() const { return solversViewMenu_; }

    // Categories come before solvers whatever the sort column: when exactly one of the two
    // records has children, it comes first; otherwise the ordinary comparison holds.
    int SolversViewDataControllerCompare(int recordA, int recordB, int ordinary) const;
    // The image index of a name cell: 92 for a solver; 37 for a category, 38 when focused.
    static int NameImageIndex(bool hasChildren, bool focused);

    // Runs when the grid is resized; the solvers page puts its own handler in place of the
    // list's (which repaints the watermark).
    std::function<void()> OnSolversGridResize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool NameColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    bool SolversViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    bool HasChildren(int record) const;

    TcxGrid* solversGrid_;
    TcxGridTableView* solversView_;
    TcxGridColumn* nameColumn_;
    TcxGridColumn* typeColumn_;
    TcxGridColumn* solverIdColumn_;
    TcxGridColumn* hasChildrenColumn_;
    TcxGridPopupMenu* solversViewMenu_ = nullptr;
};
