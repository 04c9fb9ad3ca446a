// The foundation's own files as a hostile machine leaves them: a link planted at a saved name,
// an index file too large to read; and the settings cache saved in one change of the registry.

#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "foundation/kpfXmlNode.h"
#include "foundation/ovDiskCache.h"
#include "platform/base/SafeFiles.h"
#include "tests/platform/registry/RegistryFixture.h"
#include "tests/support/PlantedLink.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <unistd.h>

namespace {

class SavedFilesTest : public RegistryFixture {
protected:
    // A test may install a suffix source that refers to its own local variables. It is removed
    // here, which also runs after a failed assertion, so that later saves don't call into
    // variables that are gone.
    void TearDown() override {
        SetTemporarySuffixSource(nullptr);
        RegistryFixture::TearDown();
    }
    // The file is closed when this returns, so the bytes are there for the next reader. A failed
    // open ends this function but not the calling test.
    static void Put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_F(SavedFilesTest, TheSettingsCacheIsSavedInOneChangeOfTheRegistryFile) {
    int replaces = 0;
    // Replacing a file asks for one temporary suffix, so counting the requests counts the
    // replacements. The suffixes run 100000, 100001 and so on, so no two are alike.
    SetTemporarySuffixSource([&replaces] { return QByteArray::number(100000 + replaces++); });
    {
        TkpfSettings settings;
        settings.SetKey(QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\"));
        // Ten rounds with one value of each of three kinds make the 30 values counted at the end.
        for (int i = 0; i < 10; ++i) {
            settings.WriteString(QStringLiteral("Text%1").arg(i), QStringLiteral("value"));
            settings.WriteInteger(QStringLiteral("Number%1").arg(i), i);
            settings.WriteBool(QStringLiteral("Flag%1").arg(i), true);
        }
    }
    // The settings were freed at the end of the block and saved then. One request means that all
    // 30 values went out together, not in 30 rewrites of the file.
    EXPECT_EQ(replaces, 1);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(
        QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\")));
    // The count shows that the single change held everything and was not merely the first of the
    // values.
    EXPECT_EQ(registry.GetValueNames().size(), 30);
}

// Each file the foundation saves is replaced, never written through a link at its name.
TEST_F(SavedFilesTest, ALinkAtASavedNameIsReplacedAndItsTargetIsUntouched) {
    const QString target = Folder() + "/someone-elses.txt";
    const QString cacheFolder = Folder() + "/Cache/";
    ASSERT_TRUE(QDir().mkpath(cacheFolder));
    TovDiskCache cache;
    cache.SetFolder(cacheFolder);
    cache.SetIndexFileName(QStringLiteral("cache.dat"));

    struct Case {
        const char* Name;
        QString File;
        std::function<void()> Save;
    };
    // The cache picks the entry's file name itself, so an entry is stored first and looked up to
    // learn where to plant the link.
    const QString entryFile = [&] {
        cache.Store(QStringLiteral("http://images.example/pump.jpg"), "first");
        return cache.Lookup(QStringLiteral("http://images.example/pump.jpg"));
    }();
    // The lambdas run later, in the loop, when the link is already in place. Storing the same
    // address again writes to the same file, which is why the link can be planted at the path
    // found above.
    const Case cases[] = {
        {"image cache index", cacheFolder + "cache.dat", [&] { cache.SaveIndex(); }},
        {"image cache entry", entryFile,
         [&] { cache.Store(QStringLiteral("http://images.example/pump.jpg"), "second"); }},
        {"XML document", Folder() + "/AttributeStructure.xml",
         [&] {
             TXmlDocument(QStringLiteral("AttributeStructure"))
                 .SaveToFile(Folder() + "/AttributeStructure.xml");
         }},
        {"text file", Folder() + "/description.txt",
         [&] { SaveTextFile(Folder() + "/description.txt", "described"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The link lives for one round and is made before the save, so the save meets it at its
        // own file name.
        const TPlantedLink link(c.File, target);
        ASSERT_TRUE(link.Planted());
        c.Save();
        // Both checks are needed: an untouched target alone would also be the result of a save
        // that wrote nothing.
        EXPECT_TRUE(link.TargetUntouched());
        EXPECT_TRUE(link.Replaced());
    }
}

TEST_F(SavedFilesTest, AnImageCacheIndexAboveItsLimitIsNotReadAndCountsAsNone) {
    const QString folder = Folder() + "/Cache/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // One index line: the address in capitals, a semicolon, then the name of the image file. No
    // such image is made, and the entry loads and counts all the same.
    const QByteArray line =
        "HTTP://IMAGES.EXAMPLE/PUMP.JPG;{6F9619FF-8B86-D011-B42D-00C04FC964FF}.jpg\r\n";
    Put(folder + "cache.dat", line);
    TovDiskCache cache;
    cache.SetFolder(folder);
    cache.SetIndexFileName(QStringLiteral("cache.dat"));
    cache.LoadIndex();
    // This has to hold first, or the count of 0 further down could come from a line that doesn't
    // parse instead of from the size.
    ASSERT_EQ(cache.Count(), 1); // within the limit it loads

    // The same index with a hole that takes it past the limit: nothing of it is read.
    ASSERT_EQ(
        ::truncate(QFile::encodeName(folder + "cache.dat").constData(), kCacheIndexFileLimit + 1),
        0);
    // The file is now one byte over the limit, with its valid line still at the start. A fresh
    // cache is used so that the entry loaded before can't be counted.
    TovDiskCache large;
    large.SetFolder(folder);
    large.SetIndexFileName(QStringLiteral("cache.dat"));
    large.LoadIndex();
    EXPECT_EQ(large.Count(), 0);
}

} // namespace
