// The selection views against the test server's demo vehicles, in the running program: the
// vehicle bar, the selection page and the browse page fill level by level with one call per
// load, tell each complete choice once (hub message 10) and follow one another; a make loaded by
// the browse page (hub message 11) refills the boxes that held its old nodes.

#include "VehicleSelectionFixture.h"

#include "platform/widgets/cxGridFilter.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/vehicles/uBrowseRows.h"
#include "shell/vehicles/uLinkRow.h"
#include "shell/vehicles/uVehicleCombo.h"
#include "tests/support/TestScreenshot.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace {

// The vehicle tree's calls the server got, in order.
QStringList TreeCalls(const QStringList& operations) {
    QStringList calls;
    for (const QString& operation : operations)
        if (operation.startsWith(QStringLiteral("GetVehicle")) &&
            operation != QStringLiteral("GetVehicleValues14"))
            calls << operation;
    return calls;
}

// Every node of the tree, at every level.
QSet<const void*> TreeNodes(TovVehicleList& tree) {
    QSet<const void*> nodes;
    for (const auto& make : tree.Makes()) {
        nodes << make.get();
        for (const auto& model : make->Models()) {
            nodes << model.get();
            for (const auto& year : model->Years()) {
                nodes << year.get();
                for (const auto& bodyType : year->BodyTypes()) {
                    nodes << bodyType.get();
                    for (const auto& trim : bodyType->Trims()) {
                        nodes << trim.get();
                        for (const auto& chassis : trim->Chassis())
                            nodes << chassis.get();
                    }
                }
            }
        }
    }
    return nodes;
}

// Every entry of every box names a node the tree holds now.
void ExpectLiveNodes(TVehicleChooser& chooser, const QSet<const void*>& nodes, const char* view) {
    for (int level = 0; level < vlCount; ++level) {
        TVehicleComboBox* box = chooser.Box(TVehicleLevel(level));
        for (int i = 0; i < box->count(); ++i)
            EXPECT_TRUE(nodes.contains(box->NodeAt(i)))
                << view << ", level " << level << ": " << box->itemText(i).toStdString();
    }
}

std::array<QString, vlCount> Texts(TVehicleChooser& chooser) {
    std::array<QString, vlCount> texts;
    for (int level = 0; level < vlCount; ++level)
        texts[size_t(level)] = chooser.Box(TVehicleLevel(level))->currentText();
    return texts;
}

