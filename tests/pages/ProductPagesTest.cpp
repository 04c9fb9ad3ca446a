/*
 * Checks which products and categories get listed, in what order, and how the list, details and
 * images behave around them. The rule tests build small trees by hand and put them to the filter,
 * ranking and search functions directly, while ProductListTest runs whole list pages on a fixed
 * tree with the same RankCache. The server tests create a TContentPageModels, hand its services to
 * a page or frame and, where fetching matters, count the calls in the server's journal. Such a
 * count is exact only if the journal is cleared after the preparing steps.
 */
#include "foundation/kpfCrc32.h"
#include "foundation/kpfSettings.h"
#include "model/ovProductStructure.h"
#include "pages/fInfoListFrames.h"
#include "pages/fProductDetails.h"
#include "pages/fProductImages.h"
#include "pages/fProductSummary.h"
#include "pages/fProductsBase.h"
#include "pages/uPictureBox.h"
#include "pages/uProductRules.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "services/common/ovCommon_Intf.h"
#include "tests/pages/ContentPageModels.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kVehicle = 4711;
// These are manufacturer ids and match the keys written by RankCache. kShown has no entry there at
// all: it counts as switched on and as unranked, so it sorts by name behind kRankedLow and
// kRankedHigh.
constexpr int kShown = 1, kHidden = 2, kRankedLow = 3, kRankedHigh = 4;

// Rank settings held in the cache only (no registry key): manufacturer 2 is switched off, 3 and
// 4 are ranked 0 and 5.
class RankCache {
public:
    RankCache() {
        // The id followed by "chk" holds the manufacturer's check, the bare id holds its rank. The
        // two are separate entries, so 3 and 4 have a rank but no check and still count as shown.
        ranks.WriteBool(QStringLiteral("2chk"), false);
        ranks.WriteInteger(QStringLiteral("3"), 0);
        ranks.WriteInteger(QStringLiteral("4"), 5);
    }
    TkpfSettings ranks;
};

// Empty texts are filled in from the ids: product 11 of manufacturer 2 becomes part "P-11" by
// "Maker 2". A test names the maker or part only where sorting or searching depends on it.
TovProduct* AddProduct(TovProductCategory& category, int id, int manufacturer, bool universal,
                       int vehicleId, const QString& maker = QString(),
                       const QString& part = QString()) {
    TovProduct* product = category.Products().Add();
    product->ProductID = id;
    product->ManufacturerID = manufacturer;
    product->Manufacturer = maker.isEmpty() ? QStringLiteral("Maker %1").arg(manufacturer) : maker;
    product->PartNumber = part.isEmpty() ? QStringLiteral("P-%1").arg(id) : part;
    product->Universal = universal;
    product->VehicleId = vehicleId;
    return product;
}

TovProductCategory* AddCategory(TovProductCategoryList& list, int id, const QString& name) {
    TovProductCategory* category = list.Add();
    category->SetCategoryId(id);
    category->SetCategory(name);
    return category;
}

// One entry ties a category id to the manufacturers with products in it. It is filled before the
// move, since the local pointer is empty afterwards.
void AddTableEntry(ovIntegerIntegerArrayArray& table, int categoryId, std::vector<int> makers) {
    auto entry = std::make_unique<ovIntegerIntegerArray>();
    entry->SetId(categoryId);
    for (int id : makers)
        entry->GetItems()->Add(id);
    table.Add(std::move(entry));
}

