/*
 * Paints a close button in one of four looks and keeps the mouse state that the looks depend on.
 * The mouse and enable handlers write state_ and request a repaint; paintEvent lends a canvas to
 * the info object, has GetPainter choose the painter for the current look and runs its Paint. The
 * painters read size, state and canvas back through that info object, so they can draw only during
 * a paint event.
 */
#include "foundation/controls/cxCloseButton.h"

#include "platform/widgets/cxLookAndFeelPainters.h"
#include "platform/widgets/dxOffice11.h"

#include <QEvent>
#include <QPainter>

int TcxCBPainterParentInfo::Height() const {
    return button_->height();
}
TcxCloseButtonState TcxCBPainterParentInfo::ButtonState() const {
    return button_->ButtonState();
}
int TcxCBPainterParentInfo::Width() const {
    return button_->width();
}
QRect TcxCBPainterParentInfo::ClientRect() const {
    return button_->rect();
}
bool TcxCBPainterParentInfo::Enabled() const {
    return button_->isEnabled();
}
bool TcxCBPainterParentInfo::Transparent() const {
    return button_->Transparent();
}

// The cross takes 8 by 7 pixels. In a button of 24 by 24 it starts at ((24 - 8) / 2, (24 - 7) / 2)
// = (8, 8), and at (9, 9) while pressed.
QPoint CloseButtonGlyphOrigin(int width, int height, bool pressed) {
    const int shift = pressed ? 1 : 0;
    return QPoint((width - 8) / 2 + shift, (height - 7) / 2 + shift);
}

QColor CloseButtonLightFaceColor() {
    const QColor face = SysColor(clBtnFace);
    // A channel of 212 becomes 232, while 240 stops at 255.
    auto lift = [](int channel) { return std::min(255, channel + 20); };
    return QColor(lift(face.red()), lift(face.green()), lift(face.blue()));
}

// --- common painter ---

void TcxCBCustomStandardPainter::Paint() {
    QRect r = info_->ClientRect();
    DrawFrame(r);
    DrawBackground(r);
    DrawGlyph();
}

QColor TcxCBCustomStandardPainter::GlyphColor() {
    return info_->ButtonState() == cbsHot ? HotColor() : SysColor(clBtnText);
}

QPoint TcxCBCustomStandardPainter::GlyphOrigin() {
    return CloseButtonGlyphOrigin(info_->Width(), info_->Height(),
                                  info_->ButtonState() == cbsPressed);
}

// The desktop's hot-tracking colour belongs to a few old systems only; everywhere else the hot
// cross is pure blue.
QColor TcxCBCustomStandardPainter::HotColor() {
    return QColor(0, 0, 255);
}

void TcxCBCustomStandardPainter::DrawBackground(const QRect& rect) {
    if (!AtRestTransparent())
        Canvas().FillRect(rect, BackgroundColor());
}

// Each arm is two parallel lines one pixel apart, which makes the cross two pixels thick. From
// origin (8, 8) the end points lie between x = 8 and 15 and between y = 8 and 14.
void TcxCBCustomStandardPainter::DrawCross(QPoint o, const QColor& color) {
    const int x = o.x(), y = o.y();
    TcxCanvas& canvas = Canvas();
    canvas.Line({x + 1, y}, {x + 7, y + 6}, color);
    canvas.Line({x, y}, {x + 6, y + 6}, color);
    canvas.Line({x, y + 6}, {x + 6, y}, color);
    canvas.Line({x + 1, y + 6}, {x + 7, y}, color);
}

void TcxCBCustomStandardPainter::DrawGlyph() {
    const QPoint origin = GlyphOrigin();
    if (info_->Enabled()) {
        DrawCross(origin, GlyphPenColor());
    } else {
        // A disabled cross looks engraved: the light copy, one pixel right and down, must come
        // first so that the shadow copy covers it where they overlap.
        DrawCross(origin + QPoint(1, 1), LightColor());
        DrawCross(origin, ShadowColor());
    }
}

// Draws two nested one-pixel outlines, light at the top left and dark at the bottom right; a
// pressed button swaps the sides and so looks sunken.
void TcxCBCustomStandardPainter::DrawFrame(QRect& rect) {
    if (!AtRestTransparent()) {
        const bool sunken = info_->ButtonState() == cbsPressed;
        const int l = rect.left(), t = rect.top();
        // These edges lie one past the last pixel, unlike QRect::right() and bottom(). For a width
        // of 24, r is 24, the outer line runs at r - 1 = 23 and the inner one at r - 2 = 22.
        const int r = rect.left() + rect.width(), b = rect.top() + rect.height();
        TcxCanvas& canvas = Canvas();
        canvas.Polyline({{l, b - 2}, {l, t}, {r - 2, t}},
                        SysColor(sunken ? clBtnShadow : cl3DLight));
        canvas.Polyline({{l + 1, b - 3}, {l + 1, t + 1}, {r - 3, t + 1}},
                        SysColor(sunken ? cl3DDkShadow : clBtnHighlight));
        canvas.Polyline({{l, b - 1}, {r - 1, b - 1}, {r - 1, t}},
                        SysColor(sunken ? clBtnHighlight : cl3DDkShadow));
        canvas.Polyline({{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}},
                        SysColor(sunken ? cl3DLight : clBtnShadow));
    }
    // The rectangle shrinks even when no frame was drawn, so its meaning for DrawBackground stays
    // the same.
    rect.adjust(2, 2, -2, -2);
}

