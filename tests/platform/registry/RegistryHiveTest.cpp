/*
 * Tests the text form of the registry tree in both directions. Exports are parsed and looked up
 * with Find and FindValue, a tree built in memory is serialized and parsed again, and the fixture
 * tests do the same through TRegistry and its file. The sample export serves both the in-memory
 * and the file tests, so a change to one of its values has to be followed in both. In memory, text
 * is UTF-8 with its closing NUL as part of the data, while hex text in the file is UTF-16, low
 * byte first.
 */
#include "platform/registry/RegistryHive.h"
#include "RegistryFixture.h"
#include "platform/registry/Registry.h"

#include <QDir>

namespace {

// Gives the data of a REG_DWORD as the tree holds it, low byte first whatever the host's byte
// order: 200 is 0xC8 and becomes C8 00 00 00.
QByteArray Dword(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// What the Windows registry editor exports: UTF-8 here, with CR LF, continued hex lines,
// a default value, an expandable string and a key without values.
const char kWindowsExport[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Orvane Technologies, Inc.]\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Orvane Technologies, Inc.\\Selfix Guide]\r\n"
    "@=\"default text\"\r\n"
    "\"LastUser\"=\"installer\"\r\n"
    "\"Metric\"=dword:00000001\r\n"
    "\"NavBarWidth\"=dword:000000c8\r\n"
    "\"LastUpdateCheck\"=hex:00,00,00,00,00,00,00,00\r\n"
    "\"CommonFolder\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,44,00,6f,00,\\\r\n"
    "  63,00,73,00,00,00\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Selfix\\\\\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\"Lines\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Orvane Technologies, Inc.\\Selfix Guide\\Position]\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\r\n"
    "\"Installed\"=dword:1\r\n";

TEST(RegistryHive, LoadsAWindowsExport) {
    TRegistryHive hive;
    const TRegistryParseError error = hive.Parse(kWindowsExport);
    EXPECT_EQ(error.Count, 0) << error.Line << ": " << error.Reason.toStdString();
    // The case differs from the export's on purpose: a lookup ignores it at each level of the
    // path.
    const TRegistryHiveKey* key =
        hive.Find(HKEY_CURRENT_USER, {"software", "Orvane Technologies, Inc.", "SELFIX GUIDE"});
    ASSERT_NE(key, nullptr);
    // The "@" line counts as one of the ten and is stored under the empty name.
    ASSERT_EQ(key->Values().size(), 10u);
    EXPECT_EQ(key->Values()[0].Name, "");
    // The length is given because the closing NUL belongs to the data: 12 letters and the NUL make
    // 13. Without it QByteArray would stop before the NUL and the comparison would fail.
    EXPECT_EQ(key->Values()[0].Data, QByteArray("default text\0", 13));
    EXPECT_EQ(key->FindValue("metric")->Data, Dword(1));
    EXPECT_EQ(key->FindValue("NavBarWidth")->Data, Dword(200));
    EXPECT_EQ(key->FindValue("LastUpdateCheck")->Type, REG_BINARY);
    EXPECT_EQ(key->FindValue("LastUpdateCheck")->Data, QByteArray(8, '\0'));
    EXPECT_EQ(key->FindValue("CommonFolder")->Type, REG_EXPAND_SZ);
    // The export spreads these 24 bytes over two lines joined by a trailing backslash. They are 12
    // UTF-16 units, NUL included, and become 12 bytes of UTF-8.
    EXPECT_EQ(key->FindValue("CommonFolder")->Data, QByteArray("%HOME%\\Docs\0", 12));
    EXPECT_EQ(key->FindValue("Path")->Data, QByteArray("C:\\Program Files\\Selfix\\\0", 25));
    EXPECT_EQ(key->FindValue("Quote")->Data, QByteArray("say \"hi\"\0", 9));
    EXPECT_EQ(key->FindValue("Big")->Type, REG_QWORD);
    // In a list each string ends with a NUL and one more ends the list. Ten bytes in the file are
    // five units: a, NUL, b, NUL, NUL.
    EXPECT_EQ(key->FindValue("Lines")->Data, QByteArray("a\0b\0\0", 5));
    ASSERT_EQ(key->Keys().size(), 1u);
    EXPECT_EQ(key->Keys()[0]->Name(), "Position");
    const TRegistryHiveKey* machine = hive.Find(HKEY_LOCAL_MACHINE, {"Software", "vendor"});
    ASSERT_NE(machine, nullptr);
    // The export has "dword:1" here, so fewer than eight digits are accepted.
    EXPECT_EQ(machine->FindValue("Installed")->Data, Dword(1));
}

TEST(RegistryHive, LoadsAUtf16ExportWithItsByteOrderMark) {
    const QString text = QString::fromUtf8(kWindowsExport);
    // FF FE marks UTF-16 with the low byte first, and the loop writes each unit in that order: "W"
    // becomes 57 00.
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    TRegistryHive hive;
    EXPECT_EQ(hive.Parse(bytes).Count, 0);
    EXPECT_NE(hive.Find(HKEY_LOCAL_MACHINE, {"SOFTWARE", "Vendor"}), nullptr);
}

// Each value here is awkward for the plain quoted or dword form, so the serializer must pick a
// form that brings back type and bytes exactly.
TEST(RegistryHive, SerializedFormRoundTrips) {
    TRegistryHive hive;
    TRegistryHiveKey* key = hive.Create(HKEY_CURRENT_USER, {"Software", "Round"});
    ASSERT_NE(key, nullptr);
    // A quoted string cannot carry this line break as an escape, since the parser refuses \n there
    // (see "unknown escape" below).
    key->SetValue("Text", REG_SZ, QByteArray("line1\r\nline2\0", 13));
    // As hex, 300 bytes take about 900 characters, which forces continued lines under the 80
    // character limit checked below.
    key->SetValue("Long", REG_BINARY, QByteArray(300, '\x5a'));
    // Three bytes and no closing NUL: reading back must not add one.
    key->SetValue("NoNul", REG_SZ, QByteArray("abc"));
    // Two bytes are too few for a dword and must not come back padded to four.
    key->SetValue("Short", REG_DWORD, QByteArray("\x01\x02", 2));
    key->SetValue("Odd", 0x20000, QByteArray("\x01", 1));
    key->SetValue("Empty", REG_BINARY, QByteArray());
    // EF BB BF is the UTF-8 byte order mark. A decoder that strips it from the start of a text
    // would lose three of these eight bytes.
    key->SetValue("Bom", REG_SZ, QByteArray("\xEF\xBB\xBFlead\0", 8));
    key->SetValue("BomExpand", REG_EXPAND_SZ, QByteArray("\xEF\xBB\xBF%X%\0", 7));
    // The pointer in key is used again further down, so adding a key below it must not move it.
    hive.Create(HKEY_CURRENT_USER, {"Software", "Round", "Empty Key"});
    hive.Root(HKEY_LOCAL_MACHINE)->SetValue("", REG_SZ, QByteArray("root\0", 5));
    const QByteArray text = hive.Serialize();
    for (const QByteArray& line : text.split('\n'))
        EXPECT_LE(line.size(), 80) << line.constData();
    TRegistryHive again;
    ASSERT_EQ(again.Parse(text).Count, 0) << text.constData();
    // The same text the second time shows that order and chosen forms are stable, so rewriting an
    // unchanged tree changes nothing.
    EXPECT_EQ(again.Serialize(), text);
    const TRegistryHiveKey* copy = again.Find(HKEY_CURRENT_USER, {"Software", "Round"});
    ASSERT_NE(copy, nullptr);
    for (const TRegistryHiveValue& value : key->Values()) {
        SCOPED_TRACE(value.Name.toStdString());
        const TRegistryHiveValue* other = copy->FindValue(value.Name);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->Type, value.Type);
        EXPECT_EQ(other->Data, value.Data);
    }
    EXPECT_NE(again.Find(HKEY_CURRENT_USER, {"Software", "Round", "Empty Key"}), nullptr);
    EXPECT_EQ(again.Root(HKEY_LOCAL_MACHINE)->FindValue("")->Data, QByteArray("root\0", 5));
}

