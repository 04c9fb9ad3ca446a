#pragma once

#include "platform/widgets/cxGraphics.h"

#include <QPoint>

enum TcxImageAlignment { iaLeft, iaRight, iaTop, iaBottom };

// What the content layout of a panel needs to know: the area's size, the insets on the two sides
// and the sizes of what is shown (an image and a caption each only when present).
struct TcxOGContentParams {
    int width = 0;
    int height = 0;
    int leftInset = 0;
    int rightInset = 0;
    bool hasImage = false;
    int imageWidth = 0;
    int imageHeight = 0;
    bool hasCaption = false;
    int textWidth = 0;
    int textHeight = 0;
    TAlignment alignment = taLeftJustify;
    TcxImageAlignment imageAlignment = iaRight;
    int captionOffset = 8;
    int imageOffset = 8;
};

// Positions of the image and the caption, measured from the area's top-left corner.
struct TcxOGContentLayout {
    QPoint image;
    QPoint caption;
};

TcxOGContentLayout CalcOfficeGizmoContentLayout(const TcxOGContentParams& params);

// The nine dots of a splitter grip on the centre line of the longer axis of the rectangle.
struct TcxSplitterDot {
    int x;
    int y;
};
void CalcSplitterGripDots(const QRect& rect, TcxSplitterDot (&dots)[9]);
