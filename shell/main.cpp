/*
 * Prepares the browser environment before the application object exists, registers the three page
 * sets, then returns RunSelfixGuide's result as exit code.
 */
#include "foundation/WebBrowserEx.h"
#include "pages/uContentPages.h"
#include "shell/uEntry.h"
#include "shell/uShellPages.h"
#include "solvers/uSolverPages.h"

#include <QApplication>

int main(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication application(argc, argv);
    RegisterShellPages();
    RegisterContentPages();
    RegisterSolverPages();
    return RunSelfixGuide(application);
}
