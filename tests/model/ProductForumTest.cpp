// The product lists and searches, the manufacturer list and the forum structure against the test
// server: what each load fills, that a load replaces rather than adds, and that the manufacturer
// list asks only for the manufacturers it lacks.

#include "model/ovForumStructure.h"
#include "model/ovManufacturers.h"
#include "model/ovProductStructure.h"
#include "services/common/ovCommon_Intf.h"
#include "tests/model/ModelTestSupport.h"
#include "testserver/tsForumService.h"

#include <set>

namespace {

// Each test starts logged in, with the session in manager_. Expected values come from the demo
// data instead of being written out here, so they follow that data when it changes.
class ProductForumTest : public ModelServerTest {
protected:
    void SetUp() override {
        ModelServerTest::SetUp();
        LogIn();
    }

    // Gives the products of one category in catalogue order. The tests compare the first of them
    // with the first product loaded, so they rely on the load keeping that order.
    static std::vector<QJsonObject> CatalogueProducts(int categoryId) {
        std::vector<QJsonObject> products;
        for (const QJsonValue& p : DemoCatalogue().Products())
            if (p.toObject().value(QStringLiteral("CategoryID")).toInt() == categoryId)
                products.push_back(p.toObject());
        return products;
    }
    // A board read straight from the demo data at its first use and then kept. It gives the
    // expected counts and ids without a service call.
    static const TForumBoard& Board() {
        static const TForumBoard board{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
        return board;
    }
};

TEST_P(ProductForumTest, ACategoryLoadsItsOwnProductsUnmarkedAndAReloadReplacesThem) {
    TovProductCategoryList categories;
    categories.SetSessionManager(manager_.get());
    TovProductCategory* category = categories.Add();
    // The id is all the category is given; its product list has to find the category and the
    // session through its owner when it loads.
    category->SetCategoryId(2);
    TovProductList& list = category->Products();
    list.Load();
    const std::vector<QJsonObject> expected = CatalogueProducts(2);
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(list.GetCount(), int(expected.size()));
    const QJsonObject& first = expected.front();
    const TovProduct& product = *list.GetItems(0);
    EXPECT_EQ(product.ProductID, first.value(QStringLiteral("ProductID")).toInt());
    EXPECT_EQ(product.PartNumber, first.value(QStringLiteral("PartNumber")).toString());
    EXPECT_EQ(product.Instructions, first.value(QStringLiteral("Instructions")).toString());
    EXPECT_EQ(int(product.AttributeGroups.size()),
              first.value(QStringLiteral("AttributeGroups")).toArray().size());
    EXPECT_EQ(product.VehicleId, -1);
    // Marks one product before the reload. Afterwards the unchanged count shows that nothing was
    // appended, and the -1 shows that the marked product was really replaced.
    list.GetItems(0)->SetVehicleId(5);
    list.Load();
    EXPECT_EQ(list.GetCount(), int(expected.size()));
    EXPECT_EQ(list.GetItems(0)->VehicleId, -1);
}

TEST_P(ProductForumTest, SearchesSendTheTextAsTheOneTerm) {
    TovProductCategoryList products;
    products.SetSessionManager(manager_.get());
    const std::unique_ptr<TovProductSearchResults> found = products.Search(QStringLiteral("oriel"));
    ASSERT_GT(found->GetCount(), 0);
    // A hit may come from the part number, the description or the manufacturer, so one matching
    // field is enough.
    for (const auto& product : *found)
        EXPECT_TRUE(product->PartNumber.contains(QStringLiteral("OM"), Qt::CaseInsensitive) ||
                    product->Description.contains(QStringLiteral("oriel"), Qt::CaseInsensitive) ||
                    product->Manufacturer.contains(QStringLiteral("oriel"), Qt::CaseInsensitive));
    // A search without hits still gives a result object, one with a count of 0, and not a null
    // pointer.
    EXPECT_EQ(products.Search(QStringLiteral("no such thing anywhere"))->GetCount(), 0);

    TovForumStructure forums;
    forums.SetSessionManager(manager_.get());
    const auto topics = forums.Search(QStringLiteral("antenna"));
    // The board takes a list of terms and gets the whole text as its single entry; the counts
    // agree if the service passed it on in the same way.
    EXPECT_EQ(topics->GetCount(), int(Board().Search({QStringLiteral("antenna")}).size()));
}

TEST_P(ProductForumTest, ManufacturersLoadAllOrTheVisibleOnesAndPopulateOnlyWhatIsMissing) {
    TovManufacturerList list;
    list.SetSessionManager(manager_.get());
    list.LoadAll();
    const QJsonArray all = DemoCatalogue().Manufacturers();
    ASSERT_EQ(list.GetCount(), all.size());
    // Adds each flag as 0 or 1. Without a deleted manufacturer in the data, the comparison after
    // LoadVisible would prove nothing.
    int deleted = 0;
    for (const auto& m : list)
        deleted += m->Deleted;
    EXPECT_GT(deleted, 0) << "the demo data has a deleted manufacturer";
    list.LoadAll();
    EXPECT_EQ(list.GetCount(), all.size()) << "a reload replaces the list";

    list.LoadVisible();
    EXPECT_GT(list.GetCount(), 0);
    EXPECT_LT(list.GetCount(), all.size());
    for (const auto& m : list)
        EXPECT_FALSE(m->Deleted);

    TovManufacturerList known;
    known.SetSessionManager(manager_.get());
    const int a = all[0].toObject().value(QStringLiteral("ManufacturerID")).toInt();
    const int b = all[1].toObject().value(QStringLiteral("ManufacturerID")).toInt();
    ovIntegerArray ids;
    // With b before a, the result shows that the order of the request is kept and not that of the
    // catalogue. Of the four ids b, a, 999999 and b, the list ends up with b and a.
    for (int id : {b, a, 999999, b})
        ids.Add(id);
    // Clears what the loads above have left, so that the call counts below start from zero.
    server_->ClearJournal();
    known.Populate(ids);
    EXPECT_EQ(Calls("PopulateManufacturers"), 1);
    ASSERT_EQ(known.GetCount(), 2) << "an unknown id is left out, a repeated one asked once";
    EXPECT_EQ(known.GetItems(0)->ManufacturerID, b);
    EXPECT_EQ(known.GetItems(1)->ManufacturerID, a);
    EXPECT_FALSE(known.GetItems(0)->Manufacturer.isEmpty());
    // The list now holds b and a but still lacks 999999, so the same ids lead to another call: an
    // id that the server did not know is not remembered.
    known.Populate(ids);
    EXPECT_EQ(Calls("PopulateManufacturers"), 2) << "the unknown id is asked for again";
    ovIntegerArray held;
    held.Add(a);
    known.Populate(held);
    EXPECT_EQ(Calls("PopulateManufacturers"), 2) << "nothing missing, no call";
    EXPECT_EQ(known.GetCount(), 2);
}

TEST_P(ProductForumTest, TheForumStructureLoadsCategoriesTopicsAndPosts) {
    TovForumStructure forums;
    forums.SetSessionManager(manager_.get());
    // This one load brings the categories together with their forums. Topics and posts need a Load
    // of their own, made further down.
    forums.Categories().Load();
    const auto categories = Board().Categories();
    ASSERT_EQ(forums.Categories().GetCount(), int(categories.size()));
    // This reference and those to the forum and the topic point into the tree, so they may be used
    // only until the categories are loaded again.
    const TovForumCategory& category = *forums.Categories().GetItems(0);
    EXPECT_EQ(category.CategoryId, categories.front().Id);
    EXPECT_EQ(category.Category, categories.front().Name);
    ASSERT_EQ(category.Forums().GetCount(), int(Board().Forums(category.CategoryId).size()));
    TovForum& forum = *category.Forums().GetItems(0);
    EXPECT_EQ(forum.NumTopics, Board().TopicCount(forum.ForumId()));

    forum.Topics().Load();
    const auto topics = Board().Topics(forum.ForumId());
    ASSERT_EQ(forum.Topics().GetCount(), int(topics.size()));
    ASSERT_GT(forum.Topics().GetCount(), 0);
    TovTopic& topic = *forum.Topics().GetItems(0);
    EXPECT_EQ(topic.TopicId(), topics.front().Id);
    // The post list carries its topic's id before it is loaded, since its Load takes no argument
    // that could name the topic.
    EXPECT_EQ(topic.Threads().TopicId(), topic.TopicId());
    EXPECT_EQ(forum.Topics().IndexOfTopicId(topic.TopicId()), 0);
    EXPECT_EQ(forum.Topics().IndexOf(&topic), 0);

    topic.Threads().Load();
    ASSERT_GT(topic.Threads().GetCount(), 0);
    const TovThread& post = *topic.Threads().GetItems(0);
    EXPECT_EQ(post.TopicId, topic.TopicId());
    EXPECT_FALSE(post.Body.isEmpty());
    const int posts = topic.Threads().GetCount();
    topic.Threads().Load();
    EXPECT_EQ(topic.Threads().GetCount(), posts) << "a reload replaces the posts";
    TovTopic copy;
    copy.Assign(topic);
    EXPECT_EQ(copy.Subject(), topic.Subject());
    // Assign has to hand the id on to the copy's own post list, or a load there would not ask for
    // this topic's posts.
    EXPECT_EQ(copy.Threads().TopicId(), topic.TopicId());
    // A reload frees the old nodes: topic and forum are gone after this.
    forums.Categories().Load();
    EXPECT_EQ(forums.Categories().GetCount(), int(categories.size()));
    TovForum alone;
    alone.SetForumId(12);
    // The id also reaches the topic list of a forum that belongs to no category.
    EXPECT_EQ(alone.Topics().ForumId(), 12);
}

// Runs the suite once for each server kind in Values; the lambda puts the kind's name into the
// test names.
INSTANTIATE_TEST_SUITE_P(Servers, ProductForumTest, ::testing::Values(TServerKind::InProcess),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
