#include "pages/uForumGrids.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxHighlight.h"
#include "platform/widgets/cxImageList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int kSmallImageSize = 16;

} // namespace

TForumViewUpdate::TForumViewUpdate(TcxGridTableView& view) : view_(view) {
    view_.BeginUpdate();
}

TForumViewUpdate::~TForumViewUpdate() {
    view_.EndUpdate();
}

TcxGridColumn* AddForumColumn(TcxGridTableView& view, const char* name, const char* caption,
                              int field) {
    TcxGridColumn* column = view.CreateColumn(QString::fromLatin1(name));
    column->SetCaption(QString::fromLatin1(caption));
    column->SetField(field);
    return column;
}

void DrawImageTextCell(QPainter& painter, const TcxGridTableView& view,
                       const TcxGridCellDrawInfo& info, TcxImageList* images, int imageIndex,
                       const QString& searchText, bool clearBrush) {
    const QPalette& palette = view.palette();
    const QPalette::ColorGroup group = info.GridFocused ? QPalette::Active : QPalette::Inactive;
    if (info.Selected)
        painter.fillRect(info.Rect, palette.color(group, QPalette::Highlight));
    else if (!clearBrush)
        painter.fillRect(info.Rect, palette.color(group, QPalette::Base));
    if (images)
        images->Draw(painter, info.Rect.left() + 2, info.Rect.top() + 1, imageIndex, true);
    QRect text = info.Rect;
    text.setLeft(info.Rect.left() + 2 + kSmallImageSize + 4);
    painter.save();
    painter.setFont(view.font());
    painter.setPen(info.Selected && info.GridFocused ? SysColor(clHighlightText)
                                                     : SysColor(clWindowText));
    if (!searchText.isEmpty()) {
        DrawHighlightedText(painter, text, info.Text, searchText, info.Selected, info.GridFocused);
    } else {
        const QFontMetrics metrics(view.font());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(info.Text, Qt::ElideRight, text.width()));
    }
    painter.restore();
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
    option.rect =
        QRect(info.Rect.center().x() - side / 2, info.Rect.center().y() - height / 2, side, height);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &view);
}
