/*
 * Colours a form to match the application's look and measures fonts and colours.
 * FollowApplicationLook sets the palette at once and again on each Changed signal of the root
 * look; the Office11 palette passes through WithReadableHighlight before use. That function works
 * on ContrastRatio, which compares two values of RelativeLuminance.
 */
#include "platform/widgets/cxFormLook.h"

#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxOffice11.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

QPalette Office11Palette() {
    const TdxOffice11Colors c = dxOffice11Colors();
    // Roles not set below keep the application's colours, among them HighlightedText, which is why
    // the new highlight is checked against it at the end.
    QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, c.lightFace);
        palette.setColor(group, QPalette::Button, c.face);
        palette.setColor(group, QPalette::Light, c.lightFace.lighter(110));
        palette.setColor(group, QPalette::Midlight, c.lightFace);
        palette.setColor(group, QPalette::Mid, c.splitterDark);
        palette.setColor(group, QPalette::Dark, c.frame);
        palette.setColor(group, QPalette::Shadow, c.bandDark);
        palette.setColor(group, QPalette::Highlight, c.bandLight);
        palette.setColor(group, QPalette::WindowText, c.text);
        palette.setColor(group, QPalette::ButtonText, c.text);
        palette.setColor(group, QPalette::Text, c.text);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, c.lightFace);
    palette.setColor(QPalette::Disabled, QPalette::Button, c.face);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.disabledText);
    return WithReadableHighlight(palette);
}

void Apply(QWidget& form) {
    const TcxLookAndFeel& look = TcxLookAndFeel::Root();
    // A named skin rules out the Office11 palette whatever paint style is resolved.
    const bool office11 = look.SkinName().isEmpty() &&
                          ResolvePaintStyle(psUseLookAndFeel, look) == TcxResolvedLook::Office11;
    // An empty palette lets the form take the application's again.
    form.setPalette(office11 ? Office11Palette() : QPalette());
}

} // namespace

void FollowApplicationLook(QWidget& form) {
    Apply(form);
    // The form is the context object, so the connection ends with it and the captured reference
    // cannot outlive it. A further call for the same form would add another connection.
    QObject::connect(&TcxLookAndFeel::Root(), &TcxLookAndFeel::Changed, &form,
                     [&form] { Apply(form); });
}

// The scale compares line heights, not point sizes: 20 pixels against 15 for the same font at 9
// points gives 1.33, and ScaledToFont turns 100 into 133. A smaller font gives 1, so sizes never
// shrink.
double FontScale(const QFont& font) {
    QFont design = font;
    design.setPointSizeF(9);
    const int designHeight = QFontMetrics(design).height();
    if (designHeight <= 0)
        return 1.0;
    return std::max(1.0, double(QFontMetrics(font).height()) / designHeight);
}

int ScaledToFont(int designPixels, const QFont& font) {
    return int(std::lround(designPixels * FontScale(font)));
}

namespace {

double RelativeLuminance(const QColor& colour) {
    auto channel = [](double c) {
        // Undoes the sRGB gamma, since the weights below apply to linear light; black comes out as
        // 0 and white as 1.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Ranges from 1 for equal colours to 1.05 / 0.05 = 21 for black and white, in either order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette WithReadableHighlight(QPalette palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        QColor highlight = palette.color(group, QPalette::Highlight);
        const bool lightText = RelativeLuminance(text) > 0.5;
        // Each step takes a tenth of the lightness off (or onto) the highlight, keeping its hue;
        // black or white text passes on any colour within these steps.
        for (int step = 0; step < 40 && ContrastRatio(highlight, text) < kReadableContrast; ++step)
            highlight = lightText ? highlight.darker(110) : highlight.lighter(110);
        // lighter multiplies the brightness, so a black highlight under dark text stays black
        // through the 40 steps; this turns it white.
        if (ContrastRatio(highlight, text) < kReadableContrast)
            highlight = lightText ? QColor(Qt::black) : QColor(Qt::white);
        palette.setColor(group, QPalette::Highlight, highlight);
    }
    return palette;
}
