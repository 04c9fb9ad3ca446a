/*
 * Gives the controls' painters their colours, text layout and pixel drawing. Colours are read from
 * the application palette at each call and mixed with integer arithmetic; text is broken or cut by
 * measured width. TcxCanvas puts both onto a QPainter it only refers to, so the painter must
 * outlive it. The canvas keeps its own font and text colour, which the text calls set on the
 * painter between save and restore, leaving the painter's state as it was.
 */
#include "platform/widgets/cxGraphics.h"

#include "platform/widgets/cxImageList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

// Names the colour group outright, so a control keeps its colours when its window loses the focus;
// only the grey text and the inactive caption text come from other groups.
QColor SysColor(TSysColor color) {
    const QPalette palette = QApplication::palette();
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case clBtnShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case clBtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case clBtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case cl3DLight:
        return palette.color(QPalette::Active, QPalette::Midlight);
    case cl3DDkShadow:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case clHighlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case clWindow:
        return palette.color(QPalette::Active, QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clInactiveCaptionText:
        return palette.color(QPalette::Inactive, QPalette::Highlight).lighter(150);
    case clHotLight:
        return palette.color(QPalette::Active, QPalette::Link);
    }
    return Qt::black;
}

QColor MixColors(const QColor& a, const QColor& b, int percentOfA) {
    auto channel = [percentOfA](int ca, int cb) {
        // Each product is divided on its own and loses its fraction, so a mix can fall one short:
        // 255 with 255 at 33 % gives 170 + 84 = 254. Only the top is capped, so the percentage has
        // to stay within 0 to 100.
        return std::min(255, cb * (100 - percentOfA) / 100 + ca * percentOfA / 100);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

QColor LightColor(int btnFacePercent, int highlightPercent, int windowPercent) {
    const QColor face = SysColor(clBtnFace);
    const QColor highlight = SysColor(clHighlight);
    const QColor window = SysColor(clWindow);
    // Compared through rgb(), because QColor's own equality also looks at the alpha and the colour
    // model.
    if (face.rgb() == QColor(Qt::black).rgb() || face.rgb() == QColor(Qt::white).rgb())
        return highlight;
    auto channel = [&](int f, int h, int w) {
        // The percentages need not add up to 100. Channels 240, 51 and 255 at 50, 10 and 30 % give
        // 120 + 5 + 76 = 201.
        const int sum =
            f * btnFacePercent / 100 + h * highlightPercent / 100 + w * windowPercent / 100;
        return std::clamp(sum, 0, 255);
    };
    return QColor(channel(face.red(), highlight.red(), window.red()),
                  channel(face.green(), highlight.green(), window.green()),
                  channel(face.blue(), highlight.blue(), window.blue()));
}

QStringList WrapText(const QFontMetrics& metrics, const QString& text, int width) {
    QStringList lines;
    QString normalized = text;
    // The pair goes first; otherwise its '\r' would become a second line break.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // An empty line takes a word whatever its width, which keeps an overlong word whole
            // and avoids adding an empty line before it.
            if (line.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
        }
        // Also adds the empty line of a blank paragraph, so blank lines keep their height and an
        // empty text gives one empty line.
        lines << line;
    }
    return lines;
}

QString ElideAtWord(const QFontMetrics& metrics, const QString& text, int width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Words go from the end until the rest fits with its ellipsis: "one two three" is tried as
    // "one two…", then "one…". If even that is too wide, the whole text is cut at a character
    // below. Runs of blanks shrink to one on the way.
    while (words.size() > 1) {
        words.removeLast();
        const QString candidate = words.join(QLatin1Char(' ')) + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

TcxCanvas::TcxCanvas(QPainter& painter)
    : painter_(painter), font_(painter.font()), fontColor_(Qt::black) {}

void TcxCanvas::FillRect(const QRect& rect, const QColor& color) {
    painter_.fillRect(rect, color);
}

void TcxCanvas::FillGradientRect(const QRect& rect, const QColor& from, const QColor& to,
                                 bool horizontal) {
    if (rect.isEmpty())
        return;
    // The gradient ends on the last pixel column or row, since QRect's right and bottom lie inside
    // the rectangle.
    QLinearGradient gradient(rect.topLeft(), horizontal ? rect.topRight() : rect.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter_.fillRect(rect, gradient);
}

void TcxCanvas::SetPixel(int x, int y, const QColor& color) {
    painter_.fillRect(QRect(x, y, 1, 1), color);
}

void TcxCanvas::Line(QPoint a, QPoint b, const QColor& color) {
    // Bresenham, so that every look gets the same pixels whatever the painter's line rules are.
    int x = a.x(), y = a.y();
    // dx is kept positive and dy negative, so one error term steers both axes and a turn may step
    // in both. From (0,0) to (3,1) the error starts at 2 and the pixels are (0,0), (1,0), (2,1),
    // (3,1).
    const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        SetPixel(x, y, color);
        if (x == b.x() && y == b.y())
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// A single point draws nothing. Inner points are painted twice, as the end of one segment and the
// start of the next, which shows with a translucent colour.
void TcxCanvas::Polyline(std::initializer_list<QPoint> points, const QColor& color) {
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous)
            Line(*previous, point, color);
        previous = &point;
    }
}

int TcxCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

int TcxCanvas::TextHeight(const QString&) const {
    return QFontMetrics(font_).height();
}

void TcxCanvas::TextOut(int x, int y, const QString& text) {
    painter_.save();
    painter_.setFont(font_);
    painter_.setPen(fontColor_);
    painter_.drawText(x, y + QFontMetrics(font_).ascent(), text);
    painter_.restore();
}

// Breaks the text into lines by the flags, measures them, then draws those that fit. A single line
// takes precedence over word breaking, and an ellipsis at a word over one at a character.
QRect TcxCanvas::TextRect(const QRect& rect, const QString& text, int flags) {
    const QFontMetrics metrics(font_);
    QStringList lines;
    if (flags & cxtfSingleLine) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (flags & cxtfWordEllipsis)
            line = ElideAtWord(metrics, line, rect.width());
        else if (flags & cxtfEndEllipsis)
            line = metrics.elidedText(line, Qt::ElideRight, rect.width());
        lines << line;
    } else if (flags & cxtfWordBreak) {
        lines = WrapText(metrics, text, rect.width());
    } else {
        lines = text.split(QLatin1Char('\n'));
    }
    // Each branch above makes one empty line of an empty text, which would measure a line high.
    if (text.isEmpty())
        lines.clear();
    const int lineHeight = metrics.height();
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Counts all the lines, before any are dropped for the height, so the answer can be taller
    // than the given rectangle.
    const QRect needed(rect.left(), rect.top(), widest, lineHeight * int(lines.size()));
    if (flags & cxtfCalcRect)
        return needed;

    // Lines that do not fit the height are dropped (a partly visible one only with the edit-control
    // rule); with an end ellipsis the last line shown says that more text follows.
    int visible = int(lines.size());
    if (!(flags & cxtfSingleLine) && lineHeight > 0) {
        // At height 50 and line height 16 the edit-control rule shows 3 lines, the other 4 with
        // the last one cut by the clip.
        const int fitting = (flags & cxtfEditControl)
                                ? rect.height() / lineHeight
                                : (rect.height() + lineHeight - 1) / lineHeight;
        visible = std::clamp(fitting, 0, int(lines.size()));
        if ((flags & cxtfEndEllipsis) && visible < lines.size() && visible > 0) {
            QString& last = lines[visible - 1];
            // The hidden lines are joined on, so that the last visible line is filled up to the
            // width before it is cut. Short lines ended by line breaks may fit even when joined;
            // elidedText then adds no ellipsis and it is appended here.
            const QString rest = lines.mid(visible).join(QLatin1Char(' '));
            last = metrics.elidedText(last + QLatin1Char(' ') + rest, Qt::ElideRight, rect.width());
            if (!last.endsWith(QChar(0x2026)))
                last += QChar(0x2026);
        }
    }
    painter_.save();
    painter_.setFont(font_);
    painter_.setPen(fontColor_);
    // Intersecting keeps a clip the caller has already set.
    painter_.setClipRect(rect, Qt::IntersectClip);
    for (int i = 0; i < visible; ++i)
        painter_.drawText(rect.left(), rect.top() + i * lineHeight + metrics.ascent(), lines[i]);
    painter_.restore();
    return needed;
}

void TcxCanvas::DrawImage(const TcxImageList& images, int x, int y, int index, bool enabled) {
    images.Draw(painter_, x, y, index, enabled);
}

// Saves the painter's state only; the canvas's own font and text colour are not brought back by
// RestoreState. The two calls must be paired.
void TcxCanvas::SaveState() {
    painter_.save();
}

void TcxCanvas::RestoreState() {
    painter_.restore();
}
