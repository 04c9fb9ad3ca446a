/*
 * The tree and the plain panel share one drag protocol: startDrag marks a drag with a private
 * format, and both receivers pass their events through DragOver and Drop, where AcceptsDrag
 * decides by the source widget and DragDropped does the work. The mouse handlers measure against
 * IsOnLabelOrIcon, so that selecting and opening agree on what counts as a node. The signals carry
 * no node; the base class handles an event before a signal goes out, so SelectedNode already
 * answers for the new state. A node's picture indexes live in its column 0, beside its data.
 */
#include "shell/uCategoryTree.h"

#include "platform/widgets/cxImageList.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

const QString kNodeMimeType = QStringLiteral("application/x-selfix-category-node");
// Qt::UserRole itself holds the node's data (kCategoryNodeDataRole), so the picture roles start
// one above it; a shared number would overwrite that data.
constexpr int kImageIndexRole = Qt::UserRole + 1;
constexpr int kSelectedIndexRole = Qt::UserRole + 2;

// Rows of one height, so that a tree of n rows is n times that high.
class TRowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(TCategoryTreeView::RowHeight(option.font, option.decorationSize.height()));
        return size;
    }
};

using TAcceptRule = std::function<bool(QWidget* source)>;
using TDropAction = std::function<void(QWidget* source)>;

// A drag of a category node whose source the rule accepts.
bool Accepts(QDropEvent* event, const TAcceptRule& rule) {
    // The source is null when the drag comes from another program, so such a drag is refused even
    // if it offers the same format.
    auto* source = qobject_cast<QWidget*>(event->source());
    // An unset rule refuses everything, so a tree or panel takes no drops until its frame assigns
    // AcceptsDrag.
    return source && event->mimeData()->hasFormat(kNodeMimeType) && rule && rule(source);
}

// Serves enter and move events alike, since QDragEnterEvent derives from QDragMoveEvent. The rule
// is asked again at each move, so it should be cheap and free of side effects.
void DragOver(QDragMoveEvent* event, const TAcceptRule& rule) {
    if (Accepts(event, rule))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Drop(QDropEvent* event, const TAcceptRule& rule, const TDropAction& action) {
    if (!Accepts(event, rule)) {
        event->ignore();
        return;
    }
    // The event is answered before the action runs, so the answer does not depend on what the
    // action does to the widgets.
    event->acceptProposedAction();
    if (action)
        action(qobject_cast<QWidget*>(event->source()));
}

} // namespace

void SetNodeImages(QTreeWidgetItem* node, const TcxImageList* images, int imageIndex,
                   int selectedIndex) {
    // The indexes are stored even without an image list, so NodeImageIndex and NodeSelectedIndex
    // return them whether or not a picture could be drawn.
    node->setData(0, kImageIndexRole, imageIndex);
    node->setData(0, kSelectedIndexRole, selectedIndex);
    QIcon icon;
    if (images) {
        const QPixmap normal = images->Pixmap(imageIndex, true);
        if (!normal.isNull())
            icon.addPixmap(normal, QIcon::Normal);
        const QPixmap selected = images->Pixmap(selectedIndex, true);
        // Without a picture of its own for the selected state, the normal one is registered for it
        // too; otherwise Qt would derive a tinted copy from the normal picture.
        if (!selected.isNull())
            icon.addPixmap(selected, QIcon::Selected);
        else if (!normal.isNull())
            icon.addPixmap(normal, QIcon::Selected);
    }
    node->setIcon(0, icon);
}

int NodeImageIndex(const QTreeWidgetItem* node) {
    const QVariant index = node ? node->data(0, kImageIndexRole) : QVariant();
    // The validity test keeps "never set" apart from picture 0, because an invalid variant
    // converts to 0.
    return index.isValid() ? index.toInt() : -1;
}

int NodeSelectedIndex(const QTreeWidgetItem* node) {
    const QVariant index = node ? node->data(0, kSelectedIndexRole) : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

bool IsNodeOpeningKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

TCategoryTreeView::TCategoryTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // The view measures one row and applies its height to all, which holds because RowHeight
    // depends on the font and icon size and not on the node.
    setUniformRowHeights(true);
    // The view does not take ownership of a delegate, so the delegate gets the tree as its parent
    // and is deleted with it.
    setItemDelegate(new TRowHeightDelegate(this));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(false);
    // A negative delay keeps branches from opening by themselves while a drag hovers over them.
    setAutoExpandDelay(-1);
    header()->setStretchLastSection(true);
}

int TCategoryTreeView::RowHeight(const QFont& font, int iconHeight) {
    // With a 16-pixel icon, a font 13 pixels high gives max(16, 18) = 18, and one 20 pixels high
    // gives max(23, 18) = 23.
    return std::max(QFontMetrics(font).height() + 3, iconHeight + 2);
}

