/*
 * Tests what a user of TRegistry can rely on: value types, paths, deletes, moves, refused calls,
 * the file's location and the recovery from a damaged file. Results are often checked through a
 * second object or in the file's text, so that they cannot come from the first object alone.
 * RegistryFixture gives each test its own file through an environment variable and collects the
 * notices meant for the user. Objects of one process see each other's changes, and a key opened by
 * one can vanish under it through another.
 */
#include "platform/registry/Registry.h"
#include "RegistryFixture.h"

#include "platform/registry/RegistryHive.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using RegistryTest = RegistryFixture;

// The trailing backslash is allowed; OpenKey drops it.
const QString kKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveANewObject) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("Text", "Grüße \"quoted\" C:\\path\\");
        // The text is kept and read back as written: ReadString does not put in the value of
        // %HOME%.
        reg.WriteExpandString("Expand", "%HOME%/x");
        // A dword has no sign in the file, so -5 is kept as FFFFFFFB and must come back negative.
        reg.WriteInteger("Int", -5);
        reg.WriteBool("Flag", true);
        reg.WriteFloat("When", 45123.75);
        // The first byte is NUL, so without the length the data would be empty.
        reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xff", 3));
        reg.WriteString("", "default");
        // No typed read fits this type: GetDataType answers rdUnknown, and ReadRawValue is the way
        // to get it back.
        reg.WriteRawValue("Big", REG_QWORD, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString("Text"), "Grüße \"quoted\" C:\\path\\");
    EXPECT_EQ(reg.ReadString("Expand"), "%HOME%/x");
    EXPECT_EQ(reg.GetDataType("Expand"), rdExpandString);
    EXPECT_EQ(reg.ReadInteger("Int"), -5);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_DOUBLE_EQ(reg.ReadFloat("When"), 45123.75);
    EXPECT_EQ(reg.ReadBinaryData("Blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reg.ReadString(""), "default");
    EXPECT_EQ(reg.GetDataType("Big"), rdUnknown);
    std::uint32_t type = 0;
    QByteArray data;
    ASSERT_TRUE(reg.ReadRawValue("Big", type, data));
    EXPECT_EQ(type, REG_QWORD);
    EXPECT_EQ(data, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    // The size counts UTF-8 bytes and the closing NUL, not letters: "Grüße" alone takes 7 bytes
    // for its 5 letters.
    EXPECT_EQ(reg.GetDataSize("Text"), int(QByteArray("Grüße \"quoted\" C:\\path\\").size()) + 1);
    EXPECT_EQ(reg.GetDataSize("Int"), 4);
    // -1 stands for a missing value, as 0 is the size of one that exists and is empty.
    EXPECT_EQ(reg.GetDataSize("Missing"), -1);
    EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
}

TEST_F(RegistryTest, FileIsPrivateAndStartsWithTheHeader) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\A", true));
    reg.WriteInteger("X", 1);
    struct stat st {};
    ASSERT_EQ(::stat(Path().toUtf8().constData(), &st), 0);
    // The registry makes its file readable and writable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray text = FileText();
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n")) << text.constData();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\A]\n\"X\"=dword:00000001\n"))
        << text.constData();
}

TEST_F(RegistryTest, NamesIgnoreCaseKeepTheFirstCaseAndTheInsertionOrder) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Order", true));
    for (const char* name : {"zeta", "Alpha", "mid"})
        reg.WriteInteger(name, 1);
    // Finds "Alpha" and changes its data; the name's first spelling and its place in the list
    // stay.
    reg.WriteInteger("ALPHA", 7);
    EXPECT_EQ(reg.GetValueNames(), QStringList({"zeta", "Alpha", "mid"}));
    EXPECT_EQ(reg.ReadInteger("alpha"), 7);
    for (const char* key : {"Recent9", "Recent1", "recent5"})
        ASSERT_TRUE(reg.CreateKey(key));
    // Creating a key that exists succeeds and adds nothing.
    ASSERT_TRUE(reg.CreateKey("RECENT1"));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"Recent9", "Recent1", "recent5"}));
    // A second object finds the same order through a path in another case.
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\order", false));
    EXPECT_EQ(other.GetValueNames(), QStringList({"zeta", "Alpha", "mid"}));
    EXPECT_EQ(other.GetKeyNames(), QStringList({"Recent9", "Recent1", "recent5"}));
}

