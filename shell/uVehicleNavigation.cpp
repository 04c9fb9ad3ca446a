/*
 * Connects the main window's Back, Forward and favorites actions with the vehicle history and
 * fills four menus from the history and the favorites. Each menu is rebuilt just before it opens,
 * so a change in the data need not update it. The entry functions turn the history into indexes
 * and captions, and FillHistoryMenu makes them into actions that lead to GoToHistoryEntry. Moves
 * within the history set the current entry first and display its vehicle second.
 */
#include "shell/uVehicleNavigation.h"

#include "foundation/kpfHistory.h"
#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/fMain.h"
#include "shell/uMainBars.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kDropDownEntries = 10;
// The Go To menu thus holds at most 8 + 1 + 10 = 19 history entries, the current one included.
constexpr int kGoToEarlierEntries = 8;
constexpr int kGoToLaterEntries = 10;
constexpr int kVehicleImage = 35;

// The index is the position in the history, not in the menu, so a click can go straight to the
// entry whatever the menu's order.
THistoryMenuEntry EntryAt(const TkpfHistory& history, int index, bool current = false) {
    return {index, MenuCaption(history.GetItem(index)->Caption()), current};
}

void FreeItems(QList<QAction*>& items) {
    // Deleting a QAction also takes it out of the menus that show it, so no separate removal is
    // needed.
    qDeleteAll(items);
    items.clear();
}

} // namespace

// Qt menus take a single '&' as the mark of a shortcut letter. "A&B" becomes "A&&B", which is
// shown as "A&B".
QString MenuCaption(const QString& caption) {
    QString shown = caption;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Lists the nearest entry first. With the current index at 12, it gives 11 down to 2 and leaves
// out 1 and 0; at 0 or below it gives nothing.
std::vector<THistoryMenuEntry> BackMenuEntries(const TkpfHistory& history) {
    std::vector<THistoryMenuEntry> entries;
    for (int i = history.GetCurrentIndex() - 1; i >= 0 && int(entries.size()) < kDropDownEntries;
         --i)
        entries.push_back(EntryAt(history, i));
    return entries;
}

std::vector<THistoryMenuEntry> ForwardMenuEntries(const TkpfHistory& history) {
    std::vector<THistoryMenuEntry> entries;
    // With a current index of -1 the loop would start at 0 and offer the whole history as lying
    // ahead.
    if (history.GetCurrentIndex() < 0)
        return entries;
    // Also nearest first: with index 3 of 6 entries, it gives 4 and 5.
    for (int i = history.GetCurrentIndex() + 1;
         i < history.GetCount() && int(entries.size()) < kDropDownEntries; ++i)
        entries.push_back(EntryAt(history, i));
    return entries;
}

std::vector<THistoryMenuEntry> GoToMenuEntries(const TkpfHistory& history) {
    std::vector<THistoryMenuEntry> entries;
    const int current = history.GetCurrentIndex();
    if (history.GetCount() == 0 || current < 0)
        return entries;
    // Here the order is that of the history, with the current entry in its place. At index 10 it
    // lists 2 to 9, then 10 marked as current, then up to 20 as far as the history reaches. Below
    // index 8 the start is held at 0.
    for (int i = std::max(0, current - kGoToEarlierEntries); i < current; ++i)
        entries.push_back(EntryAt(history, i));
    entries.push_back(EntryAt(history, current, true));
    for (int i = current + 1; i < history.GetCount() && i <= current + kGoToLaterEntries; ++i)
        entries.push_back(EntryAt(history, i));
    return entries;
}

QString ProposedFavoriteName(ovVehicle2& vehicle) {
    // The three names are filled in by one arg call, so a "%" followed by a digit inside a name is
    // not taken for a place marker.
    QString name = QStringLiteral("%1 %2 %3 %4")
                       .arg(vehicle.GetYear())
                       .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel(),
                            vehicle.GetBodyType()->GetBodyType());
    // An empty trim level adds nothing, so the name does not end in a blank.
    if (!vehicle.GetTrim().isEmpty())
        name += QLatin1Char(' ') + vehicle.GetTrim();
    return name;
}

