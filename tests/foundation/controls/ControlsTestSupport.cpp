/*
 * Gives widget tests drawn glyphs, synthetic mouse events, switchable looks and a clock they move
 * by hand. A FakeTimer and its FakeTimerSource share one State: the timer owns it and writes the
 * due time into it, while the source keeps a weak reference and reads it in Advance. Handlers run
 * only inside Advance, on the caller's stack. The source must outlive its timers' calls to Start,
 * which read its clock through a plain pointer.
 */
#include "ControlsTestSupport.h"

#include "tests/support/TestApplicationEnvironment.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

std::unique_ptr<TcxImageList> MakeGlyphList(int size, int count) {
    auto list = std::make_unique<TcxImageList>(size);
    const QColor colors[] = {QColor(200, 40, 40),  QColor(40, 140, 40),  QColor(40, 70, 200),
                             QColor(200, 140, 20), QColor(130, 40, 160), QColor(20, 150, 150)};
    for (int i = 0; i < count; ++i) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so the corners around the disc must be cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colors[i % 6]);
        painter.setPen(Qt::NoPen);
        // The half-pixel inset keeps the smoothed edge inside the image: at size 16 the disc spans
        // 0.5 to 15.5.
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(size * 2 / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar('A' + i)));
        painter.end();
        list->Add(image);
    }
    return list;
}

void SendEnter(QWidget* widget) {
    QEnterEvent event(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                      widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

void SendLeave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void SendPress(QWidget* widget, QPoint at) {
    // The second button argument is the state after the event: left is held after a press, while
    // the release below passes NoButton.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void SendRelease(QWidget* widget, QPoint at) {
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

const GalleryLook kGalleryLooks[6] = {
    {"standard-native", lfStandard, true, "", true},
    {"standard-classic", lfStandard, false, "", false},
    {"office10", lfUltraFlat, false, "", true},
    {"office11-blue", lfOffice11, false, "", true},
    {"office11-classic", lfOffice11, false, "", false},
    {"skin", lfStandard, false, "Application", true},
};

// These settings belong to the whole process and stay until the next call, so a test that changes
// them should finish with ResetLook.
void ApplyLook(const GalleryLook& look) {
    SetVisualStylesAvailable(look.visualStyles);
    TcxLookAndFeel& root = TcxLookAndFeel::Root();
    root.SetKind(look.kind);
    root.SetNativeStyle(look.nativeStyle);
    root.SetSkinName(QString::fromLatin1(look.skin));
}

void ResetLook() {
    ApplyLook({"", lfUltraFlat, false, "", true});
}

QColor PixelAt(QWidget* widget, int x, int y) {
    return widget->grab().toImage().pixelColor(x, y);
}

class FakeTimer : public TcxTimer {
public:
    explicit FakeTimer(std::shared_ptr<FakeTimerSource::State> state) : state_(std::move(state)) {}
    void Start(int intervalMs, bool repeating, std::function<void()> handler) override {
        state_->active = true;
        state_->repeating = repeating;
        // A negative interval counts as 0, so the timer falls due at the current time and runs on
        // the next Advance, even Advance(0).
        state_->interval = std::max(0, intervalMs);
        state_->due = state_->source->now_ + state_->interval;
        // Timers due at the same moment run in the order they were started; a restart moves a
        // timer to the back.
        state_->order = state_->source->nextOrder_++;
        state_->handler = std::move(handler);
    }
    void Stop() override { state_->active = false; }
    bool IsActive() const override { return state_->active; }

private:
    std::shared_ptr<FakeTimerSource::State> state_;
};

std::unique_ptr<TcxTimer> FakeTimerSource::CreateTimer() {
    auto state = std::make_shared<State>();
    state->source = this;
    timers_.push_back(state);
    return std::make_unique<FakeTimer>(state);
}

void FakeTimerSource::Advance(qint64 ms) {
    const qint64 target = now_ + ms;
    // The list is searched afresh for each run because a handler may start, stop, create or
    // destroy timers. With a repeating 10 ms timer started at 0, Advance(25) runs it at 10 and 20
    // and ends at 25.
    for (;;) {
        std::shared_ptr<State> next;
        for (const auto& weak : timers_) {
            auto state = weak.lock();
            if (!state || !state->active || state->due > target)
                continue;
            if (!next || state->due < next->due ||
                (state->due == next->due && state->order < next->order))
                next = state;
        }
        if (!next)
            break;
        // The clock moves before the handler runs, so a timer started in the handler counts from
        // that moment and can still run within this Advance.
        now_ = next->due;
        if (next->repeating) {
            // At least 1 ms is added, as a repeating timer of interval 0 would otherwise stay due
            // and keep this loop from ending.
            next->due += std::max(1, next->interval);
        } else {
            // Cleared before the handler runs; doing it afterwards would cancel a restart made by
            // the handler.
            next->active = false;
        }
        // A copy is called because the handler may call Start on its own timer, which replaces the
        // stored function while it runs.
        const std::function<void()> handler = next->handler;
        if (handler)
            handler();
    }
    now_ = target;
    std::erase_if(timers_, [](const std::weak_ptr<State>& weak) { return weak.expired(); });
}
