#include "foundation/WebBrowserEx.h"
#include "pages/uContentPages.h"
#include "platform/remoting/DLLChannel.h"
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
    const int code = RunSelfixGuide(application);
    // The main window has logged off: the in-process service's threads stop while everything
    // they read still exists.
    StopServiceLibraries();
    return code;
}
