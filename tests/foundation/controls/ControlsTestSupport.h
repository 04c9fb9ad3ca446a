#pragma once

#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestScreenshot.h"

#include <QApplication>
#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

// An image list of simple, distinct glyphs (a coloured disc with a letter), so that pictures in
// screenshots can be told apart.
std::unique_ptr<TcxImageList> MakeGlyphList(int size, int count);

// Puts the mouse over the widget, presses a button on it, or takes the mouse away, through the
// same events the windowing system would send.
void SendEnter(QWidget* widget);
void SendLeave(QWidget* widget);
void SendPress(QWidget* widget, QPoint at = QPoint(2, 2));
void SendRelease(QWidget* widget, QPoint at = QPoint(2, 2));

// One look of the gallery: how the application's look-and-feel and visual styles are set.
struct GalleryLook {
    const char* name;
    TcxLookAndFeelKind kind;
    bool nativeStyle;
    const char* skin;
    bool visualStyles;
};
extern const GalleryLook kGalleryLooks[6];
void ApplyLook(const GalleryLook& look);
void ResetLook();

// The colour of one pixel of a widget's rendering.
QColor PixelAt(QWidget* widget, int x, int y);

#include "foundation/controls/cxTimers.h"

#include <vector>

// Timers on a clock of the test's own: nothing happens until Advance moves the clock, and then
// every timer that falls due runs in time order.
class FakeTimerSource : public TcxTimerSource {
public:
    std::unique_ptr<TcxTimer> CreateTimer() override;
    void Advance(qint64 ms);
    qint64 Now() const { return now_; }

    struct State {
        bool active = false;
        bool repeating = false;
        int interval = 0;
        qint64 due = 0;
        qint64 order = 0;
        std::function<void()> handler;
        FakeTimerSource* source = nullptr;
    };

private:
    friend class FakeTimer;
    qint64 now_ = 0;
    qint64 nextOrder_ = 0;
    std::vector<std::weak_ptr<State>> timers_;
};
