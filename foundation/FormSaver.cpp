/*
 * Carries a window's place between the registry, the fields and the window itself. Load fills
 * bounds_ and maximized_ and hands them to Apply, which fits them to a work area and moves the
 * window; Save goes the other way. In between, an event filter on the owner feeds state changes to
 * StateChanged, which keeps bounds_ at the normal place while the window is maximized. The key
 * path is put together at each Load and Save, so path, key and root key must be set before Loaded
 * runs.
 */
#include "foundation/FormSaver.h"

#include "foundation/kpfSettings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <cassert>

namespace FormSaverRules {

QRect KeepOnScreen(const QRect& bounds, const QRect& w) {
    int top = bounds.top(), left = bounds.left();
    int height = bounds.height(), width = bounds.width();
    const int wTop = w.top(), wLeft = w.left();
    // Edges are counted as start plus size, one past the last pixel, because QRect's own bottom()
    // and right() lie one less.
    const int wBottom = w.top() + w.height(), wRight = w.left() + w.width();
    if (top < wTop)
        top = wTop;
    if (left < wLeft)
        left = wLeft;
    if (top + height > wBottom) {
        top = wBottom - height;
        if (top < wTop) {
            top = wTop;
            height = wBottom - wTop;
        }
    }
    if (left + width > wRight) {
        // In a work area from 0 to 1000, left 900 with width 300 moves to 700; width 1200 would
        // give -200, so left becomes 0 and the width 1000.
        left = wRight - width;
        if (left < wLeft) {
            left = wLeft;
            width = wRight - wLeft;
        }
    }
    return QRect(left, top, width, height);
}

QRect NearestWorkArea(const QRect& bounds, const QList<QRect>& workAreas) {
    QRect best;
    qint64 bestOverlap = -1;
    for (const QRect& area : workAreas) {
        const QRect overlap = area.intersected(bounds);
        const qint64 size = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // The strict comparison lets the earlier area in the list win a tie.
        if (size > bestOverlap && size > 0) {
            best = area;
            bestOverlap = size;
        }
    }
    if (bestOverlap > 0)
        return best;
    // Lying on no monitor: the one whose edge is closest.
    qint64 bestDistance = -1;
    for (const QRect& area : workAreas) {
        // The gap between the two spans, 0 where they overlap: bounds starting at 1200 beside an
        // area ending at 1000 give 200. Squares suffice below, as distances are only compared.
        const int dx = std::max({area.left() - (bounds.left() + bounds.width()), 0,
                                 bounds.left() - (area.left() + area.width())});
        const int dy = std::max({area.top() - (bounds.top() + bounds.height()), 0,
                                 bounds.top() - (area.top() + area.height())});
        const qint64 distance = qint64(dx) * dx + qint64(dy) * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = area;
            bestDistance = distance;
        }
    }
    return best;
}

