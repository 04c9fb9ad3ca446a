// The favourite vehicles and categories in the registry: what a key's values become, what a save
// leaves in the key, and that no two favourites of a list can share a name.

#include "model/ovFavorites.h"
#include "tests/platform/registry/RegistryFixture.h"

namespace {

// The closing backslash is needed: a test below appends "None\\" to this to name a subkey.
const QString kVehicles =
    QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Favorites\\");
const QString kCategories = QStringLiteral(
    "Software\\Orvane Technologies, Inc.\\Selfix Guide\\FavoriteCategories\\Documents\\");

class FavoritesTest : public RegistryFixture {
protected:
    // Reads the registry directly, so a save is checked without the list's own loading. A key that
    // cannot be opened looks the same as one without values.
    static QStringList ValueNames(const QString& key) {
        TRegistry registry;
        return registry.OpenKeyReadOnly(key) ? registry.GetValueNames() : QStringList();
    }
};

TEST_F(FavoritesTest, VehicleFavouritesAreTheKeysIntegerValuesAboveZeroInRegistryOrder) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kVehicles, true));
        registry.WriteInteger(QStringLiteral("Shop truck"), 100235);
        registry.WriteInteger(QStringLiteral("Zero"), 0);
        // The text holds the same number as the van below, so taking it by mistake would raise the
        // count and change what IndexOf finds.
        registry.WriteString(QStringLiteral("Text"), QStringLiteral("100263"));
        registry.WriteInteger(QStringLiteral("Customer van"), 100263);
        registry.WriteInteger(QStringLiteral("Negative"), -4);
    }
    TovVehicleFavoriteList list;
    list.SetPath(kVehicles);
    // Never saved, so the load must drop it: the count below is 2, not 3.
    list.Add()->SetName(QStringLiteral("dropped by the load"));
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems(0)->Name(), QStringLiteral("Shop truck"));
    EXPECT_EQ(list.GetItems(0)->VehicleId(), 100235);
    EXPECT_EQ(list.GetItems(1)->Name(), QStringLiteral("Customer van"));
    // The search goes by vehicle id, not by name, and gives -1 when no favourite has it.
    EXPECT_EQ(list.IndexOf(100263), 1);
    EXPECT_EQ(list.IndexOf(5), -1);

    list.Remove(list.GetItems(0));
    TovVehicleFavorite* added = list.Add();
    added->SetName(QStringLiteral("Demo sedan"));
    added->SetVehicleId(101024);
    list.Save();
    // The save makes the key match the list. "Shop truck" was removed, and the values the load had
    // skipped, "Zero", "Text" and "Negative", are gone too.
    EXPECT_EQ(ValueNames(kVehicles),
              (QStringList{QStringLiteral("Customer van"), QStringLiteral("Demo sedan")}));

    TovVehicleFavoriteList reread;
    reread.SetPath(kVehicles);
    reread.Load();
    ASSERT_EQ(reread.GetCount(), 2);
    EXPECT_EQ(reread.GetItems(1)->VehicleId(), 101024);

    TovVehicleFavoriteList missing;
    // A key that does not exist loads as an empty list, not as an error.
    missing.SetPath(kVehicles + QStringLiteral("None\\"));
    missing.Load();
    EXPECT_EQ(missing.GetCount(), 0);
}

TEST_F(FavoritesTest, ANameTakenAlreadyBecomesADistinctOneSoTheSaveLosesNoFavourite) {
    TovVehicleFavoriteList list;
    list.SetPath(kVehicles);
    // Registry value names ignore case, so the first three would share one value and overwrite
    // each other. The second becomes "truck (2)"; the third finds that number taken as well and
    // becomes "TRUCK (3)".
    const char* wanted[] = {"Truck", "truck", "TRUCK", "Van"};
    for (int i = 0; i < 4; ++i) {
        TovVehicleFavorite* favorite = list.Add();
        favorite->SetName(QString::fromLatin1(wanted[i]));
        favorite->SetVehicleId(1000 + i);
    }
    EXPECT_EQ(list.GetItems(1)->Name(), QStringLiteral("truck (2)"));
    EXPECT_EQ(list.GetItems(2)->Name(), QStringLiteral("TRUCK (3)"));
    // Renaming: to its own name keeps it, to another's gets a distinct one.
    list.GetItems(0)->SetName(QStringLiteral("Truck"));
    EXPECT_EQ(list.GetItems(0)->Name(), QStringLiteral("Truck"));
    // The wanted name is already taken, and the number is added to the whole of it; the "(2)" it
    // ends with is not counted up.
    list.GetItems(3)->SetName(QStringLiteral("truck (2)"));
    EXPECT_EQ(list.GetItems(3)->Name(), QStringLiteral("truck (2) (2)"));
    list.Save();
    TovVehicleFavoriteList reread;
    reread.SetPath(kVehicles);
    reread.Load();
    // Four entries read back show that no favourite overwrote another in the key.
    EXPECT_EQ(reread.GetCount(), 4);
}

TEST_F(FavoritesTest, CategoryFavouritesAreTheKeysTextValuesWithANodeKey) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kCategories, true));
        registry.WriteString(QStringLiteral("Radio removal"), QStringLiteral("D;2"));
        // Has no node key, so the load skips it, as it does the integer value below.
        registry.WriteString(QStringLiteral("Empty"), QString());
        registry.WriteInteger(QStringLiteral("Number"), 3);
        registry.WriteString(QStringLiteral("Wiring"), QStringLiteral("D;5"));
    }
    TovCategoryFavoriteList list;
    list.SetPath(kCategories);
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems(0)->Caption(), QStringLiteral("Radio removal"));
    EXPECT_EQ(list.GetItems(0)->Key(), QStringLiteral("D;2"));
    EXPECT_EQ(list.GetItems(1)->Key(), QStringLiteral("D;5"));

    TovCategoryFavorite* added = list.Add();
    // Clashes with "Wiring" when case is ignored, so the caption is changed at once, before any
    // save.
    added->SetCaption(QStringLiteral("WIRING"));
    added->SetKey(QStringLiteral("D;7"));
    EXPECT_EQ(added->Caption(), QStringLiteral("WIRING (2)"));
    list.Remove(list.GetItems(0));
    list.Save();
    // "Empty" and "Number" were never in the list, so the save removes them along with the deleted
    // "Radio removal".
    EXPECT_EQ(ValueNames(kCategories),
              (QStringList{QStringLiteral("Wiring"), QStringLiteral("WIRING (2)")}));
    // The list still holds its two entries here; a load that appended would give four.
    list.Load();
    EXPECT_EQ(list.GetCount(), 2) << "a load replaces the list";
}

} // namespace
