#pragma once

#include <QImage>
#include <QString>

class QPainter;
class TcxGrid;
class TcxGridTableView;
struct TcxGridCellDrawInfo;

// The empty-view text of every list in the program.
extern const QString kNoItemsText; // "There are no items to show in this view."

// The common set-up of a list page's table view, in this order: locale sorting; relative date
// filters by weeks and months and date grouping relative to today; the empty-view text, no
// group-by box, horizontal grid lines only, Office 2003 group rows, no row separator; preview
// indents of 2 and 2; the grid's shared popup menu; incremental search; and appending, deleting,
// editing and inserting allowed exactly when allowEditing is true.
void SetupGridView(TcxGridTableView& view, bool allowEditing);

// The user's customisation of a view: filtering, grouping and moving of columns follow the flag;
// without it the group-by box is hidden too (with it the box stays as it is).
void ApplyAdvancedGridOptions(TcxGridTableView& view, bool advanced);

// Nothing for a view without rows. Otherwise expands the group rows from the top until the first
// data row shows, clears the selection and focuses and selects that row.
void FocusFirstGridRecord(TcxGridTableView& view);

// Paints the picture into the background of the grid's view and group-by box, in the grid's
// bottom-right corner clear of the scroll bars (4 pixels beyond them). A null picture changes
// nothing.
void SetGridWatermark(TcxGrid& grid, const QImage& picture);

// The one-pixel line in the button-shadow colour at the right edge of the last shown column's
// cells and of the preview cells, which the list pages draw over their cells.
void DrawCellRightEdge(QPainter& painter, const TcxGridCellDrawInfo& info);
