/*
 * Checks how a server list travels between TovServerManager and the registry. The fixture's tests
 * seed keys below kServersKey, let Load merge them into whatever the list already holds or let
 * Save write the list out, and then look at the entries, at the raw keys, or at a second manager
 * that loads them again. The built-in entry does not come from the registry: a test adds it before
 * Load, and stored keys can only lend it users. The tests without the fixture stay in memory and
 * check that names are unique without regard to case and that bad indexes raise.
 */
#include "services/users/ovServerManager.h"

#include "foundation/kpfStringFuncs.h"
#include "platform/registry/Registry.h"
#include "tests/services/users/ServerListRegistry.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kBuiltInName = QStringLiteral("Quellbrook Web Service");

// Each test gets its own registry file.
class ServerManagerTest : public ::testing::Test {
protected:
    // Only the path is set here and no file is created, so a test starts with an empty registry
    // and seeds what it needs. The variable has to be in place before the test body makes its
    // first TRegistry or manager call.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath("registry.reg").toUtf8());
    }
    // The variable belongs to the whole process and would otherwise go on naming a file in a
    // directory that dir_ deletes together with the fixture.
    void TearDown() override { qunsetenv("SELFIX_REGISTRY"); }

    // The returned pointer is the list's own entry: users added through it are what a later Save
    // writes, and callers do not delete it.
    static TovServer* AddBuiltIn(TovServerManager& manager) {
        return manager.Servers().AddServer(kBuiltInName,
                                           "Built in web service hosted by Quellbrook, Inc.",
                                           "http://builtin.example/BIN", true);
    }
    // Creates a key without any value, together with the parents on its way. Tests use it for
    // users with no stored RememberPassword and for servers that have no Location.
    static void PutKey(const QString& key) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kServersKey + key, true));
    }
    static QStringList ValueNames(const QString& key) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kServersKey + key))
            return {};
        return registry.GetValueNames();
    }
    // The marker text keeps an absent key apart from an absent or empty value; ReadString of the
    // shared header gives an empty string for both.
    static QString GetString(const QString& key, const QString& name) {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kServersKey + key))
            return QStringLiteral("<no key>");
        return registry.ReadString(name);
    }

    QString RegistryFile() const { return dir_.filePath("registry.reg"); }

private:
    QTemporaryDir dir_;
};

TEST_F(ServerManagerTest, LoadingAMissingPathLeavesTheListUnchanged) {
    TovServerManager manager;
    AddBuiltIn(manager);
    // The registry file does not exist yet, so the path cannot be opened; Load has to accept that
    // as nothing stored instead of raising or clearing the list.
    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    EXPECT_EQ(manager.Servers().GetItems(0)->Name(), kBuiltInName);
}

TEST_F(ServerManagerTest, LoadReadsServersAndUsersInRegistryOrder) {
    // "Second" is written before "First" and bob before alice, so neither order is alphabetical
    // and a list that sorted its names would fail. The blanks around the location and the
    // description must be gone after Load.
    PutString("Second", "Location", "  http://second.example/BIN ");
    PutString("Second", "Description", " Added by me ");
    PutString("First", "Location", "/opt/servers/app.so");
    PutInteger("Second\\bob", "RememberPassword", 1);
    // The registry holds the encrypted text; Load decrypts it, which is why the check below
    // expects plain "secret".
    PutString("Second\\bob", "Password", EncryptString("secret"));
    PutInteger("Second\\alice", "RememberPassword", 0);

    TovServerManager manager;
    AddBuiltIn(manager);
    manager.Load(kServersKey);
    const TovServerList& servers = manager.Servers();
    ASSERT_EQ(servers.GetCount(), 3);
    // Index 0 is the built-in entry added before Load, so stored servers start at 1.
    const TovServer* second = servers.GetItems(1);
    EXPECT_EQ(second->Name(), "Second");
    EXPECT_EQ(second->Location(), "http://second.example/BIN");
    EXPECT_EQ(second->Description(), "Added by me");
    EXPECT_FALSE(second->BuiltIn());
    EXPECT_EQ(servers.GetItems(2)->Location(), "/opt/servers/app.so");
    ASSERT_EQ(second->Users().GetCount(), 2);
    EXPECT_EQ(second->Users().GetItems(0)->Username(), "bob");
    EXPECT_TRUE(second->Users().GetItems(0)->RememberPassword());
    EXPECT_EQ(second->Users().GetItems(0)->Password(), "secret");
    EXPECT_EQ(second->Users().GetItems(1)->Username(), "alice");
    EXPECT_FALSE(second->Users().GetItems(1)->RememberPassword());
}

