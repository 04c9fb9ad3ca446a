/*
 * Builds a grid control as a vertical stack: group strip, table view, footer and filter strip. The
 * strips keep no copy of the columns or the filter; they ask the grid for its view whenever they
 * paint, hit-test or refresh. User actions on them change the view's columns or filter, and the
 * view's signals lead back to the grid, which shows or hides the strips and repaints them. Footer
 * cells take their places from the view's header, so they must be repainted whenever its sections
 * move.
 */
#include "platform/widgets/cxGrid.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGridHeader.h"
#include "platform/widgets/cxGridTableView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kGroupByPrompt = QStringLiteral("Drag a column header here to group by that column");
// Serves as the left margin, the space between buttons and the indent of the prompt.
constexpr int kGroupButtonGap = 6;
} // namespace

// ---------------------------------------------------------------------------------------------
// TcxGridGroupByBox

TcxGridGroupByBox::TcxGridGroupByBox(TcxGrid& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("GroupByBox"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TcxGridGroupByBox::sizeHint() const {
    // A button is the font height plus 6 tall and starts at most 8 down, so the lowest ends at the
    // font height plus 14, leaving 4 pixels below it.
    return QSize(200, fontMetrics().height() + 18);
}

void TcxGridGroupByBox::SetBackgroundBitmap(const QImage& bitmap) {
    background_ = bitmap;
    update();
}

// Adds up the widths of the buttons before this one. Painting and clicking both use it, so they
// agree on the places. With captions 40 and 60 wide the buttons start at 6 and at 6 + 56 + 6 = 68.
// A position outside the groups gives an empty rectangle.
QRect TcxGridGroupByBox::ButtonRect(int groupPosition) const {
    const auto groups = grid_.ActiveView()->GroupColumns();
    int x = kGroupButtonGap;
    const int height = fontMetrics().height() + 6;
    for (int i = 0; i < int(groups.size()); ++i) {
        const int width = fontMetrics().horizontalAdvance(groups[size_t(i)]->Caption()) + 16;
        // Each next group sits a little lower, as a staircase of the nesting.
        const QRect rect(x, 4 + std::min(i, 2) * 2, width, height);
        if (i == groupPosition)
            return rect;
        x += width + kGroupButtonGap;
    }
    return QRect();
}

void TcxGridGroupByBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The bitmap is anchored at the grid's top left corner, so the strip shows the part of it that
    // lies at its own place.
    if (!background_.isNull())
        painter.drawImage(-mapTo(&grid_, QPoint(0, 0)), background_);
    else
        painter.fillRect(rect(), SysColor(clBtnShadow).lighter(140));
    const auto groups = grid_.ActiveView()->GroupColumns();
    if (groups.empty()) {
        painter.setPen(SysColor(clBtnText));
        painter.drawText(rect().adjusted(kGroupButtonGap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, kGroupByPrompt);
        return;
    }
    for (int i = 0; i < int(groups.size()); ++i) {
        const QRect button = ButtonRect(i);
        painter.fillRect(button, SysColor(clBtnFace));
        painter.setPen(SysColor(clBtnShadow));
        // drawRect with a one-pixel pen reaches one pixel past the width and height, so the
        // outline is drawn one smaller to stay on the filled face.
        painter.drawRect(button.adjusted(0, 0, -1, -1));
        painter.setPen(SysColor(clBtnText));
        painter.drawText(button, Qt::AlignCenter, groups[size_t(i)]->Caption());
    }
}

void TcxGridGroupByBox::mouseReleaseEvent(QMouseEvent* event) {
    const auto groups = grid_.ActiveView()->GroupColumns();
    for (int i = 0; i < int(groups.size()); ++i) {
        if (!ButtonRect(i).contains(event->position().toPoint()))
            continue;
        TcxGridColumn* column = groups[size_t(i)];
        QMenu menu(this);
        QAction* ascending = menu.addAction(QStringLiteral("Sort Ascending"));
        QAction* descending = menu.addAction(QStringLiteral("Sort Descending"));
        menu.addSeparator();
        QAction* ungroup = menu.addAction(QStringLiteral("Ungroup"));
        // Waits until the menu closes. Dismissing it answers null, which matches none of the
        // actions and changes nothing.
        QAction* chosen = menu.exec(mapToGlobal(ButtonRect(i).bottomLeft()));
        if (chosen == ascending)
            column->SetSortOrder(soAscending);
        else if (chosen == descending)
            column->SetSortOrder(soDescending);
        else if (chosen == ungroup)
            column->SetGroupIndex(-1);
        // Ends the search here: the choice may have changed the grouping, and the list fetched
        // above would no longer match the buttons.
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// TcxGridFooter

TcxGridFooter::TcxGridFooter(TcxGrid& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("Footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TcxGridFooter::sizeHint() const {
    return QSize(200, fontMetrics().height() + 10);
}

TcxGridColumn* TcxGridFooter::ColumnAt(const QPoint& point) const {
    TcxGridTableView* view = grid_.ActiveView();
    // The left edge of the view's rows in footer coordinates, found by mapping both into the grid.
    // With the rows starting at 20 and the footer at 0, a point at 50 is 30 in the header.
    const int offset =
        view->viewport()->mapTo(&grid_, QPoint(0, 0)).x() - mapTo(&grid_, QPoint(0, 0)).x();
    const int logical = view->header()->logicalIndexAt(point.x() - offset);
    // The header answers -1 beyond its last section; the index is checked before Column is asked
    // for it.
    if (logical < 0 || logical >= view->ColumnCount() ||
        !view->IsColumnShown(view->Column(logical)))
        return nullptr;
    return view->Column(logical);
}

void TcxGridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SysColor(clBtnFace));
    TcxGridTableView* view = grid_.ActiveView();
    const int offset =
        view->viewport()->mapTo(&grid_, QPoint(0, 0)).x() - mapTo(&grid_, QPoint(0, 0)).x();
    painter.setPen(SysColor(clBtnShadow));
    painter.drawLine(rect().topLeft(), rect().topRight());
    for (TcxGridColumn* column : view->VisibleColumns()) {
        const QString text = view->FooterText(column);
        // The section position already includes the horizontal scrolling, so only the offset
        // between footer and rows is added.
        const int left = offset + view->header()->sectionViewportPosition(column->Index());
        const QRect cell(left + 2, 3, view->header()->sectionSize(column->Index()) - 4,
                         height() - 6);
        if (column->FooterKind() == skNone)
            continue;
        // Shadow at the top and left with highlight at the bottom and right makes the cell look
        // sunken.
        painter.setPen(SysColor(clBtnShadow));
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        painter.setPen(SysColor(clBtnHighlight));
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(SysColor(clBtnText));
        // A section 100 wide gives a cell of 96 and a text of 90 pixels. The column decides only
        // the horizontal alignment.
        const QRect textRect = cell.adjusted(3, 0, -3, 0);
        painter.drawText(textRect,
                         int(column->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

// ---------------------------------------------------------------------------------------------
// TcxGridFilterBox

TcxGridFilterBox::TcxGridFilterBox(TcxGrid& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("FilterBox"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The automatic background fill paints with the Window role, so the button face colour is put
    // there.
    palette.setColor(QPalette::Window, SysColor(clBtnFace));
    setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    active_ = new QCheckBox(this);
    active_->setToolTip(QStringLiteral("Apply the filter"));
    text_ = new QLabel(this);
    // A filter value that looks like markup must appear as typed.
    text_->setTextFormat(Qt::PlainText);
    clear_ = new QToolButton(this);
    clear_->setText(QStringLiteral("Clear"));
    clear_->setToolTip(QStringLiteral("Clear the filter"));
    layout->addWidget(active_);
    layout->addWidget(text_, 1);
    layout->addWidget(clear_);
    // Does nothing when the view already has this state. Otherwise the filter is changed first and
    // the view told afterwards, so that it works with the new state.
    connect(active_, &QCheckBox::toggled, this, [this](bool on) {
        TcxGridTableView* view = grid_.ActiveView();
        if (view->Filter().Active() == on)
            return;
        view->Filter().SetActive(on);
        view->FilterChanged();
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        TcxGridTableView* view = grid_.ActiveView();
        view->Filter().Clear();
        view->FilterChanged();
    });
}

void TcxGridFilterBox::Refresh() {
    TcxGridTableView* view = grid_.ActiveView();
    // Keeps setChecked from emitting toggled while the box is only being brought in line with the
    // view.
    const QSignalBlocker blocker(active_);
    active_->setChecked(view->Filter().Active());
    // The filter names columns by their names; the user sees captions, or the bare name where no
    // such column is found.
    text_->setText(view->Filter().Text([view](const QString& name) {
        const TcxGridColumn* column = view->FindColumn(name);
        return column ? column->Caption() : name;
    }));
}

// ---------------------------------------------------------------------------------------------
// TcxGrid

TcxGrid::TcxGrid(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Grid"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Created before the view exists, so the strip's constructor must not ask for ActiveView.
    groupByBox_ = new TcxGridGroupByBox(*this);
    view_ = new TcxGridTableView(this);
    view_->setFrameShape(QFrame::NoFrame);
    footer_ = new TcxGridFooter(*this);
    filterBox_ = new TcxGridFilterBox(*this);
    // The order here sets the order from top to bottom; the view alone stretches and takes the
    // height the strips leave.
    layout->addWidget(groupByBox_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    layout->addWidget(filterBox_);
    setFocusProxy(view_);
    // The repaints are explicit because setVisible does nothing for a strip that is already shown.
    auto refresh = [this] {
        UpdateParts();
        footer_->update();
        groupByBox_->update();
    };
    connect(view_, &TcxGridTableView::LayoutChanged, this, refresh);
    connect(view_, &TcxGridTableView::RecordsChanged, this, refresh);
    connect(view_, &TcxGridTableView::OptionsChanged, this, refresh);
    // Scrolling, resizing and moving sections shift the footer's cells but change no strip's
    // visibility, so a repaint of the footer is enough.
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
            [this] { footer_->update(); });
    connect(view_->header(), &QHeaderView::sectionResized, footer_, [this] { footer_->update(); });
    connect(view_->header(), &QHeaderView::sectionMoved, footer_, [this] { footer_->update(); });
    // Sets the strips' first visibility without waiting for a signal.
    UpdateParts();
}

// The strips and the view are child widgets and go with the grid; the popup menu is only pointed
// to.
TcxGrid::~TcxGrid() = default;

void TcxGrid::SetBorderVisible(bool visible) {
    setFrameShape(visible ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TcxGrid::UpdateParts() {
    groupByBox_->setVisible(view_->GroupByBox());
    footer_->setVisible(view_->FooterVisible());
    // A filter that is switched off still shows its strip, so that it can be switched on again
    // there.
    filterBox_->setVisible(!view_->Filter().IsEmpty());
    // isVisibleTo ignores whether the grid itself is on screen yet; isVisible would leave the
    // strip unfilled until a later update.
    if (filterBox_->isVisibleTo(this))
        filterBox_->Refresh();
}
