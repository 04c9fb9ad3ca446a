#include "platform/widgets/cxAccessible.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The accessibility tree's view of a control that describes itself.
class TcxAccessibleControlView : public QAccessibleWidget {
public:
    TcxAccessibleControlView(QWidget* widget, IcxAccessibleControl& control)
        : QAccessibleWidget(widget, control.AccessibleRole()), control_(control) {}

    QAccessible::Role role() const override { return control_.AccessibleRole(); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            return control_.AccessibleName();
        case QAccessible::Description: {
            if (!widget()->accessibleDescription().isEmpty())
                return widget()->accessibleDescription();
            const QString own = control_.AccessibleDescription();
            if (!own.isEmpty())
                return own;
            // The hint, unless it only says the name again.
            const QString hint = QAccessibleWidget::text(t);
            return hint == text(QAccessible::Name) ? QString() : hint;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        control_.AddAccessibleState(state);
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (control_.CanActivate() && widget()->isEnabled() && !names.contains(pressAction()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override {
        if (actionName == pressAction()) {
            if (control_.CanActivate() && widget()->isEnabled())
                control_.Activate();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    IcxAccessibleControl& control_;
};

// Qt hands this factory every object whose accessible interface is wanted, the browser engine's
// own among them, whose type the undefined-behaviour sanitizer's vptr check cannot read (it
// calls their vptr invalid), even in QObject's inline members. Qt's meta-object system tells a
// widget apart inside Qt, and only widgets are cast here.
QAccessibleInterface* ControlFactory(const QString&, QObject* object) {
    QObject* asWidget = QWidget::staticMetaObject.cast(object);
    if (!asWidget)
        return nullptr;
    auto* widget = static_cast<QWidget*>(asWidget);
    auto* control = dynamic_cast<IcxAccessibleControl*>(widget);
    if (!control)
        return nullptr;
    return new TcxAccessibleControlView(widget, *control);
}

bool installed = false;

} // namespace

void InstallAccessibleControls() {
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&ControlFactory);
}

void NotifyAccessibleNameChanged(QWidget* control) {
    if (!control || !QAccessible::isActive())
        return;
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleStateChanged(QWidget* control, const QAccessible::State& changed) {
    if (!control || !QAccessible::isActive())
        return;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

QString AccessibleCaption(const QString& caption) {
    QString text = caption;
    text.replace(QLatin1String("&&"), QString(QChar(0x1F)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1F), QLatin1Char('&'));
    return text.trimmed();
}

bool IsActivationKey(const QKeyEvent& event) {
    const int key = event.key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
