/*
 * Draws the column captions with their sort marks and filter buttons, and turns mouse input into
 * sorting or filtering of the view. A press on a filter button is kept from QHeaderView and opens
 * the menu on release; other presses go to the base class, whose sectionClicked signal leads to
 * ClickColumn. Painting, hit testing and menu placement share FilterButtonRect, so the button is
 * drawn where it reacts. Section numbers are used directly as the view's column indexes.
 */
#include "platform/widgets/cxGridHeader.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGridTableView.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

TcxGridHeader::TcxGridHeader(TcxGridTableView& view)
    : QHeaderView(Qt::Horizontal, &view), view_(view) {
    // QHeaderView emits sectionClicked only while its sections are clickable.
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The built-in indicator stays off because paintSection draws a mark for each sorted column
    // itself.
    setSortIndicatorShown(false);
    // The signal carries only the section, so the modifier keys are read from the application.
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < view_.ColumnCount())
            ClickColumn(view_.Column(logical), QApplication::keyboardModifiers());
    });
}

// A section at 0,0 of 100 by 20 pixels gives a size of min(16, 14) = 14, a left edge of 99 - 14 -
// 2 = 83 and a top of 3.
QRect TcxGridHeader::FilterButtonRect(const QRect& section) {
    const int size = std::min(section.height() - 4, 14);
    return QRect(section.right() - size - 2, section.top() + (section.height() - size) / 2, size,
                 size);
}

bool TcxGridHeader::ShowsFilterButton(const TcxGridColumn* column) const {
    return view_.ColumnFiltering() && column->AllowFiltering();
}

QSize TcxGridHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(std::max(size.height(), fontMetrics().height() + 8));
    return size;
}

void TcxGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || logicalIndex < 0 || logicalIndex >= view_.ColumnCount())
        return;
    const TcxGridColumn* column = view_.Column(logicalIndex);
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    option.state |= QStyle::State_Raised;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    // The text area shrinks from the right, first for the button and then for the sort mark. In a
    // section 100 wide and 20 high it starts as 4 to 95, ends at 81 beside the button and at 69
    // once the mark has taken its place from 72.
    QRect textRect = rect.adjusted(4, 0, -4, 0);
    if (ShowsFilterButton(column)) {
        const QRect button = FilterButtonRect(rect);
        textRect.setRight(button.left() - 2);
        // Find ignores the active flag, so the button stays highlighted while the filter is
        // switched off.
        const bool filtered = view_.Filter().Find(column->Name()) != nullptr;
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = button.adjusted(2, 2, -2, -2);
        painter->fillRect(button,
                          filtered ? SysColor(clHighlight).lighter(160) : SysColor(clBtnFace));
        painter->setPen(SysColor(clBtnShadow));
        // A one pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
        // the reduction.
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }
    if (column->SortOrder() != soNone) {
        QStyleOptionHeader sortOption = option;
        sortOption.sortIndicator = column->SortOrder() == soAscending
                                       ? QStyleOptionHeader::SortUp
                                       : QStyleOptionHeader::SortDown;
        const int size = 9;
        sortOption.rect =
            QRect(textRect.right() - size, rect.top() + (rect.height() - size) / 2, size, size);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &sortOption, painter, this);
        textRect.setRight(sortOption.rect.left() - 3);
    }
    painter->setPen(palette().color(QPalette::ButtonText));
    // In a section 20 wide with a button the text area runs from 4 to 1, a width of -2, which is
    // raised to 0.
    const QString caption =
        fontMetrics().elidedText(column->Caption(), Qt::ElideRight, std::max(textRect.width(), 0));
    painter->drawText(textRect,
                      int(column->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                          Qt::TextSingleLine,
                      caption);
    painter->restore();
}

void TcxGridHeader::ClickColumn(TcxGridColumn* column, Qt::KeyboardModifiers modifiers) {
    if (!view_.ColumnSorting() || !column->AllowSorting())
        return;
    view_.BeginUpdate();
    if (modifiers & Qt::ControlModifier) {
        // Ctrl takes out this column alone; the others keep their order.
        column->SetSortOrder(soNone);
    } else {
        // A descending or unsorted column becomes ascending, so a click without Ctrl never ends in
        // soNone.
        const TcxDataSortOrder next =
            column->SortOrder() == soAscending ? soDescending : soAscending;
        if (!(modifiers & Qt::ShiftModifier)) {
            for (int i = 0; i < view_.ColumnCount(); ++i) {
                TcxGridColumn* other = view_.Column(i);
                // Grouped columns keep their sort order even on a plain click.
                if (other != column && other->GroupIndex() < 0)
                    other->SetSortOrder(soNone);
            }
        }
        // A newly sorted column goes behind the highest index: with 0 and 1 in use it gets 2. One
        // already sorted keeps its index and only changes direction.
        if (column->SortOrder() == soNone) {
            int last = -1;
            for (int i = 0; i < view_.ColumnCount(); ++i)
                last = std::max(last, view_.Column(i)->SortIndex());
            column->SetSortIndex(last + 1);
        }
        column->SetSortOrder(next);
    }
    view_.EndUpdate();
    viewport()->update();
}

void TcxGridHeader::ShowFilterMenu(TcxGridColumn* column) {
    const TcxFilterValueList values = view_.FilterValues(column);
    QMenu menu(this);
    // This pointer leads into the view's filter and is read only before the menu runs, since
    // ApplyFilterValue may change the criteria.
    const TcxFilterCriterion* current = view_.Filter().Find(column->Name());
    for (int i = 0; i < values.Count(); ++i) {
        const TcxFilterValue& value = values.Item(i);
        QAction* action = menu.addAction(value.DisplayText);
        // The entry's index travels with the action and picks the value after the menu closes.
        action->setData(i);
        action->setCheckable(true);
        // Without a criterion "(All)" is checked; for a value criterion only its first value is
        // compared.
        const bool chosen =
            current ? (value.Kind == fvkValue && current->Kind == fkValue &&
                       !current->Values.isEmpty() &&
                       SameFilterValue(current->Values.first(), value.Value)) ||
                          (value.Kind == fvkBlanks && current->Kind == fkBlanks) ||
                          (value.Kind == fvkNonBlanks && current->Kind == fkNonBlanks) ||
                          (value.Kind == fvkRelative && current->Kind == fkRelative &&
                           current->Range == value.Range)
                    : value.Kind == fvkAll;
        action->setChecked(chosen);
    }
    const QRect section(sectionViewportPosition(column->Index()), 0, sectionSize(column->Index()),
                        height());
    // exec returns null when the menu is dismissed, and the filter then stays as it was.
    QAction* chosen = menu.exec(viewport()->mapToGlobal(FilterButtonRect(section).bottomLeft()));
    if (chosen)
        view_.ApplyFilterValue(column, values.Item(chosen->data().toInt()));
}

void TcxGridHeader::mousePressEvent(QMouseEvent* event) {
    const int logical = logicalIndexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && logical >= 0 && logical < view_.ColumnCount() &&
        ShowsFilterButton(view_.Column(logical))) {
        const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
        if (FilterButtonRect(section).contains(event->position().toPoint())) {
            // The base class does not see this press, so it starts no sort, move or resize.
            pressedFilter_ = logical;
            event->accept();
            return;
        }
    }
    pressedFilter_ = -1;
    QHeaderView::mousePressEvent(event);
}

void TcxGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (pressedFilter_ >= 0) {
        const int logical = pressedFilter_;
        // Reset before the menu opens, because the menu runs its own event loop and this header
        // may get events meanwhile.
        pressedFilter_ = -1;
        event->accept();
        ShowFilterMenu(view_.Column(logical));
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}
