/*
 * Draws an owner-drawn panel in one of four looks, chosen by a factory function. Painting runs in
 * a fixed order, background, then border, then image and caption, and each look overrides only the
 * steps or colours in which it differs from the common painter. State such as kind, mouse state
 * and Down is read afresh from the panel's info object on each paint, through a canvas that must
 * be set by then. The colours of the Office 11 look also depend on a flag shared by the painters
 * of that look.
 */
#include "foundation/controls/cxOfficeGizmoPainters.h"

#include "platform/widgets/cxLookAndFeelPainters.h"
#include "platform/widgets/dxOffice11.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

// A look may yield an invalid colour for text; black stands in so that the caption is still drawn
// in a definite colour.
QColor OrBlack(const QColor& color) {
    return color.isValid() ? color : QColor(Qt::black);
}

// Swapping the two ends of a gradient is how a pressed band is told from a raised one.
std::pair<QColor, QColor> Reversed(bool reverse, const QColor& a, const QColor& b) {
    return reverse ? std::pair{b, a} : std::pair{a, b};
}

} // namespace

std::unique_ptr<TcxOGCustomPainter> CreateOfficeGizmoPainter(TcxResolvedLook look,
                                                             TcxCustomOfficeGizmo* control,
                                                             TcxOGPainterParentInfo* info) {
    switch (look) {
    case TcxResolvedLook::Standard:
        return std::make_unique<TcxOGStandardPainter>(control, info);
    case TcxResolvedLook::Office10:
        return std::make_unique<TcxOGOffice10Painter>(control, info);
    case TcxResolvedLook::Office11:
        return std::make_unique<TcxOGOffice11Painter>(control, info);
    case TcxResolvedLook::Skin:
        return std::make_unique<TcxOGSkinPainter>(control, info);
    }
    // Reached only for a value outside the enumerators, so the caller gets a painter in any case.
    return std::make_unique<TcxOGStandardPainter>(control, info);
}

// --- common painter ---

void TcxOGCustomStandardPainter::Paint() {
    const QRect r = info_->ClientRect();
    // An explicit colour wins over everything, transparency included. Otherwise a transparent
    // panel leaves its background alone, except that a button still fills it while hot, pressed or
    // down, which gives feedback under the mouse.
    if (info_->PaintColor()) {
        Canvas().FillRect(r, info_->Color());
    } else if (!info_->Transparent() ||
               (IsButton() && (info_->Down() || info_->MouseState() != omsNormal))) {
        DrawBackground(r);
    }
    DrawBorder(r);
    DrawContent(r);
}

QColor TcxOGCustomStandardPainter::BorderColor() {
    return SysColor(clBtnShadow);
}

QColor TcxOGCustomStandardPainter::BackgroundColor1() {
    switch (info_->Kind()) {
    case gkHeader:
        return SysColor(info_->PaintFocused() ? clHighlight : clBtnShadow);
    case gkButton:
        // A button that stays down is lightened only while the mouse is away; hot or pressed it
        // returns to the plain face colour.
        if (info_->Down() && info_->MouseState() == omsNormal)
            return MixColors(SysColor(clBtnFace), SysColor(clBtnHighlight), 50);
        return SysColor(clBtnFace);
    case gkSplitter:
        return SysColor(clBtnFace);
    default:
        return SysColor(info_->PaintFocused() ? clInactiveCaptionText : clBtnFace);
    }
}

// Equal colours make the background a solid fill; a look that wants a gradient overrides this to
// return a different second colour.
QColor TcxOGCustomStandardPainter::BackgroundColor2() {
    return BackgroundColor1();
}

QColor TcxOGCustomStandardPainter::TextColor() {
    const TcxLookAndFeelPainter& painter = LookAndFeelPainter(*control_->LookAndFeel());
    switch (info_->Kind()) {
    case gkHeader:
        return painter.HeaderTextColor(control_);
    // Only buttons grey their caption when disabled; panels and gradient bands keep the enabled
    // colour.
    case gkButton:
        return painter.DefaultEditorTextColor(control_, !info_->Enabled());
    default:
        return painter.DefaultEditorTextColor(control_, false);
    }
}

void TcxOGCustomStandardPainter::DrawBackground(const QRect& rect) {
    const QColor from = BackgroundColor1();
    const QColor to = BackgroundColor2();
    // The last argument sets the gradient's direction and is true only for gkHGradient, so a
    // header with two colours is shaded the same way as gkVGradient.
    if (from != to)
        Canvas().FillGradientRect(rect, from, to, info_->Kind() == gkHGradient);
    else
        Canvas().FillRect(rect, from);
}

