/*
 * Checks the document lists at three levels: the rules that choose, search and order documents,
 * the page and the vehicle sheet over a tree made by hand, and both again over models on the test
 * server. The first two levels need no server, because DocumentTree builds the categories and
 * DocumentListTest supplies just the services the lists use. Rows are addressed by record number,
 * which follows the order of adding, while ShownNames gives the order on screen; the sort tests
 * rely on the two being different.
 */
#include "model/ovDocumentStructure.h"
#include "pages/fDocumentsBase.h"
#include "pages/fInfoListFrames.h"
#include "pages/uDocumentRules.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "services/common/ovCommon_Intf.h"
#include "tests/pages/ContentPageModels.h"
#include "tests/support/RecordedErrors.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace {

// A document tree made by hand: categories by caption, documents with a vehicle mark.
class DocumentTree {
public:
    // A null parent adds the category at the top level. The tree owns what it returns, and the
    // tests go on using the pointers while they add more, so they are valid only as long as the
    // tree lives.
    TovDocumentCategory* AddCategory(TovDocumentCategory* parent, const QString& caption) {
        TovDocumentCategory* category = parent ? parent->Categories().Add() : categories_.Add();
        category->SetCategory(caption);
        return category;
    }
    TovDocument* AddDocument(TovDocumentCategory* category, const QString& name, int vehicleId,
                             const QString& fileName = QStringLiteral("guide.pdf")) {
        // Ids count up from 1 across the whole tree, so no two documents share one. All documents
        // get the same two dates, so no order expected in the tests can come from a date.
        ovDocument6 record;
        record.SetDocumentID(++lastId_);
        record.SetDocumentName(name);
        record.SetFileName(fileName);
        record.SetCreateDate(QStringLiteral("2/25/2019"));
        record.SetUpdateDate(QStringLiteral("12/6/2019"));
        TovDocument* document = category->Documents().Add();
        document->LoadFrom(record);
        document->SetVehicleId(vehicleId);
        return document;
    }
    TovDocumentCategoryList& Categories() { return categories_; }

private:
    TovDocumentCategoryList categories_;
    int lastId_ = 0;
};

QStringList Captions(const std::vector<TovDocumentCategory*>& categories) {
    QStringList captions;
    for (const TovDocumentCategory* category : categories)
        captions << category->Category();
    return captions;
}

// The names of the view's rows in the order shown.
QStringList ShownNames(TDocumentsBase& list) {
    QStringList names;
    TcxGridTableView& view = *list.DocumentsView();
    // FilteredRecords gives record numbers in the order shown, and the data controller takes
    // record numbers, so no translation from rows is needed. Documents come out in capitals and
    // categories as typed, which tells them apart in the expected lists.
    for (int record : view.FilteredRecords())
        names << view.DataController()->Value(record, TDocumentsBase::NameField).toString();
    return names;
}

// Stands for the vehicle being looked at; the tests use the next number, 4712, for another vehicle
// and -1 for a document without one.
constexpr int kVehicle = 4711;

TEST(DocumentRules, AVehicleFilterListsASubCategoryWhoseDocumentLiesThreeLevelsDown) {
    DocumentTree tree;
    TovDocumentCategory* root = tree.AddCategory(nullptr, QStringLiteral("Root"));
    TovDocumentCategory* deep = tree.AddCategory(root, QStringLiteral("Radios"));
    TovDocumentCategory* level2 = tree.AddCategory(deep, QStringLiteral("Harnesses"));
    TovDocumentCategory* level3 = tree.AddCategory(level2, QStringLiteral("Pinouts"));
    tree.AddDocument(level3, QStringLiteral("Pinout"), kVehicle);
    TovDocumentCategory* other = tree.AddCategory(root, QStringLiteral("Speakers"));
    tree.AddDocument(other, QStringLiteral("Other vehicle's guide"), kVehicle + 1);
    tree.AddCategory(root, QStringLiteral("Empty"));
    tree.AddDocument(root, QStringLiteral("Own"), kVehicle);
    tree.AddDocument(root, QStringLiteral("Catalogue"), -1);

    // "Radios" stays because the pinout lies below it in Radios, Harnesses, Pinouts. "Speakers"
    // holds only a document of vehicle 4712 and "Empty" holds nothing, so both drop out until all
    // documents are asked for.
    EXPECT_EQ(Captions(ListedSubCategories(*root, kVehicle)), QStringList{"Radios"});
    EXPECT_EQ(Captions(ListedSubCategories(*root, kAllDocuments)),
              (QStringList{"Radios", "Speakers", "Empty"}));
    // Counts the root's own documents only. "Own" belongs to the vehicle; "Catalogue" has no
    // vehicle and joins it only when all are listed, which makes two. The documents in
    // sub-categories are not counted in either case.
    EXPECT_EQ(ListedDocuments(*root, kVehicle).size(), 1u);
    EXPECT_EQ(ListedDocuments(*root, kAllDocuments).size(), 2u);
    EXPECT_TRUE(HoldsVehicleDocument(*deep, kVehicle));
    EXPECT_FALSE(HoldsVehicleDocument(*other, kVehicle));
}

