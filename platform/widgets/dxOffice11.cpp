/*
 * Fills in a complete set of interface colours in one of two ways and returns it by value.
 * BlueScheme holds fixed RGB values, while ClassicScheme computes its set from system colours at
 * the time of the call. dxOffice11Colors picks between them whenever it is called and nothing is
 * kept here, so a caller that stores the result has to ask again after a theme change.
 */
#include "platform/widgets/dxOffice11.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxLookAndFeels.h"

namespace {

TdxOffice11Colors BlueScheme() {
    TdxOffice11Colors c;
    c.themed = true;
    c.face = QColor(196, 218, 250);
    c.lightFace = QColor(227, 239, 255);
    c.hot = QColor(255, 238, 194);
    c.hotButton = QColor(255, 244, 204);
    c.bandLightHot = QColor(255, 226, 150);
    c.pressed = QColor(254, 145, 78);
    c.pressedDown = QColor(254, 128, 62);
    c.hotDown = QColor(254, 128, 62);
    c.frameHot = QColor(0, 0, 128);
    c.down = QColor(255, 192, 111);
    c.bandMidHot = QColor(255, 200, 112);
    c.bandDarkHot = QColor(238, 152, 25);
    c.selectionBorder = QColor(0, 0, 128);
    c.text = QColor(0, 0, 0);
    c.disabledText = QColor(141, 141, 141);
    c.headerText = QColor(255, 255, 255);
    c.bandLight = QColor(89, 135, 214);
    c.bandDark = QColor(3, 56, 147);
    c.frame = QColor(59, 97, 156);
    c.splitterDark = QColor(123, 164, 224);
    c.splitterLight = QColor(221, 236, 254);
    c.lightGroupCaption = QColor(214, 232, 255);
    return c;
}

TdxOffice11Colors ClassicScheme() {
    TdxOffice11Colors c;
    c.themed = false;
    c.face = SysColor(clBtnFace);
    c.lightFace = MixColors(SysColor(clBtnFace), SysColor(clWindow), 20);
    // Several roles share one computed colour here where the blue scheme gives them separate
    // shades, so code that must tell them apart cannot rely on colour alone.
    c.hot = c.hotButton = c.bandLightHot = LightColor(-2, 30, 72);
    c.pressed = c.pressedDown = c.hotDown = c.frameHot = LightColor(14, 44, 40);
    c.down = c.bandMidHot = c.bandDarkHot = LightColor(41, 11, 48);
    c.selectionBorder = SysColor(clHighlight);
    c.text = SysColor(clBtnText);
    c.disabledText = SysColor(clGrayText);
    c.headerText = SysColor(clHighlightText);
    c.bandLight = c.bandDark = c.frame = c.splitterDark = SysColor(clBtnShadow);
    c.splitterLight = SysColor(clBtnFace);
    const QColor face = SysColor(clBtnFace);
    // Moves a channel into the upper half of its range with integer arithmetic: 0 becomes 128, 212
    // becomes 105 + 128 = 233, and 255 stays 255.
    auto light = [](int channel) { return channel * 127 / 255 + 128; };
    c.lightGroupCaption = QColor(light(face.red()), light(face.green()), light(face.blue()));
    return c;
}

} // namespace

TdxOffice11Colors dxOffice11Colors() {
    return AreVisualStylesAvailable() ? BlueScheme() : ClassicScheme();
}

TdxOffice11Colors dxOffice11SchemeColors() {
    return BlueScheme();
}
