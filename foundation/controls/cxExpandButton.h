#pragma once

#include "platform/widgets/cxControls.h"
#include "platform/widgets/cxLookAndFeelPainters.h"
#include "platform/widgets/cxLookAndFeels.h"

// The small plus/minus box that opens and closes a section. It always takes the size of the
// current look's box and toggles on any mouse button press.
class TcxCustomExpandButton : public TcxControl {
    Q_OBJECT
public:
    explicit TcxCustomExpandButton(QWidget* parent = nullptr);

    bool Expanded() const { return expanded_; }
    void SetExpanded(bool value);
    TcxPaintStyle PaintStyle() const { return paintStyle_; }
    void SetPaintStyle(TcxPaintStyle value);

    // The box painter of the look: the skin's with a skin name, else the resolved paint style's.
    virtual TcxExpandButtonPainter GetPainterClass() const;
    void AdjustSize();

    // A button that opens and closes its section, named by the section's header (the panel it
    // stands on) unless it has a hint; Enter and Space toggle it as a press of the mouse does.
    QString AccessibleName() const override;
    void AddAccessibleState(QAccessible::State& state) const override;
    bool CanActivate() const override { return true; }
    void Activate() override;

signals:
    void OnExpand();
    void OnCollapse();

protected:
    void MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick) override;
    void LookAndFeelChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TcxExpandButtonPainter EffectivePainter() const;

    bool expanded_ = true;
    TcxPaintStyle paintStyle_ = psUseLookAndFeel;
};

class TcxExpandButton : public TcxCustomExpandButton {
    Q_OBJECT
public:
    using TcxCustomExpandButton::TcxCustomExpandButton;
};
