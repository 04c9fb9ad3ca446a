/*
 * Checks a settings cache that stands in front of the registry, and the helper functions that work
 * on an open registry key. Reads fill the cache, writes change the cache alone, and Save,
 * Clear(true) or freeing the object carries it to the registry. Text, integers, floats and
 * booleans have separate lists, saved in that order. Most tests therefore prepare the registry
 * directly, use a settings object inside a block, and look at the registry after the block has
 * freed it.
 */
#include "foundation/kpfSettings.h"
#include "tests/platform/registry/RegistryFixture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <cstring>
#include <functional>

namespace {

const QString kKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

class SettingsTest : public RegistryFixture {
protected:
    // Nothing is opened or created here, so a test can still change the root key. The pointer lets
    // a test choose the moment of the save, by reset() or by the end of a block.
    std::unique_ptr<TkpfSettings> NewSettings(const QString& key = kKey) {
        auto settings = std::make_unique<TkpfSettings>();
        settings->SetRootKey(HKEY_CURRENT_USER);
        settings->SetKey(key);
        return settings;
    }
    // Opens the settings key (creating it) for direct access.
    void OpenKey(TRegistry& reg) { ASSERT_TRUE(reg.OpenKey(kKey, true)); }
    // Both results are cleared first, so an absent key gives type 0 and no bytes, not what an
    // earlier call left behind.
    void Raw(const QString& name, std::uint32_t& type, QByteArray& data) {
        TRegistry reg;
        type = 0;
        data.clear();
        if (reg.OpenKey(kKey, false))
            reg.ReadRawValue(name, type, data);
    }
};

// Lays the number out with its low byte first, as a REG_DWORD is stored: 7 becomes 07 00 00 00.
QByteArray Dword(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

TEST_F(SettingsTest, AbsentValueOfAnExistingKeyCachesTheDefaultAndSavesIt) {
    {
        // The key is made but left empty. That matters: defaults are cached when the key exists,
        // and are not when it is missing.
        TRegistry reg;
        OpenKey(reg);
    }
    {
        auto settings = NewSettings();
        // The value is absent, so the default is returned and cached. Reading alone is thus enough
        // to put "English" into the registry when the settings are freed.
        EXPECT_EQ(settings->ReadString("TranslateFrom", "English"), "English");
        EXPECT_EQ(settings->ReadInteger("InterfaceStyle", 0), 0);
        EXPECT_TRUE(settings->ReadBool("StatusBar", true));
        EXPECT_DOUBLE_EQ(settings->ReadFloat("LastUpdateCheck", 0), 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("TranslateFrom"), "English");
    EXPECT_EQ(reg.GetDataType("InterfaceStyle"), rdInteger);
    // A boolean is stored as the integer 1 or 0, and a float as the 8 bytes of a double in a
    // binary value.
    EXPECT_EQ(reg.ReadInteger("StatusBar"), 1);
    EXPECT_EQ(reg.GetDataType("LastUpdateCheck"), rdBinary);
    EXPECT_EQ(reg.GetDataSize("LastUpdateCheck"), 8);
}

TEST_F(SettingsTest, MissingKeyIsNotCreatedByReadsAndIsRetriedUntilItExists) {
    auto settings = NewSettings();
    // With no key to read from, the default is handed back but not kept. A cached 180 would hide
    // the 240 that is written further down.
    EXPECT_EQ(settings->ReadInteger("NavBarWidth", 180), 180);
    // Not even the registry file was made by the read.
    EXPECT_FALSE(QFileInfo::exists(Path()));
    EXPECT_EQ(settings->IntegerSettings().Count(), 0); // nothing cached
    {
        TRegistry reg;
        OpenKey(reg);
        reg.WriteInteger("NavBarWidth", 240);
    }
    // The key exists now, so the same call opens it and finds the stored value.
    EXPECT_EQ(settings->ReadInteger("NavBarWidth", 180), 240);
    settings->WriteBool("Metric", true);
    // Freed here so that the save happens before the registry is looked at.
    settings.reset();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_TRUE(reg.ReadBool("Metric"));
}

TEST_F(SettingsTest, SaveCreatesAMissingKeyAndAddsTheTrailingBackslash) {
    {
        // This path has no backslash at its end, unlike kKey. The value must land in Rank itself,
        // which is the same key as kKey + "Rank".
        auto settings = NewSettings("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Rank");
        settings->WriteBool("Ranked", true);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey + "Rank", false));
    EXPECT_EQ(reg.ReadInteger("Ranked"), 1);
}

TEST_F(SettingsTest, NamesDifferingInAsciiCaseAreOneEntryButBlanksCount) {
    {
        auto settings = NewSettings();
        settings->WriteString("abc", "first");
        // This finds the entry made as "abc" and replaces its value. The name keeps its first
        // spelling, so the registry later shows "abc" with the text "second".
        settings->WriteString("ABC", "second");
        // The leading blank is part of the name, so this is a second entry.
        settings->WriteString(" abc", "blank");
        EXPECT_EQ(settings->StringSettings().Count(), 2);
        EXPECT_EQ(settings->ReadString("aBc", "x"), "second");
        EXPECT_EQ(settings->StringSettings().Items(0)->Name, "abc");
        // Only ASCII letters fold: these stay two entries.
        settings->WriteInteger("\u00e4", 1);
        settings->WriteInteger("\u00c4", 2);
        EXPECT_EQ(settings->IntegerSettings().Count(), 2);
        // Emptying a list discards its entries without saving them, so the two integers don't turn
        // up among the value names below.
        settings->IntegerSettings().Clear();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"abc", " abc"}));
    // The registry ignores letter case as well, so "ABC" finds the value stored as "abc".
    EXPECT_EQ(reg.ReadString("ABC"), "second");
    EXPECT_EQ(reg.ReadString(" abc"), "blank");
}

