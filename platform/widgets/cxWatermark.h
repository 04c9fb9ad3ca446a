#pragma once

#include <QImage>

// Fills the bitmap with the window colour and draws the graphic into its bottom-right corner,
// bottomMargin pixels above the bottom edge and rightMargin pixels left of the right edge. A
// null graphic leaves the bitmap as it is.
void PaintWatermark(const QImage& graphic, QImage& bitmap, int bottomMargin, int rightMargin);
