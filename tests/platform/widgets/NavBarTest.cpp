// The navigation bar: groups and the active one, hosted frames, and item links that follow
// their actions.

#include "WidgetsTestSupport.h"

#include "platform/widgets/dxNavBar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh bar with three groups. The fixture owns bar_ alone; the group pointers
// are what AddGroup returned and are not deleted here.
class NavBar : public ::testing::Test {
protected:
    void SetUp() override {
        bar_ = std::make_unique<TdxNavBar>();
        bar_->resize(220, 480);
        tasks_ = bar_->AddGroup(QStringLiteral("Common Tasks"), QStringLiteral("TasksGroup"));
        vehicles_ = bar_->AddGroup(QStringLiteral("Vehicles"), QStringLiteral("VehiclesGroup"));
        solvers_ =
            bar_->AddGroup(QStringLiteral("Problem Solvers"), QStringLiteral("SolversGroup"));
        // In Qt isVisible is true only when the parents are shown too, so without this call the
        // tests that expect visible content would fail whatever the bar did.
        bar_->show();
    }

    std::unique_ptr<TdxNavBar> bar_;
    TdxNavBarGroup* tasks_ = nullptr;
    TdxNavBarGroup* vehicles_ = nullptr;
    TdxNavBarGroup* solvers_ = nullptr;
};

// No group is picked here: the first one added becomes active by itself. The lookup goes by the
// second argument of AddGroup, not by the caption.
TEST_F(NavBar, FirstGroupIsActiveAndOnlyTheActiveContentShows) {
    EXPECT_EQ(bar_->ActiveGroup(), tasks_);
    EXPECT_TRUE(tasks_->Content()->isVisible());
    EXPECT_FALSE(vehicles_->Content()->isVisible());
    EXPECT_EQ(bar_->FindGroup(QStringLiteral("SolversGroup")), solvers_);
}

TEST_F(NavBar, ChangingTheActiveGroupIsAnnouncedOnce) {
    QSignalSpy changed(bar_.get(), &TdxNavBar::ActiveGroupChanged);
    bar_->SetActiveGroup(vehicles_);
    // This names the group that is already active, so the count of announcements must stay at 1.
    bar_->SetActiveGroup(vehicles_);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<TdxNavBarGroup*>(), vehicles_);
    EXPECT_TRUE(vehicles_->Content()->isVisible());
    EXPECT_FALSE(tasks_->Content()->isVisible());
    // A click on a header activates its group.
    QTest::mouseClick(solvers_->Header(), Qt::LeftButton);
    EXPECT_EQ(bar_->ActiveGroup(), solvers_);
    // A hidden group cannot become active; hiding the active one activates another.
    tasks_->SetVisible(false);
    // The request for a hidden group is ignored without an error, and solvers_ stays active.
    bar_->SetActiveGroup(tasks_);
    EXPECT_EQ(bar_->ActiveGroup(), solvers_);
    // With tasks_ hidden as well, vehicles_ is the one visible group left, so the expected
    // successor does not depend on how the bar chooses.
    solvers_->SetVisible(false);
    EXPECT_EQ(bar_->ActiveGroup(), vehicles_);
    EXPECT_FALSE(solvers_->Header()->isVisible());
}

TEST_F(NavBar, FrameFillsItsGroup) {
    auto* frame = new QLabel(QStringLiteral("categories"));
    // SetFrame puts the label under the group's Control, and Qt deletes a child with its parent,
    // so the test does not delete it.
    vehicles_->SetFrame(frame);
    bar_->SetActiveGroup(vehicles_);
    // Pending layout and resize events have to run before the geometry is compared.
    QApplication::processEvents();
    EXPECT_EQ(frame->parentWidget(), vehicles_->Control());
    EXPECT_EQ(frame->geometry(), vehicles_->Control()->rect());
    // Of the bar's 480 pixels, everything but the frame may take fewer than 180.
    EXPECT_GT(frame->height(), 300);
}

TEST_F(NavBar, ItemLinksFollowTheirActions) {
    QAction browse(QStringLiteral("&Browse Vehicles"));
    int runs = 0;
    QObject::connect(&browse, &QAction::triggered, [&runs] { ++runs; });
    // The action lives in the test body and the link in the fixture's bar, so the link outlasts
    // its action at the end of the test.
    TdxNavBarItemLink* link = tasks_->AddItem(&browse);
    EXPECT_EQ(link->Caption(), QStringLiteral("Browse Vehicles"));
    EXPECT_TRUE(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::keyClick(link, Qt::Key_Return);
    // One run comes from the click and one from Return.
    EXPECT_EQ(runs, 2);
    browse.setVisible(false);
    EXPECT_FALSE(link->isVisible());
    browse.setVisible(true);
    browse.setEnabled(false);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(link->isEnabled());
}

TEST_F(NavBar, AScreenReaderFindsLinksAndGroupButtonsItCanPress) {
    QAction browse(QStringLiteral("&Browse Vehicles"));
    int runs = 0;
    QObject::connect(&browse, &QAction::triggered, [&runs] { ++runs; });
    TdxNavBarItemLink* link = tasks_->AddItem(&browse);
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(link);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->role(), QAccessible::Link);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Browse Vehicles"));
    // The press goes through the accessibility interface, not a mouse event, and still has to
    // trigger the action.
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 1);

    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(solvers_->Header());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->role(), QAccessible::Button);
    EXPECT_EQ(header->text(QAccessible::Name), QStringLiteral("Problem Solvers"));
    EXPECT_TRUE(header->state().collapsed);
    header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar_->ActiveGroup(), solvers_);
    // The interface obtained before the press is asked again, so its state has to follow the bar.
    EXPECT_TRUE(header->state().expanded);
    // A new caption is read from then on.
    solvers_->SetCaption(QStringLiteral("Calculators"));
    EXPECT_EQ(header->text(QAccessible::Name), QStringLiteral("Calculators"));
}

TEST_F(NavBar, RemovingTheActiveGroup) {
    QSignalSpy changed(bar_.get(), &TdxNavBar::ActiveGroupChanged);
    bar_->RemoveGroup(tasks_);
    EXPECT_EQ(bar_->GroupCount(), 2);
    EXPECT_EQ(bar_->ActiveGroup(), vehicles_);
    EXPECT_EQ(changed.count(), 1);
}

// Two numbers can give the same view: 7 and 0 both yield nbvStandard.
TEST(NavBarViews, ViewNumbers) {
    EXPECT_EQ(NavBarViewOfNumber(5), nbvOfficeXP);
    EXPECT_EQ(NavBarViewOfNumber(13), nbvOffice11);
    EXPECT_EQ(NavBarViewOfNumber(15), nbvSkin);
    EXPECT_EQ(NavBarViewOfNumber(7), nbvStandard);
    EXPECT_EQ(NavBarViewOfNumber(0), nbvStandard);
}

} // namespace
