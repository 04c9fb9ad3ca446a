// The stored toolbar layout: when it is applied, and how it is written and read back.

#include "shell/uToolbarLayout.h"
#include "tests/support/PlantedLink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ToolbarLayoutTest, LoadedOnlyForTheCurrentRevisionWithAdvancedBarsAndNoRestore) {
    const QString current = ToolbarLayout::kRevision;
    const QString lower = current.toLower();
    const QString other = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    struct Case {
        QString revision;
        bool defaultsRestored;
        bool advancedBars;
        bool load;
    };
    const Case cases[] = {
        {current, false, true, true},
        {lower, false, true, true},
        // An older layout without the stamp is loaded too.
        {QString(), false, true, true},
        {other, false, true, false},
        // Without advanced bars the file is ignored even when its revision fits.
        {current, false, false, false},
        {current, true, true, false},
        {QString(), true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarLayout::ShouldLoad(c.revision, c.defaultsRestored, c.advancedBars), c.load)
            << c.revision.toStdString() << ' ' << c.defaultsRestored << ' ' << c.advancedBars;
    EXPECT_FALSE(ToolbarLayout::IsCurrentRevision(other));
}

TEST(ToolbarLayoutTest, WrittenWholeAndReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ToolbarLayout::kFileName);
    const QByteArray state("\x00\x01state\xff\n[x]", 11);
    ASSERT_TRUE(ToolbarLayout::Write(file, state));
    EXPECT_EQ(ToolbarLayout::Read(file), state);
    // Written again over the old one, with nothing left beside it.
    ASSERT_TRUE(ToolbarLayout::Write(file, QByteArray("second")));
    EXPECT_EQ(ToolbarLayout::Read(file), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{ToolbarLayout::kFileName});
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("Revision=" + ToolbarLayout::kRevision.toLatin1()));
}

TEST(ToolbarLayoutTest, TheNewLayoutReplacesTheOldOneInOneStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ToolbarLayout::kFileName);
    ASSERT_TRUE(ToolbarLayout::Write(file, QByteArray("kept")));
    // A reader of the old file still sees it whole while the new one is written: the new file
    // is another file renamed over it, never the old one emptied and rewritten.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ToolbarLayout::Write(file, QByteArray("new")));
    EXPECT_TRUE(old.readAll().contains(QByteArray("kept").toBase64()));
    EXPECT_EQ(ToolbarLayout::Read(file), QByteArray("new"));
}

TEST(ToolbarLayoutTest, AFolderThatCannotTakeTheFileIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ToolbarLayout::Write(dir.filePath(QStringLiteral("missing/ToolBars.dat")),
                                      QByteArray("state")));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(ToolbarLayoutTest, AFileThatIsNoLayoutIsIgnored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ToolbarLayout::kFileName);
    EXPECT_TRUE(ToolbarLayout::Read(file).isEmpty()); // missing: silently nothing
    const char* const contents[] = {"", "garbage", "[MainForm]\nState=!!!not base64!!!\n",
                                    "[Other]\nState=c3RhdGU=\n", "[MainForm]\nState=\n"};
    for (const char* content : contents) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ToolbarLayout::Read(file).isEmpty()) << content;
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << content;
    }
}

TEST(ToolbarLayoutTest, AFileAboveFourMebibytesIsIgnoredWithTheWarningUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ToolbarLayout::kFileName);
    ASSERT_TRUE(ToolbarLayout::Write(file, QByteArray("state")));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::Append));
    // Blank lines after the layout: up to the limit it still reads, beyond it it does not.
    out.write(QByteArray(2 * 1024 * 1024, '\n'));
    out.close();
    EXPECT_EQ(ToolbarLayout::Read(file), QByteArray("state"));
    ASSERT_TRUE(QFile::resize(file, 4 * 1024 * 1024 + 1));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ToolbarLayout::Read(file).isEmpty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is ignored"), std::string::npos);
}

TEST(ToolbarLayoutTest, ALinkAtTheFileIsReplacedAndItsTargetIsUntouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(ToolbarLayout::kFileName);
    const TPlantedLink link(file, dir.filePath(QStringLiteral("someone-elses.txt")));
    ASSERT_TRUE(link.Planted());
    ASSERT_TRUE(ToolbarLayout::Write(file, QByteArray("state")));
    EXPECT_TRUE(link.TargetUntouched());
    EXPECT_TRUE(link.Replaced());
    EXPECT_EQ(ToolbarLayout::Read(file), QByteArray("state"));
}

} // namespace