TEST_F(VehicleSelectionTest, TheBarFillsFromOneCallAndEachChoiceRunsTheChainOnce) {
    EXPECT_EQ(
        Run([&](TMainForm& window) {
            TVehicleBar* bar = window.VehicleBar();
            ASSERT_NE(bar, nullptr);
            TApplicationData& data = window.ApplicationData();
            // At start the bar shows the tree's first vehicle, which became the selected
            // one.
            ASSERT_TRUE(bar->Chooser().IsSelectionComplete());
            EXPECT_EQ(bar->Box(vlMake)->currentText(), QStringLiteral("AURELIX"));
            EXPECT_EQ(data.GetSelectedVehicle().GetVehicleID(),
                      bar->Box(vlChassis)->Chosen<TovChassis>()->VehicleId);
            EXPECT_FALSE(Entries(bar->Box(vlMake)).contains(QStringLiteral("JORVANE")))
                << "a make without vehicles is not offered";

            struct Choice {
                TVehicleLevel Level;
                const char* Text;
                QStringList Calls;
            };
            const Choice choices[] = {
                // A model whose years were never loaded brings them with their chain.
                {vlModel, "UMBRA", {QStringLiteral("GetVehicleYearsDown2")}},
                // One already loaded comes from memory.
                {vlModel, "FALCON 3", {}},
                {vlYear, "2021", {QStringLiteral("GetVehicleBodyTypesDown2")}},
                // A make whose models were never loaded: they are loaded on the spot.
                {vlMake, "BREVANTI", {QStringLiteral("GetVehicleModelsDown3")}},
            };
            for (const Choice& choice : choices) {
                SCOPED_TRACE(choice.Text);
                TMessageCounter counter(data);
                ClearJournal();
                ASSERT_TRUE(UserChoose(bar->Box(choice.Level), QString::fromLatin1(choice.Text)));
                EXPECT_EQ(TreeCalls(Operations()), choice.Calls);
                EXPECT_EQ(counter.Selected, 1);
                ASSERT_TRUE(bar->Chooser().IsSelectionComplete());
                EXPECT_EQ(counter.LastVehicleId,
                          bar->Box(vlChassis)->Chosen<TovChassis>()->VehicleId);
                EXPECT_EQ(data.GetSelectedVehicle().GetVehicleID(), counter.LastVehicleId);
                EXPECT_EQ(bar->Box(choice.Level)->currentText(), QString::fromLatin1(choice.Text));
            }
            // Go displays the selected vehicle; unlike the toolbars' other buttons, it is a stop
            // of the tab order, so that the keyboard shows the vehicle too.
            auto* go = qobject_cast<QToolButton*>(window.VehicleSelectBar()->widgetForAction(
                window.Action(QStringLiteral("DisplayInfoAction"))));
            ASSERT_TRUE(go);
            EXPECT_TRUE(go->focusPolicy() & Qt::TabFocus);
            ClearJournal();
            ASSERT_TRUE(window.RunCommand(QStringLiteral("DisplayInfoAction")));
            EXPECT_EQ(data.CurrentVehicleId(), data.GetSelectedVehicle().GetVehicleID());
        }),
        0);
}

TEST_F(VehicleSelectionTest, TrimAndChassisShowOnlyWithTwoEntriesOrMore) {
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TVehicleBar* bar = window.VehicleBar();
                  TSelectPage* page = OpenSelect(window);
                  ASSERT_NE(page, nullptr);
                  struct Case {
                      const char* Year;
                      const char* BodyType;
                      const char* Trim; // null: the first
                      bool TrimShown;
                      bool ChassisShown;
                  };
                  const Case cases[] = {
                      {"2018", "CONVERTIBLE", nullptr, false, false}, // one trim, one chassis
                      {"2021", "VAN", nullptr, false, true},          // one blank trim, two sides
                      {"2020", "VAN", "LUXURY", true, true},
                      {"2020", "VAN", "TOURING", true, false},
                  };
                  ASSERT_TRUE(UserChoose(page->ComboBox(vlModel), QStringLiteral("FALCON 3")));
                  for (const Case& c : cases) {
                      SCOPED_TRACE(std::string(c.Year) + " " + c.BodyType);
                      TMessageCounter counter(window.ApplicationData());
                      ASSERT_TRUE(UserChoose(page->ComboBox(vlYear), QString::fromLatin1(c.Year)));
                      UserChoose(page->ComboBox(vlBodyType), QString::fromLatin1(c.BodyType));
                      if (c.Trim) {
                          ASSERT_TRUE(
                              UserChoose(page->ComboBox(vlTrim), QString::fromLatin1(c.Trim)));
                      }
                      // The vehicle is told however few boxes show, and the bar follows it.
                      ASSERT_TRUE(page->IsSelectionComplete());
                      EXPECT_GE(counter.Selected, 1);
                      EXPECT_EQ(counter.LastVehicleId,
                                page->ComboBox(vlChassis)->Chosen<TovChassis>()->VehicleId);
                      EXPECT_EQ(Texts(bar->Chooser()), Texts(page->Chooser()));

                      EXPECT_EQ(page->ComboBox(vlTrim)->isVisible(), c.TrimShown);
                      EXPECT_EQ(page->Label(vlTrim)->isVisible(), c.TrimShown);
                      EXPECT_EQ(page->ComboBox(vlChassis)->isVisible(), c.ChassisShown);
                      EXPECT_EQ(bar->BoxItem(vlTrim)->isVisible(), c.TrimShown);
                      EXPECT_EQ(bar->BoxItem(vlChassis)->isVisible(), c.ChassisShown);
                      // The link stands below the last box that shows.
                      QWidget* last = c.ChassisShown ? page->ComboBox(vlChassis)
                                      : c.TrimShown  ? page->ComboBox(vlTrim)
                                                     : page->ComboBox(vlBodyType);
                      const int linkTop = page->DisplayLabel()->mapTo(page, QPoint(0, 0)).y();
                      const int lastBottom = last->mapTo(page, QPoint(0, last->height())).y();
                      EXPECT_GT(linkTop, lastBottom);
                      EXPECT_LT(linkTop, lastBottom + 3 * last->height());
                  }
                  // Both steering sides show, in the tree's order, and the first is chosen.
                  ASSERT_TRUE(UserChoose(page->ComboBox(vlYear), QStringLiteral("2021")));
                  ASSERT_TRUE(UserChoose(page->ComboBox(vlBodyType), QStringLiteral("VAN")));
                  EXPECT_EQ(Entries(page->ComboBox(vlChassis)),
                            (QStringList{QStringLiteral("LEFT HAND DRIVE"),
                                         QStringLiteral("RIGHT HAND DRIVE")}));
                  EXPECT_EQ(page->ComboBox(vlChassis)->currentIndex(), 0);
                  Shoot(window, QStringLiteral("select-page"));
              }),
              0);
}

