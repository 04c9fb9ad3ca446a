#pragma once

#include <QImage>

// The watermark pictures that the grids of the pages paint into their background, by the numbers
// the pages name them with: a large, faint picture from the desktop's icon theme. A number
// without a picture gives a null image, which leaves a grid's background as it is.
QImage WatermarkPicture(int index);
// The icon theme name the table gives for a number; empty for a number without a picture.
const char* WatermarkIconName(int index);