QTreeWidgetItem* TCategoryTreeView::SelectedNode() const {
    QTreeWidgetItem* current = currentItem();
    // The current node can be unselected, for instance between the two steps of
    // ClearNodeSelection, so being current is not enough.
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TCategoryTreeView::SelectNode(QTreeWidgetItem* node) {
    if (!node) {
        ClearNodeSelection();
        return;
    }
    // The explicit command drops other selected nodes even when the tree is set to a mode that
    // allows several.
    setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
}

void TCategoryTreeView::ClearNodeSelection() {
    clearSelection();
    // Without a current node the keyboard starts from nothing, as a tree without a selection.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool TCategoryTreeView::IsOnLabelOrIcon(const QPoint& position) const {
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return false;
    // For a tree this rectangle starts right of the indentation, so the expand button lies outside
    // it.
    const QRect cell = visualRect(index);
    QStyleOptionViewItem option;
    // This fills in what belongs to the view, such as font and icon size. Rectangle, text, icon
    // and the feature flags belong to the node and are set by hand, as the style needs them to lay
    // out the row.
    initViewItemOption(&option);
    option.rect = cell;
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (!index.data(Qt::DecorationRole).isNull())
        option.features |= QStyleOptionViewItem::HasDecoration;
    option.icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    const QWidget* widget = this;
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    const QRect icon = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, widget);
    // The style's text rectangle can reach to the end of the row, so the right edge comes from the
    // width of the text itself. With the text at 40, 60 pixels wide and a margin of 2, it is 40 +
    // 60 + 4 + 1 = 105.
    const int textRight = text.left() + option.fontMetrics.horizontalAdvance(option.text) +
                          2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) +
                          1;
    const int left =
        (option.features & QStyleOptionViewItem::HasDecoration) ? icon.left() : text.left();
    // Only x is compared, because indexAt has already settled the row. A label longer than the
    // cell is cut at the cell's edge.
    return position.x() >= left && position.x() <= std::min(textRight, cell.right());
}

QList<QTreeWidgetItem*> TCategoryTreeView::FlatNodes() const {
    QList<QTreeWidgetItem*> nodes;
    // The iterator wants a non-const tree, though nothing is changed here. Without flags it also
    // visits nodes inside collapsed branches.
    for (QTreeWidgetItemIterator it(const_cast<TCategoryTreeView*>(this)); *it; ++it)
        nodes << *it;
    return nodes;
}

void TCategoryTreeView::mousePressEvent(QMouseEvent* event) {
    // Only a node's label or icon takes a click, as only a release there opens the node: a
    // press on the empty part of a row would select a node that nothing opens, and the page
    // would go on showing the node chosen before under the new node's highlight. The expand
    // button, left of the node, still works.
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // In a row indented by 20, a press at x = 8 goes on to the base class and can expand the node,
    // while one right of the label is swallowed. A press below the last row has no index and goes
    // on as well.
    if (index.isValid() && position.x() >= visualRect(index).left() &&
        !IsOnLabelOrIcon(position)) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TCategoryTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && !(event->buttons() & Qt::LeftButton) &&
        IsOnLabelOrIcon(event->position().toPoint()) && SelectedNode())
        emit NodeMouseUp();
}

// Qt sends press, release, double click, release, so a double click on a label normally gives
// NodeMouseUp, NodeDoubleClicked and NodeMouseUp again.
void TCategoryTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    const QPoint position = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !IsOnLabelOrIcon(position))
        return;
    if (QTreeWidgetItem* node = itemAt(position)) {
        // Where several nodes may be selected, a double click on one of them leaves the others
        // selected.
        if (selectionMode() == QAbstractItemView::SingleSelection || !node->isSelected())
            SelectNode(node);
        emit NodeDoubleClicked();
    }
}

void TCategoryTreeView::keyReleaseEvent(QKeyEvent* event) {
    QTreeWidget::keyReleaseEvent(event);
    // A held key sends repeated releases flagged as auto-repeat; skipping them gives one signal
    // when the key is really let go, however many nodes it passed.
    if (!event->isAutoRepeat() && IsNodeOpeningKey(event->key()))
        emit NavigationKeyUp();
}

void TCategoryTreeView::startDrag(Qt::DropActions supportedActions) {
    Q_UNUSED(supportedActions);
    QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return;
    auto* data = new QMimeData;
    data->setData(kNodeMimeType, node->text(0).toUtf8());
    // The drag takes over the data, and Qt disposes of the drag itself once exec has ended.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QIcon icon = node->icon(0);
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(iconSize()));
    // A copy: the node stays where it is whatever the target does with it.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void TCategoryTreeView::dragEnterEvent(QDragEnterEvent* event) {
    DragOver(event, AcceptsDrag);
}

void TCategoryTreeView::dragMoveEvent(QDragMoveEvent* event) {
    DragOver(event, AcceptsDrag);
}

// The base class is not called here or in the two handlers above, so the item view's own drop
// handling never inserts or moves nodes.
void TCategoryTreeView::dropEvent(QDropEvent* event) {
    Drop(event, AcceptsDrag, DragDropped);
}

TCategoryDropPanel::TCategoryDropPanel(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    // The background role shows only with automatic filling on; together they give the panel the
    // background colour of a tree.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TCategoryDropPanel::dragEnterEvent(QDragEnterEvent* event) {
    DragOver(event, AcceptsDrag);
}

void TCategoryDropPanel::dragMoveEvent(QDragMoveEvent* event) {
    DragOver(event, AcceptsDrag);
}

void TCategoryDropPanel::dropEvent(QDropEvent* event) {
    Drop(event, AcceptsDrag, DragDropped);
}