TEST(DocumentRules, TheVehicleSearchFindsTheVehiclesDocumentsByNameInTreeOrder) {
    DocumentTree tree;
    TovDocumentCategory* first = tree.AddCategory(nullptr, QStringLiteral("First"));
    TovDocumentCategory* below = tree.AddCategory(first, QStringLiteral("Below"));
    tree.AddDocument(below, QStringLiteral("Dash kit removal"), kVehicle);
    tree.AddDocument(first, QStringLiteral("Dash wiring"), kVehicle);
    tree.AddDocument(first, QStringLiteral("Dash for another"), kVehicle + 1);
    tree.AddDocument(first, QStringLiteral("Door panel"), kVehicle);
    TovDocumentCategory* second = tree.AddCategory(nullptr, QStringLiteral("Second"));
    tree.AddDocument(second, QStringLiteral("Rear dash"), kVehicle);

    // The mixed case of the search text shows that case does not matter, and "Rear dash" that the
    // word may stand anywhere in the name. "Dash for another" fails on the vehicle and "Door
    // panel" on the name.
    const auto results =
        SearchVehicleDocuments(tree.Categories(), kVehicle, QStringLiteral("dAsH"));
    QStringList names;
    for (const auto& document : *results)
        names << document->DocumentName();
    // A category's own documents come before those of its sub-categories.
    EXPECT_EQ(names, (QStringList{"DASH WIRING", "DASH KIT REMOVAL", "REAR DASH"}));
}

