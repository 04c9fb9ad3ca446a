/*
 * Decides which part of a grid was right-clicked and shows the menu for it. The constructor makes
 * the object an event filter on the widgets of the grid; eventFilter turns a context menu event
 * into a hit kind and a column, and Popup shows either the page's record menu or a menu that
 * BuildMenu makes for that hit. The entries work directly on the view and its columns when they
 * are triggered. The objects are kept in a process-wide list that GetGridPopupMenu searches and
 * fills, so asking again for a living grid gives the same object.
 */
#include "platform/widgets/cxGridPopupMenu.h"

#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#include <vector>

namespace {

// The process-wide list of grid menus. It is emptied when the application object goes (its
// post routine), and in any case when the program ends.
class TcxGridPopupMenuList {
public:
    ~TcxGridPopupMenuList() { menus_.clear(); }
    std::vector<std::unique_ptr<TcxGridPopupMenu>>& Menus() { return menus_; }
    void Clear() { menus_.clear(); }

private:
    std::vector<std::unique_ptr<TcxGridPopupMenu>> menus_;
};

// The list is built at the first call, and the static flag makes the post routine be added once,
// however often this is called.
TcxGridPopupMenuList& MenuList() {
    static TcxGridPopupMenuList list;
    static const bool routineAdded = [] {
        // The routine calls MenuList again, which works because it runs when the application
        // object is destroyed, long after this initialiser has ended. Calling it directly in here
        // would enter the initialisation of the flag a second time.
        qAddPostRoutine([] { MenuList().Clear(); });
        return true;
    }();
    (void)routineAdded;
    return list;
}

struct SummaryEntry {
    const char* caption;
    TcxSummaryKind kind;
};
const SummaryEntry kSummaryEntries[] = {
    {"Sum", skSum},     {"Min", skMin},         {"Max", skMax},
    {"Count", skCount}, {"Average", skAverage}, {"None", skNone},
};

} // namespace

// A plain search by grid, null for a null grid. An entry whose grid is gone reports a null Grid(),
// so it cannot match a later grid, even one at the same address. The returned pointer stays good
// when the list grows, since the vector moves its unique_ptrs and not the menus themselves.
TcxGridPopupMenu* GetGridPopupMenu(TcxGrid* grid) {
    if (!grid)
        return nullptr;
    for (const auto& menu : MenuList().Menus()) {
        if (menu->Grid() == grid)
            return menu.get();
    }
    MenuList().Menus().push_back(std::make_unique<TcxGridPopupMenu>(grid));
    return MenuList().Menus().back().get();
}

int GridPopupMenuCount() {
    return int(MenuList().Menus().size());
}

// The grid learns of its menu here, through SetPopupMenu, so a caller of GetGridPopupMenu has
// nothing more to connect. The filters go on the view that is active at this moment; a menu made
// for a null grid gets none.
TcxGridPopupMenu::TcxGridPopupMenu(TcxGrid* grid) : grid_(grid) {
    if (!grid)
        return;
    grid->SetPopupMenu(this);
    TcxGridTableView* view = grid->ActiveView();
    view->viewport()->installEventFilter(this);
    view->header()->viewport()->installEventFilter(this);
    view->header()->installEventFilter(this);
    grid->FooterWidget()->installEventFilter(this);
    grid->GroupByBoxWidget()->installEventFilter(this);
}

TcxGridPopupMenu::~TcxGridPopupMenu() = default;

