/*
 * Builds the main window's menus and two toolbars from actions looked up by name, then controls
 * which bars show, whether they move and how they are packed. The constructor makes the menus
 * before the toolbars, because the favourites button drops down a menu that must already exist.
 * The later calls all walk toolBars_, whose order serves both the toolbar list and the packing.
 * The toolbar list is a snapshot of the bars that hold something, so it has to be refilled after a
 * bar gains its first content.
 */
#include "shell/mainwindow/uMainBars.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace {

constexpr int kLargeIcon = 24;

// A toolbar button that shows its caption beside its picture.
void WithCaption(QToolBar& bar, QAction* action) {
    // The button exists only once the action is on the bar, so this must follow addAction; for an
    // action without a tool button the cast gives null and nothing changes.
    if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

} // namespace

// The window is the parent and so deletes this object. The lookup is used only while the
// constructor runs and is not kept.
TMainBars::TMainBars(QMainWindow& window, const TActionLookup& action)
    : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("BarManager"));
    CreateMenus(action);
    CreateToolBars(action);
}

// With a parent menu the new menu is appended to it at once, so the place of the call decides the
// place of the submenu. Without one it belongs to the window but is attached nowhere, and the
// caller has to put it on the menu bar or pop it up.
QMenu* TMainBars::NewMenu(const QString& name, const QString& title, QMenu* parent) {
    auto* menu = new QMenu(title, parent ? static_cast<QWidget*>(parent) : &window_);
    menu->setObjectName(name);
    if (parent)
        parent->addMenu(menu);
    return menu;
}

void TMainBars::CreateMenus(const TActionLookup& action) {
    QMenuBar* bar = window_.menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    fileMenu_ = NewMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    fileMenu_->addAction(action("PrinterSetupAction"));
    fileMenu_->addAction(action("PrintAction"));
    fileMenu_->addSeparator();
    fileMenu_->addAction(action("ExitAction"));

    // The Edit menu and the pop-up are filled by the same steps so that they offer the same
    // commands in the same order. The lambda holds the lookup by reference and must not outlive
    // this method.
    auto fillEdit = [&action](QMenu* menu) {
        menu->addAction(action("UndoAction"));
        menu->addAction(action("RedoAction"));
        menu->addSeparator();
        menu->addAction(action("CutAction"));
        menu->addAction(action("CopyAction"));
        menu->addAction(action("PasteAction"));
        menu->addAction(action("DeleteAction"));
        menu->addSeparator();
        menu->addAction(action("SelectAllAction"));
        menu->addSeparator();
        menu->addAction(action("TranslateAction"));
    };
    editMenu_ = NewMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    fillEdit(editMenu_);
    editPopup_ = NewMenu(QStringLiteral("EditPopup"), QString());
    fillEdit(editPopup_);

    viewMenu_ = NewMenu(QStringLiteral("ViewMenu"), QStringLiteral("&View"));
    toolbarsMenu_ = NewMenu(QStringLiteral("ToolbarsMenu"), QStringLiteral("&Toolbars"), viewMenu_);
    appearanceMenu_ =
        NewMenu(QStringLiteral("AppearanceMenu"), QStringLiteral("&Appearance"), viewMenu_);
    appearanceMenu_->addAction(action("StandardAction"));
    appearanceMenu_->addAction(action("Office10Action"));
    appearanceMenu_->addAction(action("Office11Action"));
    appearanceMenu_->addAction(action("Office12Action"));
    appearanceMenu_->addSeparator();
    skinsMenu_ = NewMenu(QStringLiteral("SkinsMenu"), QStringLiteral("Skins"), appearanceMenu_);
    seasonalMenu_ = NewMenu(QStringLiteral("SeasonalMenu"), QStringLiteral("Seasonal"), skinsMenu_);
    office2007Menu_ =
        NewMenu(QStringLiteral("Office2007Menu"), QStringLiteral("Office 2007"), skinsMenu_);
    office2010Menu_ =
        NewMenu(QStringLiteral("Office2010Menu"), QStringLiteral("Office 2010"), skinsMenu_);
    // Whatever is appended to the Skins menu later lands below this line, after the three
    // submenus.
    skinsMenu_->addSeparator();
    viewMenu_->addAction(action("StatusBarAction"));
    viewMenu_->addSeparator();
    viewMenu_->addAction(action("TranslationAction"));
    viewMenu_->addAction(action("LogAction"));
    viewMenu_->addSeparator();
    // Made here and not earlier, since creating it is what places it between the separator and
    // Refresh.
    goToMenu_ = NewMenu(QStringLiteral("GoToMenu"), QStringLiteral("&Go To"), viewMenu_);
    goToMenu_->addAction(action("BackAction"));
    goToMenu_->addAction(action("ForwardAction"));
    goToMenu_->addSeparator();
    goToMenu_->addAction(action("HomePageAction"));
    viewMenu_->addAction(action("RefreshAction"));

    favoritesMenu_ = NewMenu(QStringLiteral("FavoritesMenu"), QStringLiteral("F&avorites"));
    favoritesMenu_->addAction(action("AddFavoriteAction"));
    favoritesMenu_->addAction(action("OrganizeFavoritesAction"));

    toolsMenu_ = NewMenu(QStringLiteral("ToolsMenu"), QStringLiteral("&Tools"));
    toolsMenu_->addAction(action("SelectVehicleAction"));
    toolsMenu_->addAction(action("SolversAction"));
    browseMenu_ = NewMenu(QStringLiteral("BrowseMenu"), QStringLiteral("&Browse"), toolsMenu_);
    browseMenu_->addAction(action("BrowseVehiclesAction"));
    browseMenu_->addAction(action("BrowseDocumentsAction"));
    browseMenu_->addAction(action("BrowseProductsAction"));
    browseMenu_->addAction(action("InstallsAction"));
    browseMenu_->addAction(action("CommunityAction"));
    toolsMenu_->addSeparator();
    toolsMenu_->addAction(action("OptionsAction"));

    helpMenu_ = NewMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    helpMenu_->addAction(action("HelpAction"));
    helpMenu_->addSeparator();
    helpMenu_->addAction(action("WebsiteAction"));
    contactUsMenu_ =
        NewMenu(QStringLiteral("ContactUsMenu"), QStringLiteral("&Contact Us"), helpMenu_);
    contactUsMenu_->addAction(action("ContactInfoAction"));
    contactUsMenu_->addAction(action("ChatterwellAction"));
    contactUsMenu_->addAction(action("VehicleSupportAction"));
    contactUsMenu_->addAction(action("ApplicationSupportAction"));
    contactUsMenu_->addAction(action("SubmitSolutionAction"));
    helpMenu_->addSeparator();
    helpMenu_->addAction(action("UpdatesAction"));
    helpMenu_->addAction(action("UpdatedDataAction"));
    helpMenu_->addSeparator();
    helpMenu_->addAction(action("AboutAction"));

    // The order of this list is the order on the menu bar. The edit pop-up is left out, as it is
    // not a menu of the bar.
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, favoritesMenu_, toolsMenu_, helpMenu_})
        bar->addMenu(menu);
}