TEST_F(SettingsTest, BlankNamesRaiseTheKindsMessage) {
    struct Case {
        const char* message;
        std::function<void(TkpfSettings&, const QString&)> call;
    };
    // Each kind is called for both reading and writing, as the check is needed on either path. The
    // texts are compared exactly, and floats differ between the two: reading says DoubleSetting,
    // writing says FloatSetting.
    const std::vector<Case> cases = {
        {"No BooleanSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.ReadBool(n, false); }},
        {"No BooleanSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.WriteBool(n, false); }},
        {"No IntegerSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.ReadInteger(n, 0); }},
        {"No IntegerSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.WriteInteger(n, 0); }},
        {"No StringSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.ReadString(n, ""); }},
        {"No StringSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.WriteString(n, ""); }},
        {"No DoubleSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.ReadFloat(n, 0); }},
        {"No FloatSetting name specified.",
         [](TkpfSettings& s, const QString& n) { s.WriteFloat(n, 0); }},
    };
    auto settings = NewSettings();
    for (const Case& c : cases) {
        // A name counts as blank when it is null or holds nothing but spaces and control
        // characters. Blanks around other characters are kept, as " abc" shows in the test before.
        for (const QString& name : {QString(), QString("   "), QString(" \t\r\n\x01 ")}) {
            SCOPED_TRACE(c.message);
            try {
                c.call(*settings, name);
                // Reached when the call did not throw. It records the failure and lets the
                // remaining names run.
                ADD_FAILURE() << "no exception for '" << name.toStdString() << "'";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
    }
    // The sum over all four lists is 0: the name is refused before an entry is made.
    EXPECT_EQ(settings->BooleanSettings().Count() + settings->IntegerSettings().Count() +
                  settings->StringSettings().Count() + settings->FloatSettings().Count(),
              0);
}

// A value already in the registry, read through the cache of a new instance.
struct StoredCase {
    const char* label;
    std::uint32_t type;
    QByteArray data;
    // Called twice on the same object, so it must give the same answer from the registry and from
    // the cache.
    std::function<void(TkpfSettings&)> check;
    std::uint32_t savedType; // what the value is after the instance is freed
    QByteArray savedData;
};

// Copies the double as it lies in memory, which is how the expected value compares with one saved
// on the same machine.
QByteArray BytesOf(double d) {
    return QByteArray(reinterpret_cast<const char*>(&d), 8);
}

TEST_F(SettingsTest, StoredValuesOfTheRightTypeAreReadAndOthersGiveTheDefault) {
    // A value of the wrong type counts as absent: the default is cached and replaces it on saving.
    // The text "12" read as an integer with default 7 thus ends as a REG_DWORD of 7. A value that
    // is accepted may change too: a boolean 5 is saved as 1, and expandable text as plain REG_SZ.
    // The byte arrays state their length because a C string would stop before its ending NUL,
    // which is part of the stored text.
    const std::vector<StoredCase> cases = {
        {"REG_SZ as integer", REG_SZ, QByteArray("12\0", 3),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadInteger("V", 7), 7); }, REG_DWORD, Dword(7)},
        {"4-byte binary as float", REG_BINARY, QByteArray(4, '\1'),
         [](TkpfSettings& s) { EXPECT_DOUBLE_EQ(s.ReadFloat("V", 2.5), 2.5); }, REG_BINARY,
         BytesOf(2.5)},
        {"9-byte binary as float", REG_BINARY, QByteArray(9, '\0'),
         [](TkpfSettings& s) { EXPECT_DOUBLE_EQ(s.ReadFloat("V", 1.5), 1.5); }, REG_BINARY,
         BytesOf(1.5)},
        {"8-byte binary as float", REG_BINARY, BytesOf(45000.25),
         [](TkpfSettings& s) { EXPECT_DOUBLE_EQ(s.ReadFloat("V", 0), 45000.25); }, REG_BINARY,
         BytesOf(45000.25)},
        {"REG_DWORD as string", REG_DWORD, Dword(3),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadString("V", "dflt"), "dflt"); }, REG_SZ,
         QByteArray("dflt\0", 5)},
        {"REG_DWORD 5 as bool", REG_DWORD, Dword(5),
         [](TkpfSettings& s) { EXPECT_TRUE(s.ReadBool("V", false)); }, REG_DWORD, Dword(1)},
        {"REG_DWORD 0 as bool", REG_DWORD, Dword(0),
         [](TkpfSettings& s) { EXPECT_FALSE(s.ReadBool("V", true)); }, REG_DWORD, Dword(0)},
        {"REG_SZ as bool", REG_SZ, QByteArray("1\0", 2),
         [](TkpfSettings& s) { EXPECT_FALSE(s.ReadBool("V", false)); }, REG_DWORD, Dword(0)},
        {"negative integer", REG_DWORD, Dword(0xFFFFFFFFu),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadInteger("V", 0), -1); }, REG_DWORD,
         Dword(0xFFFFFFFFu)},
        {"REG_QWORD as integer", REG_QWORD, QByteArray(8, '\1'),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadInteger("V", 4), 4); }, REG_DWORD, Dword(4)},
        {"REG_EXPAND_SZ unexpanded", REG_EXPAND_SZ, QByteArray("%HOME%\0", 7),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadString("V", ""), "%HOME%"); }, REG_SZ,
         QByteArray("%HOME%\0", 7)},
        {"text ends at the first NUL", REG_SZ, QByteArray("ab\0cd\0", 6),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadString("V", "x"), "ab"); }, REG_SZ,
         QByteArray("ab\0", 3)},
        {"size 0 reads empty", REG_SZ, QByteArray(),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadString("V", "x"), ""); }, REG_SZ,
         QByteArray("\0", 1)},
        {"binary as string", REG_BINARY, QByteArray("abc"),
         [](TkpfSettings& s) { EXPECT_EQ(s.ReadString("V", "d"), "d"); }, REG_SZ,
         QByteArray("d\0", 2)},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.label);
        {
            TRegistry reg;
            OpenKey(reg);
            // Removes what the previous case saved, so the type found afterwards comes from this
            // case.
            reg.DeleteValue("V");
            reg.WriteRawValue("V", c.type, c.data);
        }
        {
            auto settings = NewSettings();
            c.check(*settings);
            c.check(*settings); // the second read comes from the cache
        }
        std::uint32_t type = 0;
        QByteArray data;
        // The settings are freed by now, so this sees what the save left and not what was put in
        // above.
        Raw("V", type, data);
        EXPECT_EQ(type, c.savedType);
        EXPECT_EQ(data, c.savedData);
    }
}