TEST_F(RegistryTest, RelativeAndAbsolutePaths) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    // A failed open on a new object leaves it without a current key.
    EXPECT_FALSE(reg.HasCurrentKey());
    ASSERT_TRUE(reg.OpenKey("Software\\Vendor\\", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Vendor");
    ASSERT_TRUE(reg.OpenKey("Product", true)); // relative to the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Vendor\\Product");
    ASSERT_TRUE(reg.OpenKey("\\Software", false)); // absolute
    EXPECT_EQ(reg.CurrentPath(), "Software");
    EXPECT_TRUE(reg.KeyExists("Vendor\\Product"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Vendor"));
    // The open key is "Software", and "Product" lies one level further down, under "Vendor".
    EXPECT_FALSE(reg.KeyExists("Product"));
    EXPECT_TRUE(reg.HasSubKeys());
    // An empty name within a path is refused even when keys may be created; CreateKey below raises
    // for the same fault, while OpenKey returns false.
    EXPECT_FALSE(reg.OpenKey("a\\\\b", true)); // an empty key name
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    // With no key open, a path without a leading backslash starts at the root.
    EXPECT_TRUE(reg.KeyExists("Software\\Vendor\\Product"));
    EXPECT_THROW(reg.CreateKey("Bad\\\\Name"), ERegistryException);
    // The two roots hold separate trees, so a key made under one is not found under the other.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists("Software\\Vendor"));
    ASSERT_TRUE(reg.OpenKey("Software\\Machine", true));
    reg.WriteString("Where", "machine");
    reg.SetRootKey(HKEY_CURRENT_USER);
    // Changing the root closes the open key, whose path belonged to the old root.
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_FALSE(reg.KeyExists("Software\\Machine"));
    EXPECT_TRUE(FileText().contains("[HKEY_LOCAL_MACHINE\\Software\\Machine]"));
    // Setting this root raises nothing; the refusal comes from OpenKey, even though it may create
    // keys.
    reg.SetRootKey(0x80000003u);
    EXPECT_FALSE(reg.OpenKey("Software", true));
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubKeysAndLeavesSiblings) {
    TRegistry reg;
    // Makes each missing key along the path, not just the last.
    ASSERT_TRUE(reg.OpenKey("Software\\App\\Servers\\One\\User", true));
    reg.WriteString("Password", "x");
    ASSERT_TRUE(reg.OpenKey("\\Software\\App\\Servers\\Two", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\App", false));
    reg.WriteString("Keep", "yes");
    EXPECT_TRUE(reg.DeleteKey("Servers\\One"));
    // Deleting what is already gone returns false and does not raise; the same holds for values
    // below.
    EXPECT_FALSE(reg.DeleteKey("Servers\\One"));
    EXPECT_FALSE(reg.KeyExists("Servers\\One\\User"));
    EXPECT_TRUE(reg.KeyExists("Servers\\Two"));
    EXPECT_EQ(reg.ReadString("Keep"), "yes");
    EXPECT_TRUE(reg.DeleteValue("keep"));
    EXPECT_FALSE(reg.DeleteValue("keep"));
    EXPECT_FALSE(reg.ValueExists("Keep"));
}

TEST_F(RegistryTest, WritesToADeletedOpenKeyAreRefused) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Gone", true));
    TRegistry other;
    // The first object still has this key open. Its next write must notice that the key is gone
    // and raise, instead of bringing it back as a side effect.
    ASSERT_TRUE(other.DeleteKey("Software\\Gone"));
    try {
        reg.WriteString("Name", "v");
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to set data for 'Name'");
    }
    EXPECT_FALSE(other.KeyExists("Software\\Gone"));
}

TEST_F(RegistryTest, MoveKeyCopiesWithoutDeletingTheSource) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\S\\Old\\User", true));
    reg.WriteString("Password", "p");
    ASSERT_TRUE(reg.OpenKey("\\Software\\S\\Old", false));
    reg.WriteString("Location", "http://x/BIN");
    reg.CloseKey();
    // With false as the last argument this is a copy of the key, its values and the keys below it.
    reg.MoveKey("Software\\S\\Old", "Software\\S\\New", false);
    EXPECT_TRUE(reg.KeyExists("Software\\S\\Old\\User"));
    ASSERT_TRUE(reg.OpenKey("Software\\S\\New\\User", false));
    EXPECT_EQ(reg.ReadString("Password"), "p");
    ASSERT_TRUE(reg.OpenKey("\\Software\\S\\New", false));
    EXPECT_EQ(reg.ReadString("Location"), "http://x/BIN");
    reg.WriteString("Location", "changed");
    reg.CloseKey();
    reg.MoveKey("Software\\S\\Old", "Software\\S\\New", true); // target exists: nothing happens
    EXPECT_TRUE(reg.KeyExists("Software\\S\\Old"));
    // A key cannot go into itself: the copy would become part of its own source. This raises,
    // whereas an existing target is passed over silently.
    EXPECT_THROW(reg.MoveKey("Software\\S\\Old", "Software\\S\\Old\\Inner", false),
                 ERegistryException);
    // The target name is free and the last argument is true, so this time the source goes, with
    // all below it.
    reg.MoveKey("Software\\S\\Old", "Software\\S\\Third", true);
    EXPECT_FALSE(reg.KeyExists("Software\\S\\Old"));
    EXPECT_TRUE(reg.KeyExists("Software\\S\\Third\\User"));
}

// One write and read pair that must raise. The members are plain function pointers, so the lambdas
// in the table cannot capture anything.
struct MismatchCase {
    const char* label;
    void (*write)(TRegistry&);
    void (*read)(TRegistry&);
    const char* message;
};

// Two messages are told apart: a value that exists with the wrong type or size gives "Invalid data
// type", a missing one "Failed to get data". Nothing is converted: the text "1" is neither an
// integer nor a bool, and four bytes of binary are no float, which needs eight.
const MismatchCase kMismatches[] = {
    {"dword as string", [](TRegistry& r) { r.WriteInteger("V", 1); },
     [](TRegistry& r) { r.ReadString("V"); }, "Invalid data type for 'V'"},
    {"binary as string", [](TRegistry& r) { r.WriteBinaryData("V", QByteArray("ab")); },
     [](TRegistry& r) { r.ReadString("V"); }, "Invalid data type for 'V'"},
    {"string as integer", [](TRegistry& r) { r.WriteString("V", "1"); },
     [](TRegistry& r) { r.ReadInteger("V"); }, "Invalid data type for 'V'"},
    {"string as bool", [](TRegistry& r) { r.WriteString("V", "1"); },
     [](TRegistry& r) { r.ReadBool("V"); }, "Invalid data type for 'V'"},
    {"binary as integer", [](TRegistry& r) { r.WriteBinaryData("V", QByteArray(4, '\1')); },
     [](TRegistry& r) { r.ReadInteger("V"); }, "Invalid data type for 'V'"},
    {"4-byte binary as float", [](TRegistry& r) { r.WriteBinaryData("V", QByteArray(4, '\0')); },
     [](TRegistry& r) { r.ReadFloat("V"); }, "Invalid data type for 'V'"},
    {"dword as float", [](TRegistry& r) { r.WriteInteger("V", 0); },
     [](TRegistry& r) { r.ReadFloat("V"); }, "Invalid data type for 'V'"},
    {"string as binary", [](TRegistry& r) { r.WriteString("V", "x"); },
     [](TRegistry& r) { r.ReadBinaryData("V"); }, "Invalid data type for 'V'"},
    {"binary larger than the buffer",
     [](TRegistry& r) { r.WriteBinaryData("V", QByteArray(9, 'x')); },
     [](TRegistry& r) {
         // The value has nine bytes and the buffer eight: the read raises and does not hand over a
         // cut value.
         char buffer[8];
         r.ReadBinaryData("V", buffer, 8);
     },
     "Invalid data type for 'V'"},
    {"missing integer", [](TRegistry&) {}, [](TRegistry& r) { r.ReadInteger("V"); },
     "Failed to get data for 'V'"},
    {"missing float", [](TRegistry&) {}, [](TRegistry& r) { r.ReadFloat("V"); },
     "Failed to get data for 'V'"},
};

TEST_F(RegistryTest, ReadsOfTheWrongTypeRaiseWithTheValueName) {
    for (const MismatchCase& c : kMismatches) {
        SCOPED_TRACE(c.label);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Types", true));
        // All cases share one file, so the value of the case before would otherwise still be there
        // for the "missing" cases. The result is ignored because the first round has nothing to
        // delete.
        reg.DeleteValue("V");
        c.write(reg);
        try {
            c.read(reg);
            ADD_FAILURE() << "no exception";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// Unlike ReadInteger and ReadFloat, which raise for a missing value, text and binary reads give an
// empty result, and the buffer form reports 0 bytes.
TEST_F(RegistryTest, MissingStringAndBinaryReadEmpty) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Types", true));
    EXPECT_EQ(reg.ReadString("Nope"), "");
    EXPECT_EQ(reg.ReadBinaryData("Nope"), QByteArray());
    char buffer[4];
    EXPECT_EQ(reg.ReadBinaryData("Nope", buffer, 4), 0);
    // ReadString ends at the first NUL, so "cd" is not returned although all six bytes are stored.
    reg.WriteRawValue("Cut", REG_SZ, QByteArray("ab\0cd\0", 6));
    EXPECT_EQ(reg.ReadString("Cut"), "ab");
    // U+FEFF at the start of a text is also the byte order mark; it must stay a character of the
    // value.
    reg.WriteString("Bom", QString(QChar(0xFEFF)) + "x");
    EXPECT_EQ(reg.ReadString("Bom"), QString(QChar(0xFEFF)) + "x");
    reg.WriteRawValue("Empty", REG_SZ, QByteArray());
    EXPECT_EQ(reg.ReadString("Empty"), "");
    // An empty value exists and has size 0, without even a closing NUL.
    EXPECT_EQ(reg.GetDataSize("Empty"), 0);
}

TEST_F(RegistryTest, RefusedWritesRaiseWithTheValueName) {
    TRegistry reg;
    // Without an open key there is nowhere to write, and that raises too.
    EXPECT_THROW(reg.WriteString("NoKeyOpen", "v"), ERegistryException);
    ASSERT_TRUE(reg.OpenKey("Software\\RO", true));
    reg.WriteString("Kept", "v");
    // Reopens the key on the same object, which now may only read; the right to write from the
    // open before does not carry over.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\RO"));
    // An existing name and a new one are both tried, as changing and adding must be refused alike.
    for (const QString& name : {QString("Kept"), QString("New")}) {
        try {
            reg.WriteString(name, "w");
            ADD_FAILURE() << "no exception";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), QString("Failed to set data for '%1'").arg(name));
        }
    }
    // DeleteValue answers a refusal with false where the writes raise.
    EXPECT_FALSE(reg.DeleteValue("Kept"));
    EXPECT_EQ(reg.ReadString("Kept"), "v");
    // Opened for writing again, so that the refusals below are due to the name and the data and
    // not to a read-only key.
    ASSERT_TRUE(reg.OpenKey("\\Software\\RO", false));
    try {
        // Names stand within a single line of the file, so one with a line break is refused; the
        // message repeats it unaltered.
        reg.WriteInteger("line\nbreak", 1);
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Failed to set data for 'line\nbreak'");
    }
    // FF FE is not valid UTF-8, which the data of a text value must be.
    EXPECT_THROW(reg.WriteRawValue("BadText", REG_SZ, QByteArray("\xff\xfe", 2)),
                 ERegistryException);
}

TEST_F(RegistryTest, UnchangedWriteLeavesTheFileAlone) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Same", true));
    reg.WriteInteger("V", 3);
    // The inode shows whether the file was replaced: a changed write puts a new file under the
    // name, and as the old one still exists while the new one is made, the two cannot share a
    // number.
    const auto inode = [&] {
        struct stat st {};
        ::stat(Path().toUtf8().constData(), &st);
        return st.st_ino;
    };
    const auto first = inode();
    reg.WriteInteger("V", 3);
    // Opening an existing key with leave to create it changes nothing, so it must not write
    // either.
    EXPECT_TRUE(reg.OpenKey("\\Software\\Same", true));
    EXPECT_EQ(inode(), first);
    reg.WriteInteger("V", 4);
    EXPECT_NE(inode(), first);
}

// Follows the location as the environment changes during one run: the variable comes first, and
// without it the file lies under the user's configuration folder.
TEST_F(RegistryTest, PathComesFromTheEnvironmentOrTheConfigFolder) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Env", true));
    reg.WriteInteger("V", 1);
    EXPECT_TRUE(QFileInfo::exists(Path()));
    qunsetenv("SELFIX_REGISTRY");
    // The setting belongs to the whole process, so it is kept here and put back for the tests that
    // follow.
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", Folder().toUtf8());
    {
        TRegistry xdg;
        ASSERT_TRUE(xdg.OpenKey("Software\\Env", true));
        xdg.WriteInteger("V", 2);
    }
    // None of these folders existed before; the write made them.
    EXPECT_TRUE(
        QFileInfo::exists(Folder() + "/Orvane Technologies, Inc./Selfix Guide/registry.reg"));
    if (oldXdg.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldXdg);
    // Back to the first file, where V is still 1: the 2 went to the other file, and the two do not
    // mix.
    qputenv("SELFIX_REGISTRY", Path().toUtf8());
    ASSERT_TRUE(reg.OpenKey("\\Software\\Env", false));
    EXPECT_EQ(reg.ReadInteger("V"), 1);
}

} // namespace

