#pragma once

#include <QColor>

// The Office 2003 colour scheme. With visual styles available it is the scheme's own blue;
// without them (the classic case) every colour is derived from the palette's system colours.
struct TdxOffice11Colors {
    bool themed;
    QColor face;
    QColor lightFace;
    QColor hot;
    QColor hotButton;
    QColor bandLightHot;
    QColor pressed;
    QColor pressedDown;
    QColor hotDown;
    QColor frameHot;
    QColor down;
    QColor bandMidHot;
    QColor bandDarkHot;
    QColor selectionBorder;
    QColor text;
    QColor disabledText;
    QColor headerText;
    QColor bandLight;
    QColor bandDark;
    QColor frame;
    QColor splitterDark;
    QColor splitterLight;
    QColor lightGroupCaption;
};

TdxOffice11Colors dxOffice11Colors();
// The scheme's own blue, whether visual styles are available or not.
TdxOffice11Colors dxOffice11SchemeColors();