// --- standard look ---

void TcxCBStandardPainter::Paint() {
    // Without visual styles, or while the button is being destroyed, the frame, background and
    // cross are drawn by hand.
    if (button_->IsDestroying() || !AreVisualStylesAvailable()) {
        TcxCBCustomStandardPainter::Paint();
        return;
    }
    // The part's states are 1 normal, 2 hot, 3 pressed and 4 disabled. Disabled is tested first,
    // so it wins over a press or hover still recorded.
    const int state = !info_->Enabled() || info_->ButtonState() == cbsDisabled ? 4
                      : info_->ButtonState() == cbsPressed                     ? 3
                      : info_->ButtonState() == cbsHot                         ? 2
                                                                               : 1;
    cxThemeParts::DrawSmallCloseButton(Canvas().Painter(), button_, info_->ClientRect(), state);
}

// --- Office 10 look ---

QColor TcxCBOffice10Painter::BackgroundColor() {
    switch (info_->ButtonState()) {
    case cbsHot:
        return SysColor(clBtnFace);
    case cbsPressed:
        return SysColor(clBtnShadow);
    default:
        return CloseButtonLightFaceColor();
    }
}

QColor TcxCBOffice10Painter::GlyphColor() {
    if (!info_->Enabled() || info_->ButtonState() == cbsDisabled)
        return SysColor(clBtnShadow);
    // A pressed button is filled with clBtnShadow, so its cross turns light to stand out.
    if (info_->ButtonState() == cbsPressed)
        return SysColor(clBtnHighlight);
    return SysColor(clBtnText);
}

void TcxCBOffice10Painter::DrawFrame(QRect& rect) {
    if (!AtRestTransparent()) {
        const TcxCloseButtonState state = info_->ButtonState();
        const QColor color =
            state == cbsHot || state == cbsPressed ? QColor(0, 0, 0) : SysColor(clBtnShadow);
        // Here right() and bottom() are the last pixels inside, 23 for a size of 24, and the line
        // returns to its start to close the frame.
        const QRect r = info_->ClientRect();
        const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        Canvas().Polyline({{l, t}, {rt, t}, {rt, b}, {l, b}, {l, t}}, color);
    }
    rect.adjust(1, 1, -1, -1);
}

// --- Office 11 look ---

QColor TcxCBOffice11Painter::GlyphColor() {
    const TdxOffice11Colors colors = dxOffice11Colors();
    return info_->ButtonState() == cbsDisabled ? colors.disabledText : colors.text;
}

void TcxCBOffice11Painter::DrawBackground(const QRect& rect) {
    if (AtRestTransparent())
        return;
    // The colours are fetched anew at each paint, not kept, so no stored copy can go out of date.
    const TdxOffice11Colors colors = dxOffice11Colors();
    const TcxCloseButtonState state = info_->ButtonState();
    Canvas().FillRect(rect, state == cbsHot       ? colors.bandMidHot
                            : state == cbsPressed ? colors.pressedDown
                                                  : colors.lightGroupCaption);
}

void TcxCBOffice11Painter::DrawFrame(QRect& rect) {
    if (!AtRestTransparent()) {
        const TdxOffice11Colors colors = dxOffice11Colors();
        const bool enabled = info_->Enabled() && info_->ButtonState() != cbsDisabled;
        const QColor color = enabled ? colors.frame : colors.disabledText;
        const QRect r = info_->ClientRect();
        TcxCanvas& canvas = Canvas();
        // The four sides are filled as strips one pixel thick; for a width of 24 the right one is
        // column 23.
        canvas.FillRect(QRect(r.left(), r.top(), 1, r.height()), color);
        canvas.FillRect(QRect(r.right(), r.top(), 1, r.height()), color);
        canvas.FillRect(QRect(r.left(), r.top(), r.width(), 1), color);
        canvas.FillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    }
    rect.adjust(1, 1, -1, -1);
}

// --- skin look ---