using RegistryNames = RegistryFixture;

TEST_F(RegistryNames, AwkwardNamesRoundTripThroughTheFile) {
    // Names that look like the file's own syntax: a section, the default value, a comment, a
    // separator inside quotes. A value named "@" must stay apart from the unnamed one that the
    // file writes as a bare @.
    const QStringList valueNames = {"a\\b", "a/b", "a=b", "\"quoted\"", "trailing\\", " blank ",
                                    "Grüße ÄÖÜ", "日本語", "[section]", "@", ";comment", "x\"=\"y",
                                    "hex:00",
                                    // beyond the basic plane: two UTF-16 units each
                                    "Bass \U0001F50A", "\U00020BB7\\\U0001D11E"};
    // No backslash among these, as CreateKey takes it for the separator between keys.
    const QStringList keyNames = {"a/b", "a=b", "\"q\"", " spaced ",         "Ünïcödé",
                                  "[x]", ";y",  "@",     "\U0001F697 Trucks"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Names", true));
        for (const QString& name : valueNames)
            reg.WriteString(name, name + "=\"value\\\"");
        for (const QString& name : keyNames)
            ASSERT_TRUE(reg.CreateKey(name)) << name.toStdString();
    }
    // The raw text is parsed before a new TRegistry opens it, because TRegistry would set a
    // damaged file aside and go on with a repaired one.
    TRegistryHive hive;
    ASSERT_EQ(hive.Parse(FileText()).Count, 0) << FileText().constData();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Names", false));
    // The lists are compared in order: names come back in the order they were written.
    EXPECT_EQ(reg.GetValueNames(), valueNames);
    EXPECT_EQ(reg.GetKeyNames(), keyNames);
    for (const QString& name : valueNames)
        EXPECT_EQ(reg.ReadString(name), name + "=\"value\\\"") << name.toStdString();
}

