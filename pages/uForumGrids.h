#pragma once

// What the forum grids share: their columns and the drawing of their cells.

#include "platform/widgets/cxGridSetup.h" // DrawCellRightEdge

#include <QString>

class QPainter;
class TcxGridColumn;
class TcxGridTableView;
class TcxImageList;
struct TcxGridCellDrawInfo;

// A column of the view bound to the field, with its control name and caption.
TcxGridColumn* AddForumColumn(TcxGridTableView& view, const char* name, const char* caption,
                              int field);
// A column of counts: its figures aligned to the right.
TcxGridColumn* AddForumNumberColumn(TcxGridTableView& view, const char* name, const char* caption,
                                    int field);

// A cell as the grid draws it; a right-aligned figure keeps a character's width clear at its
// right, so that it never runs into the text of the column after it.
void DrawForumCell(QPainter& painter, const TcxGridTableView& view,
                   const TcxGridCellDrawInfo& info);

// The cell with an image of the 16-pixel list at its left and its text beside it, drawn as the
// list pages draw their name cells (with the right-edge line); with a search text, its matches
// highlighted. An unselected cell with `clearBrush` keeps the grid's background (its watermark)
// behind it. False for a cell that is not a record's.
bool DrawImageTextCell(QPainter& painter, const TcxGridTableView& view,
                       const TcxGridCellDrawInfo& info, TcxImageList* images, int imageIndex,
                       const QString& searchText, bool clearBrush);
// A yes/no value as a check box in the middle of the cell.
void DrawCheckCell(QPainter& painter, const TcxGridTableView& view, const TcxGridCellDrawInfo& info,
                   bool checked);