TEST(ProductRules, AProductShowsByItsManufacturersCheckTheUniversalSwitchAndTheVehicle) {
    RankCache cache;
    struct Case {
        int manufacturer;
        bool universal;
        int productVehicle;
        bool showUniversal;
        int listVehicle;
        bool shown;
    };
    // A product shows when three conditions hold together: its manufacturer is not switched off,
    // it is not universal or the switch is on, and the list covers all products or exactly its
    // vehicle. The last two rows differ only in the switch: a universal product of vehicle 4711 is
    // left out of that vehicle's own list until universal products are allowed. A product with
    // vehicle -1 belongs to no vehicle, so a vehicle's list drops it.
    const Case cases[] = {
        {kShown, false, -1, false, kAllProducts, true},
        {kHidden, false, -1, false, kAllProducts, false},
        {kShown, true, -1, false, kAllProducts, false},
        {kShown, true, -1, true, kAllProducts, true},
        {kHidden, true, -1, true, kAllProducts, false},
        {kShown, false, kVehicle, false, kAllProducts, true},
        {kShown, false, kVehicle, false, kVehicle, true},
        {kShown, false, -1, false, kVehicle, false},
        {kShown, false, kVehicle + 1, false, kVehicle, false},
        {kHidden, false, kVehicle, false, kVehicle, false},
        {kShown, true, kVehicle, false, kVehicle, false},
        {kShown, true, kVehicle, true, kVehicle, true},
    };
    for (const Case& c : cases) {
        TovProduct product;
        product.ManufacturerID = c.manufacturer;
        product.Universal = c.universal;
        product.VehicleId = c.productVehicle;
        // Both manufacturer tables are null: a single product is judged by its own fields and the
        // ranks alone.
        const TovProductFilter filter(&cache.ranks, c.showUniversal, c.listVehicle, nullptr,
                                      nullptr);
        EXPECT_EQ(filter.ProductShown(product), c.shown)
            << "manufacturer " << c.manufacturer << " universal " << c.universal << " vehicle "
            << c.productVehicle << " switch " << c.showUniversal << " list " << c.listVehicle;
    }
}

TEST(ProductRules, ACategoryShowsThroughItsProductsOrTheManufacturerTables) {
    RankCache cache;
    TovProductCategoryList tree;
    TovProductCategory* root = AddCategory(tree, 1, QStringLiteral("Root"));
    TovProductCategory* hiddenOnly = AddCategory(root->Categories(), 2, QStringLiteral("Hidden"));
    AddProduct(*hiddenOnly, 10, kHidden, false, -1);
    TovProductCategory* named = AddCategory(root->Categories(), 3, QStringLiteral("Named"));
    AddProduct(*named, 11, kHidden, false, -1);
    TovProductCategory* namedBelow = AddCategory(root->Categories(), 4, QStringLiteral("Parent"));
    AddCategory(namedBelow->Categories(), 5, QStringLiteral("Child"));
    AddCategory(root->Categories(), 6, QStringLiteral("Univ"));
    TovProductCategory* visible = AddCategory(root->Categories(), 7, QStringLiteral("Visible"));
    AddProduct(*visible, 12, kShown, false, -1);

    // The tables let a category show without a visible product in the tree. Category 3 holds only
    // a product of hidden maker 2, but its entry also names maker 1, so it shows. Category 4 has
    // neither products nor an entry and shows through its child 5, listed with maker 3. Category 2
    // stays out because product and entry both name maker 2 only. Category 7 needs no entry, as
    // its own product is visible.
    ovIntegerIntegerArrayArray nonUniversal, all;
    AddTableEntry(nonUniversal, 3, {kHidden, kShown});
    AddTableEntry(nonUniversal, 5, {kRankedLow});
    AddTableEntry(nonUniversal, 2, {kHidden});
    AddTableEntry(all, 6, {kShown});

    const auto shownNames = [&](bool universal) {
        QStringList names;
        const TovProductFilter filter(&cache.ranks, universal, kAllProducts, &nonUniversal, &all);
        for (const TovProductCategory* c : filter.ShownSubCategories(*root))
            names << c->Category();
        return names;
    };
    EXPECT_EQ(shownNames(false), (QStringList{"Named", "Parent", "Visible"}));
    // Category 6 stands only in the second table, which counts once universal products are on.
    // Categories 3 and 5 are missing from that table, yet "Named" and "Parent" remain, so the
    // non-universal table is still consulted with the switch on.
    EXPECT_EQ(shownNames(true), (QStringList{"Named", "Parent", "Univ", "Visible"}));

    // For a vehicle, the vehicle's own products count at once.
    TovProductCategory* vehicleCategory = AddCategory(root->Categories(), 8, QStringLiteral("Car"));
    AddProduct(*vehicleCategory, 13, kShown, false, kVehicle);
    // With null tables only the products can decide. Product 13 belongs to vehicle 4711, while
    // product 12 has vehicle -1, so the category that showed above is now left out.
    const TovProductFilter forVehicle(&cache.ranks, false, kVehicle, nullptr, nullptr);
    EXPECT_TRUE(forVehicle.CategoryShown(*vehicleCategory));
    EXPECT_FALSE(forVehicle.CategoryShown(*visible));
}

