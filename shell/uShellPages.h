#pragma once

class QWidget;
class TMainForm;

// Adds the shell's own pages to the page table: the home page and the vehicle selection and
// browse pages. The program's main calls it, beside the other libraries' registrations, before
// the main window is made.
void RegisterShellPages();

// The program's main window for a page's tab sheet: the sheet's window, or (for a sheet not yet
// in the page control) the one main window among the top-level windows; null when there is none.
TMainForm* MainFormOfSheet(QWidget* tabSheet);