// Finds the hit by comparing the watched widget with the parts of the grid. Once a part is
// recognised the event counts as handled, whatever Popup answers; other events go on to the base
// class.
bool TcxGridPopupMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu || !grid_)
        return QObject::eventFilter(watched, event);
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    TcxGridTableView* view = grid_->ActiveView();
    TcxGridHitKind hit = ghkNone;
    TcxGridColumn* column = nullptr;
    if (watched == view->header()->viewport() || watched == view->header()) {
        hit = ghkHeader;
        // Right of the last section the index is -1, so the column stays null and the header menu
        // has just the entries that concern the whole view.
        const int logical = view->header()->logicalIndexAt(menuEvent->pos());
        if (logical >= 0 && logical < view->ColumnCount())
            column = view->Column(logical);
    } else if (watched == grid_->FooterWidget()) {
        hit = ghkFooter;
        column = grid_->FooterWidget()->ColumnAt(menuEvent->pos());
    } else if (watched == grid_->GroupByBoxWidget()) {
        hit = ghkGroupByBox;
    } else if (watched == view->viewport()) {
        const QModelIndex index = view->indexAt(menuEvent->pos());
        if (view->IsGroupRow(index)) {
            hit = ghkGroupRow;
        } else if (index.isValid()) {
            hit = ghkRecord;
            // The clicked row becomes the current one before the menu opens, so that the page's
            // commands act on the record under the mouse.
            view->setCurrentIndex(index);
        }
    }
    if (hit == ghkNone)
        return QObject::eventFilter(watched, event);
    Popup(hit, column, menuEvent->globalPos());
    return true;
}

// The record menu belongs to the page and is shown with popup, which returns at once. A built menu
// is owned by this call, so it needs exec, which waits until the menu closes; with popup it would
// be destroyed while still on the screen.
bool TcxGridPopupMenu::Popup(TcxGridHitKind hit, TcxGridColumn* column,
                             const QPoint& globalPosition) {
    if (hit == ghkRecord) {
        if (!recordMenu_)
            return false;
        recordMenu_->popup(globalPosition);
        return true;
    }
    std::unique_ptr<QMenu> menu = BuildMenu(hit, column);
    if (!menu)
        return false;
    menu->exec(globalPosition);
    return true;
}

// Switching the built-in menus off does not touch the record menu, since Popup deals with that one
// before it comes here. A footer hit that is under no column gives no menu.
std::unique_ptr<QMenu> TcxGridPopupMenu::BuildMenu(TcxGridHitKind hit,
                                                   TcxGridColumn* column) const {
    if (!grid_ || !useBuiltIn_)
        return nullptr;
    switch (hit) {
    case ghkHeader:
    case ghkGroupByBox:
        return BuildHeaderMenu(hit == ghkHeader ? column : nullptr);
    case ghkFooter:
        return column ? BuildFooterMenu(column) : nullptr;
    case ghkGroupRow:
        return BuildGroupRowMenu();
    default:
        return nullptr;
    }
}

// The sorting, grouping and moving parts each depend on an option of the view, and their column
// entries also on what the column allows; a null column leaves those entries out. The grid is the
// context of the connections, so they are cut when it is destroyed.
std::unique_ptr<QMenu> TcxGridPopupMenu::BuildHeaderMenu(TcxGridColumn* column) const {
    TcxGridTableView* view = grid_->ActiveView();
    auto menu = std::make_unique<QMenu>();
    if (column && view->ColumnSorting() && column->AllowSorting()) {
        QAction* ascending = menu->addAction(QStringLiteral("Sort Ascending"));
        ascending->setCheckable(true);
        ascending->setChecked(column->SortOrder() == soAscending);
        QObject::connect(ascending, &QAction::triggered, grid_.data(), [column] {
            if (column->SortOrder() == soAscending)
                return;
            // An unsorted column has sort index -1 and gets 0 first, so that the rebuild set off
            // by the new order already finds its place. A column that was sorted keeps its index
            // and just changes direction.
            if (column->SortOrder() == soNone)
                column->SetSortIndex(0);
            column->SetSortOrder(soAscending);
        });
        QAction* descending = menu->addAction(QStringLiteral("Sort Descending"));
        descending->setCheckable(true);
        descending->setChecked(column->SortOrder() == soDescending);
        QObject::connect(descending, &QAction::triggered, grid_.data(), [column] {
            if (column->SortOrder() == soNone)
                column->SetSortIndex(0);
            column->SetSortOrder(soDescending);
        });
        QAction* clear = menu->addAction(QStringLiteral("Clear Sorting"));
        clear->setEnabled(column->SortOrder() != soNone);
        QObject::connect(clear, &QAction::triggered, grid_.data(),
                         [column] { column->SetSortOrder(soNone); });
        menu->addSeparator();
    }
    if (view->ColumnGrouping()) {
        if (column && column->AllowGrouping()) {
            QAction* group = menu->addAction(QStringLiteral("Group By This Field"));
            group->setCheckable(true);
            group->setChecked(column->GroupIndex() >= 0);
            // The size is read when the entry is chosen and puts the column behind the existing
            // groups: with groups at 0 and 1 it gets 2. Unchecking passes -1, which ends its
            // grouping.
            QObject::connect(group, &QAction::triggered, grid_.data(), [view, column](bool on) {
                column->SetGroupIndex(on ? int(view->GroupColumns().size()) : -1);
            });
        }
        QAction* box = menu->addAction(QStringLiteral("Group By Box"));
        box->setCheckable(true);
        box->setChecked(view->GroupByBox());
        QObject::connect(box, &QAction::triggered, grid_.data(),
                         [view](bool on) { view->SetGroupByBox(on); });
        menu->addSeparator();
    }
    if (view->ColumnMoving()) {
        if (column && column->VisibleForCustomization()) {
            QAction* remove = menu->addAction(QStringLiteral("Remove This Column"));
            QObject::connect(remove, &QAction::triggered, grid_.data(),
                             [column] { column->SetVisible(false); });
        }
        QAction* chooser = menu->addAction(QStringLiteral("Field Chooser"));
        QObject::connect(chooser, &QAction::triggered, grid_.data(),
                         [this] { ShowFieldChooser(); });
        menu->addSeparator();
    }
    if (column) {
        QAction* fit = menu->addAction(QStringLiteral("Best Fit"));
        QObject::connect(fit, &QAction::triggered, grid_.data(),
                         [view, column] { view->ApplyBestFit(column); });
    }
    QAction* fitAll = menu->addAction(QStringLiteral("Best Fit (all columns)"));
    QObject::connect(fitAll, &QAction::triggered, grid_.data(),
                     [view] { view->ApplyBestFitAll(); });
    return menu;
}