void TMainBars::CreateToolBars(const TActionLookup& action) {
    standardBar_ = new QToolBar(QStringLiteral("Standard"), &window_);
    standardBar_->setObjectName(QStringLiteral("StandardBar"));
    standardBar_->setIconSize(QSize(kLargeIcon, kLargeIcon));
    standardBar_->addAction(action("BackAction"));
    standardBar_->addAction(action("ForwardAction"));
    standardBar_->addAction(action("RefreshAction"));
    standardBar_->addSeparator();
    standardBar_->addAction(action("HomePageAction"));

    // Favorites: a click organises them, its arrow drops the favourites menu down.
    QAction* organize = action("OrganizeFavoritesAction");
    // The button borrows the Favorites menu of the menu bar, which the window still owns, so
    // entries added to that menu appear in both places.
    favoritesButton_ = new QToolButton(standardBar_);
    favoritesButton_->setObjectName(QStringLiteral("FavoritesButton"));
    favoritesButton_->setText(QStringLiteral("Favorites"));
    favoritesButton_->setToolTip(QStringLiteral("Favorites"));
    favoritesButton_->setMenu(favoritesMenu_);
    favoritesButton_->setPopupMode(QToolButton::MenuButtonPopup);
    favoritesButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(favoritesButton_, &QToolButton::clicked, organize, &QAction::trigger);
    // The button is not tied to the action as its default action, so its enabled state is copied
    // by hand. The signal reports later changes only, hence the one direct call. A disabled button
    // also keeps its drop-down shut.
    auto follow = [this, organize] { favoritesButton_->setEnabled(organize->isEnabled()); };
    connect(organize, &QAction::changed, favoritesButton_, follow);
    follow();
    standardBar_->addWidget(favoritesButton_);

    standardBar_->addAction(action("PrintAction"));
    standardBar_->addSeparator();
    standardBar_->addAction(action("HelpAction"));
    standardBar_->addSeparator();
    QAction* chat = action("ChatterwellAction");
    standardBar_->addAction(chat);
    WithCaption(*standardBar_, chat);

    // The vehicle-support button carries a caption of its own.
    QAction* support = action("VehicleSupportAction");
    // A separate action is needed because text belongs to the action and would otherwise change in
    // the Contact Us menu too. Triggering it triggers the original.
    auto* contact = new QAction(QStringLiteral("&Contact Vehicle Support"), standardBar_);
    contact->setObjectName(QStringLiteral("ContactVehicleSupportItem"));
    connect(contact, &QAction::triggered, support, &QAction::trigger);
    // Picture, hint, enabled state and visibility follow the original; the text is deliberately
    // not copied. Only the copy is written to, so the changed signal of the original cannot loop
    // back.
    auto mirror = [contact, support] {
        contact->setIcon(support->icon());
        contact->setToolTip(support->toolTip());
        contact->setEnabled(support->isEnabled());
        contact->setVisible(support->isVisible());
    };
    connect(support, &QAction::changed, contact, mirror);
    mirror();
    standardBar_->addAction(contact);
    WithCaption(*standardBar_, contact);

    vehicleSelectBar_ = new QToolBar(QStringLiteral("Vehicle Selection"), &window_);
    vehicleSelectBar_->setObjectName(QStringLiteral("VehicleSelectBar"));
    vehicleSelectBar_->setIconSize(QSize(kLargeIcon, kLargeIcon));

    toolBars_ = {standardBar_, vehicleSelectBar_};
    // The classic rows: the menu bar, then each toolbar in a row of its own.
    window_.addToolBar(Qt::TopToolBarArea, standardBar_);
    // The break ends the first row; without it the second toolbar would sit beside the first.
    window_.addToolBarBreak(Qt::TopToolBarArea);
    window_.addToolBar(Qt::TopToolBarArea, vehicleSelectBar_);
}

