/*
 * Lists the subcategories and products of a category, or the products found by a search, next to
 * the details of the product in focus. ShowCategory and RunSearch first load what can fail, then
 * clear the details, refill the grid and focus its first row. Records count subcategories first
 * and products after them, and two lookups turn a record back into its object. These objects are
 * held as plain pointers into the category or the search results, which must therefore stay alive
 * while shown. Focus changes load the details; when that fails, the focus returns to the product
 * still on show.
 */
#include "pages/fProductsBase.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "model/ovDocumentPaths.h"
#include "model/ovManufacturers.h"
#include "model/ovProductStructure.h"
#include "pages/fProductDetails.h"
#include "pages/uProductRules.h"
#include "pages/uServerDate.h"
#include "platform/base/DateTime.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/uListPageParts.h"

#include <QFileInfo>
#include <QSplitter>
#include <QVBoxLayout>

#include <set>

namespace {

constexpr TListPage::TListSpec kListSpec = {"ProductsGrid",
                                            "ProductsView",
                                            TProductsBase::FieldCount,
                                            7,
                                            "Product Browse",
                                            "ProductBrowseLink",
                                            true};
const QString kCategoryType = QStringLiteral("Product Category");
const QString kSearchType = QStringLiteral("Search Results");

// A date of 0 counts as not set and gives a null QDateTime instead of the first day of the date
// count.
QDateTime CategoryDate(TDateTime date) {
    return date == 0 ? QDateTime() : DateTimeToQt(date);
}

} // namespace

TProductsBase::TProductsBase(QWidget* parent, TPageServices services)
    : TListPage(parent, std::move(services), kListSpec) {
    connect(SearchBox(), &TcxSearchBox::SearchRequested, this,
            [this](const QString& text) { RunSearch(text); });
    connect(SearchBox(), &TcxSearchBox::CancelRequested, this, [this] { CancelSearch(); });

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("ProductsSplitter"));
    splitter_->setChildrenCollapsible(false);
    // The splitter takes the grid over from its former parent. The details frame is added later
    // and so stands to its right.
    splitter_->addWidget(Grid());
    columns_[NameField] = AddColumn(NameField, "NameColumn", "Name", 150);
    columns_[TypeField] = AddColumn(TypeField, "TypeColumn", "Type", 130);
    columns_[ManufacturerField] =
        AddColumn(ManufacturerField, "ManufacturerColumn", "Manufacturer", 130);
    columns_[CreatedField] = AddColumn(CreatedField, "CreatedColumn", "Date Created", 110);
    columns_[UpdatedField] = AddColumn(UpdatedField, "UpdatedColumn", "Date Updated", 110);
    columns_[DescriptionField] =
        AddColumn(DescriptionField, "DescriptionColumn", "Description", 200);
    TcxGridTableView& view = *View();
    view.SetPreviewColumn(columns_[DescriptionField]);
    view.SetPreviewVisible(true);
    view.SetPreviewTextColor(SysColor(cl3DDkShadow));
    view.SetIncSearchColumn(columns_[NameField]);
    // The compare and draw hooks tell columns apart by pointer, so columns_ has to be filled
    // before they run.
    view.OnCompare = [this](int a, int b, const TcxGridColumn& column, int ordinary) {
        return ProductsViewDataControllerCompare(a, b, column, ordinary);
    };
    view.OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return DrawCell(painter, info);
    };
    connect(&view, &TcxGridTableView::CellDblClick, this, [this](int record, TcxGridColumn*) {
        Guarded(Services().Errors, [&] { ProductsViewCellDblClick(record); });
    });
    // Needs no Guarded here, because ShowDetails guards itself.
    connect(&view, &TcxGridTableView::FocusedRecordChanged, this,
            [this](int, int record) { ProductsViewFocusedRecordChanged(record); });

    details_ = new TProductDetailsFrame(Services(), splitter_);
    splitter_->addWidget(details_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    PageColumn()->addWidget(splitter_, 1);
}

TProductsBase::~TProductsBase() = default;

// Having search results is not enough: ShowCategory keeps the old ones and only points shownList_
// elsewhere. The comparison tells which list the rows come from.
bool TProductsBase::ShowsSearchResults() const {
    return searchResults_ && shownList_ == searchResults_.get();
}

