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
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/dxReportLink.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/ovPrinting.h"
#include "shell/uListPageParts.h"
#include "shell/uWatermarks.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <set>

namespace {

constexpr int kWatermarkImage = 7;
const QString kReportTitle = QStringLiteral("Product Browse");
const QString kCategoryType = QStringLiteral("Product Category");
const QString kSearchType = QStringLiteral("Search Results");

QDateTime CategoryDate(TDateTime date) {
    return date == 0 ? QDateTime() : DateTimeToQt(date);
}

} // namespace

TProductsBase::TProductsBase(QWidget* parent, TPageServices services)
    : TBasePage(parent), services_(std::move(services)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    searchPanel_ = new TSearchPanel(this);
    searchPanel_->SetImages(services_.Images16);
    column->addWidget(searchPanel_);
    connect(SearchBox(), &TcxSearchBox::SearchRequested, this,
            [this](const QString& text) { RunSearch(text); });
    connect(SearchBox(), &TcxSearchBox::CancelRequested, this, [this] { CancelSearch(); });

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("ProductsSplitter"));
    splitter_->setChildrenCollapsible(false);
    grid_ = new TcxGrid(splitter_);
    grid_->setObjectName(QStringLiteral("ProductsGrid"));
    grid_->SetBorderVisible(false);
    view_ = grid_->ActiveView();
    view_->setObjectName(QStringLiteral("ProductsView"));
    view_->DataController()->SetFieldCount(FieldCount);
    auto makeColumn = [this](Field field, const char* name, const char* caption, int width) {
        TcxGridColumn* made = view_->CreateColumn(QString::fromLatin1(name));
        made->SetCaption(QString::fromLatin1(caption));
        made->SetField(field);
        made->SetWidth(width);
        made->SetAllowEditing(false);
        columns_[field] = made;
    };
    makeColumn(NameField, "NameColumn", "Name", 150);
    makeColumn(TypeField, "TypeColumn", "Type", 130);
    makeColumn(ManufacturerField, "ManufacturerColumn", "Manufacturer", 130);
    makeColumn(CreatedField, "CreatedColumn", "Date Created", 110);
    makeColumn(UpdatedField, "UpdatedColumn", "Date Updated", 110);
    makeColumn(DescriptionField, "DescriptionColumn", "Description", 200);
    view_->SetPreviewColumn(columns_[DescriptionField]);
    view_->SetPreviewVisible(true);
    view_->SetPreviewTextColor(SysColor(cl3DDkShadow));
    view_->SetCellSelect(false);
    view_->SetColumnAutoWidth(true);
    view_->SetGridLines(glHorizontal);
    view_->SetGroupByBox(false);
    view_->SetGroupRowStyle(grsOffice11);
    SetupGridView(*view_, false);
    view_->SetIncSearch(true);
    view_->SetIncSearchColumn(columns_[NameField]);
    menu_ = GetGridPopupMenu(grid_);
    view_->OnCompare = [this](int a, int b, const TcxGridColumn& column, int ordinary) {
        return ProductsViewDataControllerCompare(a, b, column, ordinary);
    };
    view_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return DrawCell(painter, info);
    };
    connect(view_, &TcxGridTableView::CellDblClick, this, [this](int record, TcxGridColumn*) {
        RunReported(services_, [&] { ProductsViewCellDblClick(record); });
    });
    connect(view_, &TcxGridTableView::FocusedRecordChanged, this,
            [this](int, int record) { ProductsViewFocusedRecordChanged(record); });
    grid_->installEventFilter(this);
    splitter_->addWidget(grid_);

    details_ = new TProductDetailsFrame(services_, splitter_);
    splitter_->addWidget(details_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    column->addWidget(splitter_, 1);

    link_ = std::make_unique<TdxGridReportLink>();
    link_->setObjectName(QStringLiteral("ProductBrowseLink"));
    link_->SetComponent(grid_);
}

TProductsBase::~TProductsBase() = default;

TcxSearchBox* TProductsBase::SearchBox() const {
    return searchPanel_->SearchBox();
}

QString TProductsBase::SearchText() const {
    return SearchBox()->SearchText();
}

bool TProductsBase::ShowsSearchResults() const {
    return searchResults_ && shownList_ == searchResults_.get();
}

