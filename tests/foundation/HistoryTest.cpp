/*
 * Exercises a history list whose current index moves as entries are added and stepped through.
 * Repeated Add calls build the list, then Back, Forward and SetCurrentIndex move the index and
 * return where it ended up. Stepping past either end leaves the index where it is, while an
 * explicit index outside the list throws EListError. The tests build their own histories, so
 * nothing carries over from one to the next.
 */
#include "foundation/kpfHistory.h"
#include "platform/base/Exception.h"

#include <gtest/gtest.h>

namespace {

// Add makes the new entry current, so the last id given is the current one: {1, 2, 3} leaves the
// index at 2.
TkpfHistory WithEntries(std::initializer_list<int> vehicles) {
    TkpfHistory history;
    for (int id : vehicles) {
        THistoryItem* item = history.Add();
        item->SetData(id);
        item->SetCaption(QString("Vehicle %1").arg(id));
    }
    return history;
}

TEST(History, NewHistoryCannotMove) {
    TkpfHistory history;
    EXPECT_FALSE(history.CanBack());
    EXPECT_FALSE(history.CanForward());
    // An index of -1 stands for "no current entry", and both moves keep returning it while the
    // list is empty.
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_EQ(history.Back(), -1);
    EXPECT_EQ(history.Forward(), -1);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST(History, OneEntryStaysPut) {
    TkpfHistory history = WithEntries({7});
    EXPECT_FALSE(history.CanBack());
    EXPECT_FALSE(history.CanForward());
    // Index 0 is both the first and the last entry here, so either move returns it unchanged.
    EXPECT_EQ(history.Back(), 0);
    EXPECT_EQ(history.Forward(), 0);
}

TEST(History, BackAndForwardStopAtTheEnds) {
    TkpfHistory history = WithEntries({1, 2, 3});
    EXPECT_EQ(history.GetCurrentIndex(), 2);
    EXPECT_TRUE(history.CanBack());
    EXPECT_FALSE(history.CanForward());
    EXPECT_EQ(history.Back(), 1);
    EXPECT_EQ(history.Back(), 0);
    // The index is already 0, so this repeated step returns 0 again.
    EXPECT_EQ(history.Back(), 0);
    EXPECT_FALSE(history.CanBack());
    EXPECT_TRUE(history.CanForward());
    EXPECT_EQ(history.Forward(), 1);
    EXPECT_EQ(history.Forward(), 2);
    EXPECT_EQ(history.Forward(), 2);
    EXPECT_EQ(history.GetItem(history.GetCurrentIndex())->Data(), 3);
}

TEST(History, AddAfterGoingBackDropsTheForwardEntries) {
    TkpfHistory history = WithEntries({1, 2, 3});
    history.Back();
    history.Back();
    // Two steps back from index 2 reach 0. Add then drops entries 1 and 2 and appends its own,
    // giving a count of 2 and an index of 1.
    THistoryItem* added = history.Add();
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_FALSE(history.CanForward());
    EXPECT_TRUE(history.CanBack());
    EXPECT_EQ(history.GetItem(0)->Data(), 1);
    EXPECT_EQ(history.GetItem(history.GetCurrentIndex()), added);
    // The new entry starts blank: it takes nothing from the dropped one that stood at the same
    // index.
    EXPECT_EQ(added->Caption(), "");
    EXPECT_EQ(added->Data(), 0);
}

TEST(History, GoToMenuSetsTheIndex) {
    TkpfHistory history = WithEntries({1, 2, 3, 4});
    EXPECT_EQ(history.SetCurrentIndex(1), 1);
    EXPECT_EQ(history.GetItem(history.GetCurrentIndex())->Caption(), "Vehicle 2");
    EXPECT_TRUE(history.CanForward());
    // With index 1 current, entries 0 and 1 stay and the new one follows them, so the count goes
    // from 4 to 3.
    history.Add();
    EXPECT_EQ(history.GetCount(), 3);
}

// An index outside the list is refused and the history stays as it was: Back and Forward stay
// inside the list, and a later Add frees nothing it should keep.
TEST(History, AnIndexOutsideTheListIsRefusedAndChangesNothing) {
    // Four entries allow 0 to 3, so 4 is the first index past the end. -1 is refused too, although
    // an empty history reports it.
    for (int bad : {-5, -1, 4, 10}) {
        SCOPED_TRACE(bad);
        TkpfHistory history = WithEntries({1, 2, 3, 4});
        history.SetCurrentIndex(2);
        EXPECT_THROW(history.SetCurrentIndex(bad), EListError);
        EXPECT_EQ(history.GetCurrentIndex(), 2);
        EXPECT_EQ(history.Back(), 1);
        EXPECT_EQ(history.Forward(), 2);
        // From index 2 this drops entry 3 and appends one, so the count is 4 again.
        history.Add();
        EXPECT_EQ(history.GetCount(), 4);
        EXPECT_EQ(history.GetItem(0)->Data(), 1);
    }
    TkpfHistory empty;
    // With no entries even 0 is outside the list.
    EXPECT_THROW(empty.SetCurrentIndex(0), EListError);
    EXPECT_EQ(empty.GetCurrentIndex(), -1);
}

TEST(History, GetItemOutOfRangeRaisesTheListIndexError) {
    TkpfHistory history = WithEntries({1, 2});
    for (int index : {-1, 2, 100}) {
        try {
            history.GetItem(index);
            ADD_FAILURE() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), QString("List index out of bounds (%1)").arg(index));
        }
    }
}

} // namespace