QList<QRect> DesktopWorkAreas() {
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace FormSaverRules

using namespace FormSaverRules;

namespace {

// Painting of the window stays off while it is moved about, and comes back even on a failure.
class UpdateLock {
public:
    explicit UpdateLock(QWidget* widget) : widget_(widget), was_(widget->updatesEnabled()) {
        widget_->setUpdatesEnabled(false);
    }
    ~UpdateLock() { widget_->setUpdatesEnabled(was_); }

private:
    QWidget* widget_;
    bool was_;
};

} // namespace

TFormSaver::TFormSaver(QWidget* owner)
    : QObject(owner), owner_(owner), workAreas_(&DesktopWorkAreas) {
    assert(owner && owner->isWindow() && "TFormSaver needs a window as its owner");
    // The title at this moment becomes the key; a later change of title does not alter it.
    key_ = owner->windowTitle();
    owner->installEventFilter(this);
}

TFormSaver::~TFormSaver() {
    if (owner_)
        owner_->removeEventFilter(this);
}

QString TFormSaver::KeyPath() const {
    QString path = path_;
    if (!path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    return path + key_;
}

void TFormSaver::Loaded() {
    if (automatic_)
        Load();
}

void TFormSaver::Load() {
    if (!owner_)
        return;
    // The default state and the present geometry stand in when the key does not open, and Apply
    // runs either way.
    maximized_ = defaultMaximized_;
    bounds_ = owner_->geometry();
    TRegistry registry;
    registry.SetRootKey(rootKey_);
    if (registry.OpenKey(KeyPath(), false)) {
        const int top = RegReadInteger(registry, QStringLiteral("Top"), bounds_.top());
        const int left = RegReadInteger(registry, QStringLiteral("Left"), bounds_.left());
        const int height = RegReadInteger(registry, QStringLiteral("Height"), bounds_.height());
        const int width = RegReadInteger(registry, QStringLiteral("Width"), bounds_.width());
        maximized_ = RegReadBool(registry, QStringLiteral("Maximized"), maximized_);
        bounds_ = QRect(left, top, width, height);
        registry.CloseKey();
    }
    Apply();
}

void TFormSaver::Apply() {
    UpdateLock lock(owner_);
    // The state changes made here are the saver's own, not the user's: they capture nothing.
    applying_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applying_};
    if (maximized_) {
        if (keepOnScreen_)
            bounds_ = FormSaverRules::KeepOnScreen(bounds_, NearestWorkArea(bounds_, workAreas_()));
        // The window is first placed on its monitor, 4 pixels beyond the work area on each side,
        // and then maximized there. This makes the oversized rectangle its normal geometry, while
        // bounds_ keeps the saved one for StateChanged to put back at the first restore.
        const QRect area = NearestWorkArea(bounds_, workAreas_());
        owner_->setGeometry(area.adjusted(-4, -4, 4, 4));
        owner_->setWindowState((owner_->windowState() & ~Qt::WindowMinimized) |
                               Qt::WindowMaximized);
        isMaximized_ = true;
    } else {
        // The special state is left first, so that the geometry below is given to a normal window.
        if (owner_->windowState() &
            (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            owner_->setWindowState(Qt::WindowNoState);
        if (keepOnScreen_)
            bounds_ = FormSaverRules::KeepOnScreen(bounds_, NearestWorkArea(bounds_, workAreas_()));
        owner_->setGeometry(bounds_);
        isMaximized_ = false;
    }
}

void TFormSaver::Save() {
    if (!owner_)
        return;
    maximized_ = owner_->isMaximized();
    // A maximized window leaves bounds_ alone; storing its geometry would lose the size to restore
    // to.
    if (!maximized_)
        bounds_ = owner_->geometry();
    TRegistry registry;
    registry.SetRootKey(rootKey_);
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(KeyPath(), true))
        return;
    registry.WriteInteger(QStringLiteral("Top"), bounds_.top());
    registry.WriteInteger(QStringLiteral("Left"), bounds_.left());
    registry.WriteInteger(QStringLiteral("Height"), bounds_.height());
    registry.WriteInteger(QStringLiteral("Width"), bounds_.width());
    registry.WriteInteger(QStringLiteral("Maximized"), maximized_ ? 1 : 0);
    batch.Apply();
    registry.CloseKey();
}

void TFormSaver::StateChanged(Qt::WindowStates oldState, Qt::WindowStates newState) {
    const bool wasMax = oldState & Qt::WindowMaximized;
    const bool nowMax = newState & Qt::WindowMaximized;
    const bool wasMin = oldState & Qt::WindowMinimized;
    const bool nowMin = newState & Qt::WindowMinimized;
    if (nowMin && !wasMin) {
        // isMaximized_ stays as it was, so a window minimized from maximized is still known as
        // such when it comes back.
        wasMinimized_ = true;
        return;
    }
    if (nowMax && !wasMax && !nowMin) {
        // The bounds before maximizing are the normal ones to come back to.
        isMaximized_ = true;
        wasMinimized_ = false;
        const QRect normal = owner_->normalGeometry();
        bounds_ = normal.isValid() ? normal : owner_->geometry();
        return;
    }
    if (!nowMin && (wasMin || wasMax)) {
        // A restore: from minimized (back to whatever it was) or from maximized.
        if (!wasMinimized_ && isMaximized_)
            restorePending_ = true;
        if (!wasMinimized_)
            isMaximized_ = false;
        wasMinimized_ = false;
        // After a maximized start, the first restore finds isMaximized_ true and wasMinimized_
        // false, sets restorePending_, clears isMaximized_ and lands here to replace the oversized
        // geometry from Apply. firstRestore_ lets this happen once. Coming back from minimized to
        // maximized does not get here, as nowMax is set.
        if (restorePending_ && !isMaximized_ && firstRestore_ && !nowMax) {
            restorePending_ = false;
            firstRestore_ = false;
            owner_->setGeometry(bounds_);
        }
    }
}

bool TFormSaver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
            if (!applying_) {
                auto* change = static_cast<QWindowStateChangeEvent*>(event);
                // The event carries only the old state; the widget already holds the new one.
                StateChanged(change->oldState(), owner_->windowState());
            }
            break;
        // The filter sees the close before the window does, so the place is saved even if the
        // window then refuses to close.
        case QEvent::Close:
            if (automatic_)
                Save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
