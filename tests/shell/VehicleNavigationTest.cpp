// Back, Forward and the history and favourites menus in the running program against the test
// server's demo vehicles.

#include "VehicleSelectionFixture.h"

#include "foundation/kpfHistory.h"
#include "model/ovFavorites.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/mainwindow/uMainBars.h"
#include "shell/navigation/uNavigationBar.h"
#include "shell/vehicles/fVehicleFavorites.h"
#include "shell/vehicles/uVehicleNavigation.h"

#include <QMenu>
#include <QToolButton>

namespace {

using VehicleNavigationTest = VehicleSelectionTest;

// Separators are left out, so the result compares captions alone. Positions in it can differ from
// positions in the menu, and a test that cares about the separator has to count the actions
// itself.
QStringList Texts(const QList<QAction*>& items) {
    QStringList texts;
    for (const QAction* item : items)
        if (!item->isSeparator())
            texts << item->text();
    return texts;
}

TEST_F(VehicleNavigationTest, BackFromTheSecondVehicleShowsTheFirstAndKeepsTheForwardOne) {
    // An ASSERT that fails in the lambda leaves the lambda, not the test body; the result of Run
    // is still compared with 0 afterwards.
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  TVehicleNavigation* navigation = window.VehicleNavigation();
                  ASSERT_NE(navigation, nullptr);
                  TkpfHistory& history = data.GetHistory();
                  // The history is still empty and no vehicle is displayed here, so there is
                  // nothing to go back to and nothing to add as a favourite.
                  window.UpdateActions();
                  EXPECT_FALSE(window.CommandEnabled(QStringLiteral("BackAction")));
                  EXPECT_FALSE(window.CommandEnabled(QStringLiteral("AddFavoriteAction")));

                  data.DisplayVehicle(100201);
                  data.DisplayVehicle(100232);
                  // Displaying appends to the history: entry 0 is 100201 and entry 1 is 100232,
                  // which is current. The count is asserted because entry 1 is dereferenced
                  // further down.
                  ASSERT_EQ(history.GetCount(), 2);
                  window.UpdateActions();
                  EXPECT_TRUE(window.CommandEnabled(QStringLiteral("BackAction")));
                  EXPECT_FALSE(window.CommandEnabled(QStringLiteral("ForwardAction")));
                  EXPECT_TRUE(window.CommandEnabled(QStringLiteral("AddFavoriteAction")));

                  // Back moves the current index from 1 to 0 and displays that entry. Were this
                  // display recorded like the two above, the count would become 3.
                  ASSERT_TRUE(window.RunCommand(QStringLiteral("BackAction")));
                  EXPECT_EQ(data.CurrentVehicleId(), 100201);
                  EXPECT_EQ(history.GetCount(), 2) << "going back adds no entry";
                  EXPECT_EQ(history.GetCurrentIndex(), 0);
                  EXPECT_TRUE(window.CommandEnabled(QStringLiteral("ForwardAction")));
                  // The menu has to be built before its actions are read. With entry 0 of 2
                  // current, entry 1 is the single one ahead. Its text can be compared with the
                  // raw caption as long as that holds no ampersand, which menu captions double.
                  navigation->BuildForwardMenu();
                  ASSERT_EQ(navigation->ForwardMenu()->actions().size(), 1);
                  EXPECT_EQ(navigation->ForwardMenu()->actions().front()->text(),
                            history.GetItem(1)->Caption());

                  ASSERT_TRUE(window.RunCommand(QStringLiteral("ForwardAction")));
                  EXPECT_EQ(data.CurrentVehicleId(), 100232);
                  EXPECT_EQ(history.GetCount(), 2);
                  // The bar and the selected vehicle follow the displayed one.
                  EXPECT_EQ(window.VehicleBar()->Box(vlChassis)->Chosen<TovChassis>()->VehicleId,
                            100232);
              }),
              0);
}

