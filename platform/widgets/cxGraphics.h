#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QPainter;
class QFontMetrics;
class TcxImageList;

// The system colours the painters name. They are read from the application palette, so a style
// or palette change of the whole program reaches every look.
enum TSysColor {
    clBtnFace,
    clBtnShadow,
    clBtnHighlight,
    clBtnText,
    cl3DLight,
    cl3DDkShadow,
    clHighlight,
    clHighlightText,
    clWindow,
    clWindowText,
    clGrayText,
    clInactiveCaptionText,
    clHotLight,
};

QColor SysColor(TSysColor color);

// Sides of a rectangle, combined as a set.
enum TcxBorder { bLeft = 0x1, bTop = 0x2, bRight = 0x4, bBottom = 0x8 };
using TcxBorders = int;
constexpr TcxBorders cxBordersAll = bLeft | bTop | bRight | bBottom;

// Horizontal placement of a text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Each channel is B * (100 - p) / 100 + A * p / 100, capped at 255 (p is the share of A).
QColor MixColors(const QColor& a, const QColor& b, int percentOfA);

// The colour whose channels are f % of clBtnFace, h % of clHighlight and w % of clWindow, each
// term an integer multiply-divide and the sum clamped to 0..255. When clBtnFace is black or white
// the mix would be meaningless and clHighlight is answered instead.
QColor LightColor(int btnFacePercent, int highlightPercent, int windowPercent);

// Flags of TcxCanvas::TextRect, named after the text-drawing options the painters ask for.
enum TcxTextFlag {
    cxtfSingleLine = 0x01,
    cxtfWordBreak = 0x02,
    cxtfEndEllipsis = 0x04,
    cxtfWordEllipsis = 0x08,
    cxtfCalcRect = 0x10,    // measure only: answer the rectangle the text needs
    cxtfEditControl = 0x20, // a partly visible last line is not drawn
};

// Word wrapping as the painters need it: lines break at blanks; a word wider than the width stays
// whole on its own line (so a measured width may exceed the given one); '\n' ends a line.
QStringList WrapText(const QFontMetrics& metrics, const QString& text, int width);

// Cuts a one-line text at a word and ends it with an ellipsis so that it fits the width; a first
// word that does not fit alone is cut at a character.
QString ElideAtWord(const QFontMetrics& metrics, const QString& text, int width);

// A small drawing wrapper over QPainter with the operations of the controls' painters: exact
// pixel lines that include both end points, solid and gradient fills, one-line and wrapped text,
// and image-list drawing. It does not own the painter.
class TcxCanvas {
public:
    explicit TcxCanvas(QPainter& painter);

    QPainter& Painter() const { return painter_; }

    void FillRect(const QRect& rect, const QColor& color);
    // Linear gradient from the first colour to the second, left to right when horizontal.
    void FillGradientRect(const QRect& rect, const QColor& from, const QColor& to, bool horizontal);
    void SetPixel(int x, int y, const QColor& color);
    // A one-pixel line from a to b, both end points set.
    void Line(QPoint a, QPoint b, const QColor& color);
    // Connected one-pixel segments through the points, the last point included.
    void Polyline(std::initializer_list<QPoint> points, const QColor& color);

    QFont Font() const { return font_; }
    void SetFont(const QFont& font) { font_ = font; }
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color) { fontColor_ = color; }

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // One line of text with its top-left corner at (x, y), no clipping.
    void TextOut(int x, int y, const QString& text);
    // Draws (or with cxtfCalcRect only measures) the text in the rectangle; answers the rectangle
    // the text takes: the given left and top, the widest line and the height of the lines.
    QRect TextRect(const QRect& rect, const QString& text, int flags);

    void DrawImage(const TcxImageList& images, int x, int y, int index, bool enabled);

    void SaveState();
    void RestoreState();

private:
    QPainter& painter_;
    QFont font_;
    QColor fontColor_;
};