TEST_F(ServerManagerTest, KeyWithoutLocationOnlyLendsItsUsersToAnEntryOfTheSameName) {
    // The key differs from kBuiltInName in case and has no Location. It still finds the built-in
    // entry, and carol is added there.
    PutKey("quellbrook web service\\carol");
    // Three blanks trim to nothing and count as no Location. Neither this key nor "NoValues"
    // matches an entry in the list, so both are dropped along with dave and erin and the count
    // stays 1.
    PutString("Orphan", "Location", "   ");
    PutKey("Orphan\\dave");
    PutInteger("NoValues\\erin", "RememberPassword", 1);

    TovServerManager manager;
    AddBuiltIn(manager);
    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    const TovUserList& users = manager.Servers().GetItems(0)->Users();
    ASSERT_EQ(users.GetCount(), 1);
    EXPECT_EQ(users.GetItems(0)->Username(), "carol");
}

TEST_F(ServerManagerTest, StoredKeyNeverChangesTheBuiltInEntry) {
    // The stored name matches the built-in entry exactly and both values are filled in, yet the
    // merge must take neither of them: an entry marked as built in keeps what AddServer gave it.
    PutString(kBuiltInName, "Location", "http://evil.example/BIN");
    PutString(kBuiltInName, "Description", "Other");
    TovServerManager manager;
    AddBuiltIn(manager);
    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    EXPECT_EQ(manager.Servers().GetItems(0)->Location(), "http://builtin.example/BIN");
    EXPECT_EQ(manager.Servers().GetItems(0)->Description(),
              "Built in web service hosted by Quellbrook, Inc.");
}

TEST_F(ServerManagerTest, LoadMergesIntoEntriesAlreadyInTheList) {
    PutString("Mine", "Location", "http://new.example/BIN");
    PutString("Mine", "Description", "New");
    PutInteger("Mine\\BOB", "RememberPassword", 0);
    TovServerManager manager;
    // "MINE" and the stored "Mine" are one entry. The tests below go on using mine and bob after
    // Load, so the merge must update the existing objects in place and not replace them.
    TovServer* mine = manager.Servers().AddServer("MINE", "Old", "http://old.example/BIN", false);
    TovUser* bob = mine->Users().Add();
    bob->SetUsername("bob");
    bob->SetPassword("typed");
    bob->SetRememberPassword(true);

    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    // The stored spelling wins over the one in the list, for the server here and for the user
    // below.
    EXPECT_EQ(mine->Name(), "Mine");
    EXPECT_EQ(mine->Location(), "http://new.example/BIN");
    EXPECT_EQ(mine->Description(), "New");
    ASSERT_EQ(mine->Users().GetCount(), 1);
    EXPECT_EQ(bob->Username(), "BOB");
    EXPECT_FALSE(bob->RememberPassword());
    // The stored flag is 0, so the password typed before Load is dropped as well; keeping it would
    // leave a password on a user who is not to be remembered.
    EXPECT_EQ(bob->Password(), "");
}

