/*
 * Checks a disk cache that maps keys to files with GUID names in one folder, and the text index
 * that carries the map over a restart. Store writes a file and adds or refreshes its entry, Lookup
 * answers the path and makes the entry the most recent, and the capacity decides when the oldest
 * entries and their files go. SaveIndex and LoadIndex are explicit calls, so a new cache object on
 * the same folder stays empty until it loads. Each test works in its own temporary folder, which
 * the fixture does not create in advance.
 */
#include "foundation/kpfErrors.h"
#include "foundation/ovDiskCache.h"
#include "foundation/ovDiskCacheIndex.h"
#include "tests/foundation/TestPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

class DiskCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("Cache");
        cache = NewCache();
    }
    // Makes a cache on the shared folder without loading the index, so it can play the first run
    // of the program as well as a later one.
    std::unique_ptr<TovDiskCache> NewCache() {
        auto c = std::make_unique<TovDiskCache>();
        c->SetFolder(folder);
        c->SetIndexFileName("cache.dat");
        return c;
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    int FilesInFolder() const {
        // Names of cached files begin with a brace, so the pattern leaves cache.dat out of the
        // count.
        return static_cast<int>(QDir(folder).entryList({"{*"}, QDir::Files).size());
    }
    void WriteIndex(const QByteArray& content) {
        QDir().mkpath(folder);
        QFile file(folder + "/cache.dat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QTemporaryDir root;
    QString folder;
    std::unique_ptr<TovDiskCache> cache;
};

TEST_F(DiskCache, StartsEmptyWithCapacity250AndFolderWithDelimiter) {
    TovDiskCache fresh;
    EXPECT_EQ(fresh.Capacity(), 250);
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_EQ(cache->Folder(), folder + "/");
    cache->SetFolder(folder + "/");
    EXPECT_EQ(cache->Folder(), folder + "/");
    EXPECT_EQ(cache->Lookup("http://host/a.jpg"), "");
}

TEST_F(DiskCache, StoresUnderGuidNamesWithTheKeysExtension) {
    QDir().mkpath(folder);
    // The key is compared and listed in upper case, but the file name takes the extension as it
    // was first written, here .JPG.
    cache->Store("http://host/img/Pump.JPG", "one");
    const QString path = cache->Lookup("HTTP://HOST/IMG/pump.jpg");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
    const QString name = QFileInfo(path).fileName();
    EXPECT_TRUE(IsDiskCacheFileName(name)) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".JPG"));
    EXPECT_EQ(Read(path), "one");
    EXPECT_EQ(cache->Keys(), QStringList({"HTTP://HOST/IMG/PUMP.JPG"}));

    // The same key in another letter case is the same entry: one file, new content.
    cache->Store("http://HOST/img/pump.jpg", "two");
    EXPECT_EQ(cache->Count(), 1);
    EXPECT_EQ(cache->Lookup("http://host/img/pump.jpg"), path);
    EXPECT_EQ(Read(path), "two");
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(DiskCache, ExtensionsOfKeys) {
    // An extension runs from the last dot to the end of the key, and counts only if no delimiter
    // follows that dot. In "pump.jpg?size=2" the question mark rules it out, in
    // "host.example/dir/pump" the slash does; a final dot is an extension of its own.
    const std::vector<std::pair<QString, QString>> cases = {
        {"http://host/pump.jpg", ".jpg"},
        {"http://host/pump.jpg?size=2", ""},
        {"http://host/pump", ""},
        {"http://host.example/dir/pump", ""},
        {"c:\\images\\amp.png", ".png"},
        {"a:b.gif", ".gif"},
        {"x.tar;gz", ""},
        {"name.", "."},
        {"", ""},
    };
    for (const auto& [key, extension] : cases)
        EXPECT_EQ(DiskCacheExtension(key), extension) << key.toStdString();
}

TEST_F(DiskCache, KeepsItsBoundAndEvictsTheLeastRecentlyUsed) {
    QDir().mkpath(folder);
    // With room for two, the third store pushes out A, the oldest, and must delete its file too.
    cache->SetCapacity(2);
    cache->Store("A", "a");
    const QString fileA = cache->Lookup("A");
    cache->Store("B", "b");
    cache->Store("C", "c");
    EXPECT_EQ(cache->Keys(), QStringList({"B", "C"}));
    EXPECT_FALSE(QFileInfo::exists(fileA));
    EXPECT_EQ(FilesInFolder(), 2);

    // A lookup makes an entry the most recently used one.
    TovDiskCache second;
    second.SetFolder(root.filePath("Second"));
    QDir().mkpath(second.Folder());
    second.SetCapacity(2);
    second.Store("A", "a");
    second.Store("B", "b");
    // The order was A, B; this lookup makes it B, A, so storing C evicts B and not A. Keys() lists
    // the least recently used entry first.
    EXPECT_FALSE(second.Lookup("a").isEmpty());
    second.Store("C", "c");
    EXPECT_EQ(second.Keys(), QStringList({"A", "C"}));

    // Lowering the capacity deletes the oldest files until the count fits.
    cache->SetCapacity(5);
    cache->Store("D", "d");
    cache->Store("E", "e");
    // The entries are now B, C, D, E, so index 0 is B's file. The name must be taken before the
    // capacity drops to 1, which removes B, C and D.
    const QString fileB = folder + "/" + cache->LocalNames()[0];
    cache->SetCapacity(1);
    EXPECT_EQ(cache->Keys(), QStringList({"E"}));
    EXPECT_FALSE(QFileInfo::exists(fileB));
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(DiskCache, SurvivesARestart) {
    QDir().mkpath(folder);
    cache->Store("http://host/a.png", "a");
    cache->Store("key;with;semicolons", "s");
    cache->Store("http://host/b", "b");
    // Moves the first entry to the end, so the comparison of Keys() after the restart also proves
    // that the order of use is kept in the index.
    EXPECT_FALSE(cache->Lookup("http://host/a.png").isEmpty());
    cache->SaveIndex();
    const QByteArray index = Read(folder + "/cache.dat");
    EXPECT_TRUE(index.endsWith("\r\n"));
    EXPECT_EQ(index.count("\r\n"), 3);

    auto restarted = NewCache();
    restarted->LoadIndex();
    // Compare the order before any lookup on the restarted cache, since a lookup changes it.
    EXPECT_EQ(restarted->Keys(), cache->Keys());
    EXPECT_EQ(restarted->LocalNames(), cache->LocalNames());
    EXPECT_EQ(Read(restarted->Lookup("KEY;WITH;SEMICOLONS")), "s");
    EXPECT_EQ(Read(restarted->Lookup("http://host/a.png")), "a");

    // Loading appends without clearing and without eviction.
    restarted->SetCapacity(3);
    // The same three lines are added a second time, giving 3 + 3 = 6 entries over a capacity of 3.
    restarted->LoadIndex();
    EXPECT_EQ(restarted->Count(), 6);
    // One entry comes and one goes, so the count stays 6: a store does not trim an overfull cache
    // down to its capacity.
    restarted->Store("new", "n");
    EXPECT_EQ(restarted->Count(), 6);
}

TEST_F(DiskCache, StoreIntoAMissingFolderRaisesAndKeepsTheEntry) {
    // The entry is added although its file could not be created, so the later store under the same
    // key has to fill it without adding another.
    EXPECT_THROW(cache->Store("http://host/a.png", "a"), EFCreateError);
    EXPECT_EQ(cache->Count(), 1);
    cache->SaveIndex(); // creates the folder
    EXPECT_TRUE(QFileInfo(folder + "/cache.dat").isFile());
    cache->Store("http://host/a.png", "a");
    EXPECT_EQ(Read(cache->Lookup("http://host/a.png")), "a");
}

TEST_F(DiskCache, IgnoresIndexLinesThatPointOutsideItsFolder) {
    const QString outside = root.filePath("precious.txt");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString guid = "{0F8E1D2C-3B4A-5968-7A6B-5C4D3E2F1A0B}";
    // A, B, C and F fail because their names contain path parts. D ends at a lone carriage return
    // and differs from E's name only in its lower-case hex digits, which are refused. The line
    // without a semicolon has no key.
    WriteIndex("A;../precious.txt\r\n"
               "B;" +
               outside.toUtf8() +
               "\r\n"
               "C;" +
               guid.toUtf8() +
               "/../../precious.txt\n"
               "D;{0f8e1d2c-3b4a-5968-7a6b-5c4d3e2f1a0b}.jpg\r"
               "E;" +
               guid.toUtf8() +
               ".jpg\r\n"
               "no separator\r\n"
               "F;" +
               guid.toUtf8() +
               ".x\\..\\y\n"
               "G;" +
               guid.toUtf8() + "\n");
    cache->LoadIndex();
    EXPECT_EQ(cache->Keys(), QStringList({"E", "G"}));
    // Evicts everything, which deletes the files the entries name. Had one of the outside paths
    // been accepted, precious.txt would be gone now. E and G have no files on disk, and their
    // eviction must cope with that.
    cache->SetCapacity(0);
    EXPECT_EQ(cache->Count(), 0);
    EXPECT_EQ(Read(outside), "keep me");
}

TEST(DiskCacheIndex, ParsesLineEndsAndLastSemicolon) {
    const QString g1 = "{00000000-0000-0000-0000-000000000001}";
    const QString g2 = "{00000000-0000-0000-0000-000000000002}.png";
    // A key may hold semicolons but a file name may not, so the last one separates them:
    // "a;b;{...}" gives the key "a;b". Stray line ends between entries make empty lines, which are
    // skipped, and the final line needs no line end.
    const QByteArray bytes = ("a;b;" + g1 + "\r\r\n\nk2;" + g2).toUtf8();
    const std::vector<TDiskCacheEntry> entries = ParseDiskCacheIndex(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TDiskCacheEntry{"a;b", g1}));
    EXPECT_EQ(entries[1], (TDiskCacheEntry{"k2", g2}));
    EXPECT_EQ(FormatDiskCacheIndex(entries), ("a;b;" + g1 + "\r\nk2;" + g2 + "\r\n").toUtf8());
    EXPECT_TRUE(ParseDiskCacheIndex("").empty());
}

} // namespace
