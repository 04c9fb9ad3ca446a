#pragma once

#include <QString>

class QWidget;

// The standard edit commands on whatever text control has the keyboard focus, without the caller
// knowing its class. The text controls are Qt's line edits (also inside editable combo boxes and
// spin boxes), text edits and plain-text edits; any other control answers as a control without
// text. With no focused control every test is false, every text empty and every command does
// nothing.

// --- per control ---
int GetControlTextLength(QWidget* control);
// Copies at most size - 1 characters and a terminating NUL into the buffer; answers the count
// copied.
int GetControlTextBuf(QWidget* control, QChar* buffer, int size);
// The most characters the control takes (0 for a control without text).
int GetControlTextLimit(QWidget* control);
QString GetControlText(QWidget* control);
// True when 0 <= start <= end <= 65534.
bool IsValidSelection(int start, int end);
// -1 when the control reports no valid selection.
int GetControlSelStart(QWidget* control);
int GetControlSelLength(QWidget* control);
QString GetControlSelText(QWidget* control);
bool IsTextControl(QWidget* control);
bool IsControlReadOnly(QWidget* control);
// The selection of a text control is not empty, however far into a long text it lies.
bool ControlHasSelection(QWidget* control);
// A text control whose text is not empty and not already all selected.
bool ControlCanSelectAll(QWidget* control);

// --- the focused control ---
QWidget* GetActiveControl();
QString GetActiveControlText();

bool ActiveControlCanCut();
bool ActiveControlCanCopy();
bool ActiveControlCanPaste();
bool ActiveControlCanDelete();
bool ActiveControlCanUndo();
bool ActiveControlCanRedo();
bool ActiveControlCanSelectAll();

void ActiveControlCut();
void ActiveControlCopy();
void ActiveControlPaste();
void ActiveControlDelete();
void ActiveControlUndo();
void ActiveControlRedo();
void ActiveControlSelectAll();
