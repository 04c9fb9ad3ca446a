/*
 * Draws a square two-state box and toggles it, with its size and drawing taken from the look that
 * is resolved at each paint. A mouse press and Activate both flip the state through SetExpanded,
 * which requests a repaint, tells accessibility clients and then emits the matching signal.
 * Changes of style or look only request a repaint; the paint itself corrects the fixed size and
 * picks the painter.
 */
#include "foundation/controls/cxExpandButton.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "platform/widgets/cxGraphics.h"

#include <QPainter>

TcxCustomExpandButton::TcxCustomExpandButton(QWidget* parent) : TcxControl(parent) {
    setFocusPolicy(Qt::TabFocus);
    AdjustSize();
}

TcxExpandButtonPainter TcxCustomExpandButton::GetPainterClass() const {
    switch (ResolvePaintStyle(paintStyle_, *LookAndFeel())) {
    case TcxResolvedLook::Office10:
        return TcxExpandButtonPainter::UltraFlat;
    case TcxResolvedLook::Office11:
        return TcxExpandButtonPainter::Office11;
    default:
        return TcxExpandButtonPainter::WinXP;
    }
}

TcxExpandButtonPainter TcxCustomExpandButton::EffectivePainter() const {
    // Tested before the virtual GetPainterClass, so a skin name wins over an explicit paint style
    // and over a subclass's choice.
    if (!LookAndFeel()->SkinName().isEmpty())
        return TcxExpandButtonPainter::Skin;
    return GetPainterClass();
}

void TcxCustomExpandButton::AdjustSize() {
    const int size = SmallExpandButtonSize(EffectivePainter());
    // The minimum width is compared too, because a widget can have the right size without being
    // fixed at it. When all three match, the call made from every paint leaves the constraints
    // alone.
    if (width() != size || height() != size || minimumWidth() != size)
        setFixedSize(size, size);
}

void TcxCustomExpandButton::SetExpanded(bool value) {
    if (expanded_ == value)
        return;
    expanded_ = value;
    update();
    QAccessible::State changed;
    // The mask names the flags that changed, not their new values. Expanded and collapsed are
    // opposites, so both change on each toggle.
    changed.expanded = true;
    changed.collapsed = true;
    NotifyAccessibleStateChanged(this, changed);
    // Emitted last, so a slot that reads Expanded() already gets the new state.
    if (expanded_)
        emit OnExpand();
    else
        emit OnCollapse();
}

void TcxCustomExpandButton::SetPaintStyle(TcxPaintStyle value) {
    if (paintStyle_ != value) {
        paintStyle_ = value;
        update();
    }
}

void TcxCustomExpandButton::MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick) {
    TcxControl::MouseDown(button, position, doubleClick);
    if (isEnabled())
        SetExpanded(!expanded_);
    update();
}

QString TcxCustomExpandButton::AccessibleName() const {
    if (!toolTip().isEmpty())
        return toolTip();
    if (const auto* header = qobject_cast<const TcxCustomOfficeGizmo*>(parentWidget()))
        if (const QString caption = header->AccessibleName(); !caption.isEmpty())
            return caption;
    return expanded_ ? QStringLiteral("Collapse") : QStringLiteral("Expand");
}

void TcxCustomExpandButton::AddAccessibleState(QAccessible::State& state) const {
    state.expandable = true;
    state.expanded = expanded_;
    state.collapsed = !expanded_;
}

void TcxCustomExpandButton::Activate() {
    if (isEnabled())
        SetExpanded(!expanded_);
}

void TcxCustomExpandButton::LookAndFeelChanged() {
    if (!IsDestroying())
        update();
}

void TcxCustomExpandButton::resizeEvent(QResizeEvent* event) {
    TcxControl::resizeEvent(event);
    update();
}

void TcxCustomExpandButton::paintEvent(QPaintEvent*) {
    // The parent shows through around the box, so nothing is filled first.
    AdjustSize();
    QPainter painter(this);
    DrawSmallExpandButton(painter, this, QRect(0, 0, width(), height()), expanded_,
                          SysColor(clBtnShadow), EffectivePainter());
    if (hasFocus())
        DrawFocusCue(painter, rect());
}