TEST(DocumentRules, ACategoryRowComesFirstOutsideSearchResults) {
    struct Case {
        bool a, b, search;
        int ordinary, expected;
    };
    // The fourth value is what the plain comparison says, the fifth what must come out. In the
    // first case the plain order puts a after b (1), but a is a category, so the result is -1.
    // With two rows of a kind, or among search results, the plain order passes through unchanged.
    const Case cases[] = {
        {true, false, false, 1, -1},   {false, true, false, -1, 1}, {true, true, false, 1, 1},
        {false, false, false, -1, -1}, {false, false, true, 1, 1},  {true, false, true, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareDocumentRows(c.a, c.b, c.search, c.ordinary), c.expected)
            << c.a << c.b << c.search << c.ordinary;
    EXPECT_EQ(DocumentNameImage(false, true), 35);
    EXPECT_EQ(DocumentNameImage(true, false), 37);
    EXPECT_EQ(DocumentNameImage(true, true), 38);
}

class DocumentListTest : public ::testing::Test {
protected:
    // The rows are added out of alphabetical order on purpose for the sort tests. The records
    // become 0 Zeta folder, 1 Alpha folder, 2 Beta guide, 3 Aardvark guide, 4 No file, and the
    // tests below use these numbers. The last document's file name is only spaces, not empty.
    void SetUp() override {
        root_ = tree_.AddCategory(nullptr, QStringLiteral("Root"));
        tree_.AddCategory(root_, QStringLiteral("Zeta folder"));
        tree_.AddCategory(root_, QStringLiteral("Alpha folder"));
        tree_.AddDocument(root_, QStringLiteral("Beta guide"), -1);
        tree_.AddDocument(root_, QStringLiteral("Aardvark guide"), -1);
        tree_.AddDocument(root_, QStringLiteral("No file"), -1, QStringLiteral("   "));
        services_.DocumentCategories = &tree_.Categories();
        services_.ShowDocumentPreview = [this](const QString& file) { previews_ << file; };
        services_.Errors = &errorGuard_;
    }

    DocumentTree tree_;
    TovDocumentCategory* root_ = nullptr;
    TPageServices services_;
    QStringList previews_;
    QStringList errors_;
    // Must stay below errors_, since members are built in the order of declaration and this one is
    // initialised with that list.
    TRecordedErrors errorGuard_{errors_};
};

TEST_F(DocumentListTest, TheDesignedSortListsSubCategoriesAboveDocumentsAndADescendingOneBelow) {
    TDocumentsPage page(nullptr, services_);
    page.ShowCategory(*root_, kAllDocuments);
    // Type first: the document without a file name has no type and leads the documents.
    EXPECT_EQ(ShownNames(page), (QStringList{"Alpha folder", "Zeta folder", "NO FILE",
                                             "AARDVARK GUIDE", "BETA GUIDE"}));

    TcxGridTableView& view = *page.DocumentsView();
    // With the type column out of the sort, the name alone decides. Descending order turns the
    // whole comparison round, including the rule that puts categories first, so the folders end up
    // below the documents.
    page.Column(TDocumentsBase::TypeField)->SetSortOrder(soNone);
    page.Column(TDocumentsBase::NameField)->SetSortOrder(soDescending);
    view.EnsureBuilt();
    EXPECT_EQ(ShownNames(page), (QStringList{"NO FILE", "BETA GUIDE", "AARDVARK GUIDE",
                                             "Zeta folder", "Alpha folder"}));

    // The objects follow the records, not the rows.
    EXPECT_EQ(page.RecordCategory(0)->Category(), QStringLiteral("Zeta folder"));
    EXPECT_EQ(page.RecordDocument(2)->DocumentName(), QStringLiteral("BETA GUIDE"));
    // Record 0 is a folder, and asking for its document gives null.
    EXPECT_EQ(page.RecordDocument(0), nullptr);
}

TEST_F(DocumentListTest, SearchResultsSortPlainlyAndCancellingRestoresTheCategory) {
    tree_.AddDocument(root_, QStringLiteral("Zulu local"), kVehicle);
    tree_.AddDocument(root_, QStringLiteral("Alpha local"), kVehicle);
    TDocumentsInfoFrame frame(nullptr, services_);
    frame.ShowCategory(*root_, kVehicle);
    // Neither folder holds a document of this vehicle, and the three documents from the set-up
    // have no vehicle, so only the two added here remain.
    EXPECT_EQ(ShownNames(frame), (QStringList{"ALPHA LOCAL", "ZULU LOCAL"}));

    frame.SearchBox()->Edit()->setText(QStringLiteral("local"));
    frame.SearchBox()->RunSearch();
    ASSERT_TRUE(frame.ShowsSearchResults());
    EXPECT_EQ(ShownNames(frame), (QStringList{"ALPHA LOCAL", "ZULU LOCAL"}));
    // Search results have no category rows, so the records are numbered anew from the first
    // document. "Zulu local" is record 0 because it was added first, although it is shown second.
    EXPECT_EQ(frame.RecordCategory(0), nullptr);
    EXPECT_EQ(frame.RecordDocument(0)->DocumentName(), QStringLiteral("ZULU LOCAL"));

    frame.SearchBox()->CancelSearch();
    EXPECT_FALSE(frame.ShowsSearchResults());
    // After the cancel the frame lists the category's own document list again, the same object and
    // not a copy of it.
    EXPECT_EQ(frame.ShownList(), &root_->Documents());
    EXPECT_TRUE(frame.SearchBox()->PromptShown());
    EXPECT_EQ(frame.SearchBox()->Edit()->text(), QStringLiteral("Enter Text to Search"));
}

TEST_F(DocumentListTest, ABlankFileNameOpensNothingAndACategoryMovesTheTree) {
    QStringList selected;
    services_.SelectDocumentCategory = [&](TovDocumentCategory& c) { selected << c.Category(); };
    services_.SelectVehicleDocumentCategory = [&](TovDocumentCategory& c) {
        selected << QStringLiteral("vehicle:") + c.Category();
    };
    TDocumentsPage page(nullptr, services_);
    page.ShowCategory(*root_, kAllDocuments);
    page.DocumentsViewCellDblClick(4); // "No file"
    // Record 1 is "Alpha folder". Opening it asks the browse service for the selection, and must
    // neither open a preview nor report an error.
    page.DocumentsViewCellDblClick(1);
    EXPECT_TRUE(previews_.isEmpty());
    EXPECT_TRUE(errors_.isEmpty());

    TDocumentsInfoFrame frame(nullptr, services_);
    frame.ShowCategory(*root_, kAllDocuments);
    // Record 0 is "Zeta folder". The vehicle sheet uses the other service, so the entry gets the
    // prefix and the two calls can be told apart.
    frame.DocumentsViewCellDblClick(0);
    EXPECT_EQ(selected, (QStringList{"Alpha folder", "vehicle:Zeta folder"}));
}

TEST_F(DocumentListTest, WithoutTheEditRightOrAPrinterTheListDoesNotPrint) {
    // The fixture's services have neither a session nor a report callback, so the page has nothing
    // to grant printing. Refreshing and searching do not depend on them.
    TDocumentsPage page(nullptr, services_);
    EXPECT_FALSE(page.CanPrint());
    EXPECT_TRUE(page.CanRefresh());
    EXPECT_TRUE(page.CanSearch());
    // Refresh before any category was shown does nothing.
    page.RefreshPage();
    EXPECT_EQ(page.DocumentsView()->RecordCount(), 0);
}

// ---- against the test server ----

// The first vehicle of the demo catalogue with documents.
int VehicleWithDocuments() {
    // The catalogue is read once, at the first call, and the id is kept for later tests. A vehicle
    // needs at least two documents to be chosen; without one the result is -1.
    static const int id = [] {
        const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
        for (const TCatalogueMake& make : catalogue.Makes())
            for (const TCatalogueVehicle* vehicle : catalogue.BrowseRows(make.Id))
                if (catalogue.VehicleDocuments(vehicle->Id).size() >= 2)
                    return vehicle->Id;
        return -1;
    }();
    return id;
}

TEST(DocumentPagesOnServer, TheBrowseSearchAsksTheServerAndTheVehicleSearchNever) {
    TContentPageModels models;
    const int vehicle = VehicleWithDocuments();
    ASSERT_GT(vehicle, 0);
    models.Display(vehicle);
    TovDocumentCategoryList& categories = models.StructureTrees->DocumentCategories();
    TovDocumentCategory* shown = nullptr;
    categories.ForEachCategory([&](TovDocumentCategory& c) {
        if (!shown && HoldsVehicleDocument(c, vehicle))
            shown = &c;
    });
    ASSERT_NE(shown, nullptr);
    // A word of one of the vehicle's documents.
    QString word;
    // Takes the first word of the first matching name, up to the first space. Names are in
    // capitals, so the lower-case word also tests that the search ignores case, and the check
    // below turns it back.
    categories.ForEachCategory([&](TovDocumentCategory& c) {
        for (const auto& d : c.Documents())
            if (word.isEmpty() && d->VehicleId() == vehicle)
                word = d->DocumentName().section(QLatin1Char(' '), 0, 0).toLower();
    });
    ASSERT_FALSE(word.isEmpty());

    TDocumentsInfoFrame sheet(nullptr, models.Services());
    sheet.ShowCategory(*shown, vehicle);
    // Showing the category may itself call the server, so the journal is emptied just before the
    // search.
    models.Server->ClearJournal();
    sheet.RunSearch(word);
    EXPECT_EQ(models.Calls("SearchAllDocuments5"), 0);
    ASSERT_GT(sheet.DocumentsView()->RecordCount(), 0);
    for (int i = 0; i < sheet.DocumentsView()->RecordCount(); ++i) {
        EXPECT_EQ(sheet.RecordDocument(i)->VehicleId(), vehicle);
        EXPECT_TRUE(sheet.RecordDocument(i)->DocumentName().contains(word.toUpper()));
    }

    TDocumentsPage browse(nullptr, models.Services());
    browse.ShowCategory(*shown, kAllDocuments);
    browse.RunSearch(word);
    // The journal was not emptied in between. As the vehicle sheet's search made no call, the
    // single one counted here comes from the browse page.
    EXPECT_EQ(models.Calls("SearchAllDocuments5"), 1);
    EXPECT_TRUE(browse.ShowsSearchResults());
    EXPECT_TRUE(models.Errors.isEmpty()) << models.Errors.join(QLatin1Char('\n')).toStdString();
}

TEST(DocumentPagesOnServer, ADoubleClickedDocumentIsFetchedAndPreviewed) {
    TContentPageModels models;
    const int vehicle = VehicleWithDocuments();
    models.Display(vehicle);
    TovDocumentCategory* category = nullptr;
    models.StructureTrees->DocumentCategories().ForEachCategory([&](TovDocumentCategory& c) {
        if (!category && !ListedDocuments(c, vehicle).empty())
            category = &c;
    });
    ASSERT_NE(category, nullptr);
    TDocumentsInfoFrame sheet(nullptr, models.Services());
    sheet.ShowCategory(*category, vehicle);
    // Sub-categories come before documents in the records, so their number is the record of the
    // first document. With two of them listed, the records 0 and 1 are categories and 2 is the
    // document to open.
    const int first = int(ListedSubCategories(*category, vehicle).size());
    sheet.DocumentsViewCellDblClick(first);
    ASSERT_EQ(models.Previews.size(), 1) << models.Errors.join(QLatin1Char('\n')).toStdString();
    // The recorded path must name a file that now exists below the data folder, which shows that
    // the document was fetched before the preview was asked for.
    EXPECT_TRUE(QFileInfo::exists(models.Previews[0]));
    EXPECT_TRUE(models.Previews[0].startsWith(models.DataFolder()));
}

TEST(DocumentPagesOnServer, OnlyAUserWithTheEditRightPrintsTheList) {
    {
        // The block ends the administrator's models before the installer's are made. Within it the
        // page is declared last and so destroyed first, while the models its services point to
        // still exist.
        TContentPageModels admin(kAdmin, kAdminPassword);
        TDocumentsPage page(nullptr, admin.Services());
        EXPECT_TRUE(page.CanPrint());
    }
    TContentPageModels installer(kInstaller, kInstallerPassword);
    TDocumentsPage page(nullptr, installer.Services());
    EXPECT_FALSE(page.CanPrint());
}

} // namespace