// The entry of the column's present kind is checked. The menu is thrown away after use, so the
// check marks need no exclusive group to keep them right.
std::unique_ptr<QMenu> TcxGridPopupMenu::BuildFooterMenu(TcxGridColumn* column) const {
    auto menu = std::make_unique<QMenu>();
    for (const SummaryEntry& entry : kSummaryEntries) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.caption));
        action->setCheckable(true);
        action->setChecked(column->FooterKind() == entry.kind);
        const TcxSummaryKind kind = entry.kind;
        QObject::connect(action, &QAction::triggered, grid_.data(),
                         [column, kind] { column->SetFooterKind(kind); });
    }
    return menu;
}

std::unique_ptr<QMenu> TcxGridPopupMenu::BuildGroupRowMenu() const {
    TcxGridTableView* view = grid_->ActiveView();
    auto menu = std::make_unique<QMenu>();
    QAction* expand = menu->addAction(QStringLiteral("Full Expand"));
    QObject::connect(expand, &QAction::triggered, grid_.data(), [view] { view->FullExpand(); });
    QAction* collapse = menu->addAction(QStringLiteral("Full Collapse"));
    QObject::connect(collapse, &QAction::triggered, grid_.data(), [view] { view->FullCollapse(); });
    return menu;
}

// Nothing changes until the dialog is accepted; Cancel returns before the first SetVisible.
void TcxGridPopupMenu::ShowFieldChooser() const {
    TcxGridTableView* view = grid_->ActiveView();
    QDialog dialog(grid_);
    dialog.setWindowTitle(QStringLiteral("Customize"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (int i = 0; i < view->ColumnCount(); ++i) {
        TcxGridColumn* column = view->Column(i);
        if (!column->VisibleForCustomization())
            continue;
        auto* item = new QListWidgetItem(column->Caption(), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(column->Visible() ? Qt::Checked : Qt::Unchecked);
        // The column index is stored because skipped columns make list rows and columns differ: if
        // column 1 of three is left out, row 1 stands for column 2.
        item->setData(Qt::UserRole, i);
    }
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    view->BeginUpdate();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        view->Column(item->data(Qt::UserRole).toInt())
            ->SetVisible(item->checkState() == Qt::Checked);
    }
    view->EndUpdate();
}
