/*
 * Drives the layout throttle through time that the tests move by hand. The fixture gives it a
 * window of 1000 ms, a timer source and a clock that both read the same counter, so a timer's due
 * time and the throttle's own reckoning cannot drift apart. A request reaches Run at once or from
 * a timer fired in Advance, and each run is noted with its frame and time.
 */
#include "foundation/controls/cxTimers.h"
#include "shell/mainwindow/uLayoutThrottle.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Timers that fire only when the test moves its clock.
class TManualTimers : public TcxTimerSource {
public:
    // Shared between the timer and the list of states, so an entry stays valid for Advance even
    // after its timer object is gone.
    struct State {
        bool active = false;
        std::int64_t due = 0;
        std::function<void()> handler;
    };
    class Timer : public TcxTimer {
    public:
        Timer(TManualTimers& owner, std::shared_ptr<State> state)
            : owner_(owner), state_(std::move(state)) {}
        // The flag is ignored here: each start fires at most once, and starting again replaces the
        // due time and the handler.
        void Start(int intervalMs, bool, std::function<void()> handler) override {
            state_->active = true;
            state_->due = owner_.now + intervalMs;
            state_->handler = std::move(handler);
        }
        void Stop() override { state_->active = false; }
        bool IsActive() const override { return state_->active; }

    private:
        TManualTimers& owner_;
        std::shared_ptr<State> state_;
    };

    std::unique_ptr<TcxTimer> CreateTimer() override {
        states.push_back(std::make_shared<State>());
        return std::make_unique<Timer>(*this, states.back());
    }
    void Advance(std::int64_t ms) {
        // The clock jumps the whole step before any handler runs, so a handler sees the end of the
        // step and not its own due time.
        now += ms;
        for (const auto& state : states)
            if (state->active && state->due <= now) {
                // Cleared before the call, so that a handler which starts the timer again leaves
                // it active.
                state->active = false;
                state->handler();
            }
    }

    std::int64_t now = 10'000;
    std::vector<std::shared_ptr<State>> states;
};

struct Fixture {
    Fixture() : throttle(1000, &timers, [this] { return timers.now; }) {
        throttle.Run = [this](QObject* frame) { runs.push_back({frame, timers.now}); };
    }
    // Declared before the throttle, which keeps a pointer to it, and therefore destroyed after it.
    TManualTimers timers;
    TLayoutThrottle throttle;
    std::vector<std::pair<QObject*, std::int64_t>> runs;
};

TEST(LayoutThrottleTest, ARequestInsideTheWindowRunsOnceAtItsEnd) {
    Fixture f;
    QObject first, second;
    f.throttle.Request(&first);
    ASSERT_EQ(f.runs.size(), 1u);
    f.timers.Advance(200);
    f.throttle.Request(&first);
    f.timers.Advance(100);
    f.throttle.Request(&second);
    EXPECT_EQ(f.runs.size(), 1u) << "at most once a second";
    f.timers.Advance(699);
    EXPECT_EQ(f.runs.size(), 1u);
    f.timers.Advance(1);
    ASSERT_EQ(f.runs.size(), 2u) << "the kept request runs when the window ends";
    // The first run was at 10,000, and 200 + 100 + 699 + 1 ms lead to 11,000. Of the two requests
    // kept meanwhile, the later one, for the second frame, wins.
    EXPECT_EQ(f.runs[1], std::make_pair(static_cast<QObject*>(&second), std::int64_t(11'000)));
    f.timers.Advance(5000);
    EXPECT_EQ(f.runs.size(), 2u) << "once only";
    f.throttle.Request(&first);
    EXPECT_EQ(f.runs.size(), 3u) << "after the window a request runs at once";
}

TEST(LayoutThrottleTest, AFreedFrameGetsNoReLayout) {
    Fixture f;
    QObject first;
    f.throttle.Request(&first);
    {
        QObject gone;
        f.timers.Advance(100);
        f.throttle.Request(&gone);
    }
    // The frame died at 10,100, before the window's end at 11,000, so its kept request is dropped.
    f.timers.Advance(2000);
    EXPECT_EQ(f.runs.size(), 1u);
}

TEST(LayoutThrottleTest, AReLayoutNeverAsksForAnother) {
    Fixture f;
    QObject frame;
    f.throttle.Run = [&](QObject* target) {
        f.runs.push_back({target, f.timers.now});
        // A request made during a run is discarded, not kept for the window's end; otherwise each
        // run would cause the next one forever.
        f.throttle.Request(target); // the re-layout resizes the frame, which asks again
    };
    f.throttle.Request(&frame);
    f.timers.Advance(5000);
    EXPECT_EQ(f.runs.size(), 1u);
}

} // namespace
