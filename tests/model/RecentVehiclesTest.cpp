/*
 * Exercises the recent-vehicles list, first in memory and then against the registry key that
 * stores it. Entries run from oldest to newest, so index 0 is the next to be dropped. Each
 * registry value has a vehicle id as its name and a caption as its data. The fixture tests seed
 * the key first, then call Load or Save and compare captions, ids and order.
 */
#include "tests/model/ModelFixture.h"

namespace {

const QString kRecentKey = QLatin1Char('\\') + RecentVehiclesKey();

QStringList Captions(const TovRecentVehicles& list) {
    QStringList captions;
    for (const auto& entry : list.Entries())
        captions << entry.Caption;
    return captions;
}

class RecentVehiclesTest : public ModelFixture {};

TEST(RecentVehicleListTest, ReAddingMovesToTheEndAndTheOldestGoBeyondTwenty) {
    TovRecentVehicles list;
    list.Add(QStringLiteral("2004 Harbor Coupe"), 1);
    list.Add(QStringLiteral("2011 Northgate Van"), 2);
    // Differs from the first caption in case only, so it counts as the same entry: the old one
    // goes, and the new spelling and id 3 are kept at the end.
    list.Add(QStringLiteral("2004 HARBOR COUPE"), 3);
    EXPECT_EQ(Captions(list), (QStringList{QStringLiteral("2011 Northgate Van"),
                                           QStringLiteral("2004 HARBOR COUPE")}));
    EXPECT_EQ(list.Item(1).VehicleId, 3);

    // With the two entries above this makes 22, so both of those are pushed out and "Vehicle 0"
    // becomes the oldest.
    for (int i = 0; i < 20; ++i)
        list.Add(QStringLiteral("Vehicle %1").arg(i), 100 + i);
    ASSERT_EQ(list.Count(), TovRecentVehicles::kCapacity);
    EXPECT_EQ(list.Item(0).Caption, QStringLiteral("Vehicle 0"));
    EXPECT_EQ(list.Item(19).Caption, QStringLiteral("Vehicle 19"));
    list.Add(QStringLiteral("Vehicle 20"), 120);
    EXPECT_EQ(list.Item(0).Caption, QStringLiteral("Vehicle 1"))
        << "the 21st pushes the oldest out";
}

TEST_F(RecentVehiclesTest, LoadTakesEveryNumberedValueInStoredOrder) {
    // The names run down from 9000 to 8976, so sorting them by number would reverse the list and
    // fail the checks.
    for (int i = 0; i < 25; ++i)
        PutString(kRecentKey, QString::number(9000 - i), QStringLiteral("Vehicle %1").arg(i));
    PutString(kRecentKey, QStringLiteral("Harbor"), QStringLiteral("no id"));
    PutString(kRecentKey, QStringLiteral("12x"), QStringLiteral("no id either"));
    {
        // Here the name is a number but the data is an integer, not text; the count of 25 shows it
        // is left out.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kRecentKey, false));
        registry.WriteInteger(QStringLiteral("8000"), 5);
    }
    TovRecentVehicles list;
    list.Add(QStringLiteral("replaced"), 1);
    list.Load(RecentVehiclesKey());
    ASSERT_EQ(list.Count(), 25) << "all stored entries load, more than the list keeps later";
    EXPECT_EQ(list.Item(0).VehicleId, 9000);
    EXPECT_EQ(list.Item(24).Caption, QStringLiteral("Vehicle 24"));
    // Add trims down to the capacity, here from 26 entries to 20, not just by one.
    list.Add(QStringLiteral("Vehicle 25"), 1);
    EXPECT_EQ(list.Count(), 20);

    // No key: the list stays.
    TovRecentVehicles other;
    other.Add(QStringLiteral("kept"), 5);
    other.Load(RecentVehiclesKey() + QStringLiteral("Missing\\"));
    EXPECT_EQ(Captions(other), QStringList{QStringLiteral("kept")});
}

TEST_F(RecentVehiclesTest, SaveReplacesTheKey) {
    PutString(kRecentKey, QStringLiteral("1"), QStringLiteral("stale"));
    TovRecentVehicles list;
    list.Add(QStringLiteral("B"), 20);
    // Added after "B" although its id and caption sort first, so the checks below prove that list
    // order is what gets stored.
    list.Add(QStringLiteral("A"), 10);
    list.Save(RecentVehiclesKey());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kRecentKey));
    EXPECT_EQ(registry.GetValueNames(), (QStringList{QStringLiteral("20"), QStringLiteral("10")}));
    TovRecentVehicles loaded;
    loaded.Load(RecentVehiclesKey());
    EXPECT_EQ(Captions(loaded), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
}

} // namespace
