/*
 * Declares a close button whose drawing is left to exchangeable painters, one class for each
 * resolved look. The button owns both its current painter and the info object through which
 * painters see it, and it replaces the painter when the look changes. The painters share a fixed
 * sequence of frame, background and cross, and a look overrides only the colours or steps in which
 * it differs.
 */
#pragma once

#include "platform/widgets/cxControls.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxLookAndFeels.h"

#include <QPoint>

#include <memory>

// The info class needs only a pointer to the button, so its getters that call the button are
// defined in the source file, where the class is complete.
class TcxCustomCloseButton;

// One value at a time: a press replaces hot, so the button remembers separately whether the mouse
// is inside.
enum TcxCloseButtonState { cbsNormal, cbsPressed, cbsHot, cbsDisabled };

// The painters' view of a close button. The canvas exists while the button paints.
class TcxCBPainterParentInfo {
public:
    explicit TcxCBPainterParentInfo(TcxCustomCloseButton* button) : button_(button) {}

    int Height() const;
    TcxCloseButtonState ButtonState() const;
    int Width() const;
    TcxCanvas* Canvas() const { return canvas_; }
    QRect ClientRect() const;
    bool Enabled() const;
    bool Transparent() const;

    // The canvas is borrowed. Whoever sets it must set null again before the canvas goes away.
    void SetCanvas(TcxCanvas* canvas) { canvas_ = canvas; }

private:
    TcxCustomCloseButton* button_;
    TcxCanvas* canvas_ = nullptr;
};

// Base of all looks. It keeps plain pointers to the button and its info object and owns neither,
// so it must not outlive them.
class TcxCBCustomPainter {
public:
    TcxCBCustomPainter(TcxCustomCloseButton* button, TcxCBPainterParentInfo* info)
        : button_(button), info_(info) {}
    virtual ~TcxCBCustomPainter() = default;

    // GetPainter compares this with the look wanted. It must return the value the painter was
    // created for, or the painter would be rebuilt on each call.
    virtual TcxResolvedLook Look() const = 0;
    virtual QColor LightColor() { return SysColor(clBtnHighlight); }
    virtual QColor ShadowColor() { return SysColor(clBtnShadow); }
    virtual void Paint() = 0;

protected:
    TcxCustomCloseButton* button_;
    TcxCBPainterParentInfo* info_;
};

// Supplies the shared Paint sequence with a classic raised frame; derived looks replace single
// steps of it.
class TcxCBCustomStandardPainter : public TcxCBCustomPainter {
public:
    using TcxCBCustomPainter::TcxCBCustomPainter;

    void Paint() override;

    virtual QColor GlyphFillColor() { return GlyphColor(); }
    virtual QColor BackgroundColor() { return SysColor(clBtnFace); }
    virtual QColor GlyphColor();
    virtual QPoint GlyphOrigin();
    virtual QColor HotColor();
    // DrawGlyph takes the enabled cross's colour from here; the disabled cross uses LightColor and
    // ShadowColor instead.
    virtual QColor GlyphPenColor() { return GlyphColor(); }
    virtual void DrawBackground(const QRect& rect);
    virtual void DrawGlyph();
    // Draws the frame and shrinks the rectangle to what lies inside it.
    virtual void DrawFrame(QRect& rect);

protected:
    // Dereferences without a test, so it may be called only while a canvas is set, that is, from
    // within Paint.
    TcxCanvas& Canvas() const { return *info_->Canvas(); }
    // A transparent button at rest shows only its cross.
    bool AtRestTransparent() const {
        // Hot, pressed and disabled buttons keep their frame and background even when transparent.
        return info_->Transparent() && info_->ButtonState() == cbsNormal;
    }
    void DrawCross(QPoint origin, const QColor& color);
};

class TcxCBStandardPainter : public TcxCBCustomStandardPainter {
public:
    using TcxCBCustomStandardPainter::TcxCBCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Standard; }
    // Tries the system's own button part and falls back on the inherited drawing.
    void Paint() override;
};

class TcxCBOffice10Painter : public TcxCBCustomStandardPainter {
public:
    using TcxCBCustomStandardPainter::TcxCBCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Office10; }
    QColor BackgroundColor() override;
    QColor GlyphColor() override;
    void DrawFrame(QRect& rect) override;
};

class TcxCBOffice11Painter : public TcxCBCustomStandardPainter {
public:
    using TcxCBCustomStandardPainter::TcxCBCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Office11; }
    QColor GlyphColor() override;
    void DrawBackground(const QRect& rect) override;
    void DrawFrame(QRect& rect) override;
};

class TcxCBSkinPainter : public TcxCBCustomStandardPainter {
public:
    using TcxCBCustomStandardPainter::TcxCBCustomStandardPainter;
    TcxResolvedLook Look() const override { return TcxResolvedLook::Skin; }
    void DrawBackground(const QRect& rect) override;
    // Frame and cross are left empty because DrawBackground already draws the complete button.
    void DrawGlyph() override {}
    void DrawFrame(QRect&) override {}
};

// Where the cross of a close button of the given size starts: centred by integer halving, one
// pixel further right and down while pressed.
QPoint CloseButtonGlyphOrigin(int width, int height, bool pressed);

// clBtnFace with 20 added to each channel, capped at 255.
QColor CloseButtonLightFaceColor();

// A small square button that shows only a cross and reports a click.
class TcxCustomCloseButton : public TcxControl {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TcxCustomCloseButton(QWidget* parent = nullptr);
    ~TcxCustomCloseButton() override;

    TcxPaintStyle PaintStyle() const { return paintStyle_; }
    void SetPaintStyle(TcxPaintStyle value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TcxCloseButtonState ButtonState() const { return state_; }

    TcxResolvedLook EffectiveLook() const;
    // The button keeps ownership of the painter returned. An override also decides what paintEvent
    // draws with, since that calls this method.
    virtual TcxCBCustomPainter* GetPainter();

    // Read aloud by its hint, "Close" when it has none.
    QString AccessibleName() const override;

protected:
    void MouseEnter(QObject* sender) override;
    void MouseLeave(QObject* sender) override;
    void MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick) override;
    void MouseUp(Qt::MouseButton button, QPoint position) override;
    void LookAndFeelChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TcxPaintStyle paintStyle_ = psUseLookAndFeel;
    bool transparent_ = false;
    // Kept apart from state_ so that MouseUp can tell whether to return to hot or normal.
    bool mouseInside_ = false;
    TcxCloseButtonState state_ = cbsNormal;
    std::unique_ptr<TcxCBPainterParentInfo> info_;
    // Declared after info_ and so destroyed before it, as the painter holds a plain pointer to the
    // info object.
    std::unique_ptr<TcxCBCustomPainter> painter_;
};

class TcxCloseButton : public TcxCustomCloseButton {
    Q_OBJECT
public:
    using TcxCustomCloseButton::TcxCustomCloseButton;
};