TVehicleNavigation::TVehicleNavigation(TMainForm& main) : main_(main) {
    setObjectName(QStringLiteral("VehicleNavigation"));
    // Each target is a pair: what the action does, and whether it is available at the moment.
    main_.SetActionTarget(
        QStringLiteral("BackAction"), [this] { Back(); }, [this] { return History().CanBack(); });
    main_.SetActionTarget(
        QStringLiteral("ForwardAction"), [this] { Forward(); },
        [this] { return History().CanForward(); });
    main_.SetActionTarget(
        QStringLiteral("AddFavoriteAction"), [this] { AddToFavorites(); },
        [this] { return main_.ApplicationData().CurrentVehicleId() >= 0; });

    // The toolbar's Back and Forward drop the history down beside their buttons.
    TMainBars& bars = main_.Bars();
    backMenu_ = new QMenu(&main_);
    backMenu_->setObjectName(QStringLiteral("BackHistoryMenu"));
    forwardMenu_ = new QMenu(&main_);
    forwardMenu_->setObjectName(QStringLiteral("ForwardHistoryMenu"));
    const std::pair<const char*, QMenu*> dropDowns[] = {{"BackAction", backMenu_},
                                                        {"ForwardAction", forwardMenu_}};
    for (const auto& [name, menu] : dropDowns)
        if (auto* button = qobject_cast<QToolButton*>(
                bars.StandardBar()->widgetForAction(main_.Action(QString::fromLatin1(name))))) {
            button->setMenu(menu);
            // In this mode the arrow opens the menu while the button itself still triggers its
            // action.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    // aboutToShow comes before the menu appears, so entries built in its handler are already there
    // when it opens.
    connect(backMenu_, &QMenu::aboutToShow, this, &TVehicleNavigation::BuildBackMenu);
    connect(forwardMenu_, &QMenu::aboutToShow, this, &TVehicleNavigation::BuildForwardMenu);
    connect(bars.GoToMenu(), &QMenu::aboutToShow, this, &TVehicleNavigation::BuildGoToMenu);
    connect(bars.FavoritesMenu(), &QMenu::aboutToShow, this,
            &TVehicleNavigation::BuildFavoritesMenu);
}

TVehicleNavigation::~TVehicleNavigation() {
    // The handlers capture this object while the actions belong to the main window, so they are
    // cleared before it goes.
    for (const char* name : {"BackAction", "ForwardAction", "AddFavoriteAction"})
        main_.SetActionTarget(QString::fromLatin1(name), {});
    // These items sit in menus that belong to the main window's bars, so they are taken out here
    // while the menus stay.
    FreeItems(goToItems_);
    FreeItems(favoriteItems_);
}

TkpfHistory& TVehicleNavigation::History() const {
    return main_.ApplicationData().GetHistory();
}

void TVehicleNavigation::Back() {
    TkpfHistory& history = History();
    if (!history.CanBack())
        return;
    // The entry is current before it is displayed, so displaying it adds none.
    const int index = history.Back();
    main_.ApplicationData().DisplayVehicle(history.GetItem(index)->Data());
}

void TVehicleNavigation::Forward() {
    TkpfHistory& history = History();
    if (!history.CanForward())
        return;
    const int index = history.Forward();
    main_.ApplicationData().DisplayVehicle(history.GetItem(index)->Data());
}

// The index must be one the history holds; it comes from a menu entry. As in Back, the entry is
// made current before its vehicle is displayed.
void TVehicleNavigation::GoToHistoryEntry(int index) {
    TkpfHistory& history = History();
    history.SetCurrentIndex(index);
    main_.ApplicationData().DisplayVehicle(history.GetItem(index)->Data());
}

void TVehicleNavigation::AddToFavorites() {
    TApplicationData& data = main_.ApplicationData();
    // The same condition as the action's availability, tested again here so that a direct call
    // without a current vehicle adds nothing.
    if (data.CurrentVehicleId() < 0)
        return;
    data.AddVehicleToFavorites(data.CurrentVehicleId(),
                               ProposedFavoriteName(data.GetCurrentVehicle()));
}

void TVehicleNavigation::FillHistoryMenu(QMenu& menu, QList<QAction*>& items,
                                         const std::vector<THistoryMenuEntry>& entries,
                                         QAction* before) {
    // Without this the entries of the last opening would stay and the menu would grow each time.
    // Only the actions kept in `items` go, so a menu's fixed items are untouched.
    FreeItems(items);
    const QIcon icon(main_.GetImages16()->Pixmap(kVehicleImage, true));
    for (const THistoryMenuEntry& entry : entries) {
        auto* item = new QAction(icon, entry.Caption, &menu);
        item->setData(entry.Index);
        if (entry.Current) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        // The lambda outlives the entry list, so it takes a copy of the index and not a reference
        // to the entry.
        const int index = entry.Index;
        connect(item, &QAction::triggered, this,
                [this, index] { main_.Guarded([this, index] { GoToHistoryEntry(index); }); });
        // With a null `before`, insertAction appends, so the entries keep their order at the end
        // of the menu.
        menu.insertAction(before, item);
        items << item;
    }
}

void TVehicleNavigation::BuildBackMenu() {
    FillHistoryMenu(*backMenu_, backItems_, BackMenuEntries(History()), nullptr);
}

void TVehicleNavigation::BuildForwardMenu() {
    FillHistoryMenu(*forwardMenu_, forwardItems_, ForwardMenuEntries(History()), nullptr);
}

void TVehicleNavigation::BuildGoToMenu() {
    QMenu& menu = *main_.Bars().GoToMenu();
    const std::vector<THistoryMenuEntry> entries = GoToMenuEntries(History());
    FillHistoryMenu(menu, goToItems_, entries, nullptr);
    // The history begins a group of its own after the fixed items.
    if (!goToItems_.isEmpty()) {
        QAction* separator = new QAction(&menu);
        separator->setSeparator(true);
        menu.insertAction(goToItems_.first(), separator);
        // Kept with the entries, the separator is freed with them at the next opening. With an
        // empty history none is added.
        goToItems_.prepend(separator);
    }
}

void TVehicleNavigation::BuildFavoritesMenu() {
    QMenu& menu = *main_.Bars().FavoritesMenu();
    // Freed before the test for an empty list; otherwise the old entries would stay in the menu
    // after the last favorite was removed.
    FreeItems(favoriteItems_);
    const TovVehicleFavoriteList& favorites = main_.ApplicationData().GetVehicleFavorites();
    if (favorites.GetCount() == 0)
        return;
    // The separator is recorded too, so it does not pile up from one opening to the next.
    favoriteItems_ << menu.addSeparator();
    const QIcon icon(main_.GetImages16()->Pixmap(kVehicleImage, true));
    for (int i = 0; i < favorites.GetCount(); ++i) {
        const TovVehicleFavorite* favorite = favorites.GetItems(i);
        auto* item = menu.addAction(icon, MenuCaption(favorite->Name()));
        // The click needs only this copied id, so it does not depend on the favorite object still
        // existing. Unlike a history entry, a favorite is displayed without moving the history's
        // current index here first.
        const int vehicleId = favorite->VehicleId();
        item->setData(vehicleId);
        connect(item, &QAction::triggered, this, [this, vehicleId] {
            main_.Guarded([this, vehicleId] { main_.ApplicationData().DisplayVehicle(vehicleId); });
        });
        favoriteItems_ << item;
    }
}