TovProductFilter TProductsBase::Filter() const {
    const bool vehicle = vehicleId_ != kAllProducts;
    const auto table = [&](TovManufacturerTable which) -> const ovIntegerIntegerArrayArray* {
        return services_.ManufacturerTable ? services_.ManufacturerTable(which) : nullptr;
    };
    const bool universal = services_.Settings &&
                           services_.Settings->ReadBool(QStringLiteral("UniversalProducts"), false);
    return TovProductFilter(
        services_.RankSettings, universal, vehicleId_,
        table(vehicle ? TovManufacturerTable::VehicleNonUniversal
                      : TovManufacturerTable::NonUniversal),
        table(vehicle ? TovManufacturerTable::VehicleAll : TovManufacturerTable::All));
}

void TProductsBase::ShowCategory(TovProductCategory& category, int vehicleId) {
    {
        UpdateLockGuard windowLock;
        TViewUpdateGuard update(*view_);
        BusyCursorGuard busy;
        SearchBox()->Reset();
        ShowDetails(nullptr);
        category_ = &category;
        vehicleId_ = vehicleId;
        const TovProductFilter filter = Filter();
        shownCategories_ = filter.ShownSubCategories(category);
        shownProducts_ = filter.ShownProducts(category.Products());
        TcxGridDataController& data = *view_->DataController();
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
        shownList_ = &category.Products();
        PopulateManufacturers(category.Products());
    }
    FocusFirstGridRecord(*view_);
    UpdateWatermark();
}

void TProductsBase::FillProductRow(int row, const TovProduct& product, const QString& type) {
    TcxGridDataController& data = *view_->DataController();
    data.SetValue(row, NameField, product.PartNumber);
    data.SetValue(row, TypeField, type);
    data.SetValue(row, ManufacturerField, product.Manufacturer);
    data.SetValue(row, CreatedField, ServerDate(product.CreateDate));
    data.SetValue(row, UpdatedField, ServerDate(product.Updatedate));
    data.SetValue(row, DescriptionField, ProductDescription(product));
}

void TProductsBase::PopulateManufacturers(const TovCustomProductList& products) {
    if (!services_.Manufacturers)
        return;
    std::set<int> seen;
    ovIntegerArray ids;
    for (const auto& product : products)
        if (seen.insert(product->ManufacturerID).second)
            ids.Add(product->ManufacturerID);
    if (ids.Count() > 0)
        services_.Manufacturers->Populate(ids);
}

TovProductCategory* TProductsBase::GetRowCategory(int record) const {
    if (ShowsSearchResults() || record < 0 || record >= int(shownCategories_.size()))
        return nullptr;
    return shownCategories_[size_t(record)];
}

TovProduct* TProductsBase::GetRowProduct(int record) const {
    const int index = ShowsSearchResults() ? record : record - int(shownCategories_.size());
    if (record < 0 || index < 0 || index >= int(shownProducts_.size()))
        return nullptr;
    return shownProducts_[size_t(index)];
}

int TProductsBase::ProductsViewDataControllerCompare(int recordA, int recordB,
                                                     const TcxGridColumn& column,
                                                     int ordinary) const {
    const TovProduct* a = GetRowProduct(recordA);
    const TovProduct* b = GetRowProduct(recordB);
    const int idA = a ? a->ManufacturerID : 0, idB = b ? b->ManufacturerID : 0;
    const bool byManufacturer = &column == columns_[ManufacturerField];
    return CompareProductRows(
        !a, !b, ShowsSearchResults(), byManufacturer,
        byManufacturer && a ? ManufacturerRank(services_.RankSettings, idA) : -1,
        a ? a->Manufacturer : QString(),
        byManufacturer && b ? ManufacturerRank(services_.RankSettings, idB) : -1,
        b ? b->Manufacturer : QString(), ordinary);
}

void TProductsBase::RunSearch(const QString& text) {
    RunReported(services_, [&] {
        BusyCursorGuard busy;
        // The new results are complete before the old ones go, so that a failing search leaves
        // the list as it was.
        if (!services_.ProductCategories)
            return;
        std::unique_ptr<TovProductSearchResults> results =
            vehicleId_ == kAllProducts
                ? services_.ProductCategories->Search(text)
                : SearchVehicleProducts(*services_.ProductCategories, vehicleId_, text);
        {
            UpdateLockGuard windowLock;
            TViewUpdateGuard update(*view_);
            ShowDetails(nullptr);
            shownCategories_.clear();
            shownProducts_ = Filter().ShownProducts(*results);
            TcxGridDataController& data = *view_->DataController();
            data.SetRecordCount(0);
            data.SetRecordCount(int(shownProducts_.size()));
            for (int row = 0; row < int(shownProducts_.size()); ++row)
                FillProductRow(row, *shownProducts_[size_t(row)], kSearchType);
            searchResults_ = std::move(results);
            shownList_ = searchResults_.get();
            PopulateManufacturers(*searchResults_);
        }
        FocusFirstGridRecord(*view_);
        UpdateWatermark();
        SearchBox()->ShowSearchResult(view_->RecordCount() > 0);
    });
}