TEST_F(VehicleSelectionTest, AnInactivePageIgnoresMessage10AndCatchesUpWhenActivated) {
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  TMessageCounter opening(data);
                  ClearJournal();
                  TSelectPage* select = OpenSelect(window);
                  ASSERT_NE(select, nullptr);
                  // The page opens on the bar's vehicle from memory, telling no one.
                  EXPECT_TRUE(TreeCalls(Operations()).isEmpty())
                      << TreeCalls(Operations()).join(',').toStdString();
                  EXPECT_EQ(opening.Selected, 0);
                  EXPECT_EQ(Texts(select->Chooser()), Texts(window.VehicleBar()->Chooser()));
                  const auto before = Texts(select->Chooser());

                  TBrowsePage* browse = OpenBrowse(window);
                  ASSERT_NE(browse, nullptr);
                  TMessageCounter counter(data);
                  ASSERT_TRUE(UserChoose(browse->MakeComboBox(), QStringLiteral("BREVANTI")));
                  // One make load, one message 11, one vehicle told.
                  EXPECT_EQ(counter.MakesLoaded, 1);
                  EXPECT_EQ(counter.Selected, 1);
                  EXPECT_EQ(Texts(select->Chooser()), before) << "the inactive page stays";
                  TVehicleBar* bar = window.VehicleBar();
                  EXPECT_EQ(bar->Box(vlMake)->currentText(), QStringLiteral("BREVANTI"));
                  EXPECT_EQ(bar->Box(vlChassis)->Chosen<TovChassis>()->VehicleId,
                            counter.LastVehicleId);

                  counter.Reset();
                  ASSERT_EQ(OpenSelect(window), select);
                  EXPECT_EQ(counter.Selected, 0) << "catching up tells no one";
                  EXPECT_EQ(select->ComboBox(vlChassis)->Chosen<TovChassis>()->VehicleId,
                            data.GetSelectedVehicle().GetVehicleID());
                  EXPECT_EQ(Texts(select->Chooser()), Texts(bar->Chooser()));

                  // A vehicle displayed elsewhere moves the active page and the bar alike.
                  data.DisplayVehicle(100232);
                  EXPECT_EQ(select->ComboBox(vlChassis)->Chosen<TovChassis>()->VehicleId, 100232);
                  EXPECT_EQ(bar->Box(vlChassis)->Chosen<TovChassis>()->VehicleId, 100232);
              }),
              0);
}

