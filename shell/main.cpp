#include "foundation/WebBrowserEx.h"
#include "shell/uEntry.h"

#include <QApplication>

int main(int argc, char** argv) {
    PrepareBrowserEnvironment();
    QApplication application(argc, argv);
    return RunSelfixGuide(application);
}
