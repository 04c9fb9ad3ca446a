// A batch of changes reaches the file as one replace: nothing before it is applied, everything
// after, and a change that cannot be made leaves the file as it was.

#include "RegistryFixture.h"
#include "platform/base/SafeFiles.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

namespace {

using RegistryBatchTest = RegistryFixture;

const QString kList = QStringLiteral("Software\\App\\List");

// Counts the files the registry writes (each replace makes one temporary file).
class TReplaceCounter {
public:
    TReplaceCounter() {
        SetTemporarySuffixSource([this] { return QByteArray::number(100000 + count++); });
    }
    ~TReplaceCounter() { SetTemporarySuffixSource(nullptr); }
    int count = 0;
};

void PutList(const QStringList& names) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kList, true));
    for (const QString& name : names)
        reg.WriteInteger(name, 1);
}

QStringList ListInFile(const QByteArray& text) {
    TRegistryHive hive;
    hive.Parse(text);
    QStringList names;
    if (const TRegistryHiveKey* key = hive.Find(HKEY_CURRENT_USER, kList.split(u'\\')))
        for (const auto& value : key->Values())
            names << value.Name;
    return names;
}

TEST_F(RegistryBatchTest, DeletesAndWritesReachTheFileTogetherInOneReplace) {
    PutList({"Old1", "Old2", "Old3"});
    TReplaceCounter replaces;
    TRegistry reg;
    TRegistryBatch batch(reg);
    ASSERT_TRUE(reg.OpenKey(kList, true));
    for (const QString& name : reg.GetValueNames())
        EXPECT_TRUE(reg.DeleteValue(name)); // the value is there until the batch is applied
    for (int i = 0; i < 20; ++i)
        reg.WriteInteger(QStringLiteral("New%1").arg(i), i);
    // Nothing has reached the file, and reads see it as it is.
    EXPECT_EQ(ListInFile(FileText()), QStringList({"Old1", "Old2", "Old3"}));
    EXPECT_EQ(reg.GetValueNames(), QStringList({"Old1", "Old2", "Old3"}));
    EXPECT_EQ(replaces.count, 0);

    batch.Apply();
    EXPECT_EQ(replaces.count, 1);
    EXPECT_EQ(ListInFile(FileText()).size(), 20);
    EXPECT_EQ(reg.ReadInteger("New19"), 19);
    EXPECT_FALSE(reg.ValueExists("Old1"));
}

TEST_F(RegistryBatchTest, AKeyDeletedAndMadeAgainInOneBatchHoldsTheNewValues) {
    PutList({"Stale"});
    TRegistry reg;
    TRegistryBatch batch(reg);
    EXPECT_TRUE(reg.DeleteKey(QLatin1Char('\\') + kList));
    ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + kList, true));
    reg.WriteString("7001", "FORD F-150");
    batch.Apply();
    EXPECT_EQ(ListInFile(FileText()), QStringList{"7001"});
}

TEST_F(RegistryBatchTest, ABatchWithoutApplyOrOneThatFailsLeavesTheFileAsItWas) {
    PutList({"Kept"});
    const QByteArray before = FileText();
    {
        TRegistry reg;
        TRegistryBatch batch(reg);
        ASSERT_TRUE(reg.OpenKey(kList, true));
        reg.DeleteValue("Kept");
        reg.WriteInteger("Dropped", 1);
    }
    EXPECT_EQ(FileText(), before);

    // The key goes (another program's write) between the recording and the apply: the first
    // change fails and takes the others with it.
    TRegistry reg;
    TRegistryBatch batch(reg);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\App"));
    ASSERT_TRUE(reg.OpenKey("List", false));
    reg.DeleteValue("Kept");
    reg.WriteInteger("Added", 1);
    {
        TRegistry other;
        ASSERT_TRUE(other.DeleteKey(kList));
    }
    const QByteArray afterOther = FileText();
    EXPECT_THROW(batch.Apply(), ERegistryException);
    EXPECT_EQ(FileText(), afterOther);
    // The object is out of its batch: its next write goes to the file at once.
    ASSERT_TRUE(reg.OpenKey(QLatin1Char('\\') + kList, true));
    reg.WriteInteger("Later", 2);
    EXPECT_EQ(ListInFile(FileText()), QStringList{"Later"});
}

TEST_F(RegistryBatchTest, RefusedNamesRaiseWhenRecordedAndNothingIsWritten) {
    PutList({"Kept"});
    const QByteArray before = FileText();
    TRegistry reg;
    TRegistryBatch batch(reg);
    ASSERT_TRUE(reg.OpenKey(kList, true));
    reg.WriteInteger("Fine", 1);
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("Bad\nName"), 1), ERegistryException);
    EXPECT_THROW(reg.CreateKey(QStringLiteral("Bad\tKey")), ERegistryException);
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Bad\x01Key"), true));
    EXPECT_EQ(FileText(), before);
}

} // namespace
