// The community, product and document trees over the in-process test server: what each tree
// holds, what choosing a node asks of its page, the product tree under the universal-products
// option, and the vehicle's marks kept when a category's full list is fetched.

#include "model/ovDocumentStructure.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovProductStructure.h"
#include "model/ovStructures.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/interfaces/ovDocumentBrowseEntry.h"
#include "shell/interfaces/ovForumsPageEntry.h"
#include "shell/interfaces/ovProductBrowseEntry.h"
#include "shell/navigation/fCommunityCategories.h"
#include "shell/navigation/fDocumentCategories.h"
#include "shell/navigation/fProductCategories.h"
#include "tests/shell/ServerFramesFixture.h"

#include <set>

namespace {

// Takes positions in the lists, not ids, and passes them on unchecked, so the data must hold both.
// The forum returned still belongs to the structure.
TovForum* ForumAt(TovForumStructure& structure, int category, int forum) {
    return structure.Categories().GetItems(category)->Forums().GetItems(forum);
}

class TForumsPageRecorder : public TRecordingPage, public IovForumsPageEntry {
public:
    // The word in front tells the two entry calls apart, so one list of strings shows which call
    // came, for what, and in which order.
    void ShowForumCategory(TovForumCategory& category) override {
        Calls << QStringLiteral("category ") + category.Category;
    }
    void ShowForum(TovForum& forum) override { Calls << QStringLiteral("forum ") + forum.Forum(); }
};

// The browse pages: the category shown and the vehicle id it was shown for.
class TBrowsePageRecorder : public TRecordingPage,
                            public IovProductBrowseEntry,
                            public IovDocumentBrowseEntry {
public:
    // Writes the name and the id, such as "Name -1". The overload for documents writes the same
    // form into the same list, so an entry does not tell which tree asked.
    void ShowCategory(TovProductCategory& category, int vehicleId) override {
        Calls << QStringLiteral("%1 %2").arg(category.Category()).arg(vehicleId);
    }
    void ShowCategory(TovDocumentCategory& category, int vehicleId) override {
        Calls << QStringLiteral("%1 %2").arg(category.Category()).arg(vehicleId);
    }
};

class BrowseCategoriesTest : public ServerFramesTest {
protected:
    // The base's setup comes first, then the recorders are entered under the class names the
    // frames ask for. Products and documents share one recorder, so a test has to look at its last
    // call right after the step it checks.
    void SetUp() override {
        ServerFramesTest::SetUp();
        host_.Pages[QStringLiteral("TForumsPage")] = &forums_;
        host_.Pages[QStringLiteral("TProductsPage")] = &browse_;
        host_.Pages[QStringLiteral("TDocumentsPage")] = &browse_;
    }

