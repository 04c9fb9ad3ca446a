#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

// One piece of a cell text: either a stretch between matches or one occurrence of the search
// text. Start and Length index the original cell text.
struct TcxTextSegment {
    int Start = 0;
    int Length = 0;
    bool Match = false;
    bool operator==(const TcxTextSegment&) const = default;
};

// Cuts the cell text at the occurrences of the search text, scanning left to right without
// overlaps. Letters are compared without case on the original text, one character against one,
// so a letter whose upper case is longer (the sharp s) never shifts a segment. An empty search
// text matches nothing: the whole text is one plain segment (none for an empty text).
QVector<TcxTextSegment> HighlightSegments(const QString& cellText, const QString& searchText);

// The colours of a highlighted cell: the plain parts in window text, on a selected cell in the
// palette's text for the highlight it stands on, with the grid's focus and without it (the
// highlight without the focus is no pale grey here: window text on it would be unreadable); the
// matches in blue, or for a selected cell yellow while the grid has the focus and the tooltip
// background while it has not.
QColor GetCellTextColor(bool selected, bool gridFocused,
                        const QPalette& palette = QApplication::palette());
QColor GetMatchTextColor(bool selected, bool gridFocused);

// Draws the cell text into the rectangle, one line, left-aligned and vertically centred, the
// matches of the search text in the match colour. Each part ends with an ellipsis when the
// rectangle cuts it. Without any match the text is drawn in the painter's own pen colour.
void DrawHighlightedText(QPainter& painter, const QRect& rect, const QString& cellText,
                         const QString& searchText, bool selected, bool gridFocused);
