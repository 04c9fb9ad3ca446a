#include "foundation/WebBrowserEx.h"
#include "pages/uContentPages.h"
#include "platform/widgets/GuardedApplication.h"
#include "shell/mainwindow/uEntry.h"
#include "shell/mainwindow/uShellPages.h"
#include "solvers/uSolverPages.h"

int main(int argc, char** argv) {
    PrepareBrowserEnvironment();
    TGuardedApplication application(argc, argv);
    RegisterShellPages();
    RegisterContentPages();
    RegisterSolverPages();
    return RunSelfixGuide(application);
}