TEST_F(VehicleNavigationTest, With15EntriesBackLists10AndGoToLists8AndTheCurrentOne) {
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  TVehicleNavigation* navigation = window.VehicleNavigation();
                  TkpfHistory& history = data.GetHistory();
                  // The entries go straight into the history without displaying anything. Entry i
                  // carries the id 100201 + i, so entry 4 stands for 100205, the vehicle expected
                  // at the end.
                  for (int i = 0; i < 15; ++i) {
                      THistoryItem* item = history.Add();
                      item->SetCaption(QStringLiteral("Vehicle %1").arg(i));
                      item->SetData(100201 + i);
                  }
                  navigation->BuildBackMenu();
                  const QList<QAction*> back = navigation->BackMenu()->actions();
                  // The last entry added, 14, is current. Back starts at its neighbour 13 and
                  // stops after ten entries, at 4, leaving 0 to 3 out.
                  ASSERT_EQ(back.size(), 10);
                  EXPECT_EQ(back.front()->text(), QStringLiteral("Vehicle 13"));
                  EXPECT_EQ(back.back()->text(), QStringLiteral("Vehicle 4"));

                  // With 12 current, Go To reaches eight entries back, to 4, and takes in the
                  // later ones 13 and 14 as well: 8 + 1 + 2 = 11 entries.
                  history.SetCurrentIndex(12);
                  QMenu* goTo = window.Bars().GoToMenu();
                  // The count is taken before the first build, because building adds the history
                  // to this same menu.
                  const int fixed = goTo->actions().size();
                  navigation->BuildGoToMenu();
                  QStringList expected;
                  for (int i = 4; i <= 14; ++i)
                      expected << QStringLiteral("Vehicle %1").arg(i);
                  EXPECT_EQ(Texts(navigation->GoToItems()), expected);
                  // The fixed items stay first; the history follows in a group of its own.
                  const QList<QAction*> items = goTo->actions();
                  // The sum is the fixed items, one separator and the eleven history entries.
                  EXPECT_EQ(items.size(), fixed + 1 + 11);
                  EXPECT_EQ(items.front(), window.Action(QStringLiteral("BackAction")));
                  EXPECT_TRUE(items[fixed]->isSeparator());
                  for (QAction* item : navigation->GoToItems())
                      EXPECT_EQ(item->isChecked(), item->text() == QStringLiteral("Vehicle 12"));
                  // Opening it again rebuilds it.
                  navigation->BuildGoToMenu();
                  // A build that did not first remove the previous group would leave another 12
                  // actions here, the separator and eleven entries.
                  EXPECT_EQ(goTo->actions().size(), fixed + 1 + 11);

                  // An earlier entry becomes current and is displayed, adding none.
                  QAction* earliest = navigation->GoToItems()[1];
                  // GoToItems also holds the group's separator, at position 0, so the first
                  // history entry is at position 1. Texts skipped it in the comparison above.
                  ASSERT_EQ(earliest->text(), QStringLiteral("Vehicle 4"));
                  earliest->trigger();
                  EXPECT_EQ(history.GetCurrentIndex(), 4);
                  EXPECT_EQ(data.CurrentVehicleId(), 100205);
                  EXPECT_EQ(history.GetCount(), 15);
              }),
              0);
}

TEST_F(VehicleNavigationTest, TheFavoritesMenuListsTheFavoritesAndAddingOneTwiceOnlyTells) {
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  TVehicleNavigation* navigation = window.VehicleNavigation();
                  TovVehicleFavoriteList& favorites = data.GetVehicleFavorites();
                  // The list is emptied first, so that the counts and menu texts below depend on
                  // the two favourites added here alone.
                  favorites.Clear();
                  TovVehicleFavorite* van = favorites.Add();
                  van->SetName(QStringLiteral("Tom & Jerry's van"));
                  van->SetVehicleId(100224);
                  TovVehicleFavorite* coupe = favorites.Add();
                  coupe->SetName(QStringLiteral("Work coupe"));
                  coupe->SetVehicleId(100202);

                  QMenu* menu = window.Bars().FavoritesMenu();
                  // The second pass checks that building again replaces the favourites. Two of the
                  // five actions are favourites; without the replacement the total would grow.
                  for (int opening = 0; opening < 2; ++opening) {
                      navigation->BuildFavoritesMenu();
                      EXPECT_EQ(Texts(navigation->FavoriteItems()),
                                (QStringList{QStringLiteral("Tom && Jerry's van"),
                                             QStringLiteral("Work coupe")}));
                      EXPECT_EQ(menu->actions().size(), 2 + 1 + 2);
                  }
                  EXPECT_EQ(menu->actions()[0], window.Action(QStringLiteral("AddFavoriteAction")));
                  EXPECT_EQ(window.Bars().FavoritesButton()->menu(), menu);

                  // This displays the coupe, 100202, and so sets up the duplicate case that
                  // follows.
                  navigation->FavoriteItems().back()->trigger();
                  EXPECT_EQ(data.CurrentVehicleId(), 100202);
                  // The displayed vehicle is a favourite already: the user is told its name.
                  messages.clear();
                  ASSERT_TRUE(window.RunCommand(QStringLiteral("AddFavoriteAction")));
                  // The duplicate is recognised by its vehicle, since 'Work coupe' is a name of
                  // its own and not one built from year, make and model.
                  EXPECT_EQ(favorites.GetCount(), 2);
                  ASSERT_EQ(messages.size(), 1);
                  EXPECT_TRUE(messages.front().contains(
                      QStringLiteral("The selected vehicle is already in your favorites as")));
                  EXPECT_TRUE(messages.front().contains(QStringLiteral("'Work coupe'")));
              }),
              0);
}