TEST_F(VehicleSelectionTest, AMakeLoadedByTheBrowsePageRefillsTheBoxesThatHeldItsNodes) {
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TApplicationData& data = window.ApplicationData();
                  TSelectPage* select = OpenSelect(window);
                  ASSERT_NE(select, nullptr);
                  // Every box of the page and the bar holds nodes of the make's first load.
                  ASSERT_TRUE(UserChoose(select->ComboBox(vlModel), QStringLiteral("UMBRA")));
                  TVehicleBar* bar = window.VehicleBar();
                  ASSERT_EQ(bar->Box(vlModel)->currentText(), QStringLiteral("UMBRA"));

                  TMessageCounter counter(data);
                  ClearJournal();
                  // Activated on the selected vehicle, the browse page loads its make.
                  TBrowsePage* browse = OpenBrowse(window);
                  ASSERT_NE(browse, nullptr);
                  EXPECT_EQ(TreeCalls(Operations()),
                            QStringList{QStringLiteral("GetVehicleBrowse4")});
                  EXPECT_EQ(counter.MakesLoaded, 1);
                  EXPECT_EQ(counter.Selected, 0) << "positioning tells no one";
                  EXPECT_EQ(browse->BrowseView()->FocusedRecordIndex() >= 0, true);
                  EXPECT_EQ(browse->BrowseView()
                                ->DataController()
                                ->Value(browse->BrowseView()->FocusedRecordIndex(), bfVehicleId)
                                .toInt(),
                            data.GetSelectedVehicle().GetVehicleID());

                  // The models were refilled from the new nodes, the first chosen.
                  const QSet<const void*> nodes = TreeNodes(data.GetVehicleList());
                  ExpectLiveNodes(select->Chooser(), nodes, "selection page");
                  ExpectLiveNodes(bar->Chooser(), nodes, "vehicle bar");
                  EXPECT_EQ(select->ComboBox(vlModel)->currentIndex(), 0);
                  EXPECT_TRUE(select->IsSelectionComplete());
                  ovVehicle2 fromPage;
                  select->Chooser().BuildVehicle(fromPage);
                  ovVehicle2 fromBar;
                  bar->Chooser().BuildVehicle(fromBar);
                  EXPECT_EQ(fromPage.GetVehicleID(), fromBar.GetVehicleID());
                  EXPECT_EQ(fromPage.GetMake()->GetMake(), QStringLiteral("AURELIX"));
                  // The new nodes serve the next choice without a call.
                  ClearJournal();
                  ASSERT_TRUE(OpenSelect(window));
                  ASSERT_TRUE(UserChoose(select->ComboBox(vlModel), QStringLiteral("WREN 3")));
                  EXPECT_TRUE(TreeCalls(Operations()).isEmpty());
              }),
              0);
}