void TcxOGCustomStandardPainter::DrawBorder(const QRect& rect) {
    const int width = info_->BorderWidth();
    const TcxBorders borders = info_->Borders();
    if (!info_->ShowBorder() || width <= 0 || borders == 0)
        return;
    // An idle transparent button shows no frame, matching the background that was skipped for it,
    // and gains both once it is hot, pressed or down.
    if (IsButton() && info_->Transparent() && !info_->Down() && info_->MouseState() == omsNormal)
        return;
    const QColor color = BorderColor();
    // Clipping each strip to the panel keeps a border wider than the panel from painting outside
    // it.
    auto strip = [&](const QRect& side) { Canvas().FillRect(side.intersected(rect), color); };
    if (borders & bLeft)
        strip(QRect(rect.left(), rect.top(), width, rect.height()));
    // QRect::right() is the last column inside the rectangle, hence the +1: with left 0, width 100
    // and a border of 2 it is 99, and the strip starts at 98.
    if (borders & bRight)
        strip(QRect(rect.right() + 1 - width, rect.top(), width, rect.height()));
    if (borders & bTop)
        strip(QRect(rect.left(), rect.top(), rect.width(), width));
    if (borders & bBottom)
        strip(QRect(rect.left(), rect.bottom() + 1 - width, rect.width(), width));
}

// Measuring and drawing both depend on this font, so a different choice here also changes where a
// caption wraps or is cut.
QFont TcxOGCustomStandardPainter::CaptionFont() const {
    return info_->Kind() == gkHeader ? OfficeGizmoHeaderFont() : control_->font();
}

void TcxOGCustomStandardPainter::DrawContent(const QRect& rect) {
    TcxOGContentParams p;
    p.width = rect.width();
    p.height = rect.height();
    const bool border = info_->ShowBorder();
    const int bw = info_->BorderWidth();
    // A side's inset counts the border only if it is shown on that side, and the margin only if
    // that side is enabled. A border of 1 and a margin of 4 give 5.
    p.leftInset = ((border && (info_->Borders() & bLeft)) ? bw : 0) +
                  ((info_->Margins() & mLeft) ? info_->Margin() : 0);
    p.rightInset = ((border && (info_->Borders() & bRight)) ? bw : 0) +
                   ((info_->Margins() & mRight) ? info_->Margin() : 0);
    const QString caption = info_->Caption();
    p.hasCaption = info_->ShowCaption() && !caption.isEmpty();
    TcxImageList* images = info_->Images();
    // An index outside the list counts as no image, so the caption is laid out as if it stood
    // alone.
    p.hasImage = images && info_->ImageIndex() >= 0 && info_->ImageIndex() < images->Count();
    TcxCanvas& canvas = Canvas();
    if (p.hasCaption) {
        // The font has to be set before the text is measured, because the canvas measures with its
        // current font.
        canvas.SetFont(CaptionFont());
        canvas.SetFontColor(OrBlack(TextColor()));
        p.textWidth = canvas.TextWidth(caption);
        p.textHeight = canvas.TextHeight(caption);
    }
    // A splitter shows a grip in place of any image or caption.
    if (info_->Kind() == gkSplitter) {
        DrawSplitterGrip(rect);
        return;
    }
    if (p.hasImage) {
        p.imageWidth = images->Width();
        p.imageHeight = images->Height();
    }
    p.alignment = info_->Alignment();
    p.imageAlignment = info_->ImageAlignment();
    p.captionOffset = info_->CaptionOffset();
    p.imageOffset = info_->ImageOffset();
    const TcxOGContentLayout layout = CalcOfficeGizmoContentLayout(p);
    // Layout positions start at zero, so the rectangle's origin is added here; this is also what
    // lets a look shift the content by passing a moved rectangle.
    if (p.hasImage)
        canvas.DrawImage(*images, rect.left() + layout.image.x(), rect.top() + layout.image.y(),
                         info_->ImageIndex(), info_->Enabled());
    if (p.hasCaption)
        DrawCaption(rect, p, layout, caption);
}

