/*
 * Offers the focused grid the same set of edit commands as a text control has, of which only
 * copying acts; the others answer false or do nothing. The copy path goes from the focus widget
 * through AsGridView to the current cell's text and the clipboard.
 */
#include "foundation/kpfGridEditFuncs.h"

#include "platform/widgets/cxGridSite.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QStyledItemDelegate>

QAbstractItemView* GetActiveGridView() {
    return AsGridView(QApplication::focusWidget());
}

QString GetGridViewCellText(QAbstractItemView* view) {
    if (!view || !view->model())
        return QString();
    const QModelIndex index = view->currentIndex();
    if (!index.isValid())
        return QString();
    const QVariant value = index.data(Qt::DisplayRole);
    // The delegate's displayText() formats numbers and dates by the view's locale; a delegate of
    // another class leaves the plain string form of the value.
    if (auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index)))
        return delegate->displayText(value, view->locale());
    return value.toString();
}

QString GetActiveGridCellText() {
    return GetGridViewCellText(GetActiveGridView());
}

bool ActiveGridCanCopy() {
    return GetActiveGridView() && !GetActiveGridCellText().trimmed().isEmpty();
}

void ActiveGridCopy() {
    // An empty cell is copied too and replaces what the clipboard held; ActiveGridCanCopy is the
    // test that rules this out.
    if (QAbstractItemView* view = GetActiveGridView())
        QApplication::clipboard()->setText(GetGridViewCellText(view));
}

bool ActiveGridCanCut() {
    return false;
}
bool ActiveGridCanPaste() {
    return false;
}
bool ActiveGridCanDelete() {
    return false;
}
bool ActiveGridCanUndo() {
    return false;
}
bool ActiveGridCanRedo() {
    return false;
}
bool ActiveGridCanSelectAll() {
    return false;
}
void ActiveGridCut() {}
void ActiveGridPaste() {}
void ActiveGridDelete() {}
void ActiveGridUndo() {}
void ActiveGridRedo() {}
void ActiveGridSelectAll() {}
