/*
 * Draws control parts and picks their colours, by the widget's Qt style and palette or by fixed
 * and system colours. LookAndFeelPainter chooses one of two shared, stateless painters by whether
 * a skin name is set. Most style-drawn parts follow the same path: InitOption fills an option from
 * the widget, the state flags are set after it, and the style draws between a save and a restore
 * of the painter. The crosses, expand boxes and gradients are drawn directly through TcxCanvas
 * instead.
 */
#include "platform/widgets/cxLookAndFeelPainters.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxOffice11.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// A null widget is allowed throughout: style and palette then come from the application.
QStyle* StyleOf(const QWidget* widget) {
    return widget ? widget->style() : QApplication::style();
}

QPalette PaletteOf(const QWidget* widget) {
    return widget ? widget->palette() : QApplication::palette();
}

// initFrom also sets the rectangle to that of the whole widget, so the part's own rectangle must
// be assigned after it. It fills the state as well, so callers that want their own flags set them
// after this call.
void InitOption(QStyleOption& option, const QWidget* widget, const QRect& rect) {
    if (widget)
        option.initFrom(widget);
    option.rect = rect;
}

// Disabled drops even the enabled flag the others start from. The default branch serves both
// cxbsDefault and cxbsNormal, so a default button gets no mark of its own.
QStyle::State ButtonStateFlags(TcxButtonState state) {
    QStyle::State flags = QStyle::State_Enabled;
    switch (state) {
    case cxbsDisabled:
        flags = QStyle::State_None;
        break;
    case cxbsHot:
        flags |= QStyle::State_MouseOver | QStyle::State_Raised;
        break;
    case cxbsPressed:
        flags |= QStyle::State_Sunken | QStyle::State_MouseOver;
        break;
    default:
        flags |= QStyle::State_Raised;
        break;
    }
    return flags;
}

// Each stroke is two diagonals one pixel apart, which makes it thicker across. The cross spans 8
// by 7 pixels, centred with the odd pixel to the right and below: in a 16 by 16 rectangle at the
// origin it starts at x 4, y 4. Nothing clips it to a smaller rectangle.
void DrawCross(QPainter& painter, const QRect& rect, const QColor& color) {
    TcxCanvas canvas(painter);
    const int x = rect.left() + (rect.width() - 8) / 2;
    const int y = rect.top() + (rect.height() - 7) / 2;
    canvas.Line({x + 1, y}, {x + 7, y + 6}, color);
    canvas.Line({x, y}, {x + 6, y + 6}, color);
    canvas.Line({x, y + 6}, {x + 6, y}, color);
    canvas.Line({x + 1, y + 6}, {x + 7, y}, color);
}

} // namespace

QColor TcxLookAndFeelPainter::HeaderTextColor(const QWidget*) const {
    return SysColor(clBtnText);
}

QColor TcxLookAndFeelPainter::DefaultEditorTextColor(const QWidget*, bool) const {
    return QColor();
}

QColor TcxLookAndFeelPainter::DefaultContentTextColor(const QWidget*) const {
    return SysColor(clWindowText);
}

QColor TcxLookAndFeelPainter::DefaultDisabledTextColor(const QWidget*) const {
    return QColor();
}

// The active colour group is named outright, so the text keeps its colour when the window loses
// the focus.
QColor TcxSkinLookAndFeelPainter::HeaderTextColor(const QWidget* widget) const {
    return PaletteOf(widget).color(QPalette::Active, QPalette::ButtonText);
}

QColor TcxSkinLookAndFeelPainter::DefaultEditorTextColor(const QWidget* widget,
                                                         bool disabled) const {
    return PaletteOf(widget).color(disabled ? QPalette::Disabled : QPalette::Active,
                                   QPalette::ButtonText);
}

QColor TcxSkinLookAndFeelPainter::DefaultContentTextColor(const QWidget* widget) const {
    return PaletteOf(widget).color(QPalette::Active, QPalette::WindowText);
}

QColor TcxSkinLookAndFeelPainter::DefaultDisabledTextColor(const QWidget* widget) const {
    return PaletteOf(widget).color(QPalette::Disabled, QPalette::WindowText);
}

QColor TcxSkinLookAndFeelPainter::ContainerBorderColor(const QWidget* widget,
                                                       bool highlighted) const {
    const QPalette palette = PaletteOf(widget);
    return highlighted ? palette.color(QPalette::Active, QPalette::Highlight)
                       : palette.color(QPalette::Active, QPalette::Mid);
}

void TcxSkinLookAndFeelPainter::DrawGroupBoxBody(QPainter& painter, const QWidget* widget,
                                                 const QRect& rect) const {
    const QPalette palette = PaletteOf(widget);
    const QColor body = palette.color(QPalette::Window);
    TcxCanvas canvas(painter);
    canvas.FillGradientRect(rect, body.lighter(104), body.darker(102), false);
    // QRect's right and bottom are the last pixels inside it, so the frame covers the edge of the
    // gradient rather than lying outside. The repeated first point closes it.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    canvas.Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, palette.color(QPalette::Mid));
}