// Built anew for each fill, so a changed setting counts from the next one. With kAllProducts it
// takes the general pair of manufacturer tables, with a vehicle that vehicle's pair. Missing
// settings mean no universal products setting (false), and a missing table source gives null
// tables.
TovProductFilter TProductsBase::Filter() const {
    const bool vehicle = vehicleId_ != kAllProducts;
    const auto table = [&](TovManufacturerTable which) -> const ovIntegerIntegerArrayArray* {
        return Services().ManufacturerTable ? Services().ManufacturerTable(which) : nullptr;
    };
    const bool universal = Services().Settings && Services().Settings->ReadBool(
                                                      QStringLiteral("UniversalProducts"), false);
    return TovProductFilter(
        Services().RankSettings, universal, vehicleId_,
        table(vehicle ? TovManufacturerTable::VehicleNonUniversal
                      : TovManufacturerTable::NonUniversal),
        table(vehicle ? TovManufacturerTable::VehicleAll : TovManufacturerTable::All));
}

// With 3 subcategories and 5 products, the subcategories take rows 0 to 2 and the products rows 3
// to 7. The category's address and the vehicle are kept for RefreshPage, so the category must
// outlive its time on this page.
void TProductsBase::ShowCategory(TovProductCategory& category, int vehicleId) {
    // The manufacturers the rows name arrive first: a failure leaves the list as it was.
    PopulateManufacturers(category.Products());
    {
        UpdateLockGuard windowLock;
        TViewUpdateGuard update(*View());
        BusyCursorGuard busy;
        SearchBox()->Reset();
        // The details point to a product of the old rows, so they let go of it before the rows
        // change.
        ShowDetails(nullptr);
        category_ = &category;
        vehicleId_ = vehicleId;
        const TovProductFilter filter = Filter();
        shownCategories_ = filter.ShownSubCategories(category);
        shownProducts_ = filter.ShownProducts(category.Products());
        TcxGridDataController& data = *View()->DataController();
        // Going through 0 drops the old cells. Subcategory rows set no manufacturer, and a former
        // product's could otherwise remain there.
        data.SetRecordCount(0);
        data.SetRecordCount(int(shownCategories_.size() + shownProducts_.size()));
        int row = 0;
        for (const TovProductCategory* sub : shownCategories_) {
            data.SetValue(row, NameField, sub->Category());
            data.SetValue(row, TypeField, kCategoryType);
            data.SetValue(row, CreatedField, CategoryDate(sub->CreateDate()));
            data.SetValue(row, UpdatedField, CategoryDate(sub->UpdateDate()));
            data.SetValue(row, DescriptionField, CategoryDescription(sub->Category()));
            ++row;
        }
        for (const TovProduct* product : shownProducts_)
            FillProductRow(row++, *product, category.Category());
        // From here on ShowsSearchResults() is false and the lookups count subcategories again,
        // which FocusFirstProduct relies on.
        shownList_ = &category.Products();
    }
    FocusFirstProduct();
    UpdateWatermark();
}

void TProductsBase::FocusFirstProduct() {
    FocusFirstGridRecord(*View());
    // Focus that lands on the row it held before the refill sends no change, yet the details
    // were cleared with the old rows: the product now in that row still needs them.
    TovProduct* focused = GetRowProduct(View()->FocusedRecordIndex());
    // If the focus change has already shown the product, the pointers are equal and nothing is
    // loaded twice.
    if (focused != details_->Product())
        ShowDetails(focused);
}

// The name cell holds the part number. The type does not come from the product but from the
// caller: the category's name in a category, "Search Results" after a search.
void TProductsBase::FillProductRow(int row, const TovProduct& product, const QString& type) {
    TcxGridDataController& data = *View()->DataController();
    data.SetValue(row, NameField, product.PartNumber);
    data.SetValue(row, TypeField, type);
    data.SetValue(row, ManufacturerField, product.Manufacturer);
    data.SetValue(row, CreatedField, ServerDate(product.CreateDate));
    data.SetValue(row, UpdatedField, ServerDate(product.Updatedate));
    data.SetValue(row, DescriptionField, ProductDescription(product));
}

