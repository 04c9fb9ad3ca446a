/*
 * Runs the timer interface on a QTimer: Start stores the handler and arms the timer, and each
 * timeout, delivered by the Qt event loop, calls the handler stored last.
 */
#include "foundation/controls/cxTimers.h"

#include <QTimer>

namespace {

class TcxQtTimer : public TcxTimer {
public:
    TcxQtTimer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Copy first: the handler may start this timer again with a new handler.
            const std::function<void()> handler = handler_;
            if (handler)
                handler();
        });
    }
    void Start(int intervalMs, bool repeating, std::function<void()> handler) override {
        handler_ = std::move(handler);
        timer_.setSingleShot(!repeating);
        // A negative interval, such as -5, becomes 0, which QTimer fires as soon as the pending
        // events are handled.
        timer_.start(std::max(0, intervalMs));
    }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> handler_;
};

class TcxQtTimerSource : public TcxTimerSource {
public:
    std::unique_ptr<TcxTimer> CreateTimer() override { return std::make_unique<TcxQtTimer>(); }
};

} // namespace

TcxTimerSource& TcxTimerSource::Default() {
    static TcxQtTimerSource source;
    return source;
}
