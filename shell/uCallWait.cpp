#include "shell/uCallWait.h"

#include "foundation/kpfBusyCursor.h"
#include "platform/widgets/ProgressDialog.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include <utility>
#include <vector>

namespace {

struct THeldCall {
    QPointer<QObject> Context;
    std::function<void()> Call;
};

// True while a wait shows; the calls queued meanwhile.
bool waitShown = false;
std::vector<THeldCall> heldCalls;

// Queued: a call that comes due while a wait shows (it was queued before the remote call began)
// is held again until the wait has ended.
void Post(QObject* context, std::function<void()> call) {
    QPointer<QObject> guarded(context);
    QMetaObject::invokeMethod(
        context,
        [guarded, call = std::move(call)]() mutable {
            if (waitShown)
                heldCalls.push_back({guarded, std::move(call)});
            else
                call();
        },
        Qt::QueuedConnection);
}

} // namespace

TCallWaitDialog::TCallWaitDialog(QWidget* owner) : owner_(owner) {}

TCallWaitDialog::~TCallWaitDialog() {
    if (dialog_)
        EndWait();
}

void TCallWaitDialog::BeginWait(const QString& operation) {
    // Only the thread of the windows waits with them.
    if (dialog_ || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = owner_;
    dialog_ = std::make_unique<TProgressDialog>(parent);
    dialog_->setObjectName(QLatin1String(kObjectName));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setWindowTitle(QApplication::applicationDisplayName());
    dialog_->SetText(QStringLiteral("Waiting for the server to answer \"%1\"...").arg(operation));
    dialog_->SetProgress(0, 0);
    started_ = std::chrono::steady_clock::now();
    shownSeconds_ = -1;
    ShowElapsed();
    waitShown = true;
    // The Cancel button is for the pointer: the busy cursor gives way while the wait shows, and
    // the window the rebuild in progress holds still paints what it shows.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    PauseUpdateLock();
    dialog_->show();
    dialog_->raise();
}

bool TCallWaitDialog::WaitStep() {
    if (!dialog_)
        return false;
    ShowElapsed();
    // Painting and the dialog's own input: timers and socket messages wait for the call's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    return dialog_ && dialog_->Cancelled();
}

void TCallWaitDialog::EndWait() {
    if (!dialog_)
        return;
    dialog_->Finish();
    dialog_.reset();
    ResumeUpdateLock();
    QGuiApplication::restoreOverrideCursor();
    waitShown = false;
    std::vector<THeldCall> held;
    held.swap(heldCalls);
    for (THeldCall& call : held)
        if (call.Context)
            Post(call.Context, std::move(call.Call));
}

void TCallWaitDialog::ShowElapsed() {
    using namespace std::chrono;
    const int seconds =
        int(duration_cast<std::chrono::seconds>(steady_clock::now() - started_).count()) + 1;
    if (seconds == shownSeconds_)
        return;
    shownSeconds_ = seconds;
    dialog_->SetDetail(seconds == 1 ? QStringLiteral("Waiting for 1 second.")
                                    : QStringLiteral("Waiting for %1 seconds.").arg(seconds));
}

void PostWhenCallEnds(QObject* context, std::function<void()> call) {
    if (waitShown)
        heldCalls.push_back({context, std::move(call)});
    else
        Post(context, std::move(call));
}
