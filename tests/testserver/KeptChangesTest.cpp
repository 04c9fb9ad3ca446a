// A server that keeps its changes works on a copy of the demo data: the copy is made once and
// then left to the server, the attribute values and forum posts it takes are there for the next
// server on the folder, and the source tree's data is never written.

#include "platform/base/Exception.h"
#include "testserver/tsDemoProfile.h"
#include "testserver/tsForumService.h"
#include "testserver/tsTestServer.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kSourceData = QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);

// Every file of a folder by its path inside it, with a digest of its bytes.
std::map<QString, QByteArray> Digests(const QString& folder) {
    std::map<QString, QByteArray> digests;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        digests[QDir(folder).relativeFilePath(file.fileName())] =
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return digests;
}

class KeptChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        before_ = Digests(kSourceData);
        CopyDemoData(Copy());
    }
    void TearDown() override {
        EXPECT_EQ(Digests(kSourceData), before_) << "the source tree's data stays as it was";
    }
    QString Copy() const { return dir_.filePath(QStringLiteral("server-data")); }

    QTemporaryDir dir_;
    std::map<QString, QByteArray> before_;
};

TEST_F(KeptChangesTest, TheCopyHoldsTheDataAndKeepsWhatChangedInIt) {
    std::map<QString, QByteArray> data = before_;
    std::erase_if(data, [](const auto& file) { return file.first.endsWith(QLatin1String(".py")); });
    ASSERT_TRUE(data.count(QStringLiteral("files/vehicle_documents/doc05001.pdf")));
    EXPECT_EQ(Digests(Copy()), data);

    // A second copy over the first leaves the file the server wrote and brings back a lost one.
    QFile changed(QDir(Copy()).filePath(QStringLiteral("forums.json")));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("{}");
    changed.close();
    ASSERT_TRUE(QFile::remove(QDir(Copy()).filePath(QStringLiteral("users.json"))));
    CopyDemoData(Copy());
    const auto again = Digests(Copy());
    EXPECT_EQ(again.at(QStringLiteral("users.json")), data.at(QStringLiteral("users.json")));
    EXPECT_EQ(again.at(QStringLiteral("forums.json")),
              QCryptographicHash::hash("{}", QCryptographicHash::Sha256));
}

TEST_F(KeptChangesTest, AttributeValuesAreThereForTheNextServer) {
    constexpr int kVehicle = 100201;
    constexpr int kCompany = 1042;
    const struct {
        bool Local;
        int Attribute;
        QString Value; // empty: removed
    } edits[] = {
        {false, 8, QStringLiteral("10\"")},
        // What would break a line of the file reads back as it was written.
        {false, 17, QStringLiteral("tab\there\nnext line\\n, not \\t")},
        {false, 23, QString()},
        {true, 143, QStringLiteral("5.5\"")},
    };
    {
        TVehicleCatalogue catalogue(Copy());
        catalogue.KeepChangesInFiles();
        for (const auto& edit : edits) {
            if (edit.Local)
                catalogue.SetLocalValue(kCompany, kVehicle, edit.Attribute, edit.Value);
            else
                catalogue.SetSharedValue(kVehicle, edit.Attribute, edit.Value);
        }
    }
    const TVehicleCatalogue next(Copy());
    const TAttributeValues shared = next.SharedValues(kVehicle);
    const TAttributeValues local = next.LocalValues(kCompany, kVehicle);
    for (const auto& edit : edits) {
        const TAttributeValues& values = edit.Local ? local : shared;
        const auto found = values.find(edit.Attribute);
        if (edit.Value.isEmpty())
            EXPECT_EQ(found, values.end()) << edit.Attribute;
        else
            EXPECT_EQ(found == values.end() ? QString() : found->second, edit.Value)
                << edit.Attribute;
    }
    // The values nobody changed are still there.
    const TVehicleCatalogue source(kSourceData);
    EXPECT_EQ(next.SharedValues(100514), source.SharedValues(100514));
    EXPECT_EQ(next.LocalValues(kCompany, 100514), source.LocalValues(kCompany, 100514));

    // A catalogue that does not keep its changes leaves the files alone.
    const auto files = Digests(Copy());
    TVehicleCatalogue passing(Copy());
    passing.SetSharedValue(kVehicle, 8, QStringLiteral("GONE WITH THE RUN"));
    EXPECT_EQ(Digests(Copy()), files);
}

TEST_F(KeptChangesTest, ForumPostsAreThereForTheNextServer) {
    const TForumBoard::Writer writer{7345, QStringLiteral("demo"), QStringLiteral("Harbor Line")};
    int topicId = 0;
    int forumId = 0;
    int replyId = 0;
    {
        TForumBoard board(Copy(), true);
        const TForumBoard::Category category = board.Categories().front();
        for (const TForumBoard::Forum& forum : board.Forums(category.Id))
            if (!forum.Locked && !forumId)
                forumId = forum.Id;
        ASSERT_NE(forumId, 0);
        const TForumBoard::Post first = board.AddTopic(
            forumId, writer, QStringLiteral("Kept topic"), QStringLiteral("First"), true);
        topicId = first.TopicId;
        replyId = board.Reply(topicId, writer, QString(), QStringLiteral("Second"), false).Id;
        board.Edit(first.Id, writer, QStringLiteral("Kept topic"), QStringLiteral("First, edited"),
                   true);
    }
    TForumBoard next(Copy());
    const std::vector<TForumBoard::Topic> topics = next.Topics(forumId);
    const auto topic = std::find_if(topics.begin(), topics.end(),
                                    [&](const TForumBoard::Topic& t) { return t.Id == topicId; });
    ASSERT_NE(topic, topics.end());
    EXPECT_EQ(topic->Subject, QStringLiteral("Kept topic"));
    EXPECT_EQ(topic->NumReplies, 1);
    const std::vector<TForumBoard::Post> posts = next.Posts(topicId);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_TRUE(posts[0].Body.startsWith(QStringLiteral("First, edited<edited>")));
    EXPECT_EQ(posts[1].Id, replyId);
    EXPECT_EQ(posts[1].Body, QStringLiteral("Second"));
    // New ids go on after the kept ones.
    EXPECT_GT(next.Reply(topicId, writer, QString(), QStringLiteral("Third"), false).Id, replyId);
}

TEST_F(KeptChangesTest, TheSourceTreesDataIsNeverTheFolderOfKeptChanges) {
    TTestServerOptions options;
    options.DataDir = kSourceData + QStringLiteral("/../data");
    options.EnvelopePassword = QStringLiteral("unused");
    options.KeepChanges = true;
    EXPECT_THROW(TTestServer{options}, Exception);
    options.DataDir = Copy();
    EXPECT_NO_THROW(TTestServer{options});
}

} // namespace
