#pragma once

class TcxImageList;

// The program's shared images, by the indexes the windows name them with, taken from the
// desktop's icon theme (Breeze when the desktop names none). An index without a picture of its own
// holds a transparent image, so every index means the same picture in the four sizes.

// Makes Breeze the icon theme when the platform names none (as offscreen and bare X sessions do).
void UseDefaultIconTheme();
// Fills the list (16, 24, 32 or 48 pixels) with every image of the table, in index order.
void FillImageList(TcxImageList& list);
// The icon theme name the table gives for an index; empty for an index without a picture.
const char* ImageIconName(int index);
int ImageCount();