void TcxOGCustomStandardPainter::DrawCaption(const QRect& rect, const TcxOGContentParams& p,
                                             const TcxOGContentLayout& layout,
                                             const QString& caption) {
    TcxCanvas& canvas = Canvas();
    // A left-aligned caption beside its image that is wider than the room up to the image (or the
    // far edge) wraps onto more lines where the height allows, else ends in an ellipsis, instead
    // of running under the image or off the panel.
    const bool beside = p.imageAlignment == iaLeft || p.imageAlignment == iaRight;
    // With width 200, right inset 1, both offsets 8 and an image 16 wide, the image starts at 175
    // and the caption must end by 167. From a caption start of 9 that leaves a room of 158.
    const int end = p.hasImage && p.imageAlignment == iaRight
                        ? layout.image.x() - p.captionOffset
                        : p.width - p.rightInset - p.captionOffset;
    const int room = end - layout.caption.x();
    // Centred and right-aligned captions, and those above or below an image, are drawn on one line
    // whatever their width. So is a caption with no room at all, as there is no box to wrap it in.
    if (p.alignment != taLeftJustify || !beside || room <= 0 || p.textWidth <= room) {
        canvas.TextOut(rect.left() + layout.caption.x(), rect.top() + layout.caption.y(), caption);
        return;
    }
    const QRect box(rect.left() + layout.caption.x(), rect.top(), room, p.height);
    // The full panel height is offered for measuring, and the result decides whether wrapping is
    // possible. A single word wider than the room cannot be broken between words, so it fails the
    // width test and ends in an ellipsis.
    const QRect wrapped = canvas.TextRect(box, caption, cxtfWordBreak | cxtfCalcRect);
    if (wrapped.width() <= room && wrapped.height() <= p.height) {
        // The wrapped block is centred as a whole: 30 high in a panel of 40, it starts 5 below the
        // top.
        const int top = rect.top() + (p.height - wrapped.height()) / 2;
        canvas.TextRect(QRect(box.left(), top, room, wrapped.height()), caption, cxtfWordBreak);
        return;
    }
    // The shortened text keeps the vertical position computed for one line.
    const QString elided = QFontMetrics(canvas.Font()).elidedText(caption, Qt::ElideRight, room);
    canvas.TextOut(rect.left() + layout.caption.x(), rect.top() + layout.caption.y(), elided);
}

QFont OfficeGizmoHeaderFont() {
    QFont font = QApplication::font("QMenu");
    // Qt reports a point size of -1 for a font set in pixels, so 9 is used then. The header is
    // half as large again but at least 12: 9 gives 13, while 7 gives 10 and is raised to 12.
    const int size = font.pointSize() > 0 ? font.pointSize() : 9;
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(std::max(12, size + size / 2));
    font.setBold(true);
    return font;
}

void TcxOGCustomStandardPainter::DrawSplitterGrip(const QRect& rect) {
    TcxSplitterDot dots[9];
    CalcSplitterGripDots(rect, dots);
    const QColor dark(40, 50, 70), mid(97, 116, 152), light(249, 249, 251);
    TcxCanvas& canvas = Canvas();
    // Each dot fills a 3 by 3 cell, dark at the top left and light at the bottom right, with the
    // two remaining corners left untouched. As dots are 4 apart, one clear pixel separates
    // neighbours.
    for (const TcxSplitterDot& d : dots) {
        canvas.SetPixel(d.x, d.y - 1, dark);
        canvas.SetPixel(d.x + 1, d.y - 1, dark);
        canvas.SetPixel(d.x, d.y, dark);
        canvas.SetPixel(d.x + 1, d.y, mid);
        canvas.SetPixel(d.x + 2, d.y, light);
        canvas.SetPixel(d.x + 1, d.y + 1, light);
        canvas.SetPixel(d.x + 2, d.y + 1, light);
    }
}

// --- standard look ---

bool TcxOGStandardPainter::VisualStylesUsable() const {
    // The control is asked first, so the styles are not queried for one that is being destroyed.
    return !control_->IsDestroying() && AreVisualStylesAvailable();
}