void TcxSkinLookAndFeelPainter::DrawHeader(QPainter& painter, const QWidget* widget,
                                           const QRect& rect, bool selected) const {
    QStyleOptionHeader option;
    InitOption(option, widget, rect);
    // The flags are added to those taken from the widget, so a disabled widget still gives a
    // disabled header, unlike in DrawButton and DrawColumnHeader, where the state argument
    // replaces them.
    option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
    if (selected)
        option.state |= QStyle::State_On | QStyle::State_Sunken;
    option.position = QStyleOptionHeader::OnlyOneSection;
    painter.save();
    // CE_HeaderSection paints the section's background alone, without a label or sort arrow.
    StyleOf(widget)->drawControl(QStyle::CE_HeaderSection, &option, &painter, widget);
    painter.restore();
}

void TcxSkinLookAndFeelPainter::DrawButton(QPainter& painter, const QWidget* widget,
                                           const QRect& rect, TcxButtonState state) const {
    QStyleOptionButton option;
    InitOption(option, widget, rect);
    // The assignment discards the widget's own enabled, focus and hover flags: only the state
    // passed in decides the look.
    option.state = ButtonStateFlags(state);
    painter.save();
    StyleOf(widget)->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, widget);
    painter.restore();
}

void TcxSkinLookAndFeelPainter::DrawColumnHeader(QPainter& painter, const QWidget* widget,
                                                 const QRect& rect, TcxButtonState state) const {
    QStyleOptionHeader option;
    InitOption(option, widget, rect);
    // The horizontal flag is added because ButtonStateFlags knows nothing of direction and a
    // column header runs across the top.
    option.state = ButtonStateFlags(state) | QStyle::State_Horizontal;
    option.position = QStyleOptionHeader::OnlyOneSection;
    painter.save();
    StyleOf(widget)->drawControl(QStyle::CE_Header, &option, &painter, widget);
    painter.restore();
}

void TcxSkinLookAndFeelPainter::DrawSplitter(QPainter& painter, const QWidget* widget,
                                             const QRect& rect, bool horizontal, bool pressed,
                                             bool hot) const {
    // The fill comes first, so the bar has a solid ground even where the style draws just a grip
    // on it.
    painter.fillRect(rect, PaletteOf(widget).color(QPalette::Button));
    QStyleOption option;
    InitOption(option, widget, rect);
    // A horizontal splitter bar separates panes stacked above each other.
    option.state = QStyle::State_Enabled;
    if (!horizontal)
        option.state |= QStyle::State_Horizontal;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    if (hot)
        option.state |= QStyle::State_MouseOver;
    painter.save();
    StyleOf(widget)->drawControl(QStyle::CE_Splitter, &option, &painter, widget);
    painter.restore();
}

int TcxSkinLookAndFeelPainter::SplitterThickness(const QWidget* widget) const {
    // Four pixels is the least, so the bar can still be grabbed: a style metric of 1 gives 4, one
    // of 6 stays 6.
    return std::max(4, StyleOf(widget)->pixelMetric(QStyle::PM_SplitterWidth, nullptr, widget));
}

void TcxSkinLookAndFeelPainter::DrawSmallCloseButton(QPainter& painter, const QWidget* widget,
                                                     const QRect& rect,
                                                     TcxButtonState state) const {
    // Only a hot or pressed button gets a face; at rest or disabled the cross stands alone on
    // whatever is behind it.
    if (state == cxbsHot || state == cxbsPressed)
        DrawButton(painter, widget, rect, state);
    const QPalette palette = PaletteOf(widget);
    // A pressed cross moves one pixel right and down, as if pushed in with its button.
    DrawCross(painter, rect.translated(state == cxbsPressed ? 1 : 0, state == cxbsPressed ? 1 : 0),
              palette.color(state == cxbsDisabled ? QPalette::Disabled : QPalette::Active,
                            QPalette::ButtonText));
}

// Any non-empty name leads to the same skin painter; which skin it is shows only through the style
// and palette. Both painters are function statics, so the reference stays valid after the call.
const TcxLookAndFeelPainter& LookAndFeelPainter(const TcxLookAndFeel& lookAndFeel) {
    static const TcxLookAndFeelPainter plain;
    if (!lookAndFeel.SkinName().isEmpty())
        return SkinPainter();
    return plain;
}

const TcxSkinLookAndFeelPainter& SkinPainter() {
    static const TcxSkinLookAndFeelPainter skin;
    return skin;
}

