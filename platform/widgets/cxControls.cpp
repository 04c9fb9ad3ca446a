/*
 * Turns raw Qt events into virtual hooks: the mouse hooks emit the matching signal, so a subclass
 * that overrides one without calling the base silences it. Whether OnClick has a receiver decides
 * the accessible role, the answer to Enter and Space and the tab stop, which is worked out again
 * when Qt reports OnClick connected or disconnected. A pending flag carries a left press to its
 * release.
 */
#include "platform/widgets/cxControls.h"

#include <QAction>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// QObject answers whether a signal has receivers only to its own kind; a pointer to that member,
// named through a class of that kind, asks it of any object.
struct TSignalProbe : QObject {
    static bool IsConnected(const QObject& object, const QMetaMethod& signal) {
        return (object.*(&TSignalProbe::isSignalConnected))(signal);
    }
};

} // namespace

bool HasExecuteHandler(const QAction* action) {
    return action != nullptr &&
           TSignalProbe::IsConnected(*action, QMetaMethod::fromSignal(&QAction::triggered));
}

void DrawFocusFrame(QPainter& painter, QWidget& widget, const QRect& rect) {
    QStyleOptionFocusRect focus;
    focus.initFrom(&widget);
    // The focus state is forced, so the caller has to check that the widget really has the focus
    // before it draws.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    focus.rect = rect;
    focus.backgroundColor = widget.palette().color(widget.backgroundRole());
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
}

TcxControl::TcxControl(QWidget* parent)
    : QWidget(parent), lookAndFeel_(std::make_unique<TcxLookAndFeel>()) {
    InstallAccessibleControls();
    connect(lookAndFeel_.get(), &TcxLookAndFeel::Changed, this, [this] {
        // A change may arrive during teardown; the flag, which a subclass can raise sooner with
        // MarkDestroying, keeps the virtual call from a half-destroyed control.
        if (!destroying_)
            LookAndFeelChanged();
    });
}

TcxControl::~TcxControl() {
    destroying_ = true;
}

void TcxControl::SetLookAndFeel(const TcxLookAndFeel& source) {
    lookAndFeel_->Assign(source);
}

void TcxControl::LookAndFeelChanged() {
    update();
}

void TcxControl::MouseEnter(QObject*) {
    emit OnMouseEnter();
}

void TcxControl::MouseLeave(QObject*) {
    emit OnMouseLeave();
}

void TcxControl::MouseDown(Qt::MouseButton button, QPoint position, bool) {
    emit OnMouseDown(button, position);
}

void TcxControl::MouseUp(Qt::MouseButton button, QPoint position) {
    emit OnMouseUp(button, position);
}

void TcxControl::Click() {
    emit OnClick();
}

void TcxControl::DblClick() {
    emit OnDblClick();
}

void TcxControl::enterEvent(QEnterEvent*) {
    MouseEnter(this);
}

void TcxControl::leaveEvent(QEvent*) {
    MouseLeave(this);
}

void TcxControl::mousePressEvent(QMouseEvent* event) {
    // A press of another button before the release takes the pending click back.
    clickPending_ = event->button() == Qt::LeftButton;
    MouseDown(event->button(), event->position().toPoint(), false);
}

void TcxControl::mouseReleaseEvent(QMouseEvent* event) {
    // The rect of a control 100 pixels wide holds x from 0 to 99, so a release at 100 is no click.
    // The flag is cleared before the handlers run, and OnMouseUp comes before OnClick.
    const bool click = clickPending_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    clickPending_ = false;
    MouseUp(event->button(), event->position().toPoint());
    if (click)
        Click();
}

void TcxControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press without a click of its own.
    clickPending_ = false;
    MouseDown(event->button(), event->position().toPoint(), true);
    if (event->button() == Qt::LeftButton)
        DblClick();
}

QAccessible::Role TcxControl::AccessibleRole() const {
    return CanActivate() ? QAccessible::Button : QAccessible::Pane;
}

bool TcxControl::CanActivate() const {
    // A subclass that acts without OnClick overrides this and calls UpdateKeyboardFocus itself
    // when the answer changes.
    return IsAssigned(&TcxControl::OnClick);
}

void TcxControl::keyPressEvent(QKeyEvent* event) {
    if (IsActivationKey(*event) && CanActivate() && isEnabled()) {
        // Holding the key down runs it once.
        if (!event->isAutoRepeat())
            Activate();
        // Repeats are accepted too, so a held key does not travel on to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TcxControl::connectNotify(const QMetaMethod& signal) {
    QWidget::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TcxControl::OnClick))
        UpdateKeyboardFocus();
}

void TcxControl::disconnectNotify(const QMetaMethod& signal) {
    QWidget::disconnectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&TcxControl::OnClick))
        UpdateKeyboardFocus();
}

void TcxControl::UpdateKeyboardFocus() {
    // Suppose connecting OnClick set TabFocus and a form then chose StrongFocus: the policies
    // differ, so a later disconnect leaves StrongFocus alone.
    if (destroying_ || focusPolicy() != automaticFocus_)
        return;
    automaticFocus_ = CanActivate() ? Qt::TabFocus : Qt::NoFocus;
    setFocusPolicy(automaticFocus_);
}