TEST_F(SettingsTest, CachedReadsDoNotSeeLaterRegistryChanges) {
    {
        TRegistry reg;
        OpenKey(reg);
        reg.WriteString("LastUser", "first");
    }
    auto settings = NewSettings();
    EXPECT_EQ(settings->ReadString("LastUser", ""), "first");
    {
        TRegistry reg;
        OpenKey(reg);
        reg.WriteString("LastUser", "changed elsewhere");
    }
    // The cached text answers, and the registry is not asked again.
    EXPECT_EQ(settings->ReadString("LastUser", ""), "first");
    // Drops the cache without saving, so the next read goes to the registry. Clear(true) would
    // first have written "first" over the newer text.
    settings->Clear(false);
    EXPECT_EQ(settings->ReadString("LastUser", ""), "changed elsewhere");
}

TEST_F(SettingsTest, ClearWithoutSavingThenFreeingWritesNothing) {
    {
        TRegistry reg;
        OpenKey(reg);
        reg.WriteString("Kept", "old");
    }
    // The whole registry text is compared, so a stray value or an added default would show up as
    // well.
    const QByteArray before = FileText();
    {
        auto settings = NewSettings();
        settings->WriteString("Kept", "new");
        settings->WriteInteger("Other", 3);
        // The default is cached like the two writes above, and must be discarded with them.
        EXPECT_EQ(settings->ReadString("Missing", "d"), "d");
        settings->Clear(false);
    }
    EXPECT_EQ(FileText(), before);
    {
        auto settings = NewSettings();
        settings->WriteString("Kept", "saved");
        // Saves first and empties the lists after that, so freeing the object has nothing left to
        // write.
        settings->Clear(true);
        EXPECT_EQ(settings->StringSettings().Count(), 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Kept"), "saved");
}

TEST_F(SettingsTest, AWriteOfAnUnreadValueLeavesTheOtherValuesAlone) {
    {
        TRegistry reg;
        OpenKey(reg);
        reg.WriteString("LastUser", "someone");
        reg.WriteInteger("NavBarWidth", 200);
        // Three kinds of neighbour must survive: values that the cache could hold but hasn't read,
        // a binary value of 2 bytes, and a sub key.
        reg.WriteBinaryData("Blob", QByteArray("\x01\x02", 2));
        ASSERT_TRUE(reg.CreateKey("Rank"));
    }
    {
        auto settings = NewSettings();
        settings->WriteBool("Metric", true);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // The save writes the cached names alone and doesn't clear the key first. The old values keep
    // their places and Metric is added at the end.
    EXPECT_EQ(reg.GetValueNames(), QStringList({"LastUser", "NavBarWidth", "Blob", "Metric"}));
    EXPECT_EQ(reg.ReadString("LastUser"), "someone");
    EXPECT_EQ(reg.ReadInteger("NavBarWidth"), 200);
    EXPECT_EQ(reg.ReadBinaryData("Blob"), QByteArray("\x01\x02", 2));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Rank"}));
}

TEST_F(SettingsTest, SaveWritesKindsInItsOrderAndTheLaterKindWins) {
    {
        auto settings = NewSettings();
        // The kinds are written here in nearly the reverse of the order in which they are saved,
        // so the names below show the order of the save.
        settings->WriteBool("B", true);
        settings->WriteFloat("F", 1.25);
        settings->WriteInteger("I", -3);
        settings->WriteString("S2", "two");
        // Within a kind the order of writing is kept and names are not sorted, so S2 stays ahead
        // of S1.
        settings->WriteString("S1", "one");
        settings->WriteString("Both", "text");
        // The two lists hold this name independently. The text is saved first and the integer then
        // replaces it, so the value keeps its place among the texts but ends as 9.
        settings->WriteInteger("Both", 9);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"S2", "S1", "Both", "I", "F", "B"}));
    EXPECT_EQ(reg.GetDataType("Both"), rdInteger);
    EXPECT_EQ(reg.ReadInteger("Both"), 9);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("F"), 1.25);
    EXPECT_EQ(reg.ReadInteger("I"), -3);
}