namespace cxThemeParts {

void DrawToolbarButton(QPainter& painter, const QWidget* widget, const QRect& rect, int state) {
    QStyleOptionToolButton option;
    InitOption(option, widget, rect);
    // Replaces the flags from the widget, so the state number alone decides. State 6, for example,
    // ends as auto-raise, enabled, mouse-over, raised and on.
    option.state = QStyle::State_AutoRaise;
    if (state != 4)
        option.state |= QStyle::State_Enabled;
    if (state == 2 || state == 6)
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (state == 3)
        option.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    if (state == 5 || state == 6)
        option.state |= QStyle::State_On;
    // An auto-raised tool button at rest draws nothing, as the toolbar part does.
    if (state == 1 || state == 4)
        return;
    painter.save();
    StyleOf(widget)->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, widget);
    painter.restore();
}

void DrawRebarBackground(QPainter& painter, const QWidget* widget, const QRect& rect) {
    const QPalette palette = PaletteOf(widget);
    const QColor base = palette.color(QPalette::Button);
    TcxCanvas canvas(painter);
    canvas.FillGradientRect(rect, base.lighter(108), base.darker(106), false);
    // The light line along the top must follow the gradient, which would otherwise paint over it.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), base.lighter(115));
}

void DrawRebarGripper(QPainter& painter, const QWidget* widget, const QRect& rect,
                      bool horizontal) {
    QStyleOption option;
    InitOption(option, widget, rect);
    option.state = QStyle::State_Enabled;
    // Qt's flag tells the direction of the toolbar, not of the grip: a grip wider than tall sits
    // on a vertical bar and goes without it.
    if (!horizontal)
        option.state |= QStyle::State_Horizontal;
    painter.save();
    StyleOf(widget)->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, widget);
    painter.restore();
}

void DrawSmallCloseButton(QPainter& painter, const QWidget* widget, const QRect& rect, int state) {
    // Numbers other than 2, 3 and 4 count as normal.
    const TcxButtonState buttonState = state == 2   ? cxbsHot
                                       : state == 3 ? cxbsPressed
                                       : state == 4 ? cxbsDisabled
                                                    : cxbsNormal;
    if (buttonState == cxbsHot || buttonState == cxbsPressed) {
        // The face is a tool button's panel, where the skin painter's close button uses a push
        // button's; the cross on top is the same.
        QStyleOptionToolButton option;
        InitOption(option, widget, rect);
        option.state = ButtonStateFlags(buttonState) | QStyle::State_AutoRaise;
        painter.save();
        StyleOf(widget)->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, widget);
        painter.restore();
    }
    const QPalette palette = PaletteOf(widget);
    const int shift = buttonState == cxbsPressed ? 1 : 0;
    DrawCross(painter, rect.translated(shift, shift),
              palette.color(buttonState == cxbsDisabled ? QPalette::Disabled : QPalette::Active,
                            QPalette::ButtonText));
}

} // namespace cxThemeParts

// Both sizes are odd, so the box has a middle pixel for the sign to be centred on.
int SmallExpandButtonSize(TcxExpandButtonPainter painter) {
    switch (painter) {
    case TcxExpandButtonPainter::WinXP:
    case TcxExpandButtonPainter::UltraFlat:
        return 9;
    case TcxExpandButtonPainter::Office11:
    case TcxExpandButtonPainter::Skin:
        return 11;
    }
    return 9;
}

void DrawSmallExpandButton(QPainter& painter, const QWidget* widget, const QRect& rect,
                           bool expanded, const QColor& borderColor, TcxExpandButtonPainter look) {
    TcxCanvas canvas(painter);
    // One pixel on each side is left out of the fill for the border drawn later.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    // This colour serves the first two looks; the other two replace it to suit their own fill.
    QColor sign = SysColor(clBtnText);
    switch (look) {
    case TcxExpandButtonPainter::WinXP:
        canvas.FillGradientRect(inner, QColor(255, 255, 255), QColor(214, 208, 197), false);
        break;
    case TcxExpandButtonPainter::UltraFlat:
        canvas.FillRect(inner, SysColor(clWindow));
        break;
    case TcxExpandButtonPainter::Office11: {
        const TdxOffice11Colors colors = dxOffice11Colors();
        canvas.FillGradientRect(inner, colors.lightFace, colors.face, false);
        sign = colors.text;
        break;
    }
    case TcxExpandButtonPainter::Skin: {
        const QPalette palette = PaletteOf(widget);
        canvas.FillRect(inner, palette.color(QPalette::Base));
        sign = palette.color(QPalette::Text);
        break;
    }
    }
    // Border, then the minus and, when collapsed, the plus's upright.
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    canvas.Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, borderColor);
    const int cx = l + rect.width() / 2, cy = t + rect.height() / 2;
    // The length is taken from the width alone, so the box is expected to be square. A width of 9
    // puts the centre at 4 with arms of 2, from 2 to 6; a width of 11 gives 5 and 3, from 2 to 8.
    // Both leave a pixel free between sign and border.
    const int arm = (rect.width() - 5) / 2;
    canvas.Line({cx - arm, cy}, {cx + arm, cy}, sign);
    if (!expanded)
        canvas.Line({cx, cy - arm}, {cx, cy + arm}, sign);
}