TEST_F(ServerManagerTest, ForgottenPasswordIsNotRestoredEvenWhenAValueIsPresent) {
    PutString("S", "Location", "http://s.example/BIN");
    // The flag decides, not the presence of a value: with 0 the encrypted text beside it is
    // ignored and the password stays empty.
    PutInteger("S\\u", "RememberPassword", 0);
    PutString("S\\u", "Password", EncryptString("leftover"));
    TovServerManager manager;
    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    EXPECT_EQ(manager.Servers().GetItems(0)->Users().GetItems(0)->Password(), "");
}

TEST_F(ServerManagerTest, WronglyTypedValuesReadAsEmptyOrFalse) {
    // An integer under Location reads as an empty string, so "S" counts as a key without location
    // and is left out. For the user of "T" the text "1" is no integer, so the flag reads as false
    // although it looks like a yes.
    PutInteger("S", "Location", 5);
    PutString("T", "Location", "http://t.example/BIN");
    PutString("T\\u", "RememberPassword", "1");
    TovServerManager manager;
    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    EXPECT_EQ(manager.Servers().GetItems(0)->Name(), "T");
    EXPECT_FALSE(manager.Servers().GetItems(0)->Users().GetItems(0)->RememberPassword());
}

TEST_F(ServerManagerTest, KeyNamesWithBlanksAreOpenedAsTheyAreAndStoredTrimmed) {
    PutString("  Padded  ", "Location", "http://p.example/BIN");
    PutInteger("  Padded  \\  user  ", "RememberPassword", 1);
    PutString("  Padded  \\  user  ", "Password", EncryptString("pw"));
    TovServerManager manager;
    manager.Load(kServersKey);
    ASSERT_EQ(manager.Servers().GetCount(), 1);
    const TovServer* server = manager.Servers().GetItems(0);
    EXPECT_EQ(server->Name(), "Padded");
    ASSERT_EQ(server->Users().GetCount(), 1);
    EXPECT_EQ(server->Users().GetItems(0)->Username(), "user");
    EXPECT_EQ(server->Users().GetItems(0)->Password(), "pw");
}

TEST_F(ServerManagerTest, BuiltInEntryStoresOnlyItsUsers) {
    TovServerManager manager;
    TovUser* user = AddBuiltIn(manager)->Users().Add();
    user->SetUsername("installer");
    user->SetPassword("pa55");
    user->SetRememberPassword(true);
    manager.Save(kServersKey);

    // The key of the built-in entry exists only to hold its users. It carries no Location or
    // Description, which are supplied anew by AddServer in each run.
    EXPECT_EQ(KeyNames(""), QStringList{kBuiltInName});
    EXPECT_TRUE(ValueNames(kBuiltInName).isEmpty());
    EXPECT_EQ(KeyNames(kBuiltInName), QStringList{"installer"});
    const QString userKey = kBuiltInName + "\\installer";
    EXPECT_EQ(ValueNames(userKey), (QStringList{"RememberPassword", "Password"}));
    const QString stored = GetString(userKey, "Password");
    // The stored text must differ from the password and decrypt back to it; no fixed encrypted
    // text is compared.
    EXPECT_NE(stored, "pa55");
    EXPECT_EQ(DecryptString(stored), "pa55");
}

TEST_F(ServerManagerTest, BuiltInEntryWithoutUsersWritesNoKey) {
    TovServerManager manager;
    AddBuiltIn(manager);
    manager.Save(kServersKey);
    TRegistry registry;
    // Save creates the path itself even when there is nothing to put below it, so opening it
    // succeeds and its list of keys is empty.
    EXPECT_TRUE(registry.OpenKeyReadOnly(kServersKey));
    EXPECT_TRUE(registry.GetKeyNames().isEmpty());
}