TEST_F(SettingsTest, ANameTheRegistryRefusesIsSkippedWithAWarningAndTheRestIsSaved) {
    // Static, because a message handler is a plain function pointer and its lambda can't capture a
    // local. It is cleared so that a repeated run starts empty.
    static QStringList warnings;
    warnings.clear();
    // The previous handler is kept and put back once the warnings have been gathered.
    const QtMessageHandler old =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    {
        auto settings = NewSettings();
        settings->WriteString("First", "written");
        // A line break in a name makes the registry refuse it. The text that goes with it is
        // distinctive so that it can be searched for in the warnings.
        settings->WriteString("Bad\nName", "secret-value");
        settings->WriteString("Third", "written too");
        settings->WriteInteger("Later", 1);
        settings->WriteBool("Flag\x01", true);
        EXPECT_NO_THROW(settings->Save());
        // The refused entry stays in the cache too, so the next save tries it again.
        EXPECT_EQ(settings->StringSettings().Count(), 3); // the cache is unchanged
    } // the shut-down save skips them the same way
    // Restored after the block and not inside it, as the save on freeing warns as well.
    qInstallMessageHandler(old);
    // Two refused names times two saves, the explicit one and the one on freeing.
    ASSERT_EQ(warnings.size(), 4);
    // The control character appears as an escape, which keeps the warning on one line. Texts are
    // saved before booleans, so this name comes first.
    EXPECT_TRUE(warnings[0].contains("\"Bad\\x0aName\" was not saved"))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].contains("\"Flag\\x01\" was not saved")) << warnings[1].toStdString();
    // A warning names the setting but must not show its value.
    for (const QString& warning : warnings)
        EXPECT_FALSE(warning.contains("secret-value"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"First", "Third", "Later"}));
    EXPECT_EQ(reg.ReadString("Third"), "written too");
}

