#pragma once

#include "platform/widgets/cxAccessible.h"
#include "platform/widgets/cxLookAndFeels.h"

#include <QMetaMethod>
#include <QWidget>

#include <memory>

class QAction;
class QEnterEvent;
class QKeyEvent;
class QPainter;

// Whether something is connected to the action's triggered signal: the action has an execute
// handler, so a control that runs it on a click is clickable.
bool HasExecuteHandler(const QAction* action);

// The frame that shows which control holds the keyboard focus, drawn inside `rect`; drawn also
// when the focus came by a click, for styles that would draw it only after a key.
void DrawFocusFrame(QPainter& painter, QWidget& widget, const QRect& rect);

// How a control asks to be placed in its parent. Layouts of the forms do the placing; controls
// whose own sizing depends on it (a self-sizing panel, a splitter bar) read it from here.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// The base of the program's own windowed controls: it owns their look-and-feel (which follows
// the application's unless given values of its own), turns mouse entry and exit of the control or
// any of its children into MouseEnter and MouseLeave, and turns a press and release inside the
// control into a click. A control that runs something when clicked is a tab stop as well, and
// Enter or Space runs it as a click does; the accessibility tree announces it as a button.
class TcxControl : public QWidget, public IcxAccessibleControl {
    Q_OBJECT
public:
    explicit TcxControl(QWidget* parent = nullptr);
    ~TcxControl() override;

    TcxLookAndFeel* LookAndFeel() const { return lookAndFeel_.get(); }
    // Copies the given look-and-feel into the owned one.
    void SetLookAndFeel(const TcxLookAndFeel& source);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align) { align_ = align; }

    bool IsDestroying() const { return destroying_; }

    // IcxAccessibleControl: a control that can be activated is a button, any other a pane.
    QAccessible::Role AccessibleRole() const override;
    QString AccessibleName() const override { return QString(); }
    bool CanActivate() const override;
    void Activate() override { Click(); }

signals:
    void OnClick();
    void OnDblClick();
    void OnMouseEnter();
    void OnMouseLeave();
    void OnMouseDown(Qt::MouseButton button, QPoint position);
    void OnMouseUp(Qt::MouseButton button, QPoint position);

protected:
    virtual void LookAndFeelChanged();
    virtual void MouseEnter(QObject* sender);
    virtual void MouseLeave(QObject* sender);
    virtual void MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick);
    virtual void MouseUp(Qt::MouseButton button, QPoint position);
    virtual void Click();
    virtual void DblClick();

    // Whether a handler is connected to the signal (an "assigned" event).
    template <typename Signal> bool IsAssigned(Signal signal) const {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

    // A control that can be activated takes the focus by Tab (a click leaves the focus where it
    // is); one that cannot, none. A focus policy a form set itself is kept.
    void UpdateKeyboardFocus();
    void DrawFocusCue(QPainter& painter, const QRect& rect) {
        DrawFocusFrame(painter, *this, rect);
    }

    void MarkDestroying() { destroying_ = true; }

private:
    std::unique_ptr<TcxLookAndFeel> lookAndFeel_;
    TAlign align_ = alNone;
    bool clickPending_ = false;
    bool destroying_ = false;
    // The focus policy UpdateKeyboardFocus set last; another one was set by the form.
    Qt::FocusPolicy automaticFocus_ = Qt::NoFocus;
};
