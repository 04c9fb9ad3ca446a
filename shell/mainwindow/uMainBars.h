#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

// The main window's bars in their classic layout: the menu bar with its six menus, the
// "Standard" toolbar and the "Vehicle Selection" toolbar, and the edit pop-up menu the pages
// attach to their edit boxes. Every item runs one of the window's actions, found by name.
class TMainBars : public QObject {
    Q_OBJECT
public:
    using TActionLookup = std::function<QAction*(const char* name)>;

    TMainBars(QMainWindow& window, const TActionLookup& action);

    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* EditMenu() const { return editMenu_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    QMenu* ToolbarsMenu() const { return toolbarsMenu_; }
    QMenu* AppearanceMenu() const { return appearanceMenu_; }
    QMenu* SkinsMenu() const { return skinsMenu_; }
    QMenu* SeasonalMenu() const { return seasonalMenu_; }
    QMenu* Office2007Menu() const { return office2007Menu_; }
    QMenu* Office2010Menu() const { return office2010Menu_; }
    // Back, Forward and the home page, then the history of displayed vehicles.
    QMenu* GoToMenu() const { return goToMenu_; }
    // Add to and organise the favourites, then the favourite vehicles.
    QMenu* FavoritesMenu() const { return favoritesMenu_; }
    QMenu* ToolsMenu() const { return toolsMenu_; }
    QMenu* BrowseMenu() const { return browseMenu_; }
    QMenu* HelpMenu() const { return helpMenu_; }
    QMenu* ContactUsMenu() const { return contactUsMenu_; }
    QMenu* EditPopup() const { return editPopup_; }
    QToolBar* StandardBar() const { return standardBar_; }
    // The vehicle bar's toolbar; it shows once it holds the vehicle bar.
    QToolBar* VehicleSelectBar() const { return vehicleSelectBar_; }
    QToolButton* FavoritesButton() const { return favoritesButton_; }
    // The toolbars in bar order.
    const QList<QToolBar*>& ToolBars() const { return toolBars_; }

    // The classic layout at start-up: a toolbar shows while it holds anything.
    void SetupBars();
    // Whether the user may move, float, dock and close the bars, and so whether the toolbar
    // list shows.
    void ApplyAdvancedBars(bool advanced);
    bool AdvancedBars() const { return advanced_; }
    // Lays each row of visible toolbars out again from the left in bar order, without gaps.
    void PackToolbarRows();

private:
    void CreateMenus(const TActionLookup& action);
    void CreateToolBars(const TActionLookup& action);
    void FillToolbarsMenu();
    QMenu* NewMenu(const QString& name, const QString& title, QMenu* parent = nullptr);

    QMainWindow& window_;
    bool advanced_ = false;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* toolbarsMenu_ = nullptr;
    QMenu* appearanceMenu_ = nullptr;
    QMenu* skinsMenu_ = nullptr;
    QMenu* seasonalMenu_ = nullptr;
    QMenu* office2007Menu_ = nullptr;
    QMenu* office2010Menu_ = nullptr;
    QMenu* goToMenu_ = nullptr;
    QMenu* favoritesMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* browseMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* contactUsMenu_ = nullptr;
    QMenu* editPopup_ = nullptr;
    QToolBar* standardBar_ = nullptr;
    QToolBar* vehicleSelectBar_ = nullptr;
    QToolButton* favoritesButton_ = nullptr;
    QList<QToolBar*> toolBars_;
};
