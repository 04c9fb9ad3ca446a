/*
 * Keeps the state that remote calls share: the wait to use, a cancel request and a count of
 * transfers under way. TTransferScope raises the count and marks its own thread for as long as it
 * lives. The cancel flag stays set until ClearCancelRequest, so a request made before a call
 * starts is still seen.
 */
#include "platform/remoting/CallWait.h"

#include "platform/remoting/Exceptions.h"

#include <atomic>

namespace {

IROCallWait* programWait = nullptr;
// A lock-free flag: the only state a signal handler may touch.
std::atomic<bool> cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> runningCalls{0};
static_assert(std::atomic<int>::is_always_lock_free);
thread_local bool inTransfer = false;

} // namespace

namespace ROCallWait {

void SetWait(IROCallWait* wait) {
    programWait = wait;
}

IROCallWait* Wait() {
    return programWait;
}

void RequestCancel() noexcept {
    cancelRequested.store(true, std::memory_order_relaxed);
}

bool CancelRequested() noexcept {
    return cancelRequested.load(std::memory_order_relaxed);
}

void ClearCancelRequest() noexcept {
    cancelRequested.store(false, std::memory_order_relaxed);
}

bool CallRunning() noexcept {
    return runningCalls.load(std::memory_order_relaxed) > 0;
}

bool InTransfer() {
    return inTransfer;
}

TTransferScope::TTransferScope() {
    // Throws before the mark or the count changes; a throwing constructor gets no destructor call,
    // so the outer transfer's mark survives.
    if (inTransfer)
        throw EROException(QStringLiteral("A call to the server was started while another one was "
                                          "waiting for its answer."));
    inTransfer = true;
    runningCalls.fetch_add(1, std::memory_order_relaxed);
}

TTransferScope::~TTransferScope() {
    runningCalls.fetch_sub(1, std::memory_order_relaxed);
    inTransfer = false;
}

} // namespace ROCallWait
