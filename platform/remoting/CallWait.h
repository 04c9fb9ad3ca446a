#pragma once

// What a remote call does while it waits for its answer. Calls block the thread that makes them,
// so that no second call starts on the shared message while one waits; a call that has not ended
// after a second hands the waiting to the program's wait between the steps of its transfer, which
// keeps the windows painted and offers Cancel. Only the program's main window sets a wait;
// without one a call simply blocks.

#include <QString>

class IROCallWait {
public:
    virtual ~IROCallWait() = default;
    // The call of `operation` has not ended after kWaitAfterMs.
    virtual void BeginWait(const QString& operation) = 0;
    // Between two steps of the transfer, a few dozen times a second: keeps the windows painted.
    // True when the user asked to stop the call.
    virtual bool WaitStep() = 0;
    // The call has ended, answered, failed or stopped; also when BeginWait or WaitStep raised.
    virtual void EndWait() = 0;
};

namespace ROCallWait {

inline constexpr int kWaitAfterMs = 1000;

// The program's wait, or null; not owned.
void SetWait(IROCallWait* wait);
IROCallWait* Wait();

// Stops the call that waits for its answer as the wait's Cancel does (it fails with
// EROCallCancelled); while no call waits, the next call to start is stopped at once. A request
// lasts until the call it stopped has ended. Async-signal-safe: a signal handler may make it.
void RequestCancel() noexcept;
bool CancelRequested() noexcept;
// A call that has ended forgets the request (the channel calls it).
void ClearCancelRequest() noexcept;
// Whether a call is under way on any thread. A signal handler asks it before it stops a call, so
// that its request cannot linger and stop a call made later (the log-off at shut-down).
// Async-signal-safe.
bool CallRunning() noexcept;

// True while a transfer runs on this thread: a call started now would be a call inside a call.
bool InTransfer();

// Marks a transfer on this thread for its lifetime; raises EROException when one runs already,
// since a second call may not start on the shared message while one waits.
class TTransferScope {
public:
    TTransferScope();
    ~TTransferScope();
    TTransferScope(const TTransferScope&) = delete;
    TTransferScope& operator=(const TTransferScope&) = delete;
};

} // namespace ROCallWait
