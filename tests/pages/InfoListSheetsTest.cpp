// The vehicle information page's documents and products sheets: a document or product category
// chosen in the vehicle categories tree lists the displayed vehicle's documents or products on
// its sheet, and the page's search and print go to that sheet's list.

#include "foundation/controls/cxFlowPanel.h"
#include "model/ovDocumentStructure.h"
#include "model/ovProductStructure.h"
#include "pages/documents/uDocumentRules.h"
#include "pages/info/fAttributeInfo.h"
#include "pages/info/fInfo.h"
#include "pages/info/fInfoListFrames.h"
#include "pages/info/uAttributeRows.h"
#include "pages/info/uInfoDispatch.h"
#include "pages/products/fProductDetails.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "tests/pages/ContentPageModels.h"
#include "testserver/tsVehicleCatalogue.h"

#include <gtest/gtest.h>

namespace {

// The first vehicle of the demo catalogue with documents and products.
int VehicleWithDocumentsAndProducts() {
    // The static local runs the search once per process, so later calls return the stored id
    // without reading the catalogue again.
    static const int id = [] {
        const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
        // Makes and their vehicles are tried in catalogue order, and the first vehicle with at
        // least one document and two products wins.
        for (const TCatalogueMake& make : catalogue.Makes())
            for (const TCatalogueVehicle* vehicle : catalogue.BrowseRows(make.Id))
                if (!catalogue.VehicleDocuments(vehicle->Id).empty() &&
                    catalogue.VehicleProducts(vehicle->Id, false).size() >= 2)
                    return vehicle->Id;
        // No vehicle qualified; callers must check for a positive id before displaying it.
        return -1;
    }();
    return id;
}

// The category's address serves both as the node's identity and as its data object, so the
// category must outlive the node. The path stays empty.
TovCategoryNode ContentNode(TovCategoryNodeData::TKind kind, void* category) {
    TovCategoryNode node;
    node.Id = category;
    node.Data.Kind = kind;
    node.Data.Object = category;
    return node;
}

// Each half picks a category known to hold something for the vehicle, selects its node and lets
// the page choose the sheet. The same page serves both, so the second half also covers switching
// from documents to products.
TEST(InfoListSheets, ADocumentOrProductCategoryListsTheDisplayedVehiclesOnItsSheet) {
    TVehicleInfoModels models(kInstaller, kInstallerPassword);
    const int vehicle = VehicleWithDocumentsAndProducts();
    ASSERT_GT(vehicle, 0);
    models.Display(vehicle);
    TVehicleInfoContext context = models.Context();
    context.ListServices = ListServicesOf(models);
    TInfoPage page(nullptr, context);

    TovDocumentCategory* documents = nullptr;
    // The callback cannot end the walk, so the null check keeps the first match and ignores later
    // ones.
    models.StructureTrees->DocumentCategories().ForEachCategory([&](TovDocumentCategory& c) {
        if (!documents && !ListedDocuments(c, vehicle).empty())
            documents = &c;
    });
    ASSERT_NE(documents, nullptr);
    models.Trees.Select(ContentNode(TovCategoryNodeData::ndDocumentCategory, documents));
    page.ShowSelectedCategory();
    ASSERT_EQ(page.ActiveSheet(), int(isDocuments));
    TDocumentsInfoFrame& documentList = *page.DocumentsInfoFrame();
    EXPECT_EQ(documentList.VehicleFilter(), vehicle);
    // Subcategory rows come before document rows: with two subcategories, records 0 and 1 are
    // skipped and checking starts at record 2. The assertion below ensures that at least one
    // document row is left to check.
    const int firstDocument = int(ListedSubCategories(*documents, vehicle).size());
    ASSERT_GT(documentList.DocumentsView()->RecordCount(), firstDocument);
    for (int i = firstDocument; i < documentList.DocumentsView()->RecordCount(); ++i)
        EXPECT_EQ(documentList.RecordDocument(i)->VehicleId(), vehicle);
    EXPECT_TRUE(page.CanSearch());
    EXPECT_FALSE(page.CanPrint()); // the installer may not edit

    TovProductCategory* products = nullptr;
    models.StructureTrees->ProductCategories().ForEachCategory([&](TovProductCategory& c) {
        // A universal product does not count, so the chosen category has a product listed for this
        // very vehicle.
        for (const auto& p : c.Products())
            if (!products && p->VehicleId == vehicle && !p->Universal)
                products = &c;
    });
    ASSERT_NE(products, nullptr);
    models.Trees.Select(ContentNode(TovCategoryNodeData::ndProductCategory, products));
    page.ShowSelectedCategory();
    ASSERT_EQ(page.ActiveSheet(), int(isProducts));
    TProductsInfoFrame& productList = *page.ProductsInfoFrame();
    EXPECT_EQ(productList.VehicleId(), vehicle);
    ASSERT_GT(productList.ProductsView()->RecordCount(), 0);
    for (int i = 0; i < productList.ProductsView()->RecordCount(); ++i) {
        // Rows that carry no product give null here and are passed over.
        if (const TovProduct* product = productList.GetRowProduct(i)) {
            EXPECT_EQ(product->VehicleId, vehicle);
        }
    }
    EXPECT_TRUE(page.CanSearch());
    // Errors gather over the whole test, so this one check covers both sheets.
    EXPECT_TRUE(models.Errors.isEmpty()) << models.Errors.join(QLatin1Char('\n')).toStdString();
}

// Here the attribute frame is driven directly, without a page around it: moving the grid's focus
// between a product row and an attribute row must show and hide the details.
TEST(InfoListSheets, TheAttributeSheetShowsTheFocusedProductsDetails) {
    TVehicleInfoModels models(kInstaller, kInstallerPassword);
    models.Display(RichDemoVehicle());
    TVehicleInfoContext context = models.Context();
    context.ListServices = ListServicesOf(models);
    TAttributeInfoFrame frame(nullptr, context);
    frame.resize(700, 500);
    models.Trees.Select(AttributeNode(models.StructureTrees->AttributeRoot(),
                                      {QStringLiteral("Vehicle Information")}));
    frame.ShowCategory(models.Trees.Category.front());
    TcxVerticalGrid& grid = *frame.VehicleGrid();
    TcxVerticalGridRow* productRow = nullptr;
    TcxVerticalGridRow* attributeRow = nullptr;
    // A row may have no tag, hence the null test before asking what it stands for. The first row
    // of each sort is kept.
    for (TcxVerticalGridRow* row : grid.AllRows()) {
        const TAttributeRowTag* tag = RowTag(row);
        if (!productRow && tag && tag->Product())
            productRow = row;
        if (!attributeRow && tag && tag->Attribute())
            attributeRow = row;
    }
    ASSERT_TRUE(productRow && attributeRow);
    grid.SetFocusedRow(productRow);
    TProductDetailsFrame& details = *frame.ProductDetailsFrame();
    // The frame itself is never shown, so isVisible() would be false either way; isHidden()
    // reports the panel's own state.
    EXPECT_FALSE(details.isHidden());
    EXPECT_EQ(details.Product(), RowTag(productRow)->Product());
    EXPECT_TRUE(frame.HelpPanel()->isHidden());
    // Focus moves here only after the details have appeared, so this proves they are hidden again
    // rather than never shown.
    grid.SetFocusedRow(attributeRow);
    EXPECT_TRUE(details.isHidden());
    EXPECT_TRUE(models.Errors.isEmpty()) << models.Errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
