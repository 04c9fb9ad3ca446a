// A program that closes on a termination signal as the real one does, with a shut-down that never
// ends by itself, for the test of the second signal:
//   signal_child
// "ready" on standard output once it waits in its event loop; "closing" once the first signal
// started its close, which then waits on standard input for as long as it stays open.
#include "shell/uTerminationSignals.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TTerminationSignals termination;
    QWidget window;
    window.show();
    termination.SetCloseProgram([] {
        std::printf("closing\n");
        std::fflush(stdout);
        char byte = 0;
        while (::read(0, &byte, 1) > 0) {
        }
        std::_Exit(0);
    });
    QMetaObject::invokeMethod(
        &window,
        [] {
            std::printf("ready\n");
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    return application.exec();
}