    TForumsPageRecorder forums_;
    TBrowsePageRecorder browse_;
};

TEST_F(BrowseCategoriesTest, TheCommunityTreeListsTheForumsOfEachCategory) {
    TCommunityCategoriesFrame frame(host_);
    // No test step calls BuildTree here: after this activation the tree must be filled and its
    // first node opened.
    host_.ActivateNavigator(&frame);
    TCategoryTreeView* tree = frame.CategoryTree();
    const TovForumCategoryList& categories = data_->GetForumStructure().Categories();
    ASSERT_GT(categories.GetCount(), 0);
    // A fatal check, because the loop below uses one index for both the categories and the top
    // nodes, and a missing node would be a null pointer.
    ASSERT_EQ(tree->topLevelItemCount(), categories.GetCount());
    // Without a locked forum in the data the picture check below would only ever see 37 and pass
    // without testing the lock, so the loop notes whether it met one.
    bool sawLocked = false;
    for (int i = 0; i < categories.GetCount(); ++i) {
        const TovForumCategory& category = *categories.GetItems(i);
        QTreeWidgetItem* node = tree->topLevelItem(i);
        EXPECT_EQ(node->text(0), category.Category);
        // A key is the kind, a semicolon and the id: category 3 gives "FC;3", forum 3 gives "F;3".
        // The different kinds keep equal ids apart.
        EXPECT_EQ(frame.GetNodeKey(node), QStringLiteral("FC;%1").arg(category.CategoryId));
        ASSERT_EQ(node->childCount(), category.Forums().GetCount());
        for (int f = 0; f < node->childCount(); ++f) {
            const TovForum& forum = *category.Forums().GetItems(f);
            EXPECT_EQ(frame.GetNodeKey(node->child(f)),
                      QStringLiteral("F;%1").arg(forum.ForumId()));
            // A locked forum shows the lock.
            EXPECT_EQ(NodeImageIndex(node->child(f)), forum.Locked ? 69 : 37);
            sawLocked = sawLocked || forum.Locked;
        }
    }
    EXPECT_TRUE(sawLocked) << "the demo forums hold a locked forum";
    // The first activation opened the first category; a forum opens its topics.
    ASSERT_FALSE(forums_.Calls.isEmpty());
    EXPECT_EQ(forums_.Calls.first(),
              QStringLiteral("category ") + categories.GetItems(0)->Category);
    frame.OpenCategoryNode(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(forums_.Calls.last(),
              QStringLiteral("forum ") + categories.GetItems(0)->Forums().GetItems(0)->Forum());

    // The page's way in: a forum it shows is selected and opened, the group brought forward.
    auto* entry = qobject_cast<IovCommunityCategories*>(&frame);
    // The cast succeeds only if the frame declares the interface to Qt's meta-object system;
    // inheriting from it alone is not enough for qobject_cast.
    ASSERT_NE(entry, nullptr);
    // A forum of the second category, while the one opened before is in the first, so the
    // selection really has to move.
    TovForum& other = *ForumAt(data_->GetForumStructure(), 1, 0);
    entry->SelectForum(other);
    EXPECT_EQ(tree->SelectedNode(), tree->topLevelItem(1)->child(0));
    EXPECT_EQ(forums_.Calls.last(), QStringLiteral("forum ") + other.Forum());
    // The frame is active since the start of the test. Clearing that first makes the next check
    // depend on ShowCommunityGroup alone.
    host_.Active = nullptr;
    entry->ShowCommunityGroup();
    EXPECT_EQ(host_.Active, &frame);

    TovCategoryFavorite favorite(frame.Favorites());
    favorite.SetKey(frame.GetNodeKey(tree->topLevelItem(1)->child(0)));
    EXPECT_EQ(frame.FindNodeOfFavorite(favorite), tree->topLevelItem(1)->child(0));
    // In turn: an id that is no number, an empty id, an id no category has, and a kind that
    // belongs to another tree. Each must give a null node instead of some near match.
    for (const char* key : {"F;x", "F;", "FC;99999", "P;1"}) {
        favorite.SetKey(QString::fromLatin1(key));
        EXPECT_EQ(frame.FindNodeOfFavorite(favorite), nullptr) << key;
    }
}

TEST_F(BrowseCategoriesTest, TheProductTreeFollowsTheUniversalOptionAndKeepsItsCategory) {
    TProductCategoriesFrame frame(host_);
    host_.ActivateNavigator(&frame);
    TCategoryTreeView* tree = frame.CategoryTree();
    // More than one top node is needed, since the last one is selected later and must differ from
    // the first, which activation opens.
    ASSERT_GT(tree->topLevelItemCount(), 1);
    // The first category opened on the page, with the products of every vehicle.
    ASSERT_EQ(browse_.Calls.size(), 1);
    EXPECT_EQ(browse_.Calls.first(), tree->topLevelItem(0)->text(0) + QStringLiteral(" -1"));

    // A category whose products all fit every vehicle: its manufacturers are no longer among
    // those of products for particular vehicles.
    QTreeWidgetItem* universal = nullptr;
    // The loop runs on after a match, so this ends as the last node that has a parent and no
    // children. Top nodes are left out.
    for (QTreeWidgetItem* node : tree->FlatNodes())
        if (node->childCount() == 0 && node->parent())
            universal = node;
    ASSERT_NE(universal, nullptr);
    const int universalId = NodeObject<TovProductCategory>(universal)->CategoryId();
    // A reference to the data module's own table: the change below is what the frame reads when
    // its options are applied.
    ovIntegerIntegerArrayArray& nonUniversal = data_->GetCategoryNonUniversalManufacturers();
    // The entry stays in the table and gets an empty list, which it takes over through the
    // unique_ptr. The category is then still known but has no manufacturer of products for
    // particular vehicles.
    for (int i = 0; i < nonUniversal.Count(); ++i)
        if (nonUniversal.Items(i)->GetId() == universalId)
            nonUniversal.Items(i)->SetItems(std::make_unique<ovIntegerArray>());
    QTreeWidgetItem* kept = tree->topLevelItem(tree->topLevelItemCount() - 1);
    tree->SelectNode(kept);
    // Remembered by id, not by node, because applying the options may replace the tree's nodes and
    // leave the old pointer dangling.
    const int keptId = NodeObject<TovProductCategory>(kept)->CategoryId();
    // With no page open and the record emptied, a call found at the end can only come from
    // ApplyOptions opening a page unasked.
    host_.Open.clear();
    browse_.Calls.clear();
    // Reads the tree afresh at each call, so the same lambda serves before and after the option
    // changes.
    const auto shownIds = [tree] {
        std::set<int> ids;
        for (QTreeWidgetItem* node : tree->FlatNodes())
            ids.insert(NodeObject<TovProductCategory>(node)->CategoryId());
        return ids;
    };
    frame.ApplyOptions();
    EXPECT_FALSE(shownIds().count(universalId));
    // Only this option differs between the two ApplyOptions calls, so it alone must bring the
    // category back.
    data_->GetSettings().WriteBool(QStringLiteral("UniversalProducts"), true);
    frame.ApplyOptions();
    EXPECT_TRUE(shownIds().count(universalId));
    ASSERT_NE(tree->SelectedNode(), nullptr);
    EXPECT_EQ(NodeObject<TovProductCategory>(tree->SelectedNode())->CategoryId(), keptId);
    EXPECT_TRUE(browse_.Calls.isEmpty()) << "a page that is not open is not opened";

    // A manufacturer the user hides takes its categories with it.
    TkpfSettings& ranks = data_->GetRankSettings();
    // Each manufacturer id becomes a setting of its own, 12 giving "12chk", set to false. A
    // category's list can be null and is skipped then. With the universal option still on, no
    // category may be left afterwards.
    for (int i = 0; i < data_->GetCategoryManufacturers().Count(); ++i)
        if (ovIntegerArray* ids = data_->GetCategoryManufacturers().Items(i)->GetItems())
            for (int m = 0; m < ids->Count(); ++m)
                ranks.WriteBool(QString::number(ids->Items(m)) + QStringLiteral("chk"), false);
    frame.ApplyOptions();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(BrowseCategoriesTest, AFetchedCategoryKeepsTheVehiclesMarks) {
    const int vehicleId = RichVehicleId();
    // The vehicle has to be displayed before the search below, which needs categories that already
    // hold its products but not their full list.
    data_->DisplayVehicle(vehicleId);
    TProductCategoriesFrame products(host_);
    products.BuildTree();
    // A category that holds the vehicle's products and is not fetched yet.
    TovProductCategory* category = nullptr;
    for (QTreeWidgetItem* node : products.CategoryTree()->FlatNodes()) {
        auto* c = NodeObject<TovProductCategory>(node);
        // A count above zero while Loaded() is false means a partial list: products are there, but
        // the category's own fetch has not happened.
        if (c->Products().GetCount() > 0 && !c->Products().Loaded()) {
            category = c;
            products.CategoryTree()->SelectNode(node);
            break;
        }
    }
    ASSERT_NE(category, nullptr);
    // The ids are copied before the fetch, because the fetch may replace the product objects that
    // carry the marks.
    std::set<int> marked;
    for (int i = 0; i < category->Products().GetCount(); ++i)
        if (category->Products().GetItems(i)->VehicleId == vehicleId)
            marked.insert(category->Products().GetItems(i)->ProductID);
    ASSERT_FALSE(marked.empty());
    // Forgets the calls made so far, so that the count below covers the two openings only.
    server_->ClearJournal();
    // Opened twice on purpose: the first opening fetches the list, the second must find it loaded
    // and ask the server nothing, which leaves one call in the journal.
    products.OpenCategoryNode(products.CategoryTree()->SelectedNode());
    products.OpenCategoryNode(products.CategoryTree()->SelectedNode());
    EXPECT_EQ(Calls("GetProducts2"), 1);
    EXPECT_TRUE(category->Products().Loaded());
    EXPECT_GE(category->Products().GetCount(), int(marked.size()));
    for (int i = 0; i < category->Products().GetCount(); ++i) {
        const TovProduct& product = *category->Products().GetItems(i);
        // The marks must match exactly in both directions: a product marked before keeps the
        // vehicle's id, and one that came with the full list has -1.
        EXPECT_EQ(product.VehicleId, marked.count(product.ProductID) ? vehicleId : -1)
            << product.ProductID;
    }
    EXPECT_EQ(browse_.Calls.last(), category->Category() + QStringLiteral(" -1"));

    // The document tree shows the categories that hold documents, and fetches the same way.
    TDocumentCategoriesFrame documents(host_);
    host_.ActivateNavigator(&documents);
    ASSERT_GT(documents.CategoryTree()->topLevelItemCount(), 0);
    for (QTreeWidgetItem* node : documents.CategoryTree()->FlatNodes())
        EXPECT_TRUE(NodeObject<TovDocumentCategory>(node)->ContainsDocuments())
            << node->text(0).toStdString();
    TovDocumentCategory* documentCategory = nullptr;
    for (QTreeWidgetItem* node : documents.CategoryTree()->FlatNodes()) {
        auto* c = NodeObject<TovDocumentCategory>(node);
        // HasDocuments() is asked first, so the document list is only looked at in a category that
        // says it has one.
        if (c->HasDocuments() && c->Documents().GetCount() > 0 && !c->Documents().Loaded()) {
            documentCategory = c;
            documents.OpenCategoryNode(node);
            break;
        }
    }
    ASSERT_NE(documentCategory, nullptr);
    EXPECT_TRUE(documentCategory->Documents().Loaded());
    int stillMarked = 0;
    // The comparison counts as 0 or 1, so this adds up the documents still marked for the vehicle.
    // One is enough here, unlike the exact check made for products.
    for (int i = 0; i < documentCategory->Documents().GetCount(); ++i)
        stillMarked += documentCategory->Documents().GetItems(i)->VehicleId() == vehicleId;
    EXPECT_GT(stillMarked, 0);
    EXPECT_EQ(browse_.Calls.last(), documentCategory->Category() + QStringLiteral(" -1"));
    EXPECT_EQ(documents.GetNodeKey(documents.CategoryTree()->topLevelItem(0)),
              QStringLiteral("D;%1").arg(
                  NodeObject<TovDocumentCategory>(documents.CategoryTree()->topLevelItem(0))
                      ->CategoryId()));
}

} // namespace
