#pragma once

// What the pages take from the program's main window without naming one another's parts.

class IovGridServicesHost;
class QWidget;
class TMainForm;

// The grid layout services of the pages over the main window and its data module: the window's
// own when it serves them, else one made once as the window's child.
IovGridServicesHost* MainWindowGridServices(TMainForm& main);

// The main window the control lives in; for a control in no window of that kind yet (a page is
// made in its tab sheet before the sheet joins the window), the program's one main window among
// the top-level windows. Null when there is none.
TMainForm* ProgramMainWindow(const QWidget* control);
