// The save helper and the limited read: a save replaces the file whole, never writes through a
// link at the name or at a temporary name, ends with the right mode and leaves nothing behind
// when it fails; temporary files a kill left are swept once they are old; a read checks the size
// before it reads and refuses what is no regular file.

#include "platform/base/SafeFiles.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test works in a temporary folder of its own, which goes away with the fixture.
class SafeFilesTest : public ::testing::Test {
protected:
    // The suffix source is global, and a test may install a lambda that refers to its own locals.
    // Resetting it keeps later tests from calling into a finished one.
    void TearDown() override { SetTemporarySuffixSource(nullptr); }

    QString File(const QString& name) const { return dir_.filePath(name); }
    // The marker tells a file that cannot be opened from an empty one.
    static QByteArray Content(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static void Put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Uses lstat, so a link reports its own type and mode rather than its target's. The zeroed
    // struct makes a missing file yield 0.
    static mode_t ModeOf(const QString& path) {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode;
    }
    // Sets both times back by the given seconds. With AT_SYMLINK_NOFOLLOW a link is aged itself
    // and its target keeps its times.
    static void Age(const QString& path, int seconds) {
        struct timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - seconds;
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
    }
    // System and Hidden bring in entries a plain listing omits, such as dangling links and dot
    // files, so a leftover cannot go unnoticed. Sorting by name lets tests compare whole lists.
    QStringList Entries() const {
        return QDir(dir_.path())
            .entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir dir_;
};

TEST_F(SafeFilesTest, ASaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    // The old text is longer on purpose: a save that wrote over it in place would leave its tail
    // behind.
    Put(File("layout.dat"), "old content that is longer than the new one");
    ASSERT_TRUE(SaveWholeFile(File("layout.dat"), "new", TSavedFileMode::Shared));
    EXPECT_EQ(Content(File("layout.dat")), "new");
    EXPECT_EQ(Entries(), QStringList{"layout.dat"});
}

TEST_F(SafeFilesTest, TheSavedFileGetsTheModeOfItsKind) {
    struct Case {
        const char* Name;
        TSavedFileMode Mode;
        int OldMode; // -1: no file before
        mode_t Expected;
    };
    // Shared keeps an existing mode and otherwise gives 0644; Private gives 0600 in either case.
    // Launcher adds the owner's execute bit to the same base: 0644 becomes 0744, and 0600 becomes
    // 0700.
    const Case cases[] = {
        {"new shared", TSavedFileMode::Shared, -1, 0644},
        {"shared keeps the old mode", TSavedFileMode::Shared, 0640, 0640},
        {"private whatever stood there", TSavedFileMode::Private, 0644, 0600},
        {"new private", TSavedFileMode::Private, -1, 0600},
        {"new launcher", TSavedFileMode::Launcher, -1, 0744},
        {"launcher keeps the old mode", TSavedFileMode::Launcher, 0600, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = File(QString::fromLatin1(c.Name));
        if (c.OldMode >= 0) {
            Put(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.OldMode)), 0);
        }
        ASSERT_TRUE(SaveWholeFile(path, "new", c.Mode));
        // The mask strips the file type bits, leaving the permissions to compare; the next check
        // looks at the type.
        EXPECT_EQ(ModeOf(path) & 07777, c.Expected);
        EXPECT_TRUE(S_ISREG(ModeOf(path)));
    }
}

TEST_F(SafeFilesTest, ALinkAtTheNameIsReplacedAndItsTargetIsUntouched) {
    const TPlantedLink link(File("cache.dat"), File("someone-elses.txt"));
    ASSERT_TRUE(link.Planted());
    // 0640 differs from the 0644 of a new shared file, so a mode copied from the link's target
    // would show in the last check.
    ASSERT_EQ(::chmod(QFile::encodeName(File("someone-elses.txt")).constData(), 0640), 0);

    ASSERT_TRUE(SaveWholeFile(File("cache.dat"), "index", TSavedFileMode::Shared));
    EXPECT_TRUE(link.TargetUntouched());
    EXPECT_EQ(ModeOf(File("someone-elses.txt")) & 07777, 0640u);
    EXPECT_TRUE(link.Replaced());
    EXPECT_EQ(Content(File("cache.dat")), "index");
    // The link's target's mode is no old mode of the saved file.
    EXPECT_EQ(ModeOf(File("cache.dat")) & 07777, 0644u);
}

TEST_F(SafeFilesTest, ALinkAtATemporaryNameIsPassedOverAndItsTargetIsUntouched) {
    // The first name the save draws is taken by a link planted there; the second is free.
    const TPlantedLink link(File("ToolBars.dat.tmp-AAAAAA"), File("target.txt"));
    ASSERT_TRUE(link.Planted());
    // The source hands out AAAAAA, then BBBBBB, and CCCCCC from then on. An empty list at the end
    // therefore proves that the save drew a second name after meeting the link.
    QList<QByteArray> names = {"AAAAAA", "BBBBBB"};
    SetTemporarySuffixSource([&names] { return names.isEmpty() ? "CCCCCC" : names.takeFirst(); });

    ASSERT_TRUE(SaveWholeFile(File("ToolBars.dat"), "layout", TSavedFileMode::Shared));
    EXPECT_TRUE(link.TargetUntouched());
    EXPECT_EQ(Content(File("ToolBars.dat")), "layout");
    EXPECT_TRUE(names.isEmpty()); // the second name was the one used
    // The planted link is still listed: the save neither removes nor reuses a temporary name it
    // did not create.
    EXPECT_EQ(Entries(), QStringList({"ToolBars.dat", "ToolBars.dat.tmp-AAAAAA", "target.txt"}));
}

// Covers three ways a save can end without a result: an explicit Cancel, destruction without
// Commit, and a folder that does not exist. The inner blocks matter, because the object must be
// destroyed before the folder is examined.
TEST_F(SafeFilesTest, AFailedOrCancelledSaveKeepsTheOldFileAndLeavesNothing) {
    Put(File("styles.dat"), "old");
    {
        TSafeFile file(File("styles.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half of the new");
        EXPECT_EQ(Entries().size(), 2); // the temporary file beside it
        file.Cancel();
    }
    {
        TSafeFile file(File("styles.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("gone with the object");
    }
    EXPECT_EQ(Content(File("styles.dat")), "old");
    EXPECT_EQ(Entries(), QStringList{"styles.dat"});

    QString error;
    // Missing folders are not created; the save returns false and fills in the error text.
    EXPECT_FALSE(SaveWholeFile(File("no/such/folder/x.dat"), "x", TSavedFileMode::Shared, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The second write replaces bytes 2 and 3 and leaves the rest, so 0123456789 becomes 01ab456789.
// Commit must keep the full length although the position then stands at 4.
TEST_F(SafeFilesTest, AWriterThatSeeksGetsTheBytesWhereItWroteThem) {
    TSafeFile file(File("report.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    ASSERT_TRUE(file.seek(2));
    file.write("ab");
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Content(File("report.pdf")), "01ab456789");
}

TEST_F(SafeFilesTest, OldTemporaryFilesAreSweptAndNewOnesAndOtherFilesStay) {
    Put(File("target.txt"), "precious");
    struct Entry {
        const char* Name;
        bool Link;
        int AgeSeconds;
        bool Stays;
    };
    // The ages of 9 and 11 minutes lie on either side of the sweep's age limit. A name qualifies
    // by ending in .tmp- and exactly six characters, or by being a listed file name followed by a
    // plain .tmp.
    const Entry entries[] = {
        {"registry.reg.tmp-Ab3dE9", false, 11 * 60, false},
        {"View.dat.tmp-zzzzzz", true, 11 * 60, false}, // the link goes, its target stays
        {"registry.reg.tmp", false, 11 * 60, false},   // the name older builds used
        {"cache.dat.tmp-Q1w2E3", false, 9 * 60, true}, // a save under way elsewhere
        {"photo.tmp-12345", false, 11 * 60, true},     // five characters: not ours
        {"notes.tmp-abcdefg", false, 11 * 60, true},   // seven
        {"other.tmp", false, 11 * 60, true},
    };
    for (const Entry& e : entries) {
        const QString path = File(QString::fromLatin1(e.Name));
        if (e.Link)
            ASSERT_TRUE(QFile::link(File("target.txt"), path));
        else
            Put(path, "x");
        // Comes after the entry is created, since writing the file would set its time to now
        // again.
        Age(path, e.AgeSeconds);
    }
    // The list names the files whose plain .tmp form is swept too. That is why registry.reg.tmp
    // goes while other.tmp, just as old, stays.
    RemoveStaleTemporaries(dir_.path(), {QStringLiteral("registry.reg")});
    // QFileInfo::exists follows links, so isSymLink is asked as well to notice a link whatever has
    // become of its target.
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo(File(QString::fromLatin1(e.Name))).isSymLink() ||
                      QFileInfo::exists(File(QString::fromLatin1(e.Name))),
                  e.Stays)
            << e.Name;
    EXPECT_EQ(Content(File("target.txt")), "precious");
}

// Both leftovers are an hour old, so the differing name alone keeps the second: a save clears up
// after its own file, not its neighbours.
TEST_F(SafeFilesTest, ASaveSweepsTheOldTemporaryFilesOfItsOwnName) {
    Put(File("Favorites.xml.tmp-OLD001"), "left by a kill");
    Age(File("Favorites.xml.tmp-OLD001"), 3600);
    Put(File("Other.xml.tmp-OLD002"), "another file's");
    Age(File("Other.xml.tmp-OLD002"), 3600);
    ASSERT_TRUE(SaveWholeFile(File("Favorites.xml"), "new", TSavedFileMode::Shared));
    EXPECT_EQ(Entries(), QStringList({"Favorites.xml", "Other.xml.tmp-OLD002"}));
}

TEST_F(SafeFilesTest, AReadIsLimitedAndTakesOnlyRegularFiles) {
    Put(File("small"), "12345");
    ASSERT_EQ(::truncate(QFile::encodeName(File("small")).constData(), 5), 0);
    Put(File("large"), "");
    ASSERT_EQ(
        ::truncate(QFile::encodeName(File("large")).constData(), kStructureCacheFileLimit + 1),
        0); // sparse: it takes no room
    // Opening a pipe for reading normally blocks until a writer appears, so a read that did not
    // guard against this would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(File("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));

    struct Case {
        const char* Name;
        qint64 Limit;
        TFileReadStatus Status;
        QByteArray Bytes;
    };
    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4. A refused
    // file yields no bytes at all, not a truncated beginning.
    const Case cases[] = {
        {"small", 5, TFileReadStatus::Read, "12345"},
        {"small", 4, TFileReadStatus::TooLarge, {}},
        {"large", kStructureCacheFileLimit, TFileReadStatus::TooLarge, {}},
        {"pipe", 100, TFileReadStatus::Unreadable, {}}, // and it does not wait for a writer
        {"folder", 100, TFileReadStatus::Unreadable, {}},
        {"missing", 100, TFileReadStatus::Missing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFileRead read = ReadFileWithLimit(File(QString::fromLatin1(c.Name)), c.Limit);
        EXPECT_EQ(read.Status, c.Status);
        EXPECT_EQ(read.Bytes, c.Bytes);
        if (c.Status == TFileReadStatus::Unreadable)
            EXPECT_FALSE(read.Error.isEmpty());
    }
}

TEST_F(SafeFilesTest, AFileWithoutTheReadRightIsUnreadable) {
    Put(File("secret"), "x");
    // Mode 0 does not stop root from reading, so the guard below must be in force during the read
    // for the test to hold there too.
    ASSERT_EQ(::chmod(QFile::encodeName(File("secret")).constData(), 0), 0);
    TWithoutFileOverride asUser;
    const TFileRead read = ReadFileWithLimit(File("secret"), 100);
    EXPECT_EQ(read.Status, TFileReadStatus::Unreadable);
    EXPECT_FALSE(read.Error.isEmpty());
}

} // namespace
