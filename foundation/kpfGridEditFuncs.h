#pragma once

#include <QString>

class QAbstractItemView;

// Edit commands on the focused grid: only copying the focused cell is supported.

// The focused grid view of the program (marked by MarkAsGridView), or none: other item views,
// lists and plain trees, are no grids.
QAbstractItemView* GetActiveGridView();
// The display text of the view's current cell, as its delegate shows it; empty without one.
QString GetGridViewCellText(QAbstractItemView* view);
QString GetActiveGridCellText();

// A grid is focused and its cell text, trimmed of blanks at both ends, is not empty.
bool ActiveGridCanCopy();
// Puts the focused cell's text, untrimmed, on the clipboard.
void ActiveGridCopy();

bool ActiveGridCanCut();
bool ActiveGridCanPaste();
bool ActiveGridCanDelete();
bool ActiveGridCanUndo();
bool ActiveGridCanRedo();
bool ActiveGridCanSelectAll();
void ActiveGridCut();
void ActiveGridPaste();
void ActiveGridDelete();
void ActiveGridUndo();
void ActiveGridRedo();
void ActiveGridSelectAll();