TEST_F(ServerManagerTest, SaveReplacesEveryStoredKeyButKeepsValuesOfThePath) {
    PutString("Gone", "Location", "http://gone.example/BIN");
    PutKey("Kept\\olduser");
    // An empty key addresses the path itself, so this value sits beside the server keys and not in
    // one of them.
    PutString("", "Note", "stays");
    TovServerManager manager;
    TovServer* kept =
        manager.Servers().AddServer("Kept", "Added by me", "http://kept.example/BIN", false);
    TovUser* user = kept->Users().Add();
    user->SetUsername("newuser");
    user->SetPassword("typed");
    // Saving replaces the server keys as a whole: "Gone" disappears, and "Kept" loses olduser
    // because the list in memory does not hold that user.
    manager.Save(kServersKey);

    EXPECT_EQ(KeyNames(""), QStringList{"Kept"});
    EXPECT_EQ(KeyNames("Kept"), QStringList{"newuser"});
    EXPECT_EQ(GetString("", "Note"), "stays");
    EXPECT_EQ(GetString("Kept", "Location"), "http://kept.example/BIN");
    EXPECT_EQ(GetString("Kept", "Description"), "Added by me");
    // SetRememberPassword was not called and the flag is off by default, so it is written but the
    // typed password is not.
    EXPECT_EQ(ValueNames("Kept\\newuser"), QStringList{"RememberPassword"});
}

TEST_F(ServerManagerTest, SavedListLoadsBackTheSame) {
    TovServerManager saved;
    AddBuiltIn(saved);
    // The name uses slashes because it becomes a key name, where a backslash would separate two
    // keys. The location is a value and may keep its backslashes.
    TovServer* other = saved.Servers().AddServer("C:/Servers/app.dll", "Added by Selfix Guide",
                                                 "C:\\Servers\\app.dll", false);
    const struct {
        const char* name;
        const char* password;
        // Decides what comes back: amy's password was set but not remembered, so after loading it
        // is empty, while the other two return theirs. The order zed, amy, Ünï is unsorted on
        // purpose of the order check, and the last name tests letters outside ASCII.
        bool remember;
    } users[] = {{"zed", "z-pass", true}, {"amy", "a-pass", false}, {"Ünï", "ü", true}};
    for (const auto& u : users) {
        TovUser* user = other->Users().Add();
        user->SetUsername(QString::fromUtf8(u.name));
        user->SetPassword(QString::fromUtf8(u.password));
        user->SetRememberPassword(u.remember);
    }
    saved.Save(kServersKey);

    TovServerManager loaded;
    AddBuiltIn(loaded);
    loaded.Load(kServersKey);
    // The built-in entry had no users and so left no key; it is here because the test added it
    // again, at index 0 before the loaded server.
    ASSERT_EQ(loaded.Servers().GetCount(), 2);
    const TovServer* copy = loaded.Servers().GetItems(1);
    EXPECT_EQ(copy->Name(), "C:/Servers/app.dll");
    EXPECT_EQ(copy->Location(), "C:\\Servers\\app.dll");
    ASSERT_EQ(copy->Users().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(users[i].name);
        const TovUser* user = copy->Users().GetItems(i);
        EXPECT_EQ(user->Username(), QString::fromUtf8(users[i].name));
        EXPECT_EQ(user->RememberPassword(), users[i].remember);
        EXPECT_EQ(user->Password(), users[i].remember ? QString::fromUtf8(users[i].password) : "");
    }
}