namespace {

TEST_F(RegistryTest, ADamagedFileIsKeptAsideReportedAndWhatParsedIsKept) {
    const QByteArray damaged = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\Software\\App]\n"
                               "\"Good\"=\"kept\"\n"
                               "\"Bad\"=dword:zz\n"
                               "\"Later\"=dword:00000002\n";
    WriteFile(damaged);
    TRegistry reg;
    // The work goes on with what could be read; the user is told once.
    ASSERT_TRUE(reg.OpenKey("Software\\App", false));
    ASSERT_EQ(notices.size(), 1);
    const QString message = notices[0];
    const QStringList aside = QDir(Folder()).entryList({"registry.reg.broken-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The notice must name the file set aside, so that the user can find it, and the line at
    // fault.
    EXPECT_TRUE(message.contains(Folder() + "/" + aside[0])) << message.toStdString();
    EXPECT_TRUE(message.contains("line 5")) << message.toStdString();
    QFile kept(Folder() + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy set aside holds the damaged text byte for byte.
    EXPECT_EQ(kept.readAll(), damaged);

    EXPECT_EQ(reg.ReadString("Good"), "kept");
    EXPECT_EQ(reg.ReadInteger("Later"), 2);
    EXPECT_FALSE(reg.ValueExists("Bad"));
    // The test has written nothing through reg yet, so it was the open that put a sound file in
    // place.
    TRegistryHive hive;
    EXPECT_EQ(hive.Parse(FileText()).Count, 0); // the new file holds what parsed
    EXPECT_NE(FileText().indexOf("\"Later\"=dword:00000002"), -1);

    // A second damage later is kept aside under another name, and the write still happens.
    WriteFile(damaged);
    // The key is still open from before. The write itself reads the file again, meets the damage,
    // sets the file aside and adds X to what could be read.
    reg.WriteString("X", "y");
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(QDir(Folder()).entryList({"registry.reg.broken-*"}, QDir::Files).size(), 2);
    EXPECT_EQ(reg.ReadString("X"), "y");
    EXPECT_EQ(reg.ReadString("Good"), "kept");
}

} // namespace

namespace {

TEST_F(RegistryTest, DamagedFilesKeptInTheSameSecondStayBesideTheFile) {
    // A "~" in the folder's name must not be taken for the one of the numbered names.
    const QString folder = Folder() + "/home~user";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/registry.reg";
    // Replaces the path set by the fixture, whose TearDown clears the variable in any case.
    qputenv("SELFIX_REGISTRY", path.toUtf8());
    // Names for the next seconds are taken already, so every damage gets a numbered name.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Takes the plain names of ten seconds, from now to now + 9, so both rounds below have to fall
    // within that time.
    for (int s = 0; s < 10; ++s) {
        QFile taken(path + ".broken-" + now.addSecs(s).toString("yyyyMMdd-HHmmss"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    for (int i = 0; i < 2; ++i) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a registry file\n");
        file.close();
        TRegistry reg;
        // Nothing in the file could be read, so the key is missing and, without leave to create
        // it, the open fails.
        EXPECT_FALSE(reg.OpenKey("Software", false));
    }
    EXPECT_EQ(notices.size(), 2);
    const QStringList numbered = QDir(folder).entryList({"registry.reg.broken-*~*"}, QDir::Files);
    EXPECT_EQ(numbered.size(), 2) << numbered.join(", ").toStdString();
    // Cutting the path at its first "~" would leave ".../home" and put the kept files into the
    // parent folder. It must hold no files; the listing does not count the folder itself.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList());
}

// Comparing inode, size and time is a cheap way to see that a file is unchanged, but this change
// escapes it. A write must therefore start from the file's content as it is now, not from a copy
// in memory.
TEST_F(RegistryTest, AWriteKeepsAChangeThatLeftSizeTimeAndInodeAlone) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Same", true));
    reg.WriteInteger("A", 1);
    struct stat before {};
    ASSERT_EQ(::stat(Path().toUtf8().constData(), &before), 0);
    // Another writer's change of the same length, with the old time put back.
    QByteArray text = FileText();
    text.replace("\"A\"=dword:00000001", "\"A\"=dword:00000002");
    // Writes into the existing file, which keeps its inode; the replaced digit keeps the length.
    WriteFile(text);
    // The saved times carry nanoseconds, so the old time is restored in full.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path().toUtf8().constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(Path().toUtf8().constData(), &after), 0);
    // These two make sure the disguise worked; with another inode or size the test would pass
    // without proving its point.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);

    reg.WriteInteger("B", 5);
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKey("Software\\Same", false));
    // A write built on the remembered tree would have put A back to 1.
    EXPECT_EQ(fresh.ReadInteger("A"), 2);
    EXPECT_EQ(fresh.ReadInteger("B"), 5);
}

} // namespace