void TProductsBase::CancelSearch() {
    RunReported(services_, [this] { RefreshPage(); });
}

void TProductsBase::ProductsViewFocusedRecordChanged(int record) {
    ShowDetails(GetRowProduct(record));
}

void TProductsBase::ShowDetails(TovProduct* product) {
    RunReported(services_, [&] { details_->ShowProduct(product); });
}

void TProductsBase::ProductsViewCellDblClick(int record) {
    if (TovProductCategory* sub = GetRowCategory(record)) {
        OpenSubCategory(*sub);
        return;
    }
    const TovProduct* product = GetRowProduct(record);
    if (!product || product->Instructions.trimmed().isEmpty() || !services_.DocumentPaths)
        return;
    QString file;
    {
        BusyCursorGuard busy;
        file = services_.DocumentPaths->GetProductDocument(product->Instructions);
    }
    if (!file.isEmpty() && QFileInfo::exists(file) && services_.ShowDocumentPreview)
        services_.ShowDocumentPreview(file);
}

void TProductsBase::OpenSubCategory(TovProductCategory& category) {
    if (services_.SelectProductCategory)
        services_.SelectProductCategory(category);
}

void TProductsBase::PageActivated() {
    TBasePage::PageActivated();
    UpdateWatermark();
}

void TProductsBase::ApplyOptions() {
    TBasePage::ApplyOptions();
    const bool advanced = AdvancedGrids(services_);
    ApplyAdvancedGridOptions(*view_, advanced);
    if (menu_)
        menu_->SetUseBuiltInPopupMenus(advanced);
}

void TProductsBase::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    details_->ApplyLookAndFeel(font());
    searchPanel_->FitHeight();
}

void TProductsBase::Print() {
    TBasePage::Print();
    link_->SetReportTitle(kReportTitle);
    link_->SetDocumentCaption(kReportTitle);
    link_->SetDocumentDescription(kReportTitle);
    link_->SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    if (services_.PreviewReport)
        services_.PreviewReport(*link_, true, true);
}

bool TProductsBase::CanPrint() {
    return CanEditContent(services_) && bool(services_.PreviewReport);
}

void TProductsBase::RefreshPage() {
    if (category_)
        ShowCategory(*category_, vehicleId_);
}

void TProductsBase::Copy() {
    if (view_->hasFocus())
        view_->CopyToClipboard();
    else
        TBasePage::Copy();
}

bool TProductsBase::CanCopy() {
    return view_->hasFocus() || TBasePage::CanCopy();
}

void TProductsBase::Search() {
    TBasePage::Search();
    SearchBox()->Edit()->setFocus(Qt::OtherFocusReason);
}

void TProductsBase::UpdateWatermark() {
    SetGridWatermark(*grid_, WatermarkPicture(kWatermarkImage));
}

bool TProductsBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Resize)
        ProductsGridResize();
    return TBasePage::eventFilter(watched, event);
}

bool TProductsBase::DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    const QString search = SearchText();
    if (info.Column == columns_[NameField] && !info.Preview)
        return DrawListNameCell(
            painter, info, *view_, services_.Images16,
            ProductNameImage(GetRowCategory(info.Record) != nullptr, info.Focused), search);
    if ((info.Preview || info.Column == columns_[DescriptionField]) &&
        DrawHighlightedCell(painter, info, *view_, search))
        return true;
    return DrawListCell(painter, info, *view_);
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

void TProductsPage::LoadLayout() {
    TProductsBase::LoadLayout();
    LoadPageLayout(Services(), *ProductsView(), QStringLiteral("Products"));
}

void TProductsPage::SaveLayout() {
    TProductsBase::SaveLayout();
    SavePageLayout(Services(), *ProductsView(), QStringLiteral("Products"));
}

void TProductsPage::ProductsGridResize() {
    if (Services().IsActivePage && Services().IsActivePage(this))
        UpdateWatermark();
}