// One line the parser must report; the label names the case in a failure message.
struct BadLine {
    const char* label;
    const char* line;
};

// Each entry must cause exactly one fault. Some are near misses: nine digits are one too many for
// a dword, and hex(2):41 is a single byte, half a UTF-16 unit. The two deletion forms are reported
// and not carried out.
const BadLine kBadLines[] = {
    {"no closing bracket", "[HKEY_CURRENT_USER\\Software\\X"},
    {"unknown root", "[HKEY_USERS\\X]"},
    {"empty key name", "[HKEY_CURRENT_USER\\Software\\\\X]"},
    {"deletion", "[-HKEY_CURRENT_USER\\Software\\Keep]"},
    {"unterminated name", "\"Name=\"x\""},
    {"missing equals", "\"Name\" \"x\""},
    {"unknown escape", "\"Name\"=\"a\\nb\""},
    {"text after string", "\"Name\"=\"a\" b"},
    {"bad dword", "\"Name\"=dword:xyz"},
    {"long dword", "\"Name\"=dword:123456789"},
    {"bad hex byte", "\"Name\"=hex:00,1g"},
    {"long hex byte", "\"Name\"=hex:001"},
    {"odd text", "\"Name\"=hex(2):41"},
    {"value deletion", "\"Name\"=-"},
    {"stray text", "garbage"},
};

TEST(RegistryHive, BadLinesAreReportedAndTheRestIsKept) {
    for (const BadLine& c : kBadLines) {
        SCOPED_TRACE(c.label);
        const QByteArray text = QByteArray("Windows Registry Editor Version 5.00\n\n"
                                           "[HKEY_CURRENT_USER\\Software\\Keep]\n"
                                           "\"Before\"=dword:00000001\n") +
                                c.line +
                                "\n\n[HKEY_CURRENT_USER\\Software\\Keep]\n\"After\"=\"yes\"\n";
        TRegistryHive hive;
        const TRegistryParseError error = hive.Parse(text);
        EXPECT_EQ(error.Count, 1);
        EXPECT_EQ(error.Line, 5);
        const TRegistryHiveKey* key = hive.Find(HKEY_CURRENT_USER, {"Software", "Keep"});
        ASSERT_NE(key, nullptr);
        EXPECT_NE(key->FindValue("Before"), nullptr);
        EXPECT_NE(key->FindValue("After"), nullptr);
    }
}

TEST(RegistryHive, MissingHeaderAndTooDeepKeysAreFaults) {
    TRegistryHive hive;
    EXPECT_EQ(hive.Parse("[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n").Line, 1);
    EXPECT_NE(hive.Find(HKEY_CURRENT_USER, {"A"}), nullptr);
    QByteArray deep = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER";
    // The loop runs to MaxDepth inclusive, so the path has one key more than allowed.
    for (int i = 0; i <= TRegistryHive::MaxDepth; ++i)
        deep += "\\k";
    deep += "]\n";
    TRegistryHive deepHive;
    EXPECT_EQ(deepHive.Parse(deep).Count, 1);
    // A path that is too deep is refused as a whole: not even its first keys are made.
    EXPECT_TRUE(deepHive.Root(HKEY_CURRENT_USER)->Keys().empty());
}

} // namespace

namespace {

using RegistryExport = RegistryFixture;

TEST_F(RegistryExport, AHandWrittenExportIsReadThroughTRegistryAndKeptOnWrite) {
    WriteFile(kWindowsExport);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orvane Technologies, Inc.\\Selfix Guide", false));
    EXPECT_EQ(reg.ReadString(""), "default text");
    EXPECT_EQ(reg.ReadString("LastUser"), "installer");
    EXPECT_TRUE(reg.ReadBool("Metric"));
    EXPECT_EQ(reg.ReadInteger("NavBarWidth"), 200);
    // A float is kept as the eight bytes of a double in binary data, and eight zero bytes are 0.0.
    EXPECT_DOUBLE_EQ(reg.ReadFloat("LastUpdateCheck"), 0.0);
    EXPECT_EQ(reg.ReadString("CommonFolder"), "%HOME%\\Docs");
    EXPECT_EQ(reg.GetDataType("CommonFolder"), rdExpandString);
    EXPECT_EQ(reg.ReadString("Path"), "C:\\Program Files\\Selfix\\");
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Position"}));
    // One changed value makes the whole file be written anew. What this object never touched, such
    // as the list value and the other root, must be carried over, as the checks below confirm.
    reg.WriteString("LastUser", "someone else");
    TRegistryHive hive;
    ASSERT_EQ(hive.Parse(FileText()).Count, 0);
    const TRegistryHiveKey* key =
        hive.Find(HKEY_CURRENT_USER, {"Software", "Orvane Technologies, Inc.", "Selfix Guide"});
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Values().size(), 10u);
    EXPECT_EQ(key->FindValue("Lines")->Type, REG_MULTI_SZ);
    EXPECT_NE(hive.Find(HKEY_LOCAL_MACHINE, {"SOFTWARE", "Vendor"}), nullptr);
}

} // namespace
