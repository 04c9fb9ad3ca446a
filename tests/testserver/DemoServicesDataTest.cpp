// The demo content of the product details, forum and update services fits the catalogue: every
// id a record names leads to a record, every file a record names is on the download site, and a
// topic handed out with a vehicle is the same topic in the forums.

#include "testserver/tsDownloadSite.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <set>

namespace {

const QString kDataDir = QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);

QJsonObject DataFile(const char* name) {
    return JsonField::ReadFile(QDir(kDataDir).filePath(QLatin1String(name)));
}

// Loaded at the first call and kept for the later ones. Being local to the function, it is built
// after kDataDir, which it reads.
const TVehicleCatalogue& Catalogue() {
    static const TVehicleCatalogue catalogue{kDataDir};
    return catalogue;
}

// Repeated ids collapse, so comparing two of these sets tells which ids occur, not how often. A
// record without the key counts as id 0, because toInt falls back to 0.
std::set<int> Ids(const QJsonArray& records, const char* key) {
    std::set<int> ids;
    for (const QJsonValue& r : records)
        ids.insert(r[QLatin1String(key)].toInt());
    return ids;
}

TEST(DemoServicesData, ProductTablesNameTheCataloguesProductsVehiclesAndFiles) {
    const QJsonObject details = DataFile("product_details.json");
    const std::set<int> products = Ids(Catalogue().Products(), "ProductID");
    // JSON keys are matched by letter case: the details and the catalogue write ProductID, while
    // the rows of the tables below write ProductId.
    EXPECT_EQ(Ids(details[QStringLiteral("Details")].toArray(), "ProductID"), products)
        << "every product has its details, and only those";
    const TDownloadSite site(kDataDir);
    for (const char* table : {"Features", "Accessories", "VehicleNotes", "Documents"}) {
        SCOPED_TRACE(table);
        const QJsonArray rows = details[QLatin1String(table)].toArray();
        // A missing or misspelt table reads as an empty array, and the loop below would then pass
        // without checking a single row.
        EXPECT_GE(rows.size(), 10);
        for (const QJsonValue& row : rows) {
            EXPECT_TRUE(products.count(row[QStringLiteral("ProductId")].toInt()));
            // The four tables share this loop but not all of their fields, so each optional one is
            // checked only where the row has it; read blindly, an absent id would be looked up as
            // 0.
            if (row.toObject().contains(QStringLiteral("AccessoryId"))) {
                EXPECT_TRUE(products.count(row[QStringLiteral("AccessoryId")].toInt()));
            }
            if (row.toObject().contains(QStringLiteral("VehicleId"))) {
                EXPECT_NE(Catalogue().FindVehicle(row[QStringLiteral("VehicleId")].toInt()),
                          nullptr);
            }
            if (row.toObject().contains(QStringLiteral("FileName"))) {
                const auto file = site.Resolve(QStringLiteral("/product_images/") +
                                               row[QStringLiteral("FileName")].toString());
                // An assertion and not an expectation, because the next line dereferences the
                // result. The image must also decode, so a damaged file fails as well as an absent
                // one.
                ASSERT_TRUE(file.has_value());
                EXPECT_FALSE(QImage(*file).isNull());
            }
        }
    }
    int withSpecs = 0;
    for (const QJsonValue& d : details[QStringLiteral("Details")].toArray())
        withSpecs += !d[QStringLiteral("Specs")].toArray().isEmpty();
    EXPECT_GT(withSpecs, 0);
    EXPECT_LT(withSpecs, static_cast<int>(products.size())) << "some products have none";
}

TEST(DemoServicesData, ForumsHoldTheVehicleTopicsAndEveryPostHasItsTopic) {
    const QJsonObject forums = DataFile("forums.json");
    std::set<int> forumIds;
    for (const QJsonValue& c : forums[QStringLiteral("Categories")].toArray())
        for (const QJsonValue& f : c[QStringLiteral("Forums")].toArray())
            forumIds.insert(f[QStringLiteral("ForumId")].toInt());
    std::map<int, QJsonObject> topics;
    for (const QJsonValue& t : forums[QStringLiteral("Topics")].toArray()) {
        EXPECT_TRUE(forumIds.count(t[QStringLiteral("ForumId")].toInt()));
        topics[t[QStringLiteral("TopicId")].toInt()] = t.toObject();
    }
    // toArray returns the array by value, so the loop keeps it alive after the object read from
    // the file is gone.
    for (const QJsonValue& v :
         DataFile("vehicle_topics.json")[QStringLiteral("Topics")].toArray()) {
        const int id = v[QStringLiteral("TopicId")].toInt();
        // Stops the test here, since topics[id] would otherwise insert an empty topic for an
        // unknown id.
        ASSERT_TRUE(topics.count(id)) << id;
        QJsonObject linked = v.toObject();
        // VehicleIds is the one field the forum's copy lacks. With it removed the whole objects
        // are compared, so a difference in any other field fails.
        linked.remove(QStringLiteral("VehicleIds"));
        EXPECT_EQ(topics[id], linked) << id;
    }
    std::map<int, int> posts;
    for (const QJsonValue& p : forums[QStringLiteral("Threads")].toArray()) {
        ASSERT_TRUE(topics.count(p[QStringLiteral("TopicId")].toInt()));
        ++posts[p[QStringLiteral("TopicId")].toInt()];
    }
    // NumReplies leaves out the opening post: a topic with 3 replies needs 4 posts. A topic
    // without posts counts as 0 here and fails even when it claims no replies, since 1 is
    // expected.
    for (const auto& [id, topic] : topics)
        EXPECT_EQ(posts[id], topic[QStringLiteral("NumReplies")].toInt() + 1) << id;
}

} // namespace
