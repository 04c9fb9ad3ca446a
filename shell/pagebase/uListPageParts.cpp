/*
 * Draws the cells and builds the strips that list pages share. The three public drawing functions
 * follow one contract: they return false before painting anything when the cell is not theirs, so
 * the caller can leave it to the view, and true once the cell is complete. Each paints the
 * background first, then the content, and the right edge line last so that no fill covers it. The
 * two strips compute their own fixed heights, and must do so again when the font changes.
 */
#include "shell/pagebase/uListPageParts.h"

#include "foundation/controls/cxCloseButton.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxHighlight.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxSearchBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kSmallImage = 16;
constexpr int kHeaderImage = 45;
constexpr int kCloseButtonSize = 16;
constexpr int kPreviewTextTop = 2;

// The palette group follows the grid's focus, so a selection can look different once the focus has
// left the grid.
QColor SelectionColor(const TcxGridTableView& view, bool gridFocused) {
    return view.palette().color(gridFocused ? QPalette::Active : QPalette::Inactive,
                                QPalette::Highlight);
}

QColor TextColor(const TcxGridCellDrawInfo& info, const TcxGridTableView& view) {
    return GetCellTextColor(info.Selected, info.GridFocused, view.palette());
}

// The preview row as the view paints it: the selection across it, the text word-wrapped between
// the view's indents.
void DrawPreviewDefault(QPainter& painter, const TcxGridCellDrawInfo& info,
                        const TcxGridTableView& view) {
    if (info.Selected)
        painter.fillRect(info.Rect, SelectionColor(view, info.GridFocused));
    // An unset preview colour falls back to the system's grey text.
    QColor color =
        view.PreviewTextColor().isValid() ? view.PreviewTextColor() : SysColor(clGrayText);
    // On the selection its text is the selection's, with the grid's focus and without it.
    if (info.Selected)
        color = TextColor(info, view);
    painter.setPen(color);
    const QRect text = info.Rect.adjusted(view.PreviewLeftIndent(), kPreviewTextTop,
                                          -view.PreviewRightIndent(), 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, info.Text);
}

} // namespace

TSearchPanel::TSearchPanel(QWidget* parent) : TcxOfficeGizmo(parent) {
    setObjectName(QStringLiteral("SearchPanel"));
    SetKind(gkVGradient);
    SetBorders(bBottom);
    auto* row = new QHBoxLayout(this);
    // The box stands 4 pixels from the edges, its button 4 pixels from the right one.
    row->setContentsMargins(4, 4, 4, 4);
    searchBox_ = new TcxSearchBox(this);
    row->addWidget(searchBox_);
    FitHeight();
}

void TSearchPanel::SetImages(TcxImageList* images) {
    searchBox_->SetImages(images);
}

// The added 8 is the layout's top and bottom margin of 4 each. With an edit 22 high and a button
// 20 high, the strip becomes 30.
void TSearchPanel::FitHeight() {
    setFixedHeight(std::max(searchBox_->Edit()->sizeHint().height(),
                            searchBox_->Button()->sizeHint().height()) +
                   8);
}

TDetailsHeader::TDetailsHeader(const QString& caption, QWidget* parent) : TcxOfficeGizmo(parent) {
    setObjectName(QStringLiteral("HeaderPanel"));
    SetKind(gkVGradient);
    SetBorders(bBottom | bTop);
    SetCaption(caption);
    SetShowCaption(true);
    SetImageIndex(kHeaderImage);
    SetImageAlignment(iaLeft);
    // The caption starts 24 pixels in: 16 for the image and 8 for the space around it.
    SetCaptionOffset(kSmallImage + 8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    row->addStretch(1);
    closeButton_ = new TcxCloseButton(this);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    row->addWidget(closeButton_, 0, Qt::AlignVCenter);
    FitHeight();
}

// Keeps 4 pixels above and below the text, but never less than 22 in all, which leaves room for
// the 16-pixel close button. A font 13 high gives 21, so 22 is used; one 16 high gives 24.
void TDetailsHeader::FitHeight() {
    setFixedHeight(std::max(22, fontMetrics().height() + 8));
}

// The destructor makes the matching EndUpdate call, also when an exception leaves the scope. The
// view must outlive the guard, which keeps only a reference.
TViewUpdateGuard::TViewUpdateGuard(TcxGridTableView& view) : view_(view) {
    view_.BeginUpdate();
}

TViewUpdateGuard::~TViewUpdateGuard() {
    view_.EndUpdate();
}

bool DrawListCell(QPainter& painter, const TcxGridCellDrawInfo& info,
                  const TcxGridTableView& view) {
    // A negative record number marks a cell that belongs to no record.
    if (info.Record < 0)
        return false;
    if (info.Preview)
        DrawPreviewDefault(painter, info, view);
    else
        view.DrawCellDefault(painter, info);
    DrawCellRightEdge(painter, info);
    return true;
}

bool DrawListNameCell(QPainter& painter, const TcxGridCellDrawInfo& info,
                      const TcxGridTableView& view, const TcxImageList* images, int imageIndex,
                      const QString& searchText) {
    if (info.Record < 0 || info.Preview)
        return false;
    if (info.Selected)
        painter.fillRect(info.Rect, SelectionColor(view, info.GridFocused));
    // Without an image list the text keeps its indent, so names stay aligned.
    if (images)
        images->Draw(painter, info.Rect.left() + 2, info.Rect.top() + 1, imageIndex, true);
    QRect text = info.Rect;
    // Moving the left edge keeps the right one, so the width shrinks too. A cell at 100 that is
    // 100 wide has its image at 102 and its text at 122, with 78 pixels left before the text is
    // elided.
    text.setLeft(info.Rect.left() + 2 + kSmallImage + 4);
    painter.setPen(TextColor(info, view));
    painter.setFont(view.font());
    if (!searchText.isEmpty()) {
        DrawHighlightedText(painter, text, info.Text, searchText, info.Selected, info.GridFocused);
    } else {
        const QFontMetrics metrics(view.font());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(info.Text, Qt::ElideRight, text.width()));
    }
    DrawCellRightEdge(painter, info);
    return true;
}

bool DrawHighlightedCell(QPainter& painter, const TcxGridCellDrawInfo& info,
                         const TcxGridTableView& view, const QString& searchText) {
    if (info.Record < 0 || searchText.isEmpty())
        return false;
    if (info.Selected)
        painter.fillRect(info.Rect, SelectionColor(view, info.GridFocused));
    // Only an unselected preview row uses the view's preview colour, and only if one is set;
    // otherwise the ordinary cell text colour applies, which follows selection and focus.
    painter.setPen(info.Preview && !info.Selected && view.PreviewTextColor().isValid()
                       ? view.PreviewTextColor()
                       : TextColor(info, view));
    painter.setFont(view.font());
    QRect text = info.Rect.adjusted(2, 0, -2, 0);
    if (info.Preview) {
        text = info.Rect.adjusted(view.PreviewLeftIndent(), kPreviewTextTop,
                                  -view.PreviewRightIndent(), 0);
        // The highlighted preview text gets a box one line high at the top of the row, unlike the
        // default drawing, which wraps over the whole row.
        text.setHeight(view.fontMetrics().height());
    }
    DrawHighlightedText(painter, text, info.Text, searchText, info.Selected, info.GridFocused);
    DrawCellRightEdge(painter, info);
    return true;
}
