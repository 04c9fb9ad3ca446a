/*
 * Checks the rules by which a typed server text is matched to the list, stored in it and given
 * users, without a dialog, a registry or a server. Each test starts from the same three entries,
 * so the expected indexes and counts refer to that list. Lookup decides what storing does: a match
 * rewrites the entry in place, while no match adds one.
 */
#include "services/users/ovServerChoice.h"

#include "BuildConfig.h"
#include "services/users/ovServerManager.h"

#include <gtest/gtest.h>

namespace {

// The built-in entry, a stored server whose name differs from its location, and one whose name
// is another's location.
class ServerChoiceTest : public ::testing::Test {
protected:
    // The order fixes the indexes used below: built-in 0, Shop 1, and 2 for the entry named like
    // Shop's location.
    void SetUp() override {
        ServerChoice::AddBuiltInServer(manager_);
        Servers().AddServer("Shop", "Mine", "http://shop.example/BIN", false);
        Servers().AddServer("http://shop.example/BIN", "", "/opt/other.so", false);
    }
    TovServerList& Servers() { return manager_.Servers(); }

private:
    // Owns the list; each test gets a new fixture object and so a fresh manager.
    TovServerManager manager_;
};

// The first text is both the location of entry 1 and the name of entry 2, and the location wins.
// No match, including an empty text, gives -1.
TEST_F(ServerChoiceTest, FindServerPrefersLocationsToNames) {
    const struct {
        const char* text;
        int index;
    } cases[] = {
        {"http://shop.example/BIN", 1},     // a location before a name
        {"  HTTP://SHOP.example/bin\t", 1}, // blanks and letter case do not matter
        {"shop", 1},                        // a name when no location matches
        {"Quellbrook web service", 0},
        {SELFIX_BUILTIN_SERVICE_LOCATION, 0},
        {"/opt/other.so", 2},
        {"/opt/OTHER.so ", 2},
        {"http://unknown.example/BIN", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServerChoice::FindServer(Servers(), QString::fromUtf8(c.text)), c.index);
    }
}

TEST_F(ServerChoiceTest, NewLocationIsStoredUnderItsNameWithForwardSlashes) {
    ServerChoice::StoreServer(Servers(), " C:\\Servers\\app.dll ", "Selfix Guide");
    ASSERT_EQ(Servers().GetCount(), 4);
    const TovServer* added = Servers().GetItems(3);
    // A backslash separates registry keys, so it cannot be part of a name; the location keeps the
    // typed backslashes.
    EXPECT_EQ(added->Name(), "C:/Servers/app.dll");
    EXPECT_EQ(added->Location(), "C:\\Servers\\app.dll");
    EXPECT_EQ(added->Description(), "Added by Selfix Guide");
    EXPECT_FALSE(added->BuiltIn());
}

TEST_F(ServerChoiceTest, KnownLocationRewritesItsEntry) {
    // Matches entry 1 by its name, Shop. The typed text then replaces both name and location, and
    // the count stays at 3.
    ServerChoice::StoreServer(Servers(), "shop", "Selfix Guide");
    ASSERT_EQ(Servers().GetCount(), 3);
    const TovServer* shop = Servers().GetItems(1);
    EXPECT_EQ(shop->Name(), "shop");
    EXPECT_EQ(shop->Location(), "shop");
    EXPECT_EQ(shop->Description(), "Added by Selfix Guide");
}

TEST_F(ServerChoiceTest, BuiltInEntryIsNeverRewritten) {
    ServerChoice::StoreServer(Servers(), QString(SELFIX_BUILTIN_SERVICE_LOCATION).toUpper(),
                              "Selfix Guide");
    ASSERT_EQ(Servers().GetCount(), 3);
    const TovServer* builtIn = Servers().GetItems(0);
    EXPECT_EQ(builtIn->Name(), "Quellbrook Web Service");
    EXPECT_EQ(builtIn->Location(), SELFIX_BUILTIN_SERVICE_LOCATION);
    EXPECT_EQ(builtIn->Description(), "Built in web service hosted by Quellbrook, Inc.");
}

TEST_F(ServerChoiceTest, NameClashAddsNothing) {
    // Named like the second entry, located elsewhere.
    EXPECT_THROW(ServerChoice::StoreServer(Servers(), "http:\\\\shop.example\\BIN", "x"),
                 Exception);
    EXPECT_EQ(Servers().GetCount(), 3);
}

TEST_F(ServerChoiceTest, StoreUserUpdatesTheUserOfAnyCase) {
    TovServer& shop = *Servers().GetItems(1);
    ServerChoice::StoreUser(shop, " Amy ", " typed ", true);
    // Finds Amy despite the case and overwrites name, password and flag. The blank name after it
    // adds no user.
    ServerChoice::StoreUser(shop, "AMY", "second", false);
    ServerChoice::StoreUser(shop, "   ", "ignored", true);
    ASSERT_EQ(shop.Users().GetCount(), 1);
    const TovUser* amy = shop.Users().GetItems(0);
    EXPECT_EQ(amy->Username(), "AMY");
    EXPECT_EQ(amy->Password(), "second");
    EXPECT_FALSE(amy->RememberPassword());
}

} // namespace
