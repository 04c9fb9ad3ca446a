#pragma once

class QAbstractItemView;
class QWidget;

// The program's own grid views (the grids and tree lists of its pages) mark themselves when they
// are made, so that the edit commands, which copy the focused cell of a grid only, can tell them
// from the other item views of a form (lists, plain trees).
void MarkAsGridView(QAbstractItemView& view);
// The view when `widget` is a marked grid view (or the viewport of one), else none.
QAbstractItemView* AsGridView(QWidget* widget);