TEST_F(SettingsTest, KeysThatCannotOpenMakeSaveSilentAndBlankKeysSkipIt) {
    {
        auto settings = NewSettings();
        // A root key that can't be opened: the read falls back to its default, and Save gives up
        // without an exception.
        settings->SetRootKey(0x80000005u);
        EXPECT_EQ(settings->ReadInteger("X", 4), 4);
        settings->WriteInteger("X", 5);
        EXPECT_NO_THROW(settings->Save());
    }
    {
        // A key path of blanks skips the save, so freeing this object writes nothing.
        auto settings = NewSettings("   ");
        settings->WriteInteger("X", 5);
    }
    // Covers both blocks: neither of them made so much as the registry file.
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

TEST_F(SettingsTest, RootKeysAreSeparate) {
    {
        auto machine = NewSettings();
        // Replaces the root that NewSettings chose. This comes before the first read or write, so
        // the other root is not touched.
        machine->SetRootKey(HKEY_LOCAL_MACHINE);
        machine->WriteString("Where", "machine");
        // Same path and same value name under the other root. Both objects are saved when the
        // block ends, and neither may overwrite the other.
        auto user = NewSettings();
        user->WriteString("Where", "user");
    }
    auto machine = NewSettings();
    machine->SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(machine->ReadString("Where", ""), "machine");
    auto user = NewSettings();
    EXPECT_EQ(user->ReadString("Where", ""), "user");
}

TEST_F(SettingsTest, ListsAddClearAndRaiseOnBadIndexes) {
    TStringSettingList list;
    TStringSetting* entry = list.Add();
    EXPECT_EQ(entry->Name, "");
    EXPECT_EQ(entry->Value, "");
    // The temporary list lives until the end of the statement, so the entry it owns can still be
    // read here.
    EXPECT_FALSE(TBooleanSettingList().Add()->Value);
    EXPECT_EQ(TIntegerSettingList().Add()->Value, 0);
    entry->Name = "Name";
    EXPECT_EQ(list.IndexOf("NAME"), 0);
    // The whole name must match; a leading part of it is not enough.
    EXPECT_EQ(list.IndexOf("Nam"), -1);
    EXPECT_EQ(list.Items(0), entry);
    try {
        // With one entry in the list, 1 is the first index past the end.
        list.Items(1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (1)");
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// ---- registry helpers

using RegistryHelpers = SettingsTest;

// The helpers return the default when a value is missing, has another type or has the wrong size,
// where the caller would otherwise have to deal with an exception.
TEST_F(RegistryHelpers, ReadersFallBackToTheDefault) {
    TRegistry reg;
    OpenKey(reg);
    reg.WriteString("Text", "t");
    reg.WriteExpandString("Expand", "%X%");
    reg.WriteInteger("Int", 5);
    reg.WriteBinaryData("Short", QByteArray(4, '\0'));
    reg.WriteFloat("Float", 0.5);
    EXPECT_EQ(RegReadString(reg, "Text", "d"), "t");
    EXPECT_EQ(RegReadString(reg, "Expand", "d"), "%X%");
    // An integer is not turned into text: the result is "d" and not "5".
    EXPECT_EQ(RegReadString(reg, "Int", "d"), "d");
    EXPECT_EQ(RegReadString(reg, "Missing", "d"), "d");
    EXPECT_EQ(RegReadInteger(reg, "Int", -1), 5);
    EXPECT_EQ(RegReadInteger(reg, "Text", -1), -1);
    EXPECT_EQ(RegReadInteger(reg, "Missing", -1), -1);
    // Any number but 0 counts as true, so the stored 5 gives true against a default of false.
    EXPECT_TRUE(RegReadBool(reg, "Int", false));
    // Text can't be read as a boolean, so the true seen here is the default.
    EXPECT_TRUE(RegReadBool(reg, "Text", true));
    EXPECT_DOUBLE_EQ(RegReadFloat(reg, "Float", 9), 0.5);
    // The value is binary, as a float should be, but has 4 bytes where a double needs 8.
    EXPECT_DOUBLE_EQ(RegReadFloat(reg, "Short", 9), 9);
    EXPECT_DOUBLE_EQ(RegReadFloat(reg, "Int", 9), 9);
    reg.CloseKey(); // no key open: still no exception
    EXPECT_EQ(RegReadString(reg, "Text", "d"), "d");
    EXPECT_EQ(RegReadInteger(reg, "Int", 2), 2);
}

// Fonts need the GUI application object; the tests run on the offscreen platform.
bool EnsureGuiApplication() {
    // Qt allows one application object per process, so one that exists is kept, whatever its
    // class.
    if (QCoreApplication::instance() == nullptr) {
        // Static, because Qt holds on to argc and argv for as long as the application object
        // lives.
        static int argc = 1;
        static char name[] = "test_foundation";
        static char* argv[] = {name, nullptr};
        // The platform is chosen while the object is constructed, so this must come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    // False when the existing object is a bare QCoreApplication, which can't serve fonts. The
    // caller then skips its test.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

TEST_F(RegistryHelpers, FontIsWrittenAsEightValues) {
    if (!EnsureGuiApplication())
        GTEST_SKIP() << "another test made a non-GUI application object";
    TRegistry reg;
    OpenKey(reg);
    QFont font("DejaVu Sans", 11);
    font.setBold(true);
    font.setUnderline(true);
    // The colour and the character set are passed separately, as a QFont carries neither.
    RegWriteFont(reg, "Grid", font, 0xFF000008u, 1);
    // The names are listed in the order in which they are written, each with the given prefix
    // "Grid" in front.
    EXPECT_EQ(reg.GetValueNames(),
              QStringList({"Grid.Font.CharSet", "Grid.Font.Color", "Grid.Font.Name",
                           "Grid.Font.Size", "Grid.Font.Bold", "Grid.Font.Italic",
                           "Grid.Font.Underline", "Grid.Font.StrikeOut"}));
    EXPECT_EQ(reg.ReadInteger("Grid.Font.CharSet"), 1);
    // Integers are read as signed, and this colour has its top bit set, so it comes back negative.
    // The cast restores the unsigned number for the comparison.
    EXPECT_EQ(std::uint32_t(reg.ReadInteger("Grid.Font.Color")), 0xFF000008u);
    EXPECT_EQ(reg.ReadString("Grid.Font.Name"), "DejaVu Sans");
    EXPECT_EQ(reg.GetDataType("Grid.Font.Name"), rdString);
    EXPECT_EQ(reg.ReadInteger("Grid.Font.Size"), 11);
    EXPECT_EQ(reg.ReadInteger("Grid.Font.Bold"), 1);
    EXPECT_EQ(reg.ReadInteger("Grid.Font.Italic"), 0);
    EXPECT_EQ(reg.ReadInteger("Grid.Font.Underline"), 1);
    EXPECT_EQ(reg.ReadInteger("Grid.Font.StrikeOut"), 0);
}

TEST_F(RegistryHelpers, DeletingValuesKeepsSubKeysAndTheOtherWayRound) {
    TRegistry reg;
    OpenKey(reg);
    // A sub key with levels of its own below it, so the deletion has to work down through a tree
    // and not just one level.
    ASSERT_TRUE(reg.CreateKey("Servers\\One\\User"));
    ASSERT_TRUE(reg.CreateKey("Servers2"));
    reg.WriteInteger("12", 1);
    reg.WriteBool("12chk", true);
    // Clears the sub keys, Servers2 included, and must leave the two values in place.
    DeleteRegistrySubKeys(reg);
    EXPECT_FALSE(reg.HasSubKeys());
    EXPECT_EQ(reg.GetValueNames(), QStringList({"12", "12chk"}));
    ASSERT_TRUE(reg.CreateKey("Rank"));
    // The other direction: both values go, and the new sub key Rank must remain.
    DeleteRegistryValues(reg);
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Rank"}));
}

} // namespace