TEST(ProductRules, RanksOrderRankedManufacturersFirstThenTheRestByName) {
    struct Case {
        int rankA;
        const char* nameA;
        int rankB;
        const char* nameB;
        int expected;
    };
    // Rank -1 means unranked and comes after any rank, even 0, whatever the names are. Among
    // ranked makers the lower number wins, and equal ranks fall back to the name, as in 3 against
    // 3. The name comparison is case-sensitive: "abe" follows "Zed" because lower-case letters
    // have higher codes than capitals. The result is exactly -1, 0 or 1, not just a sign.
    const Case cases[] = {
        {2, "Zed", 5, "Abe", -1},  {5, "Abe", 2, "Zed", 1},   {-1, "Abe", 0, "Zed", 1},
        {0, "Zed", -1, "Abe", -1}, {-1, "abe", -1, "Zed", 1}, {-1, "Abe", -1, "Abe", 0},
        {3, "Abe", 3, "Bob", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareManufacturerRanks(c.rankA, QString::fromLatin1(c.nameA), c.rankB,
                                           QString::fromLatin1(c.nameB)),
                  c.expected)
            << c.rankA << c.nameA << " " << c.rankB << c.nameB;
}

TEST(ProductRules, RowTextsAndTheLocalSearch) {
    // The description is made from the category name: it is put in lower case and its plural
    // ending is turned into a singular, so "AMPLIFIERS" loses its S and "BATTERIES" ends in
    // "battery". A name without a plural S, such as "Zeta" further down, is only lowered.
    EXPECT_EQ(CategoryDescription(QStringLiteral("AMPLIFIERS")),
              QStringLiteral("Category for distinguishing amplifier products"));
    EXPECT_EQ(CategoryDescription(QStringLiteral("BATTERIES")),
              QStringLiteral("Category for distinguishing battery products"));
    TovProduct product;
    EXPECT_EQ(ProductDescription(product), QStringLiteral("No description available at this time"));
    // Only A to Z are lowered. The umlaut keeps its case, which a Unicode-aware conversion would
    // change.
    EXPECT_EQ(AsciiLower(QStringLiteral("ÄB-Cd")), QStringLiteral("Äb-cd"));

    TovProductCategoryList tree;
    TovProductCategory* first = AddCategory(tree, 1, QStringLiteral("First"));
    AddProduct(*first, 1, kShown, false, kVehicle, {}, QStringLiteral("AB-100"));
    AddProduct(*first, 2, kShown, false, kVehicle + 1, {}, QStringLiteral("AB-200"));
    TovProduct* described = AddProduct(*first, 3, kShown, false, kVehicle);
    described->Description = QStringLiteral("Harness with AB plug");
    TovProductCategory* below = AddCategory(first->Categories(), 2, QStringLiteral("Below"));
    AddProduct(*below, 4, kShown, false, kVehicle, {}, QStringLiteral("xab-9"));
    // The search ignores case, looks for the text anywhere in it and descends into subcategories.
    // Product 1 matches by its part number, product 3 by its description, since its part is "P-3",
    // and product 4 by "xab-9" one level down. Product 2 has a matching part number but belongs to
    // vehicle 4712.
    const auto results = SearchVehicleProducts(tree, kVehicle, QStringLiteral("aB"));
    std::vector<int> ids;
    for (const auto& found : *results)
        ids.push_back(found->ProductID);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
}

// ---- the list ----

class ProductListTest : public ::testing::Test {
protected:
    // Categories and makers are added out of alphabetical order on purpose of the sort checks:
    // records left in the order of adding could not pass them. Each subcategory gets one visible
    // product, because an empty one would not be listed.
    void SetUp() override {
        root_ = AddCategory(tree_, 1, QStringLiteral("Root"));
        AddProduct(*AddCategory(root_->Categories(), 2, QStringLiteral("Zeta")), 20, kShown, false,
                   -1);
        AddProduct(*AddCategory(root_->Categories(), 3, QStringLiteral("Alpha")), 21, kShown, false,
                   -1);
        AddProduct(*root_, 30, kShown, false, -1, QStringLiteral("Zulu Audio"));
        AddProduct(*root_, 31, kRankedHigh, false, -1, QStringLiteral("Yankee Sound"));
        AddProduct(*root_, 32, kShown, false, -1, QStringLiteral("Alpha Audio"));
        AddProduct(*root_, 33, kRankedLow, false, -1, QStringLiteral("Mike Works"));
        AddProduct(*root_, 34, kHidden, false, -1, QStringLiteral("Hidden Maker"));
        // The services only point at the fixture's own cache and tree, so a page built on them has
        // to be a local of the test, gone before the fixture is.
        services_.RankSettings = &cache_.ranks;
        services_.ProductCategories = &tree_;
    }

    // Reads the records in the order the view displays them. A category row has no manufacturer
    // and contributes an empty string, so its position can be checked along with the products.
    QStringList ShownManufacturers(TProductsBase& list) {
        QStringList names;
        TcxGridTableView& view = *list.ProductsView();
        for (int record : view.FilteredRecords())
            names << view.DataController()
                         ->Value(record, TProductsBase::ManufacturerField)
                         .toString();
        return names;
    }

    RankCache cache_;
    TovProductCategoryList tree_;
    TovProductCategory* root_ = nullptr;
    TPageServices services_;
};

TEST_F(ProductListTest, TheManufacturerColumnSortsByRankAndCategoriesStayOnTop) {
    TProductsPage page(nullptr, services_);
    page.ShowCategory(*root_, kAllProducts);
    // Two category rows plus products 30 to 33.
    ASSERT_EQ(page.ProductsView()->RecordCount(), 6); // the hidden maker's product is left out
    TcxGridColumn* manufacturer = page.Column(TProductsBase::ManufacturerField);
    manufacturer->SetSortOrder(soAscending);
    manufacturer->SetSortIndex(0);
    page.ProductsView()->EnsureBuilt();
    // The two empty names are the categories. Mike Works has rank 0 and Yankee Sound rank 5, so
    // both precede the unranked makers, which follow by name; sorting by name alone would put
    // Alpha Audio first.
    EXPECT_EQ(ShownManufacturers(page),
              (QStringList{"", "", "Mike Works", "Yankee Sound", "Alpha Audio", "Zulu Audio"}));

    // The old sort is taken off first, so that the name is the only sort key left.
    manufacturer->SetSortOrder(soNone);
    TcxGridColumn* name = page.Column(TProductsBase::NameField);
    name->SetSortOrder(soAscending);
    name->SetSortIndex(0);
    page.ProductsView()->EnsureBuilt();
    QStringList names;
    for (int record : page.ProductsView()->FilteredRecords())
        names << page.ProductsView()->DataController()->Value(record, 0).toString();
    EXPECT_EQ(names, (QStringList{"Alpha", "Zeta", "P-30", "P-31", "P-32", "P-33"}));
    // GetRowCategory and GetRowProduct take record indexes, which keep the order of loading
    // whatever the sort. Record 0 is still Zeta although Alpha is displayed above it, and record 3
    // is the second product after the two categories, number 31.
    EXPECT_EQ(page.GetRowCategory(0)->Category(), QStringLiteral("Zeta"));
    EXPECT_EQ(page.GetRowProduct(3)->ProductID, 31);
    EXPECT_EQ(page.ProductsView()->DataController()->Value(0, TProductsBase::DescriptionField),
              QStringLiteral("Category for distinguishing zeta products"));
}

TEST_F(ProductListTest, TheVehicleSearchListsOnlyShownProductsOfTheVehicleAndCancelGoesBack) {
    // Products 41 and 42 differ in their maker. Both part numbers contain "car", so the search
    // text alone would find two, and only the manufacturer's check can reduce that to one.
    for (const int maker : {kShown, kHidden})
        AddProduct(*root_, 40 + maker, maker, false, kVehicle, {},
                   QStringLiteral("CAR-%1").arg(maker));
    TProductsInfoFrame sheet(nullptr, services_);
    sheet.ShowCategory(*root_, kVehicle);
    // Only product 41 is left: the fixture's products have vehicle -1, which also empties both
    // subcategories, and 42 comes from the hidden maker.
    EXPECT_EQ(sheet.ProductsView()->RecordCount(), 1);
    sheet.SearchBox()->Edit()->setText(QStringLiteral("car"));
    sheet.SearchBox()->RunSearch();
    ASSERT_TRUE(sheet.ShowsSearchResults());
    ASSERT_EQ(sheet.ProductsView()->RecordCount(), 1);
    EXPECT_EQ(sheet.GetRowProduct(0)->ProductID, 40 + kShown);
    EXPECT_EQ(sheet.ProductsView()->DataController()->Value(0, TProductsBase::TypeField),
              QStringLiteral("Search Results"));

    sheet.SearchBox()->CancelSearch();
    EXPECT_FALSE(sheet.ShowsSearchResults());
    // The comparison is by address: cancelling goes back to the category's own list, not to a copy
    // or a filtered result.
    EXPECT_EQ(sheet.ShownList(), &root_->Products());
    EXPECT_EQ(sheet.ProductsView()->RecordCount(), 1);
}

// ---- against the test server ----

// The first vehicle of the demo catalogue with products.
int VehicleWithProducts() {
    // A static local, so the catalogue is read and searched once per run and the answer reused.
    // The lambda allows a return from inside both loops; -1 reports that no vehicle has two
    // products, and the caller asserts against it.
    static const int id = [] {
        const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
        for (const TCatalogueMake& make : catalogue.Makes())
            for (const TCatalogueVehicle* vehicle : catalogue.BrowseRows(make.Id))
                if (catalogue.VehicleProducts(vehicle->Id, false).size() >= 2)
                    return vehicle->Id;
        return -1;
    }();
    return id;
}

TEST(ProductPagesOnServer, TheVehicleSearchIsLocalAndTheBrowseSearchAsksTheServer) {
    TContentPageModels models;
    const int vehicle = VehicleWithProducts();
    ASSERT_GT(vehicle, 0);
    models.Display(vehicle);
    TovProductCategoryList& categories = models.StructureTrees->ProductCategories();
    TovProductCategory* category = nullptr;
    QString part;
    categories.ForEachCategory([&](TovProductCategory& c) {
        // ForEachCategory goes on after a hit, so the check for a null category keeps the first
        // match. Universal products are passed over because the list would leave them out while
        // the universal switch is off.
        for (const auto& p : c.Products())
            if (!category && p->VehicleId == vehicle && !p->Universal) {
                category = &c;
                part = p->PartNumber;
            }
    });
    ASSERT_NE(category, nullptr);
    TProductsInfoFrame sheet(nullptr, models.Services());
    sheet.ShowCategory(*category, vehicle);
    // Showing the category may have caused calls of its own. From here on, the journal holds only
    // what the searches send.
    models.Server->ClearJournal();
    // Lower case here, while the result is compared with the original part number: the match must
    // not depend on case.
    sheet.RunSearch(part.toLower());
    EXPECT_EQ(models.Calls("SearchAllProducts"), 0);
    ASSERT_GE(sheet.ProductsView()->RecordCount(), 1);
    EXPECT_EQ(sheet.GetRowProduct(0)->PartNumber, part);

    TProductsPage browse(nullptr, models.Services());
    browse.ShowCategory(*category, kAllProducts);
    browse.RunSearch(part);
    // The journal has not been cleared since the local search, so exactly one means that this
    // search asked the server once and the local one did not ask at all.
    EXPECT_EQ(models.Calls("SearchAllProducts"), 1);
    EXPECT_TRUE(browse.ShowsSearchResults());
    // The manufacturers of what was listed are known afterwards.
    EXPECT_GE(models.Makers.IndexOf(browse.GetRowProduct(0)->ManufacturerID), 0);
    EXPECT_TRUE(models.Errors.isEmpty()) << models.Errors.join(QLatin1Char('\n')).toStdString();
}

// Every category shown in turn: the details follow the focused first row, also when the focus
// stays on the row it held before (no change of focus then tells the page).
TEST(ProductPagesOnServer, TheDetailsFollowTheFirstRowOfEveryCategoryShown) {
    TContentPageModels models;
    TProductsPage browse(nullptr, models.Services());
    int withProduct = 0;
    models.StructureTrees->ProductCategories().ForEachCategory([&](TovProductCategory& c) {
        c.Products().Load();
        browse.ShowCategory(c, kAllProducts);
        // Null means that no product is focused, for instance when the list begins with a category
        // row. The details frame must then hold no product either, so the comparison applies in
        // both cases.
        const TovProduct* focused =
            browse.GetRowProduct(browse.ProductsView()->FocusedRecordIndex());
        EXPECT_EQ(browse.ProductDetailsFrame()->Product(), focused) << c.Category().toStdString();
        if (focused)
            ++withProduct;
    });
    // Without this count the test could pass by comparing null with null for each category.
    EXPECT_GE(withProduct, 2) << "two categories in a row must start on a product";
    EXPECT_TRUE(models.Errors.isEmpty()) << models.Errors.join(QLatin1Char('\n')).toStdString();
}

// Only the id is set. The details frame loads the record by that id, so the other fields can stay
// at their defaults.
TovProduct CatalogueProduct(int id) {
    TovProduct product;
    product.ProductID = id;
    return product;
}

TEST(ProductPagesOnServer, AProductWithoutExtrasShowsOnlySummaryAndDetails) {
    TContentPageModels models;
    TProductDetailsFrame details(models.Services(), nullptr);
    // Product 7001 has content for all seven sheets and 7029 only for the first two, so moving
    // from one to the other shows the sheets being taken away.
    TovProduct full = CatalogueProduct(7001);
    details.ShowProduct(&full);
    ASSERT_FALSE(details.isHidden());
    for (auto sheet : {TProductDetailsFrame::Summary, TProductDetailsFrame::Details,
                       TProductDetailsFrame::Specifications, TProductDetailsFrame::Features,
                       TProductDetailsFrame::Accessories, TProductDetailsFrame::Images,
                       TProductDetailsFrame::Notes})
        EXPECT_TRUE(details.SheetShown(sheet)) << sheet;

    // Another product while the frame is in sight keeps the sheet.
    details.ProductPageControl()->setCurrentIndex(TProductDetailsFrame::Details);
    TovProduct bare = CatalogueProduct(7029);
    details.ShowProduct(&bare);
    EXPECT_EQ(details.ProductPageControl()->currentIndex(), TProductDetailsFrame::Details);
    EXPECT_TRUE(details.SheetShown(TProductDetailsFrame::Summary));
    EXPECT_TRUE(details.SheetShown(TProductDetailsFrame::Details));
    for (auto sheet : {TProductDetailsFrame::Specifications, TProductDetailsFrame::Features,
                       TProductDetailsFrame::Accessories, TProductDetailsFrame::Images,
                       TProductDetailsFrame::Notes})
        EXPECT_FALSE(details.SheetShown(sheet)) << sheet;

    // Shown again after it was hidden, it starts on Summary.
    details.ShowProduct(nullptr);
    // Passing null hides the whole frame, and that is what makes the next product start afresh.
    EXPECT_TRUE(details.isHidden());
    details.ShowProduct(&full);
    EXPECT_EQ(details.ProductPageControl()->currentIndex(), TProductDetailsFrame::Summary);
    EXPECT_TRUE(models.Errors.isEmpty()) << models.Errors.join(QLatin1Char('\n')).toStdString();
}

TEST(ProductPagesOnServer, APictureThatCannotBeFetchedLeavesOnlyThePictureOut) {
    TContentPageModels models;
    // Nothing listens there: the picture's download fails.
    models.DocumentPaths.SetContentUrl(QStringLiteral("http://127.0.0.1:9/"));
    TProductDetailsFrame details(models.Services(), nullptr);
    TovProduct product = CatalogueProduct(7001);
    // A failed picture is absorbed, unlike a failed product record, which the next test expects to
    // be thrown. Only the panel around the picture disappears, and sheets such as Features are
    // still filled.
    EXPECT_NO_THROW(details.ShowProduct(&product));
    EXPECT_FALSE(details.isHidden());
    EXPECT_TRUE(details.SummaryFrame()->BorderPanel()->isHidden());
    EXPECT_TRUE(details.SheetShown(TProductDetailsFrame::Features));
}

// The record of the next product arrives before anything changes: a failure leaves the product
// shown before whole, its record and sheets with it.
TEST(ProductPagesOnServer, AFailedLoadLeavesTheProductShownBefore) {
    TContentPageModels models;
    TProductDetailsFrame details(models.Services(), nullptr);
    TovProduct product = CatalogueProduct(7001);
    TovProduct next = CatalogueProduct(7002);
    details.ShowProduct(&product);
    ASSERT_EQ(details.Product(), &product);
    // Kept as a pointer so that the check after the failure can tell the very same record from a
    // newly loaded one with equal contents.
    const ovProduct10* record = details.Record();
    ASSERT_NE(record, nullptr);
    // The fault is used up by the failed load: the same call further down succeeds with nothing
    // reset in between.
    models.Server->Fault(QStringLiteral("garbage"));
    EXPECT_ANY_THROW(details.ShowProduct(&next));
    EXPECT_FALSE(details.isHidden());
    EXPECT_EQ(details.Product(), &product);
    EXPECT_EQ(details.Record(), record);
    details.ShowProduct(&next);
    EXPECT_EQ(details.Product(), &next);
}

TEST(ProductPagesOnServer, AStaleDocumentIsFetchedOnceAndADamagedOneIsRefused) {
    TContentPageModels models;
    TPageServices services = models.Services();
    TProductImagesFrame images(services, nullptr);
    // Opens the tables that the images frame reads. The journal is cleared after it, so the counts
    // below begin with the frame's own work.
    models.DataAbstract->OpenProduct(7001);
    models.Server->ClearJournal();
    ASSERT_TRUE(images.ShowDocuments(&models.DataAbstract->ProductDocumentsTable(),
                                     &models.DataAbstract->ProductDocumentDetailsTable()));
    TcxGridDataController& rows = *images.DocumentsView()->DataController();
    ASSERT_EQ(rows.RecordCount(), 1);
    const QString path = rows.Value(0, TProductImagesFrame::LocalFilePathField).toString();
    // The local name is built from the document's id, 8001, and the extension of the server's file
    // name.
    EXPECT_EQ(path, models.DataFolder() + QStringLiteral("Product Images/8001.png"));
    // Focusing the first row fetched the missing copy.
    EXPECT_EQ(models.Calls("GetDocumentById"), 1);
    ASSERT_TRUE(QFileInfo::exists(path));
    const qint64 remote = rows.Value(0, TProductImagesFrame::RemoteChecksumField).toLongLong();
    EXPECT_EQ(GetFileCrc32(path), remote);
    // The row takes over the checksum of the fetched copy. Local and remote are now equal, which
    // is why focusing the row again causes no further call.
    EXPECT_EQ(rows.Value(0, TProductImagesFrame::LocalChecksumField).toLongLong(), remote);
    EXPECT_FALSE(images.PreviewImage32()->isHidden());

    images.DocumentsViewFocusedRecordChanged();
    EXPECT_EQ(models.Calls("GetDocumentById"), 1);
    // Shown again, the copy on disk is current.
    images.ShowDocuments(&models.DataAbstract->ProductDocumentsTable(),
                         &models.DataAbstract->ProductDocumentDetailsTable());
    EXPECT_EQ(models.Calls("GetDocumentById"), 1);

    // What arrives must have the server's checksum: here the server names another one.
    ASSERT_TRUE(QFile::remove(path));
    // A local checksum of 0 marks the copy as missing, and the altered remote one differs from it,
    // so the row counts as stale and is fetched again. The server still sends the old bytes, whose
    // checksum is the unaltered value; XOR with a non-zero number never gives that value back, so
    // the check has to fail.
    rows.SetValue(0, TProductImagesFrame::LocalChecksumField, 0);
    rows.SetValue(0, TProductImagesFrame::RemoteChecksumField, remote ^ 0x5A5A);
    EXPECT_THROW(images.DocumentsViewFocusedRecordChanged(), Exception);
    EXPECT_EQ(models.Calls("GetDocumentById"), 2);
    // Nothing of the refused download stays on disk, and the preview is hidden rather than left
    // showing the earlier picture.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(images.PreviewImage32()->isHidden());
    EXPECT_NO_THROW(images.DocumentsViewFocusedRecordChanged());
    // The count stays at two: focusing the same row after a refusal neither throws nor asks the
    // server again.
    EXPECT_EQ(models.Calls("GetDocumentById"), 2);
}

TEST(ProductImages, TheExtensionComesOnlyFromASafeBaseName) {
    struct Case {
        const char* serverName;
        const char* path;
    };
    // The file is named after the document id, and only the last suffix of the server's base name
    // is added. Thus "photo.tar.gz" gives "5.gz", and "../../etc/passwd.sh" gives "5.sh" without
    // any of its folders. Backslashes separate folders too. Dots in a folder name do not count,
    // and "..." has no suffix to offer.
    const Case cases[] = {
        {"front.PNG", "/d/Product Images/5.PNG"},
        {"../../etc/passwd.sh", "/d/Product Images/5.sh"},
        {"..\\..\\evil.jpg", "/d/Product Images/5.jpg"},
        {"photo.tar.gz", "/d/Product Images/5.gz"},
        {"noextension", "/d/Product Images/5"},
        {"dir.with.dots/plain", "/d/Product Images/5"},
        {"", "/d/Product Images/5"},
        {"...", "/d/Product Images/5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductDocumentPath(QStringLiteral("/d/"), 5, QString::fromLatin1(c.serverName)),
                  QString::fromLatin1(c.path))
            << c.serverName;
    struct Stale {
        qint64 remote, local;
        bool stale;
    };
    // A copy is stale when the server names a positive checksum and the local one differs, with 0
    // standing for no local copy. If the server gives 0 or -1 there is nothing to compare with, so
    // even a differing local copy is kept.
    for (const Stale& s : {Stale{0, 0, false}, Stale{0, 7, false}, Stale{7, 7, false},
                           Stale{7, 0, true}, Stale{7, 8, true}, Stale{-1, 8, false}})
        EXPECT_EQ(DocumentCopyStale(s.remote, s.local), s.stale) << s.remote << " " << s.local;
    // This is the published check value of standard CRC-32 for the digits 1 to 9. Another
    // polynomial, start value or bit order would give a different number.
    EXPECT_EQ(BytesCrc32(QByteArray("123456789")), 0xCBF43926);
}

} // namespace
