/*
 * Builds the columns of the forum grids and paints their cells. Alignment links the two halves:
 * the number columns are marked as right-aligned when made, and DrawForumCell recognises them by
 * that mark and keeps their text off the right edge. The image and check box painters are separate
 * and choose their colours by whether the grid has the focus.
 */
#include "pages/uForumGrids.h"

#include "platform/widgets/cxGridTableView.h"
#include "shell/uListPageParts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TcxGridColumn* AddForumColumn(TcxGridTableView& view, const char* name, const char* caption,
                              int field) {
    TcxGridColumn* column = view.CreateColumn(QString::fromLatin1(name));
    column->SetCaption(QString::fromLatin1(caption));
    column->SetField(field);
    return column;
}

TcxGridColumn* AddForumNumberColumn(TcxGridTableView& view, const char* name, const char* caption,
                                    int field) {
    TcxGridColumn* column = AddForumColumn(view, name, caption, field);
    // The AlignRight bit also makes DrawForumCell add its padding; without it the column is drawn
    // like a text column.
    column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return column;
}

void DrawForumCell(QPainter& painter, const TcxGridTableView& view,
                   const TcxGridCellDrawInfo& info) {
    if (!info.Column || !(info.Column->Alignment() & Qt::AlignRight) || info.Preview) {
        view.DrawCellDefault(painter, info);
        return;
    }
    // The highlight is painted over the full cell first, because the default drawing below gets a
    // narrower rectangle and could leave a strip at the right unselected.
    if (info.Selected)
        painter.fillRect(info.Rect, view.palette().color(info.GridFocused ? QPalette::Active
                                                                          : QPalette::Inactive,
                                                         QPalette::Highlight));
    // A copy is narrowed, leaving the caller's info unchanged. With a right edge of 199 and an
    // average character width of 6, the cell is drawn up to 193.
    TcxGridCellDrawInfo padded = info;
    padded.Rect.setRight(info.Rect.right() - QFontMetrics(view.font()).averageCharWidth());
    view.DrawCellDefault(painter, padded);
}

bool DrawImageTextCell(QPainter& painter, const TcxGridTableView& view,
                       const TcxGridCellDrawInfo& info, TcxImageList* images, int imageIndex,
                       const QString& searchText, bool clearBrush) {
    // The base colour is laid down just for an unselected cell whose caller has not asked for a
    // clear brush; otherwise the background is left as it is.
    if (!info.Selected && !clearBrush)
        painter.fillRect(info.Rect, view.palette().color(info.GridFocused ? QPalette::Active
                                                                          : QPalette::Inactive,
                                                         QPalette::Base));
    return DrawListNameCell(painter, info, view, images, imageIndex, searchText);
}

void DrawCheckCell(QPainter& painter, const TcxGridTableView& view, const TcxGridCellDrawInfo& info,
                   bool checked) {
    const QPalette& palette = view.palette();
    const QPalette::ColorGroup group = info.GridFocused ? QPalette::Active : QPalette::Inactive;
    if (info.Selected)
        painter.fillRect(info.Rect, palette.color(group, QPalette::Highlight));
    QStyleOptionButton option;
    option.initFrom(&view);
    QStyle* style = view.style() ? view.style() : QApplication::style();
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, &view);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, &view);
    // Centres the box in the cell: with a centre at x = 50 and a side of 13, it starts at 50 - 6 =
    // 44 and ends at 56.
    option.rect =
        QRect(info.Rect.center().x() - side / 2, info.Rect.center().y() - height / 2, side, height);
    // Replaces the state that initFrom took from the view, so the box is drawn as enabled even in
    // a disabled grid.
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &view);
}
