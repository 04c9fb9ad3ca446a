/*
 * Spaces out re-layouts: Request either runs one at once or leaves the frame in pending_ for the
 * timer, and both ways end in RunNow, which sets the flag and the start time that Request checks.
 */
#include "shell/mainwindow/uLayoutThrottle.h"

#include "foundation/controls/cxTimers.h"

#include <chrono>

TLayoutThrottle::TLayoutThrottle(int intervalMs, TcxTimerSource* timers, Clock clock)
    : intervalMs_(intervalMs), clock_(std::move(clock)),
      timer_((timers != nullptr ? *timers : TcxTimerSource::Default()).CreateTimer()) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

TLayoutThrottle::~TLayoutThrottle() = default;

void TLayoutThrottle::Request(QObject* frame) {
    if (running_ || frame == nullptr)
        return;
    const std::int64_t elapsed = clock_() - lastRun_;
    if (!hasRun_ || elapsed >= intervalMs_) {
        RunNow(frame);
        return;
    }
    pending_ = frame;
    // With an interval of 100 ms and a run 40 ms ago the timer gets 60. A later request only
    // replaces pending_, so the deadline does not move.
    if (!timer_->IsActive())
        timer_->Start(int(intervalMs_ - elapsed), false, [this] { IntervalEnded(); });
}

void TLayoutThrottle::IntervalEnded() {
    QObject* frame = pending_;
    pending_ = nullptr;
    if (frame != nullptr)
        RunNow(frame);
}

void TLayoutThrottle::RunNow(QObject* frame) {
    hasRun_ = true;
    lastRun_ = clock_();
    running_ = true;
    // Clears running_ on leaving the scope, even when Run throws; a flag left set would make
    // Request drop every later frame.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};
    if (Run)
        Run(frame);
}