// A widget put on a toolbar counts as one of its actions, so a bar holding only a widget is not
// empty. Bars are only hidden here, never shown, so the vehicle bar must be filled before this
// call to escape being hidden.
void TMainBars::SetupBars() {
    // A toolbar with nothing to show stays out of sight; the others keep the state the stored
    // layout gave them.
    for (QToolBar* bar : toolBars_)
        if (bar->actions().isEmpty())
            bar->hide();
    FillToolbarsMenu();
}

// Clearing deletes only actions the menu owns. The toggle actions belong to their toolbars, so
// they survive and can be added again.
void TMainBars::FillToolbarsMenu() {
    toolbarsMenu_->clear();
    for (QToolBar* bar : toolBars_)
        if (!bar->actions().isEmpty())
            toolbarsMenu_->addAction(bar->toggleViewAction());
}

// The toggle actions are disabled as well as their menu hidden, because the window's own context
// menu for bars offers the same actions.
void TMainBars::ApplyAdvancedBars(bool advanced) {
    advanced_ = advanced;
    toolbarsMenu_->menuAction()->setVisible(advanced);
    for (QToolBar* bar : toolBars_) {
        bar->setMovable(advanced);
        bar->setFloatable(advanced);
        bar->setAllowedAreas(advanced ? Qt::AllToolBarAreas : Qt::TopToolBarArea);
        bar->toggleViewAction()->setEnabled(advanced);
    }
    FillToolbarsMenu();
}

// Works from the positions on screen, so a pending layout is carried out first; otherwise the
// coordinates read below could be out of date.
void TMainBars::PackToolbarRows() {
    if (QLayout* layout = window_.layout())
        layout->activate();
    // Row is a pixel coordinate shared by the bars of one row, not a running number; Order is the
    // index in toolBars_.
    struct Placed {
        QToolBar* Bar;
        Qt::ToolBarArea Area;
        int Row;
        int Order;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < toolBars_.size(); ++i) {
        QToolBar* bar = toolBars_[i];
        const Qt::ToolBarArea area = window_.toolBarArea(bar);
        // isHidden tells whether the bar itself was hidden, so this also works before the window
        // is shown. Skipped bars keep their state.
        if (bar->isHidden() || bar->isFloating() || area == Qt::NoToolBarArea)
            continue;
        const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
        // Rows at the top and bottom differ in y; at the left and right edges they are columns and
        // differ in x.
        placed.push_back({bar, area, horizontal ? bar->y() : bar->x(), i});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.Area != b.Area)
            return a.Area < b.Area;
        if (a.Row != b.Row)
            return a.Row < b.Row;
        return a.Order < b.Order;
    });
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        // A break is due only between two rows of the same area. With the bars at y 0 and 30 in
        // the top area, the second gets a break before it; with both at y 0 they stay side by
        // side, in bar order.
        const bool newRow = i > 0 && placed[i - 1].Area == p.Area && placed[i - 1].Row != p.Row;
        if (newRow)
            window_.addToolBarBreak(p.Area);
        // Added again, the bar takes the next place of its row from the left.
        window_.addToolBar(p.Area, p.Bar);
    }
}
