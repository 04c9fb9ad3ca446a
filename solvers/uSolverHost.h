#pragma once

class IovGridServicesHost;
class QWidget;
class TkpfSettings;
class TMainForm;

// What the solvers reach of the main window they live in. Each answers null for a control
// outside a main window (a frame made on its own), and the callers then keep their defaults.

TMainForm* SolverMainForm(const QWidget* control);
// The grid layout services, when the window offers them.
IovGridServicesHost* SolverGridServices(const QWidget* control);
// The program's settings cache: the grid services' own, else the application data module's once
// the main window has loaded its settings.
TkpfSettings* SolverSettings(const QWidget* control);
