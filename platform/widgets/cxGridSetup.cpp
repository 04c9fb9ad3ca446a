/*
 * Gives grids and their views a shared look and behaviour, as free functions that keep no state of
 * their own. SetupGridView and ApplyAdvancedGridOptions set options, FocusFirstGridRecord moves
 * the focus once the rows are there, and the last two deal with painting.
 */
#include "platform/widgets/cxGridSetup.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxWatermark.h"

#include <QPainter>
#include <QScrollBar>

const QString kNoItemsText = QStringLiteral("There are no items to show in this view.");

void SetupGridView(TcxGridTableView& view, bool allowEditing) {
    view.SetLocaleSort(true);
    view.SetRelativeDateFilters(true, true);
    view.SetDateGroupingRelativeToToday(true);
    view.SetNoDataToDisplayInfoText(kNoItemsText);
    view.SetGroupByBox(false);
    view.SetGridLines(glHorizontal);
    view.SetGroupRowStyle(grsOffice11);
    view.SetRowSeparatorWidth(0);
    view.SetPreviewIndents(2, 2);
    // A view outside a TcxGrid has no menu, and a menu the grid already has is kept. The result
    // can be dropped because the new menu registers itself with the grid.
    if (TcxGrid* grid = view.Grid(); grid && !grid->PopupMenu())
        GetGridPopupMenu(grid);
    view.SetIncSearch(true);
    view.SetAllowAppending(allowEditing);
    view.SetAllowDeleting(allowEditing);
    view.SetAllowEditing(allowEditing);
    view.SetAllowInserting(allowEditing);
}

void ApplyAdvancedGridOptions(TcxGridTableView& view, bool advanced) {
    view.SetColumnFiltering(advanced);
    view.SetColumnGrouping(advanced);
    view.SetColumnMoving(advanced);
    if (!advanced)
        view.SetGroupByBox(false);
}

void FocusFirstGridRecord(TcxGridTableView& view) {
    QModelIndex row = view.ViewRow(0);
    if (!row.isValid())
        return;
    // Each expansion shows the children of the group row, the next of which is looked at next.
    while (row.isValid() && view.IsGroupRow(row)) {
        view.setExpanded(row, true);
        row = view.indexBelow(row);
    }
    if (!row.isValid())
        return;
    view.ClearSelection();
    view.SetFocusedRecordIndex(view.RecordOf(row));
}

void SetGridWatermark(TcxGrid& grid, const QImage& picture) {
    TcxGridTableView* view = grid.ActiveView();
    if (!view || picture.isNull())
        return;
    const QScrollBar* horizontal = view->horizontalScrollBar();
    const QScrollBar* vertical = view->verticalScrollBar();
    // A visible bar 17 pixels high gives 21, a hidden one 4.
    const int bottom = (horizontal->isVisible() ? horizontal->height() : 0) + 4;
    const int right = (vertical->isVisible() ? vertical->width() : 0) + 4;
    // At least one pixel each way, since an image of size zero is null and cannot be painted on.
    QImage bitmap(grid.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    PaintWatermark(picture, bitmap, bottom, right);
    view->SetBackgroundBitmap(bitmap);
    // Both parts get the same grid-sized bitmap; the view shifts it by its own position in the
    // grid when it paints.
    grid.GroupByBoxWidget()->SetBackgroundBitmap(bitmap);
}

void DrawCellRightEdge(QPainter& painter, const TcxGridCellDrawInfo& info) {
    if (!info.LastVisibleColumn && !info.Preview)
        return;
    painter.save();
    painter.setPen(SysColor(clBtnShadow));
    painter.drawLine(info.Rect.topRight(), info.Rect.bottomRight());
    painter.restore();
}