void TcxOGStandardPainter::DrawBackground(const QRect& rect) {
    const TcxGizmoKind kind = info_->Kind();
    const bool styled = VisualStylesUsable();
    if (kind == gkButton) {
        // The face colour goes down first in both cases; without visual styles it is the whole
        // background.
        Canvas().FillRect(rect, BackgroundColor1());
        if (styled) {
            const TcxOGMouseState state = info_->MouseState();
            // The order of the tests sets the priority: disabled beats everything, pressed beats
            // Down, and hot combined with Down has its own part. A button that is down gives 6
            // under the mouse and 5 away from it.
            const int part = !info_->Enabled()                  ? 4
                             : state == omsPressed              ? 3
                             : state == omsHot && info_->Down() ? 6
                             : state == omsHot                  ? 2
                             : info_->Down()                    ? 5
                                                                : 1;
            cxThemeParts::DrawToolbarButton(Canvas().Painter(), control_, rect, part);
        }
        return;
    }
    if (styled && (kind == gkHGradient || kind == gkVGradient || kind == gkSplitter)) {
        // The band is drawn 3 pixels taller than the panel, so its last rows fall beyond the
        // panel's bottom edge.
        const QRect area = rect.adjusted(0, 0, 0, 3);
        if (info_->PaintFocused() || info_->Down()) {
            const QSize size(info_->Width(), info_->Height());
            // The image is kept between paints and reallocated only when the panel's size changes,
            // so it must be cleared each time or the previous band would remain beneath the new
            // one.
            if (turned_.size() != size)
                turned_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
            turned_.fill(Qt::transparent);
            {
                // The inner scope ends this painter before the image is read below.
                QPainter offscreen(&turned_);
                cxThemeParts::DrawRebarBackground(offscreen, control_, area);
            }
            // Mirroring along both axes turns the band by half a turn, which sets a focused or
            // down panel apart from an idle one.
            Canvas().Painter().drawImage(0, 0, turned_.mirrored(true, true));
        } else {
            cxThemeParts::DrawRebarBackground(Canvas().Painter(), control_, area);
        }
        return;
    }
    TcxOGCustomStandardPainter::DrawBackground(rect);
}

void TcxOGStandardPainter::DrawContent(const QRect& rect) {
    const bool styled = VisualStylesUsable();
    if (info_->Kind() == gkSplitter && styled) {
        const int w = rect.width(), h = rect.height();
        // The themed gripper lies along the longer axis near the middle: in a width of 200 it
        // starts at 77 and is 43 long.
        if (w > h)
            cxThemeParts::DrawRebarGripper(Canvas().Painter(), control_,
                                           QRect((w - 45) / 2, h / 2 - 3, 43, 6), true);
        else
            cxThemeParts::DrawRebarGripper(Canvas().Painter(), control_,
                                           QRect(w / 2 - 3, (h - 45) / 2, 6, 42), false);
        return;
    }
    QRect r = rect;
    // Without visual styles, moving the content one pixel down and right makes the button look
    // pushed in. The themed part shows that state by itself.
    if (IsButton() && !styled && (info_->MouseState() == omsPressed || info_->Down()))
        r.translate(1, 1);
    TcxOGCustomStandardPainter::DrawContent(r);
}

void TcxOGStandardPainter::DrawBorder(const QRect& rect) {
    if (!IsButton()) {
        TcxOGCustomStandardPainter::DrawBorder(rect);
        return;
    }
    // The themed button part drawn as the background stands in for a frame here.
    if (VisualStylesUsable())
        return;
    QColor topLeft, bottomRight;
    // Dark above and light below looks sunken, the reverse looks raised. An idle button stays
    // flat, with no edge.
    if (info_->MouseState() == omsPressed || info_->Down()) {
        topLeft = SysColor(clBtnShadow);
        bottomRight = SysColor(clBtnHighlight);
    } else if (info_->MouseState() == omsHot) {
        topLeft = SysColor(clBtnHighlight);
        bottomRight = SysColor(clBtnShadow);
    } else {
        return;
    }
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // Each call draws two sides as one line. They share the bottom-left and top-right corners,
    // where the second colour ends up on top.
    Canvas().Polyline({{l, b}, {l, t}, {r, t}}, topLeft);
    Canvas().Polyline({{l, b}, {r, b}, {r, t}}, bottomRight);
}

// --- Office 10 look ---

QColor TcxOGOffice10Painter::BorderColor() {
    if (!IsButton())
        return TcxOGCustomStandardPainter::BorderColor();
    if (!info_->Enabled())
        return SysColor(clBtnShadow);
    if (info_->Down() || info_->MouseState() != omsNormal)
        return SysColor(clHighlight);
    return SysColor(clBtnText);
}