// Asks for each manufacturer once: products with the ids 5, 9 and 5 give 5 and 9, since insert
// reports true only for a new id. An empty list sends no request. Callers run this before they
// touch the grid, so an error here changes no rows.
void TProductsBase::PopulateManufacturers(const TovCustomProductList& products) {
    if (!Services().Manufacturers)
        return;
    std::set<int> seen;
    ovIntegerArray ids;
    for (const auto& product : products)
        if (seen.insert(product->ManufacturerID).second)
            ids.Add(product->ManufacturerID);
    if (ids.Count() > 0)
        Services().Manufacturers->Populate(ids);
}

// Gives null for a product row, for a record out of range and for every row of a search, which
// lists no subcategories.
TovProductCategory* TProductsBase::GetRowCategory(int record) const {
    if (ShowsSearchResults() || record < 0 || record >= int(shownCategories_.size()))
        return nullptr;
    return shownCategories_[size_t(record)];
}

// With 3 subcategories, record 4 is product 1, and record 1 gives -2 and so null. In search
// results the record is the index itself. No focus, record -1, gives null too.
TovProduct* TProductsBase::GetRowProduct(int record) const {
    const int index = ShowsSearchResults() ? record : record - int(shownCategories_.size());
    if (record < 0 || index < 0 || index >= int(shownProducts_.size()))
        return nullptr;
    return shownProducts_[size_t(index)];
}

// A record without a product is a subcategory row, and the first two arguments say so. Ranks are
// looked up only when the manufacturer column is sorted; otherwise -1 is passed and the lookup is
// spared.
int TProductsBase::ProductsViewDataControllerCompare(int recordA, int recordB,
                                                     const TcxGridColumn& column,
                                                     int ordinary) const {
    const TovProduct* a = GetRowProduct(recordA);
    const TovProduct* b = GetRowProduct(recordB);
    const int idA = a ? a->ManufacturerID : 0, idB = b ? b->ManufacturerID : 0;
    const bool byManufacturer = &column == columns_[ManufacturerField];
    return CompareProductRows(
        !a, !b, ShowsSearchResults(), byManufacturer,
        byManufacturer && a ? ManufacturerRank(Services().RankSettings, idA) : -1,
        a ? a->Manufacturer : QString(),
        byManufacturer && b ? ManufacturerRank(Services().RankSettings, idB) : -1,
        b ? b->Manufacturer : QString(), ordinary);
}

// Searches all products, or only those for the vehicle that ShowCategory was last given. category_
// is left alone, so that CancelSearch can find its way back.
void TProductsBase::RunSearch(const QString& text) {
    Guarded(Services().Errors, [&] {
        BusyCursorGuard busy;
        // The new results are complete before the old ones go, so that a failing search leaves
        // the list as it was.
        if (!Services().ProductCategories)
            return;
        std::unique_ptr<TovProductSearchResults> results =
            vehicleId_ == kAllProducts
                ? Services().ProductCategories->Search(text)
                : SearchVehicleProducts(*Services().ProductCategories, vehicleId_, text);
        PopulateManufacturers(*results);
        {
            UpdateLockGuard windowLock;
            TViewUpdateGuard update(*View());
            // Must come before searchResults_ is replaced: the details may still point into the
            // old results.
            ShowDetails(nullptr);
            shownCategories_.clear();
            shownProducts_ = Filter().ShownProducts(*results);
            TcxGridDataController& data = *View()->DataController();
            data.SetRecordCount(0);
            data.SetRecordCount(int(shownProducts_.size()));
            for (int row = 0; row < int(shownProducts_.size()); ++row)
                FillProductRow(row, *shownProducts_[size_t(row)], kSearchType);
            // This destroys the former results. shownProducts_ already points into the new ones,
            // and these stay valid because the move hands over ownership without moving the
            // objects.
            searchResults_ = std::move(results);
            shownList_ = searchResults_.get();
        }
        FocusFirstProduct();
        UpdateWatermark();
        // Counted after filtering, so a search whose hits are all filtered out reports nothing
        // found.
        SearchBox()->ShowSearchResult(View()->RecordCount() > 0);
    });
}

// The category and vehicle survive a search, so filling the page again is enough to leave it.
void TProductsBase::CancelSearch() {
    Guarded(Services().Errors, [this] { RefreshPage(); });
}

// Ignores the changes that FocusShownProductRow makes itself. A subcategory row or no row gives
// null, which clears the details.
void TProductsBase::ProductsViewFocusedRecordChanged(int record) {
    if (!refocusing_)
        ShowDetails(GetRowProduct(record));
}

