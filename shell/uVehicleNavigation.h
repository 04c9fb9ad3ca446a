#pragma once

// The main window's ways back to vehicles shown before: Back and Forward over the history of
// displayed vehicles with their drop-downs, the history in the "Go To" menu, the favourite
// vehicles in the "Favorites" menu (and the drop-down of the toolbar's Favorites button), and
// "Add to Favorites...". The menus are made anew each time they open.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class TkpfHistory;
class TMainForm;
class ovVehicle2;

// One history item of a menu: the entry's index in the history and its caption as the menu
// shows it.
struct THistoryMenuEntry {
    int Index = -1;
    QString Caption;
    bool Current = false;
};

// The entries before the current one, newest first, at most 10.
std::vector<THistoryMenuEntry> BackMenuEntries(const TkpfHistory& history);
// The entries after the current one, oldest first, at most 10.
std::vector<THistoryMenuEntry> ForwardMenuEntries(const TkpfHistory& history);
// Up to 8 earlier entries oldest first, the current entry (ticked), then up to 10 later ones.
std::vector<THistoryMenuEntry> GoToMenuEntries(const TkpfHistory& history);
// The name proposed for a new favourite: "year make model body type", then the trim level when
// the vehicle has one.
QString ProposedFavoriteName(ovVehicle2& vehicle);
// A caption as a menu item shows it: every "&" shows, none marks a key.
QString MenuCaption(const QString& caption);

class TVehicleNavigation : public QObject {
    Q_OBJECT
public:
    // Gives the window's Back, Forward and Add to Favorites commands their work and hooks the
    // menus that show the history and the favourites. The window frees it before its menus.
    explicit TVehicleNavigation(TMainForm& main);
    ~TVehicleNavigation() override;

    QMenu* BackMenu() const { return backMenu_; }
    QMenu* ForwardMenu() const { return forwardMenu_; }

    void Back();
    void Forward();
    // Displays the history's entry at the index, which becomes the current one.
    void GoToHistoryEntry(int index);
    void AddToFavorites();

    // Each rebuilds its menu, as opening it does.
    void BuildBackMenu();
    void BuildForwardMenu();
    void BuildGoToMenu();
    void BuildFavoritesMenu();
    // The history and favourite items each menu holds now.
    const QList<QAction*>& GoToItems() const { return goToItems_; }
    const QList<QAction*>& FavoriteItems() const { return favoriteItems_; }

private:
    TkpfHistory& History() const;
    void FillHistoryMenu(QMenu& menu, QList<QAction*>& items,
                         const std::vector<THistoryMenuEntry>& entries, QAction* before);

    TMainForm& main_;
    QMenu* backMenu_ = nullptr;
    QMenu* forwardMenu_ = nullptr;
    QList<QAction*> backItems_;
    QList<QAction*> forwardItems_;
    QList<QAction*> goToItems_;
    QList<QAction*> favoriteItems_;
};