QColor TcxOGOffice10Painter::BackgroundColor1() {
    if (IsButton() && info_->Enabled()) {
        const TcxOGMouseState state = info_->MouseState();
        // Down is tested first, so a checked button under the mouse takes the same colour as a
        // pressed one. A disabled button skips these tints and uses the common colours.
        if (info_->Down())
            return state != omsNormal ? LightColor(14, 44, 40) : LightColor(11, 9, 73);
        if (state == omsHot)
            return LightColor(-2, 30, 72);
        if (state == omsPressed)
            return LightColor(14, 44, 40);
    }
    return TcxOGCustomStandardPainter::BackgroundColor1();
}

QColor TcxOGOffice10Painter::BackgroundColor2() {
    return IsButton() ? BackgroundColor1() : TcxOGCustomStandardPainter::BackgroundColor2();
}

QColor TcxOGOffice10Painter::TextColor() {
    // The pressed background is darker than the idle one, so the caption changes to the highlight
    // text colour with it.
    if (IsButton() && info_->MouseState() == omsPressed)
        return SysColor(clHighlightText);
    return TcxOGCustomStandardPainter::TextColor();
}

// --- Office 11 look ---

namespace {
// Shared by all Office 11 painters and read at each colour lookup, so a change shows at a panel's
// next paint; setting it does not repaint anything.
bool forceOffice11Colors = false;

TdxOffice11Colors PainterColors() {
    return forceOffice11Colors ? dxOffice11SchemeColors() : dxOffice11Colors();
}
} // namespace

bool ForceOffice11Colors() {
    return forceOffice11Colors;
}

void SetForceOffice11Colors(bool force) {
    forceOffice11Colors = force;
}

// Gives both ends of the background in one place, so that they come from the same state. Equal
// ends lead to a solid fill, and Down swaps the ends of a gradient instead of choosing other
// colours.
std::pair<QColor, QColor> TcxOGOffice11Painter::Colors() const {
    const TdxOffice11Colors s = PainterColors();
    const bool pf = info_->PaintFocused();
    const bool down = info_->Down();
    const TcxOGMouseState state = info_->MouseState();
    switch (info_->Kind()) {
    case gkPanel: {
        const QColor c = s.themed ? (pf ? s.hot : s.lightFace) : MixColors(s.face, s.lightFace, 50);
        return {c, c};
    }
    case gkHeader:
        if (s.themed)
            return pf ? Reversed(down, s.bandLightHot, s.bandDarkHot)
                      : Reversed(down, s.bandLight, s.bandDark);
        // Without a theme the header is one flat colour, so Down makes no visible difference to
        // it.
        return {SysColor(pf ? clHighlight : clBtnShadow), SysColor(pf ? clHighlight : clBtnShadow)};
    case gkButton: {
        QColor c;
        // Down outranks focus, and the mouse state then selects within the row. A button that is
        // neither down nor focused shares the pressedDown colour while the mouse holds it.
        if (down)
            c = state == omsHot ? s.hotDown : state == omsPressed ? s.pressedDown : s.down;
        else if (pf)
            c = state == omsHot ? s.hotButton : state == omsPressed ? s.pressed : s.hot;
        else
            c = state == omsHot ? s.hot : state == omsPressed ? s.pressedDown : s.face;
        return {c, c};
    }
    case gkHGradient:
        return pf ? Reversed(down, s.bandLightHot, s.bandMidHot)
                  : Reversed(down, s.face, s.lightFace);
    case gkVGradient:
        // The ends are listed in the opposite order to gkHGradient, so the two kinds start from
        // different colours.
        return pf ? Reversed(down, s.bandMidHot, s.bandLightHot)
                  : Reversed(down, s.lightFace, s.face);
    case gkSplitter:
        if (s.themed)
            return pf ? Reversed(down, s.bandLightHot, s.bandDarkHot)
                      : Reversed(down, s.splitterLight, s.splitterDark);
        return {SysColor(clBtnFace), SysColor(clBtnShadow)};
    }
    return {s.face, s.face};
}

QColor TcxOGOffice11Painter::BackgroundColor1() {
    return Colors().first;
}

QColor TcxOGOffice11Painter::BackgroundColor2() {
    return Colors().second;
}

QColor TcxOGOffice11Painter::BorderColor() {
    const TdxOffice11Colors s = PainterColors();
    if (IsButton()) {
        if (!info_->Enabled())
            return s.disabledText;
        // Disabled was tested first, so a disabled button keeps its grey frame even when it is
        // down.
        if (info_->Down() || info_->MouseState() != omsNormal)
            return s.selectionBorder;
        return SysColor(clBtnText);
    }
    if (s.themed)
        return info_->PaintFocused() ? s.frameHot : s.frame;
    return SysColor(clBtnShadow);
}

