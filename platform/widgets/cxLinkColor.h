#pragma once

#include <QColor>
#include <QString>

class TcxLookAndFeel;

// The colour of link-style labels for the main window's look and skin: the deep blue of the
// Office 2003 scheme when visual styles are available, the look is Office 2003 in its blue
// scheme and either no skin is applied or the skin is one of the Office 2007 family; otherwise
// the palette's link colour, which the plain and the skin painters share.
QColor GetHyperlinkColor(const TcxLookAndFeel& mainLook, const QString& mainSkinName);
