#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class TcxTimer;
class TcxTimerSource;

// Runs a re-layout of a frame at most once per interval. A request inside the interval is kept
// (the latest frame wins) and runs once when the interval ends; a request made while a re-layout
// runs is dropped, so a re-layout never asks for another; a frame freed before its turn gets none.
class TLayoutThrottle {
public:
    using Clock = std::function<std::int64_t()>;

    // `clock` gives milliseconds; the system's steady clock and Qt's timers unless a test gives
    // its own.
    explicit TLayoutThrottle(int intervalMs, TcxTimerSource* timers = nullptr, Clock clock = {});
    ~TLayoutThrottle();

    void Request(QObject* frame);

    // The re-layout itself.
    std::function<void(QObject* frame)> Run;

private:
    void RunNow(QObject* frame);
    void IntervalEnded();

    int intervalMs_;
    Clock clock_;
    std::unique_ptr<TcxTimer> timer_;
    QPointer<QObject> pending_;
    bool hasRun_ = false;
    bool running_ = false;
    std::int64_t lastRun_ = 0;
};