QColor TcxOGOffice11Painter::TextColor() {
    const TdxOffice11Colors s = PainterColors();
    if (IsButton()) {
        if (!info_->Enabled())
            return s.disabledText;
        // Only the unthemed scheme switches to highlight text while pressed; themed buttons keep
        // their normal text colour.
        if (info_->MouseState() == omsPressed && !s.themed)
            return SysColor(clHighlightText);
        return s.text;
    }
    if (info_->Kind() == gkHeader)
        return s.headerText;
    return TcxOGCustomStandardPainter::TextColor();
}

void TcxOGOffice11Painter::DrawBackground(const QRect& rect) {
    if (info_->Kind() == gkSplitter) {
        const auto [from, to] = Colors();
        if (from != to) {
            // A splitter's gradient follows its shape, not its kind: one taller than wide gets the
            // direction of gkHGradient, so the shading runs across the bar's thickness.
            Canvas().FillGradientRect(rect, from, to, info_->Height() > info_->Width());
            return;
        }
    }
    TcxOGCustomStandardPainter::DrawBackground(rect);
}

void TcxOGOffice11Painter::DrawContent(const QRect& rect) {
    // Moving the rectangle shifts the grip one pixel up and left; other kinds keep their position.
    TcxOGCustomStandardPainter::DrawContent(info_->Kind() == gkSplitter ? rect.translated(-1, -1)
                                                                        : rect);
}

// --- skin look ---

QColor TcxOGSkinPainter::BorderColor() {
    return SkinPainter().ContainerBorderColor(control_, info_->PaintFocused());
}

void TcxOGSkinPainter::DrawBackground(const QRect& rect) {
    const TcxSkinLookAndFeelPainter& skin = SkinPainter();
    QPainter& painter = Canvas().Painter();
    switch (info_->Kind()) {
    case gkPanel:
        // The body is drawn 2 pixels larger on each side and clipped to the panel, so its outer
        // edge stays hidden. Restoring the painter matters because the border and content are
        // drawn with it next, and the clip would otherwise carry over.
        painter.save();
        painter.setClipRect(rect);
        skin.DrawGroupBoxBody(painter, control_, rect.adjusted(-2, -2, 2, 2));
        painter.restore();
        break;
    case gkHeader:
        skin.DrawHeader(painter, control_, rect.adjusted(-1, -1, 1, 1), info_->PaintFocused());
        break;
    case gkButton: {
        TcxButtonState state = cxbsNormal;
        // Disabled comes first and Down second, so a checked button looks pressed even while hot.
        if (!info_->Enabled())
            state = cxbsDisabled;
        else if (info_->Down())
            state = cxbsPressed;
        else if (info_->MouseState() == omsHot)
            state = cxbsHot;
        else if (info_->MouseState() == omsPressed)
            state = cxbsPressed;
        skin.DrawButton(painter, control_, rect, state);
        break;
    }
    case gkHGradient:
    case gkVGradient:
        skin.DrawColumnHeader(painter, control_, rect.adjusted(-2, -2, 2, 2),
                              info_->PaintFocused() ? cxbsPressed : cxbsNormal);
        break;
    case gkSplitter: {
        // The skin dictates how thick an aligned splitter is, so the size is fixed here, across
        // the bar only. This paint still uses the rectangle it was given, and repeating the same
        // size later changes nothing. A splitter with another alignment keeps its size.
        const int thickness = skin.SplitterThickness(control_);
        if (control_->Align() == alTop || control_->Align() == alBottom)
            control_->setFixedHeight(thickness);
        else if (control_->Align() == alLeft || control_->Align() == alRight)
            control_->setFixedWidth(thickness);
        skin.DrawSplitter(painter, control_, rect, info_->Width() > info_->Height(), info_->Down(),
                          info_->PaintFocused());
        break;
    }
    }
}

void TcxOGSkinPainter::DrawContent(const QRect& rect) {
    // The splitter was completed by the skin in the background step, so no grip is added.
    if (info_->Kind() != gkSplitter)
        TcxOGCustomStandardPainter::DrawContent(rect);
}

void TcxOGSkinPainter::DrawBorder(const QRect& rect) {
    // The skin's button picture takes the place of a separate frame, so only other kinds get the
    // border strips.
    if (!IsButton())
        TcxOGCustomStandardPainter::DrawBorder(rect);
}
