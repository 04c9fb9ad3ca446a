#pragma once

// The program's wait for a remote call that has not ended after a second: its progress dialog,
// modal over the whole program, names the operation, counts the seconds and offers Cancel. While
// it shows, only painting and its own Cancel run: the dialog blocks the user's input elsewhere,
// the steps leave timers and socket messages for later, and the program's own queued calls
// (PostWhenCallEnds) wait until the call has ended. The main window installs one for its life.

#include "platform/remoting/CallWait.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QWidget;
class TProgressDialog;

class TCallWaitDialog final : public IROCallWait {
public:
    // The dialog belongs to the active modal window, else to `owner`.
    explicit TCallWaitDialog(QWidget* owner);
    ~TCallWaitDialog() override;
    TCallWaitDialog(const TCallWaitDialog&) = delete;
    TCallWaitDialog& operator=(const TCallWaitDialog&) = delete;

    void BeginWait(const QString& operation) override;
    bool WaitStep() override;
    void EndWait() override;

    // The dialog while a wait shows it; null otherwise.
    TProgressDialog* Dialog() const { return dialog_.get(); }
    // The dialog's name, by which it is found among the top-level windows.
    static constexpr char kObjectName[] = "CallWaitDialog";

private:
    void ShowElapsed();

    QPointer<QWidget> owner_;
    std::unique_ptr<TProgressDialog> dialog_;
    std::chrono::steady_clock::time_point started_;
    int shownSeconds_ = -1;
};

// Runs the call on a later turn of the main thread's event loop, and never inside the wait of a
// remote call: a call that comes due while a wait shows runs once the call has ended. The queued
// messages between the program's own objects go this way. Nothing runs when `context` is gone by
// then.
void PostWhenCallEnds(QObject* context, std::function<void()> call);
