#include "shell/uTerminationSignals.h"

#include "platform/remoting/CallWait.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// How often a close that dialogs or the start-up hold up is tried again.
constexpr int kStepMs = 50;

// Shared with the handler, which may touch nothing else.
int pipeRead = -1;
int pipeWrite = -1;
volatile sig_atomic_t received = 0;

extern "C" void OnTerminationSignal(int signo) {
    if (received) {
        // The program is closing already and the sender insists: end now, as the signal would.
        ::signal(signo, SIG_DFL);
        ::raise(signo);
        return;
    }
    received = 1;
    // A call that keeps the event loop from reading the pipe is stopped as the wait's Cancel
    // stops it; the shut-down follows once it has ended.
    if (ROCallWait::CallRunning())
        ROCallWait::RequestCancel();
    const int saved = errno;
    const char byte = char(signo);
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent) {
    step_.setSingleShot(true);
    step_.setInterval(kStepMs);
    connect(&step_, &QTimer::timeout, this, &TTerminationSignals::CloseAsExit);

    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("The program cannot watch for termination signals: %s", std::strerror(errno));
        return;
    }
    pipeRead = fds[0];
    pipeWrite = fds[1];
    received = 0;
    notifier_ = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    // A system call the signal interrupts is restarted: a remote call ends through the cancel
    // request the handler makes, and the event loop acts once it is back.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signo : kSignals)
        sigaddset(&action.sa_mask, signo);
    for (int signo : kSignals)
        ::sigaction(signo, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals() {
    if (!notifier_)
        return;
    for (int signo : kSignals)
        ::signal(signo, SIG_DFL);
    delete notifier_;
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void TTerminationSignals::SetCloseProgram(std::function<void()> close) {
    closeProgram_ = std::move(close);
    if (requested_ && !closed_)
        CloseAsExit();
}

void TTerminationSignals::ReadPipe() {
    char bytes[16];
    while (::read(pipeRead, bytes, sizeof bytes) > 0) {
    }
    // The call the handler stopped has ended by now; a request that met no call any more must
    // not stop the log-off.
    if (!ROCallWait::InTransfer())
        ROCallWait::ClearCancelRequest();
    CloseAsExit();
}

void TTerminationSignals::CloseAsExit() {
    requested_ = true;
    if (closed_)
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal != escaped_) {
            escaped_ = modal;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(modal, &escape);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // Escape did not close it (a message box without a cancel button).
            dialog->reject();
        } else {
            modal->close();
        }
        // The code that opened the dialog goes on once it has closed, and may open another.
        step_.start();
        return;
    }
    if (!closeProgram_) {
        // The start-up is under way: its dialogs are closed as they come, and it ends there.
        step_.start();
        return;
    }
    closed_ = true;
    step_.stop();
    closeProgram_();
}