TEST_F(VehicleSelectionTest, TheBrowsePageFetchesAMakeOnceAndListsItsYearsNewestFirst) {
    EXPECT_EQ(
        Run([&](TMainForm& window) {
            TApplicationData& data = window.ApplicationData();
            TBrowsePage* browse = OpenBrowse(window);
            ASSERT_NE(browse, nullptr);
            ClearJournal();
            TMessageCounter counter(data);
            for (const char* make : {"BREVANTI", "AURELIX", "BREVANTI"})
                ASSERT_TRUE(UserChoose(browse->MakeComboBox(), QString::fromLatin1(make)));
            browse->RefreshPage();
            EXPECT_EQ(TreeCalls(Operations()), QStringList{QStringLiteral("GetVehicleBrowse4")});
            // Each choice and the refresh focus the make's first vehicle and tell it.
            EXPECT_EQ(counter.Selected, 4);
            EXPECT_EQ(counter.MakesLoaded, 1);

            TcxGridTableView* view = browse->BrowseView();
            auto* make = browse->MakeComboBox()->Chosen<TovMake>();
            ASSERT_NE(make, nullptr);
            EXPECT_EQ(view->RecordCount(), CountMakeVehicles(*make));
            EXPECT_EQ(view->GroupColumns().size(), 1u);
            EXPECT_EQ(view->GroupColumns().front(), browse->Column(QStringLiteral("ModelColumn")));
            EXPECT_TRUE(browse->Column(QStringLiteral("ChassisColumn"))->Visible())
                << "the make has both steering sides";
            EXPECT_FALSE(browse->Column(QStringLiteral("VehicleIdColumn"))->Visible());
            EXPECT_FALSE(
                browse->Column(QStringLiteral("VehicleIdColumn"))->VisibleForCustomization());
            const int focused = view->FocusedRecordIndex();
            ASSERT_GE(focused, 0);
            EXPECT_EQ(view->DataController()->Value(focused, bfVehicleId).toInt(),
                      counter.LastVehicleId);

            QList<int> years;
            const TcxFilterValueList values =
                view->FilterValues(browse->Column(QStringLiteral("YearColumn")));
            bool plainSeen = false;
            for (int i = 0; i < values.Count(); ++i) {
                if (values.Item(i).Kind == fvkValue) {
                    plainSeen = true;
                    years << values.Item(i).Value.toInt();
                } else {
                    EXPECT_FALSE(plainSeen) << "the special entries stay in front";
                }
            }
            ASSERT_GE(years.size(), 2);
            for (int i = 1; i < years.size(); ++i)
                EXPECT_GT(years[i - 1], years[i]);
            // Choosing a year still filters by it.
            TcxGridColumn* year = browse->Column(QStringLiteral("YearColumn"));
            for (int i = 0; i < values.Count(); ++i)
                if (values.Item(i).Kind == fvkValue) {
                    view->ApplyFilterValue(year, values.Item(i));
                    break;
                }
            const std::vector<int> shown = view->FilteredRecords();
            EXPECT_FALSE(shown.empty());
            for (int record : shown)
                EXPECT_EQ(view->DataController()->Value(record, bfYear).toInt(), years.first());
            view->Filter().Clear();
            view->FilterChanged();

            // Enter on a row displays the selected vehicle.
            EXPECT_TRUE(window.RunCommand(QStringLiteral("DisplayInfoAction")));
            EXPECT_EQ(data.CurrentVehicleId(), counter.LastVehicleId);
            Shoot(window, QStringLiteral("browse-page"));
        }),
        0);
}

TEST(VehicleComboBoxTest, ALongValueShowsFromItsStartWithAndWithoutTheFocus) {
    TestApplication();
    QWidget window;
    auto* box = new TVehicleComboBox(&window);
    auto* other = new QLineEdit(&window);
    auto* row = new QHBoxLayout(&window);
    row->addWidget(box);
    row->addWidget(other);
    box->SetDesignWidth(100);
    box->AddEntry(QStringLiteral("RIGHT HAND DRIVE"), nullptr);
    box->AddEntry(QStringLiteral("LEFT HAND DRIVE"), nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    // Chosen from the list (or by the program), with the focus in the box and elsewhere.
    for (QWidget* focus : {static_cast<QWidget*>(other), static_cast<QWidget*>(box)}) {
        focus->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (const int entry : {0, 1, 0}) {
            box->setCurrentIndex(entry);
            EXPECT_EQ(box->lineEdit()->cursorPosition(), 0)
                << "the side shows, not the end; focus in the box: " << box->hasFocus();
        }
    }
    // Entering it selects the whole text, still from its start; leaving it keeps the start.
    other->setFocus(Qt::TabFocusReason);
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("RIGHT HAND DRIVE"));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 0);
    // Typed, the entry is chosen and the cursor stays where the user types.
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("LEFT HAND DRIVE"));
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 15);
}

} // namespace
