#pragma once

#include <QAccessible>
#include <QString>

class QKeyEvent;
class QWidget;

// What a screen reader learns of one of the program's own drawn controls, and how it runs it.
// A control implements this beside being a QWidget; the accessibility tree then announces it
// with this role and name (its accessibleName, when a form set one, comes first) and offers the
// press action while CanActivate holds.
class IcxAccessibleControl {
public:
    virtual ~IcxAccessibleControl() = default;

    virtual QAccessible::Role AccessibleRole() const = 0;
    virtual QString AccessibleName() const = 0;
    virtual QString AccessibleDescription() const { return {}; }
    // States beyond those every widget has (focusable, focused, invisible, disabled).
    virtual void AddAccessibleState(QAccessible::State& state) const { (void)state; }
    virtual bool CanActivate() const { return false; }
    virtual void Activate() {}
};

// Makes the accessibility tree announce every widget that implements IcxAccessibleControl
// through it. Safe to call any number of times; the controls call it when they are made.
void InstallAccessibleControls();

// Tells a screen reader that the control's name or state changed.
void NotifyAccessibleNameChanged(QWidget* control);
void NotifyAccessibleStateChanged(QWidget* control, const QAccessible::State& changed);

// The key runs a control as a click does: Enter, Return or Space, without Ctrl, Alt or Shift.
bool IsActivationKey(const QKeyEvent& event);

// The caption of a control as read aloud: without the "&" of a mnemonic ("&&" stands for one
// "&") and without the leading blanks some captions carry to leave room for a picture.
QString AccessibleCaption(const QString& caption);
