#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>

class TcxGrid;
class TcxGridColumn;

// Where a right-click on a grid landed.
enum TcxGridHitKind { ghkNone, ghkHeader, ghkFooter, ghkGroupRow, ghkRecord, ghkGroupByBox };

// The popup menu component of one grid: the grid's built-in menus (column header, footer and
// group row) while UseBuiltInPopupMenus is on, and the page's own menu over records when it gives
// one. It is created without an owner and lives to the end of the program (GetGridPopupMenu), so
// it holds its grid weakly: after the grid is gone it shows nothing.
class TcxGridPopupMenu : public QObject {
    Q_OBJECT
public:
    explicit TcxGridPopupMenu(TcxGrid* grid);
    ~TcxGridPopupMenu() override;

    TcxGrid* Grid() const { return grid_; }
    bool UseBuiltInPopupMenus() const { return useBuiltIn_; }
    void SetUseBuiltInPopupMenus(bool value) { useBuiltIn_ = value; }
    QMenu* RecordMenu() const { return recordMenu_; }
    void SetRecordMenu(QMenu* menu) { recordMenu_ = menu; }

    // The menu for a hit, built afresh (null when there is none for it); the caller shows it and
    // owns it (it has no parent, so that it never goes with the grid before the caller is done).
    std::unique_ptr<QMenu> BuildMenu(TcxGridHitKind hit, TcxGridColumn* column) const;
    // Shows the menu for a hit at the global position; false when there was none.
    bool Popup(TcxGridHitKind hit, TcxGridColumn* column, const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QMenu> BuildHeaderMenu(TcxGridColumn* column) const;
    std::unique_ptr<QMenu> BuildFooterMenu(TcxGridColumn* column) const;
    std::unique_ptr<QMenu> BuildGroupRowMenu() const;
    void ShowFieldChooser() const;

    QPointer<TcxGrid> grid_;
    QPointer<QMenu> recordMenu_;
    bool useBuiltIn_ = true;
};

// The popup menu kept for the grid: the one of an earlier request, else a new one that joins the
// process-wide list. The list frees its menus when the application ends.
TcxGridPopupMenu* GetGridPopupMenu(TcxGrid* grid);
// How many menus the process-wide list holds.
int GridPopupMenuCount();
