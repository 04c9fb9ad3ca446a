/*
 * Finds the main form, grid services and settings through the window that holds a control; a null
 * control or a window of another kind gives null, which callers must handle.
 */
#include "solvers/uSolverHost.h"

#include "model/dmApplication.h"
#include "shell/mainwindow/fMain.h"
#include "shell/pagebase/ovGridServicesHost.h"

TMainForm* SolverMainForm(const QWidget* control) {
    return control ? qobject_cast<TMainForm*>(control->window()) : nullptr;
}

IovGridServicesHost* SolverGridServices(const QWidget* control) {
    return control ? dynamic_cast<IovGridServicesHost*>(control->window()) : nullptr;
}

TkpfSettings* SolverSettings(const QWidget* control) {
    // A services host takes precedence; the main form serves only once its settings are loaded.
    if (IovGridServicesHost* host = SolverGridServices(control))
        return &host->Settings();
    if (TMainForm* main = SolverMainForm(control); main && main->SettingsLoaded())
        return &main->ApplicationData().GetSettings();
    return nullptr;
}
