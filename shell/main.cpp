#include "foundation/WebBrowserEx.h"
#include "pages/uContentPages.h"
#include "shell/uEntry.h"
#include "solvers/uSolverPages.h"

#include <QApplication>

int main(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication application(argc, argv);
    RegisterContentPages();
    RegisterSolverPages();
    return RunSelfixGuide(application);
}
