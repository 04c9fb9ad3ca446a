#include "foundation/WebBrowserEx.h"
#include "shell/uEntry.h"
#include "solvers/uSolverPages.h"

#include <QApplication>

int main(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication application(argc, argv);
    RegisterSolverPages();
    return RunSelfixGuide(application);
}