void TcxCBSkinPainter::DrawBackground(const QRect&) {
    TcxButtonState state = cxbsNormal;
    if (!info_->Enabled())
        state = cxbsDisabled;
    else if (info_->ButtonState() == cbsPressed)
        state = cxbsPressed;
    else if (info_->ButtonState() == cbsHot)
        state = cxbsHot;
    SkinPainter().DrawSmallCloseButton(Canvas().Painter(), button_, info_->ClientRect(), state);
}

// --- the button ---

TcxCustomCloseButton::TcxCustomCloseButton(QWidget* parent)
    : TcxControl(parent), info_(std::make_unique<TcxCBPainterParentInfo>(this)) {
    resize(24, 24);
    // Tab reaches the button, but a click does not take the focus from the control that has it.
    setFocusPolicy(Qt::TabFocus);
}

TcxCustomCloseButton::~TcxCustomCloseButton() {
    // Has to happen here, while the object is still a close button; LookAndFeelChanged then
    // requests no more repaints.
    MarkDestroying();
}

void TcxCustomCloseButton::SetPaintStyle(TcxPaintStyle value) {
    if (paintStyle_ != value) {
        paintStyle_ = value;
        update();
    }
}

void TcxCustomCloseButton::SetTransparent(bool value) {
    if (transparent_ != value) {
        transparent_ = value;
        update();
    }
}

// A named skin wins over PaintStyle, which counts only when the skin name is empty.
TcxResolvedLook TcxCustomCloseButton::EffectiveLook() const {
    if (!LookAndFeel()->SkinName().isEmpty())
        return TcxResolvedLook::Skin;
    return ResolvePaintStyle(paintStyle_, *LookAndFeel());
}

// The painter is made at the first use and kept until the look differs. A returned pointer must
// therefore not be stored: a later call may delete that painter.
TcxCBCustomPainter* TcxCustomCloseButton::GetPainter() {
    const TcxResolvedLook look = EffectiveLook();
    if (painter_ && painter_->Look() != look)
        painter_.reset();
    if (!painter_) {
        switch (look) {
        case TcxResolvedLook::Standard:
            painter_ = std::make_unique<TcxCBStandardPainter>(this, info_.get());
            break;
        case TcxResolvedLook::Office10:
            painter_ = std::make_unique<TcxCBOffice10Painter>(this, info_.get());
            break;
        case TcxResolvedLook::Office11:
            painter_ = std::make_unique<TcxCBOffice11Painter>(this, info_.get());
            break;
        case TcxResolvedLook::Skin:
            painter_ = std::make_unique<TcxCBSkinPainter>(this, info_.get());
            break;
        }
    }
    return painter_.get();
}

void TcxCustomCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TcxCanvas canvas(painter);
    info_->SetCanvas(&canvas);
    GetPainter()->Paint();
    // The canvas is a local of this function, so the pointer to it must not outlive the call.
    info_->SetCanvas(nullptr);
    if (hasFocus())
        DrawFocusCue(painter, rect());
}

QString TcxCustomCloseButton::AccessibleName() const {
    return toolTip().isEmpty() ? QStringLiteral("Close") : toolTip();
}

// The mouse's presence is recorded even while disabled, but the state then stays cbsDisabled.
void TcxCustomCloseButton::MouseEnter(QObject* sender) {
    TcxControl::MouseEnter(sender);
    mouseInside_ = true;
    if (isEnabled())
        state_ = cbsHot;
    update();
}

void TcxCustomCloseButton::MouseLeave(QObject* sender) {
    TcxControl::MouseLeave(sender);
    mouseInside_ = false;
    if (isEnabled())
        state_ = cbsNormal;
    update();
}

void TcxCustomCloseButton::MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick) {
    TcxControl::MouseDown(button, position, doubleClick);
    state_ = cbsPressed;
    update();
}

// Released over the button, it goes back to hot; if the mouse left during the press, to normal.
void TcxCustomCloseButton::MouseUp(Qt::MouseButton button, QPoint position) {
    TcxControl::MouseUp(button, position);
    state_ = mouseInside_ ? cbsHot : cbsNormal;
    update();
}

// The painter is not replaced here: the next paint calls GetPainter, which compares the looks.
void TcxCustomCloseButton::LookAndFeelChanged() {
    if (!IsDestroying())
        update();
}

void TcxCustomCloseButton::resizeEvent(QResizeEvent* event) {
    TcxControl::resizeEvent(event);
    // The cross is centred, so a new size moves it and the old one must go.
    update();
}

void TcxCustomCloseButton::changeEvent(QEvent* event) {
    TcxControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Disabling drops any press or hover. Enabling starts from normal, and the next MouseEnter
        // makes the button hot.
        state_ = isEnabled() ? cbsNormal : cbsDisabled;
        update();
    }
}
