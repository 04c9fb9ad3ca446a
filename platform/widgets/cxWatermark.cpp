/*
 * Draws a graphic into the bottom-right corner of a bitmap; in a bitmap 200 wide, a graphic 50
 * wide with margin 10 starts at x 140.
 */
#include "platform/widgets/cxWatermark.h"

#include "platform/widgets/cxGraphics.h"

#include <QPainter>

void PaintWatermark(const QImage& graphic, QImage& bitmap, int bottomMargin, int rightMargin) {
    if (graphic.isNull() || bitmap.isNull())
        return;
    bitmap.fill(SysColor(clWindow));
    QPainter painter(&bitmap);
    const int x = bitmap.width() - rightMargin - graphic.width();
    const int y = bitmap.height() - bottomMargin - graphic.height();
    painter.drawImage(QPoint(x, y), graphic);
}
