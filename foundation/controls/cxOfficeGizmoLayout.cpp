/*
 * Works out where a panel's image and caption go, and where the dots of a splitter grip go, by
 * integer arithmetic alone and without drawing. The image alignment picks the arrangement: left or
 * right puts the two side by side and honours the text alignment, top or bottom stacks them and
 * centres them both ways. Image and caption positions leave out the area's origin, which the
 * caller adds, whereas the grip dots already include the rectangle's position.
 */
#include "foundation/controls/cxOfficeGizmoLayout.h"

#include <QRect>

namespace {

// The horizontal layouts, with the image beside the caption.
TcxOGContentLayout Horizontal(const TcxOGContentParams& p) {
    TcxOGContentLayout layout;
    const int iw = p.hasImage ? p.imageWidth : 0;
    const int tw = p.hasCaption ? p.textWidth : 0;
    const bool both = p.hasImage && p.hasCaption;
    int imageX = 0;
    int captionX = 0;
    const bool imageLeft = p.imageAlignment == iaLeft;
    switch (p.alignment) {
    case taLeftJustify:
        if (imageLeft) {
            imageX = p.leftInset + p.imageOffset;
            // Without an image the caption starts from the inset and its own offset alone.
            captionX = p.hasImage ? imageX + iw + p.captionOffset : p.leftInset + p.captionOffset;
        } else {
            imageX = p.width - p.rightInset - p.imageOffset - iw;
            captionX = p.leftInset + p.captionOffset;
        }
        break;
    case taRightJustify:
        if (imageLeft) {
            imageX = p.leftInset + p.imageOffset;
            captionX = p.width - p.rightInset - p.captionOffset - tw;
        } else {
            imageX = p.width - p.rightInset - p.imageOffset - iw;
            const int captionEnd =
                p.hasImage ? imageX - p.captionOffset : p.width - p.rightInset - p.captionOffset;
            captionX = captionEnd - tw;
        }
        break;
    case taCenter: {
        // A centred pair moves as one group and ignores the insets. With width 200, image 16, text
        // 60 and gap 8 the group is 84 wide and starts at 58; an image on the left puts the
        // caption at 82, one on the right sits at 126.
        const int gap = both ? (imageLeft ? p.captionOffset : p.imageOffset) : 0;
        const int group = iw + gap + tw;
        const int start = p.width / 2 - group / 2;
        if (imageLeft) {
            imageX = start;
            captionX = start + iw + gap;
        } else {
            captionX = start;
            imageX = start + group - iw;
        }
        break;
    }
    }
    layout.image = QPoint(imageX, p.height / 2 - p.imageHeight / 2);
    layout.caption = QPoint(captionX, p.height / 2 - p.textHeight / 2);
    return layout;
}

// The vertical layouts, with the image above or below the caption, centred across.
TcxOGContentLayout Vertical(const TcxOGContentParams& p) {
    TcxOGContentLayout layout;
    const int ih = p.hasImage ? p.imageHeight : 0;
    const int th = p.hasCaption ? p.textHeight : 0;
    const bool both = p.hasImage && p.hasCaption;
    // The gap is the offset of whichever item comes second, and it drops out when one is absent.
    const int gap = both ? (p.imageAlignment == iaTop ? p.captionOffset : p.imageOffset) : 0;
    const int group = ih + gap + th;
    const int start = p.height / 2 - group / 2;
    int imageY = 0;
    int captionY = 0;
    if (p.imageAlignment == iaTop) {
        imageY = start;
        captionY = start + ih + gap;
    } else {
        captionY = start;
        imageY = start + group - ih;
    }
    layout.image = QPoint(p.width / 2 - p.imageWidth / 2, imageY);
    layout.caption = QPoint(p.width / 2 - p.textWidth / 2, captionY);
    return layout;
}

} // namespace

TcxOGContentLayout CalcOfficeGizmoContentLayout(const TcxOGContentParams& params) {
    if (params.imageAlignment == iaLeft || params.imageAlignment == iaRight)
        return Horizontal(params);
    return Vertical(params);
}

void CalcSplitterGripDots(const QRect& rect, TcxSplitterDot (&dots)[9]) {
    const int cx = rect.left() + rect.width() / 2;
    const int cy = rect.top() + rect.height() / 2;
    const bool wide = rect.width() > rect.height();
    // Offsets run from -17 to +15 in steps of 4, so a centre of 50 gives dots from 33 to 65. A
    // square rectangle gets the vertical row.
    for (int i = 0; i < 9; ++i)
        dots[i] = wide ? TcxSplitterDot{cx - 17 + 4 * i, cy} : TcxSplitterDot{cx, cy - 17 + 4 * i};
}
