#pragma once

#include <QAction>
#include <QMetaType>
#include <QTreeWidget>

#include <functional>

// The item data role under which a node of a category tree keeps its data: an integer id, a
// pointer to an object of the content models or to an action, or a row bookmark. Nodes without
// data hold an invalid variant.
constexpr int kCategoryNodeDataRole = Qt::UserRole;

inline QVariant NodeData(const QTreeWidgetItem* node) {
    return node ? node->data(0, kCategoryNodeDataRole) : QVariant();
}
inline void SetNodeData(QTreeWidgetItem* node, const QVariant& data) {
    node->setData(0, kCategoryNodeDataRole, data);
}
// The node's data as an object of class T; null when it carries none or another kind.
template <class T> T* NodeObject(const QTreeWidgetItem* node) {
    const QVariant data = NodeData(node);
    return data.metaType() == QMetaType::fromType<T*>() ? data.value<T*>() : nullptr;
}

// The data of a node that runs a command: the command's action name, looked up when the node is
// chosen (so a node can stand before its command exists).
struct TNodeAction {
    QString Name;
    bool operator==(const TNodeAction&) const = default;
};
Q_DECLARE_METATYPE(TNodeAction)
inline QVariant ActionNodeData(const QString& actionName) {
    return QVariant::fromValue(TNodeAction{actionName});
}
// The action name a node carries; empty when it carries none.
inline QString NodeActionName(const QTreeWidgetItem* node) {
    const QVariant data = NodeData(node);
    return data.metaType() == QMetaType::fromType<TNodeAction>() ? data.value<TNodeAction>().Name
                                                                 : QString();
}
// The picture of an action in the shared image lists (its "ImageIndex" property); -1 for none.
inline int ActionImageIndex(const QAction* action) {
    const QVariant index = action ? action->property("ImageIndex") : QVariant();
    return index.isValid() ? index.toInt() : -1;
}

class TcxImageList;

// The pictures of a category folder in the shared lists, closed and open (selected).
constexpr int kFolderImage = 37;
constexpr int kOpenFolderImage = 38;

// A node's pictures, by their indexes in the shared 16-pixel list: one as it stands, one while
// it is selected (-1: none).
void SetNodeImages(QTreeWidgetItem* node, const TcxImageList* images, int imageIndex,
                   int selectedIndex);
int NodeImageIndex(const QTreeWidgetItem* node);
int NodeSelectedIndex(const QTreeWidgetItem* node);

// A read-only tree of the navigation bar's frames. It reports a left-button release over a
// node's label or icon and the release of the keys that move through it, starts a drag of its
// selected node when the mouse moves with the button down, and leaves to its frame whether a
// drag from another tree may be dropped on it.
class TCategoryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCategoryTreeView(QWidget* parent = nullptr);

    // The node the tree's commands act on: the current node while it is selected, else the first
    // selected one; null when nothing is selected.
    QTreeWidgetItem* SelectedNode() const;
    // Makes the node the current one and the only one selected; null clears the selection.
    void SelectNode(QTreeWidgetItem* node);
    void ClearNodeSelection();
    // Whether the point (viewport coordinates) lies on a node's label or icon, not on the empty
    // part of its row or on its expand button.
    bool IsOnLabelOrIcon(const QPoint& position) const;
    // Every node, parents before their children, in the order they show.
    QList<QTreeWidgetItem*> FlatNodes() const;

    // The drop rules of the frame: whether a drag that comes from `source` may be dropped here,
    // and the drop itself.
    std::function<bool(QWidget* source)> AcceptsDrag;
    std::function<void(QWidget* source)> DragDropped;

    // The height of one row: the font's line height and 3 pixels, and at least the icon's.
    static int RowHeight(const QFont& font, int iconHeight = 16);

signals:
    // The left button was released over a node's label or icon, with no drag.
    void NodeMouseUp();
    // One of Page Up, Page Down and the arrow keys was released (never Home or End).
    void NavigationKeyUp();
    // A double click over a node's label or icon, after the node was selected.
    void NodeDoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A panel that takes drags of category nodes under the same rules as a tree (the favourites
// area of a frame).
class TCategoryDropPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCategoryDropPanel(QWidget* parent = nullptr);

    std::function<bool(QWidget* source)> AcceptsDrag;
    std::function<void(QWidget* source)> DragDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The tree paints once, when a rebuild is over (also when it failed). Only a tree switched off
// on its own stays off: one that is off with its window (the window-update lock) paints again
// with the window.
class TTreeUpdateGuard {
public:
    explicit TTreeUpdateGuard(QTreeWidget* tree)
        : tree_(tree), enabled_(!tree->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        tree_->setUpdatesEnabled(false);
    }
    ~TTreeUpdateGuard() { tree_->setUpdatesEnabled(enabled_); }
    TTreeUpdateGuard(const TTreeUpdateGuard&) = delete;
    TTreeUpdateGuard& operator=(const TTreeUpdateGuard&) = delete;

private:
    QTreeWidget* tree_;
    bool enabled_;
};

// Whether the key is one of those that open the node they move to: Page Up, Page Down and the
// four arrow keys.
bool IsNodeOpeningKey(int key);
