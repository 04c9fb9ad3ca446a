/*
 * Cuts a cell text into matching and plain stretches, then draws them side by side in two colours.
 * HighlightSegments works on character positions only; DrawHighlightedText turns each segment into
 * pixels, moving the left edge of the remaining rectangle along as it goes. The two colour
 * functions choose by selection and grid focus, and their result is used only when at least one
 * segment is a match. No state is kept between calls, and the painter gets its pen back at the
 * end.
 */
#include "platform/widgets/cxHighlight.h"

#include "platform/widgets/cxGraphics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

// The segments come out in text order without gaps or empty pieces. "Banana" searched for "an"
// gives {0,1} plain, {1,2} match, {3,2} match and {5,1} plain.
QVector<TcxTextSegment> HighlightSegments(const QString& cellText, const QString& searchText) {
    QVector<TcxTextSegment> segments;
    int rest = 0;
    if (!searchText.isEmpty()) {
        for (;;) {
            const int match = cellText.indexOf(searchText, rest, Qt::CaseInsensitive);
            if (match < 0)
                break;
            // Two matches that touch, or a match at the very start, have nothing between them, so
            // no empty plain segment is added.
            if (match > rest)
                segments.append({rest, match - rest, false});
            segments.append({match, int(searchText.size()), true});
            // The scan resumes after the whole match, so overlapping occurrences count once and
            // every round moves forward by at least one character.
            rest = match + int(searchText.size());
        }
    }
    // The text after the last match, or the whole text when nothing matched.
    if (rest < cellText.size())
        segments.append({rest, int(cellText.size()) - rest, false});
    return segments;
}

QColor GetCellTextColor(bool selected, bool gridFocused, const QPalette& palette) {
    if (!selected)
        return SysColor(clWindowText);
    return palette.color(gridFocused ? QPalette::Active : QPalette::Inactive,
                         QPalette::HighlightedText);
}

QColor GetMatchTextColor(bool selected, bool gridFocused) {
    if (!selected)
        return QColor(0, 0, 255);
    if (gridFocused)
        return QColor(255, 255, 0);
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

void DrawHighlightedText(QPainter& painter, const QRect& rect, const QString& cellText,
                         const QString& searchText, bool selected, bool gridFocused) {
    const QVector<TcxTextSegment> segments = HighlightSegments(cellText, searchText);
    const QFontMetrics metrics(painter.font(), painter.device());
    const bool anyMatch = std::any_of(segments.begin(), segments.end(),
                                      [](const TcxTextSegment& s) { return s.Match; });
    // The grid's own palette, where a look gives it selection colours of its own.
    const auto* widget = dynamic_cast<const QWidget*>(painter.device());
    // A painter on a pixmap or printer has no widget behind it, so the application's palette
    // stands in.
    const QColor cellColor = GetCellTextColor(selected, gridFocused,
                                              widget ? widget->palette() : QApplication::palette());
    const QColor matchColor = GetMatchTextColor(selected, gridFocused);
    const QPen ownPen = painter.pen();
    QRect area = rect;
    for (const TcxTextSegment& segment : segments) {
        // The width drops to zero or below once the parts drawn so far fill the cell; later
        // segments would fall outside it.
        if (area.width() <= 0)
            break;
        const QString part = cellText.mid(segment.Start, segment.Length);
        if (!anyMatch)
            painter.setPen(ownPen);
        else
            painter.setPen(segment.Match ? matchColor : cellColor);
        const QString shown = metrics.elidedText(part, Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // The advance is that of the full part, not of the elided one. A part 60 pixels wide in an
        // area of 50 leaves a width of -10, which ends the loop after its ellipsis.
        area.setLeft(area.left() + metrics.horizontalAdvance(part));
    }
    painter.setPen(ownPen);
}
