/*
 * Checks the nested begin and end pairs that show the wait cursor and stop the main window from
 * painting. Both pairs keep process-wide counts, so the fixture makes one QApplication for all
 * tests and winds the counts back to zero after each. The tests compare those counts with what Qt
 * itself reports: the override cursor and the window's updatesEnabled flag.
 */
#include "foundation/kpfBusyCursor.h"

#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

class BusyCursor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt allows one application object per process, so an existing one is reused. QApplication
        // keeps references to argc and argv, which is why they are static and outlive this
        // function.
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_foundation";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void TearDown() override {
        // A test that stops early may leave pairs open; without this loop the next test would
        // start with a count above zero.
        while (BusyCursorCount() > 0)
            EndBusyCursor();
        while (UpdateLockCount() > 0)
            EndUpdateLock();
        SetUpdateLockWindow(nullptr);
    }
    static bool Busy() {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
};

TEST_F(BusyCursor, NestedPairsRestoreTheDefaultOnlyAtTheOutermostEnd) {
    for (int i = 0; i < 3; ++i)
        BeginBusyCursor();
    EXPECT_TRUE(Busy());
    EXPECT_EQ(BusyCursorCount(), 3);
    EndBusyCursor();
    EndBusyCursor();
    EXPECT_TRUE(Busy());
    EndBusyCursor();
    EXPECT_FALSE(Busy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BusyCursor, UnmatchedEndStaysAtZero) {
    EndBusyCursor();
    EXPECT_EQ(BusyCursorCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BusyCursor, CountRestartsWhenOtherCodeRestoredTheDefault) {
    BeginBusyCursor();
    BeginBusyCursor();
    // Qt's override stack is now empty while the count still says 2. The next begin must notice
    // this and start again at 1, or one end would not bring the default back.
    QGuiApplication::restoreOverrideCursor();
    BeginBusyCursor();
    EXPECT_EQ(BusyCursorCount(), 1);
    EndBusyCursor();
    EXPECT_FALSE(Busy());
}

TEST_F(BusyCursor, GuardEndsAlsoWhenTheWorkRaises) {
    try {
        BusyCursorGuard busy;
        EXPECT_TRUE(Busy());
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(Busy());
}

TEST_F(BusyCursor, UpdateLockStopsPaintingOfTheMainWindowUntilTheOutermostEnd) {
    auto window = std::make_unique<QMainWindow>();
    SetUpdateLockWindow(window.get());
    BeginUpdateLock();
    BeginUpdateLock();
    EXPECT_FALSE(window->updatesEnabled());
    EndUpdateLock();
    EXPECT_FALSE(window->updatesEnabled());
    EndUpdateLock();
    EXPECT_TRUE(window->updatesEnabled());
    EndUpdateLock();
    EXPECT_EQ(UpdateLockCount(), 0);
    EXPECT_TRUE(window->updatesEnabled());
}

TEST_F(BusyCursor, UpdateLockWithoutMainWindowChangesNothing) {
    BeginUpdateLock();
    // With no window there is nothing to lock, so the begin is not counted, and the end below,
    // after a window was set, is an unmatched one.
    EXPECT_EQ(UpdateLockCount(), 0);
    auto window = std::make_unique<QMainWindow>();
    SetUpdateLockWindow(window.get());
    EndUpdateLock();
    EXPECT_TRUE(window->updatesEnabled());
    // A window destroyed while locked leaves nothing behind.
    BeginUpdateLock();
    window.reset();
    EXPECT_EQ(UpdateLockWindow(), nullptr);
    EndUpdateLock();
    EXPECT_EQ(UpdateLockCount(), 0);
}

TEST_F(BusyCursor, TheTwoPairsNest) {
    auto window = std::make_unique<QMainWindow>();
    SetUpdateLockWindow(window.get());
    {
        UpdateLockGuard lock;
        // Guards are destroyed in reverse order, so the cursor is restored before painting
        // resumes.
        BusyCursorGuard busy;
        EXPECT_TRUE(Busy());
        EXPECT_FALSE(window->updatesEnabled());
    }
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(window->updatesEnabled());
}

} // namespace