// On failure the focus is put right first and the error then goes on to Guarded, so grid and
// details agree again by the time it is handled.
void TProductsBase::ShowDetails(TovProduct* product) {
    Guarded(Services().Errors, [&] {
        try {
            details_->ShowProduct(product);
        } catch (...) {
            FocusShownProductRow();
            throw;
        }
    });
}

void TProductsBase::FocusShownProductRow() {
    // The grid follows the details: the row of the product they still show, or none.
    int row = -1;
    // When the details show no product, the row stays -1 and the grid loses its focus. The loop
    // runs on after a match, so the last matching row would win.
    for (int r = 0; r < View()->RecordCount() && details_->Product(); ++r)
        if (GetRowProduct(r) == details_->Product())
            row = r;
    // Without the flag this move would load the details again. That works only as long as the view
    // reports the change before SetFocusedRecordIndex returns.
    refocusing_ = true;
    View()->SetFocusedRecordIndex(row);
    refocusing_ = false;
}

// A subcategory row is opened; a product row fetches its instructions and previews them. Blank
// instructions, no document service or a file that is not on disk leave the double-click without
// effect.
void TProductsBase::ProductsViewCellDblClick(int record) {
    if (TovProductCategory* sub = GetRowCategory(record)) {
        OpenSubCategory(*sub);
        return;
    }
    const TovProduct* product = GetRowProduct(record);
    if (!product || product->Instructions.trimmed().isEmpty() || !Services().DocumentPaths)
        return;
    QString file;
    {
        BusyCursorGuard busy;
        file = Services().DocumentPaths->GetProductDocument(product->Instructions);
    }
    if (!file.isEmpty() && QFileInfo::exists(file) && Services().ShowDocumentPreview)
        Services().ShowDocumentPreview(file);
}

// Only passes the choice on; this list does not change here.
void TProductsBase::OpenSubCategory(TovProductCategory& category) {
    if (Services().SelectProductCategory)
        Services().SelectProductCategory(category);
}

// The base goes first, so that the details get the page's font as it stands afterwards.
void TProductsBase::ApplyLookAndFeel() {
    TListPage::ApplyLookAndFeel();
    details_->ApplyLookAndFeel(font());
}

// Also ends a search, because ShowCategory resets the search box and points shownList_ back at the
// category. Before the first category there is nothing to fill.
void TProductsBase::RefreshPage() {
    if (category_)
        ShowCategory(*category_, vehicleId_);
}

// The description is drawn both as a preview and as a cell, and both get the search text
// highlighted. When DrawHighlightedCell returns false, the ordinary list drawing takes over. The
// name test excludes previews, so that the image goes into real name cells only.
bool TProductsBase::DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    const QString search = SearchText();
    if (info.Column == columns_[NameField] && !info.Preview)
        return DrawListNameCell(
            painter, info, *View(), Services().Images16,
            ProductNameImage(GetRowCategory(info.Record) != nullptr, info.Focused), search);
    if ((info.Preview || info.Column == columns_[DescriptionField]) &&
        DrawHighlightedCell(painter, info, *View(), search))
        return true;
    return DrawListCell(painter, info, *View());
}

// ---- the "Product Browse" page ----

TProductsPage::TProductsPage(QWidget* tabSheet, TPageServices services)
    : TProductsBase(tabSheet, std::move(services)) {
    setObjectName(QStringLiteral("ProductsPage"));
    ApplyLookAndFeel();
}

void TProductsPage::PageActivated() {
    TProductsBase::PageActivated();
    if (Services().ShowNavigatorGroup)
        Services().ShowNavigatorGroup(QStringLiteral("ProductsGroup"));
    UpdateWatermark();
}

// The key "Products" has to match the one in SaveLayout, or the saved layout is not found again.
void TProductsPage::LoadLayout() {
    TProductsBase::LoadLayout();
    LoadPageLayout(Services(), *ProductsView(), QStringLiteral("Products"));
}

void TProductsPage::SaveLayout() {
    TProductsBase::SaveLayout();
    SavePageLayout(Services(), *ProductsView(), QStringLiteral("Products"));
}

// A resize while another page is active is skipped; PageActivated updates the watermark when this
// page comes back.
void TProductsPage::ProductsGridResize() {
    if (Services().IsActivePage && Services().IsActivePage(this))
        UpdateWatermark();
}