TEST_F(VehicleNavigationTest, TheFavoritesFrameShowsTheSavedFavoritesAndOneAddedWithItsName) {
    {
        // The favourite is written before the program starts, as a value whose name is the caption
        // and whose number is the vehicle id. The inner scope destroys the registry object before
        // Run begins.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QLatin1Char('\\') + VehicleFavoritesKey(), true));
        registry.WriteInteger(QStringLiteral("Shop truck"), 100201);
    }
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  TVehicleFavoritesFrame* frame = window.Navigation().VehicleFavorites();
                  ASSERT_NE(frame, nullptr);
                  EXPECT_EQ(window.NavigatorGroup(QStringLiteral("FavoritesGroup"))->Frame(),
                            frame);
                  // The start-up built the tree of the saved favourites.
                  ASSERT_NE(frame->RootNode(), nullptr);
                  // One saved value gives one child under the root. The count is asserted because
                  // child(0) is dereferenced next.
                  ASSERT_EQ(frame->RootNode()->childCount(), 1);
                  EXPECT_EQ(frame->RootNode()->child(0)->text(0), QStringLiteral("Shop truck"));
                  ASSERT_TRUE(window.RunCommand(QStringLiteral("OrganizeFavoritesAction")));
                  EXPECT_EQ(window.NavigationBar()->ActiveGroup(),
                            window.NavigatorGroup(QStringLiteral("FavoritesGroup")));

                  // The dialog proposes the displayed vehicle's name; OK adds it under it.
                  data.DisplayVehicle(100232);
                  // Clearing here makes the single message counted below the one from
                  // AddFavoriteAction.
                  messages.clear();
                  ASSERT_TRUE(window.RunCommand(QStringLiteral("AddFavoriteAction")));
                  ASSERT_EQ(messages.size(), 1);
                  EXPECT_TRUE(messages.front().contains(
                      QStringLiteral("The currently selected vehicle will be added")));
                  TovVehicleFavoriteList& favorites = data.GetVehicleFavorites();
                  // The saved favourite keeps index 0 and the new one is appended at index 1. The
                  // tree follows the same order, so child(1) is the added one, and it is also left
                  // selected.
                  ASSERT_EQ(favorites.GetCount(), 2);
                  TovVehicleFavorite* added = favorites.GetItems(1);
                  EXPECT_EQ(added->VehicleId(), 100232);
                  // The proposal was accepted unchanged, so the stored name must equal what
                  // ProposedFavoriteName gives for the displayed vehicle.
                  EXPECT_EQ(added->Name(), ProposedFavoriteName(data.GetCurrentVehicle()));
                  ASSERT_EQ(frame->RootNode()->childCount(), 2);
                  EXPECT_EQ(frame->CategoryTree()->SelectedNode(), frame->RootNode()->child(1));
                  EXPECT_EQ(frame->RootNode()->child(1)->text(0), added->Name());
                  // The favourites group is made the active one again before Shoot is called.
                  ASSERT_TRUE(window.RunCommand(QStringLiteral("OrganizeFavoritesAction")));
                  Shoot(window, QStringLiteral("main-window-favorites"));
              }),
              0);
    // The favourites reached the registry at the end of the run.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + VehicleFavoritesKey()));
    // The two values are 'Shop truck' and the favourite added during the run. The check stands
    // outside the lambda because the list is written when the run ends.
    EXPECT_EQ(registry.GetValueNames().size(), 2);
}

} // namespace
