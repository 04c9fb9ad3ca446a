#pragma once

#include <functional>
#include <memory>

// A timer on the main thread. Controls that run timed sequences take their timers from a
// TcxTimerSource, so that a test can run them on a clock of its own.
class TcxTimer {
public:
    virtual ~TcxTimer() = default;
    // Calls the handler after the interval, once or (repeating) every interval until stopped.
    // Starting a running timer starts it afresh.
    virtual void Start(int intervalMs, bool repeating, std::function<void()> handler) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class TcxTimerSource {
public:
    virtual ~TcxTimerSource() = default;
    virtual std::unique_ptr<TcxTimer> CreateTimer() = 0;

    // Timers of the Qt event loop.
    static TcxTimerSource& Default();
};