TEST_F(ServerManagerTest, EntryTheRegistryCannotHoldIsReportedAndKeptForTheRun) {
    // The text has 20 + 300 + 4 = 324 characters, more than the 255 a registry key name may have.
    // It serves as name and as location, but it is the name that cannot be stored.
    const QString longLocation = "http://long.example/" + QString(300, 'x') + "/BIN";
    {
        // This manager is destroyed before the next one loads, so whatever could not be stored has
        // to be held outside of it to be offered again.
        TovServerManager manager;
        AddBuiltIn(manager)->Users().Add()->SetUsername("bad\tname");
        manager.Servers().AddServer("a\\b", "", "http://ab.example/BIN", false);
        TovServer* tooLong =
            manager.Servers().AddServer(longLocation, "Added by test", longLocation, false);
        TovUser* user = tooLong->Users().Add();
        user->SetUsername("installer");
        user->SetPassword("secret");
        user->SetRememberPassword(true);
        manager.Servers().AddServer("fine", "", "http://fine.example/BIN", false);
        // Save does not raise for names it cannot store; it returns them in list order, each
        // server before its users. A refused server takes its users with it, so "installer" is
        // reported although that name is valid.
        EXPECT_EQ(manager.Save(kServersKey),
                  (QStringList{"user \"bad\tname\" of server \"" + kBuiltInName + "\"",
                               "server \"a\\b\"", "server \"" + longLocation + "\"",
                               "user \"installer\" of server \"" + longLocation + "\""}));
    }
    // The built-in entry's only user was refused, so no key is written for it either.
    EXPECT_EQ(KeyNames(""), QStringList{"fine"});

    // A later list of this run still offers them, with what the user gave them.
    TovServerManager again;
    AddBuiltIn(again);
    again.Load(kServersKey);
    // The four are the built-in entry, "fine" from the registry, and the two servers held back.
    // Their order after "fine" is not checked, hence the IndexOf below.
    ASSERT_EQ(again.Servers().GetCount(), 4);
    EXPECT_EQ(again.Servers().GetItems(0)->Users().GetItems(0)->Username(), "bad\tname");
    EXPECT_EQ(again.Servers().GetItems(1)->Name(), "fine");
    const TovServer* kept = again.Servers().GetItems(again.Servers().IndexOf(longLocation));
    EXPECT_EQ(kept->Location(), longLocation);
    EXPECT_EQ(kept->Description(), "Added by test");
    ASSERT_EQ(kept->Users().GetCount(), 1);
    // The password did not reach the registry; it comes back from what was held in memory.
    EXPECT_EQ(kept->Users().GetItems(0)->Password(), "secret");
    EXPECT_TRUE(kept->Users().GetItems(0)->RememberPassword());

    // Once the list stores everything, nothing is held back any more.
    TovServerManager fixed;
    // This list was built without Load, so it does not contain the held-back entries. A save that
    // stores all it has discards them, and the next Load finds "fine" alone.
    fixed.Servers().AddServer("fine", "", "http://fine.example/BIN", false);
    EXPECT_TRUE(fixed.Save(kServersKey).isEmpty());
    TovServerManager reloaded;
    reloaded.Load(kServersKey);
    EXPECT_EQ(reloaded.Servers().GetCount(), 1);
}

TEST_F(ServerManagerTest, FailedSaveKeepsTheStoredList) {
    PutString("Old", "Location", "http://old.example/BIN");
    PutKey("Old\\olduser");
    // The new file is written beside the old one and renamed over it; a file-size limit far
    // below the new file's size makes that write fail after the change was prepared, as a full
    // disk would.
    TovServerManager manager;
    manager.Servers().AddServer("New", "", "http://new.example/BIN", false);
    {
        const TFileSizeLimit limit(16);
        // If the limit were not in force, Save would succeed and the rest of the test would say
        // nothing about a failed write.
        ASSERT_TRUE(limit.Set());
        EXPECT_THROW(manager.Save(kServersKey), Exception);
    }

    // The old keys are read back whole, user included: a save that fails leaves no mixture of the
    // old and new lists.
    EXPECT_EQ(KeyNames(""), QStringList{"Old"});
    EXPECT_EQ(KeyNames("Old"), QStringList{"olduser"});
    EXPECT_EQ(GetString("Old", "Location"), "http://old.example/BIN");
}

// Names fold their case as the registry's keys do, so two entries are never one key on disk; the
// message names the value that was refused.
struct NameCase {
    const char* existing;
    // The name given to the second entry, once as a server and once as a user; existing is the
    // name at index 0 of both lists.
    const char* renamed;
    bool clash;
};

class NameClashTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameClashTest, ServersAndUsersRefuseTheNameOfAnother) {
    const NameCase& c = GetParam();
    const QString existing = QString::fromUtf8(c.existing);
    const QString renamed = QString::fromUtf8(c.renamed);

    TovServerList servers;
    servers.AddServer(existing, "", "", false);
    TovServer* server = servers.AddServer("second", "", "", false);
    TovUser* first = server->Users().Add();
    first->SetUsername(existing);
    TovUser* user = server->Users().Add();
    user->SetUsername("second");

    if (c.clash) {
        try {
            server->SetName(renamed);
            FAIL() << "no clash";
        } catch (const Exception& e) {
            // The message quotes the name as it was asked for and not the spelling already in the
            // list: "ALPHA" in the text, although the entry is called "Alpha".
            EXPECT_EQ(e.Message(),
                      QStringLiteral("A server named '%1' already exists").arg(renamed));
        }
        try {
            user->SetUsername(renamed);
            FAIL() << "no clash";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("A user named '%1' already exists").arg(renamed));
        }
        // A refused name must leave the old one in place, and looking up the refused spelling
        // finds the first entry, since IndexOf folds case too.
        EXPECT_EQ(server->Name(), "second");
        EXPECT_EQ(user->Username(), "second");
        EXPECT_EQ(servers.IndexOf(renamed), 0);
        EXPECT_EQ(server->Users().IndexOf(renamed), 0);
    } else {
        EXPECT_NO_THROW(server->SetName(renamed));
        EXPECT_NO_THROW(user->SetUsername(renamed));
        // The setters keep the name exactly as given, so " Alpha" retains its leading blank;
        // trimming is done by Load and not here.
        EXPECT_EQ(server->Name(), renamed);
        EXPECT_EQ(user->Username(), renamed);
    }
}

// Folding goes beyond ASCII, as the Ä and É cases show, but an accent still makes a different
// name. "SECOND" is no clash because it is the renamed entry's own name in another case.
INSTANTIATE_TEST_SUITE_P(
    Names, NameClashTest,
    ::testing::Values(NameCase{"Alpha", "alpha", true}, NameCase{"Alpha", "ALPHA", true},
                      NameCase{"Alpha", "Alpha", true}, NameCase{"Ärger", "ärger", true},
                      NameCase{"josé", "JOSÉ", true}, NameCase{"José", "Jose", false},
                      NameCase{"Alpha", " Alpha", false}, NameCase{"Alpha", "SECOND", false}));

TEST(ServerListTest, EntryMayTakeItsOwnNameInAnotherCase) {
    TovServerList servers;
    TovServer* server = servers.AddServer("Name", "", "", false);
    // The search for a clash must skip the entry being renamed; otherwise it would find itself and
    // refuse a mere change of case.
    EXPECT_NO_THROW(server->SetName("NAME"));
    EXPECT_EQ(server->Name(), "NAME");
    EXPECT_EQ(server->List(), &servers);
}

TEST(ServerListTest, ClashingAddServerLeavesNoEntryBehind) {
    TovServerList servers;
    servers.AddServer("Name", "", "", false);
    // The caller gets no pointer when this raises, so a half-made entry left in the list could not
    // be removed by it.
    EXPECT_THROW(servers.AddServer("name", "", "", false), Exception);
    EXPECT_EQ(servers.GetCount(), 1);
}

TEST(ServerListTest, IndexOutsideTheListIsAListError) {
    TovServerList servers;
    servers.AddServer("Name", "", "", false);
    // With one entry, 1 is the first index past the end. The last check asks for index 0 of an
    // empty list, which must raise as well.
    EXPECT_THROW(servers.GetItems(1), EListError);
    EXPECT_THROW(servers.GetItems(-1), EListError);
    EXPECT_THROW(servers.GetItems(0)->Users().GetItems(0), EListError);
}

} // namespace
