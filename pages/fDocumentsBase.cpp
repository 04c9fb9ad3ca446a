#include "pages/fDocumentsBase.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfUtils.h"
#include "model/ovDocumentPaths.h"
#include "model/ovDocumentStructure.h"
#include "pages/uDocumentRules.h"
#include "pages/uServerDate.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/dxReportLink.h"
#include "shell/ovPrinting.h"
#include "shell/uListPageParts.h"
#include "shell/uWatermarks.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kWatermarkImage = 2;
const QString kReportTitle = QStringLiteral("Document Browse");
const QString kCategoryType = QStringLiteral("Document Category");

} // namespace

TDocumentsBase::TDocumentsBase(QWidget* parent, TPageServices services)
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

    grid_ = new TcxGrid(this);
    grid_->setObjectName(QStringLiteral("DocumentsGrid"));
    grid_->SetBorderVisible(false);
    column->addWidget(grid_, 1);
    view_ = grid_->ActiveView();
    view_->setObjectName(QStringLiteral("DocumentsView"));
    view_->DataController()->SetFieldCount(FieldCount);
    auto makeColumn = [this](Field field, const char* name, const char* caption, int width) {
        TcxGridColumn* made = view_->CreateColumn(QString::fromLatin1(name));
        made->SetCaption(QString::fromLatin1(caption));
        made->SetField(field);
        made->SetWidth(width);
        made->SetAllowEditing(false);
        columns_[field] = made;
        return made;
    };
    makeColumn(NameField, "NameColumn", "Name", 193);
    makeColumn(TypeField, "TypeColumn", "Type", 140);
    makeColumn(CreatedField, "CreatedColumn", "Date Created", 166)->SetVisible(false);
    makeColumn(UpdatedField, "UpdatedColumn", "Date Modified", 166);
    columns_[TypeField]->SetSortOrder(soAscending);
    columns_[TypeField]->SetSortIndex(0);
    columns_[NameField]->SetSortOrder(soAscending);
    columns_[NameField]->SetSortIndex(1);

    view_->SetCellSelect(false);
    view_->SetColumnAutoWidth(true);
    view_->SetGridLines(glHorizontal);
    view_->SetGroupByBox(false);
    view_->SetGroupRowStyle(grsOffice11);
    view_->SetPreviewTextColor(SysColor(cl3DDkShadow));
    SetupGridView(*view_, false);
    view_->SetIncSearch(true);
    view_->SetIncSearchColumn(columns_[NameField]);
    menu_ = GetGridPopupMenu(grid_);
    view_->OnCompare = [this](int a, int b, const TcxGridColumn&, int ordinary) {
        return DocumentsViewDataControllerCompare(a, b, ordinary);
    };
    view_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return DrawCell(painter, info);
    };
    connect(view_, &TcxGridTableView::CellDblClick, this, [this](int record, TcxGridColumn*) {
        RunReported(services_, [&] { DocumentsViewCellDblClick(record); });
    });
    grid_->installEventFilter(this);

    link_ = std::make_unique<TdxGridReportLink>();
    link_->setObjectName(QStringLiteral("DocumentBrowseLink"));
    link_->SetComponent(grid_);
}

TDocumentsBase::~TDocumentsBase() = default;

TcxSearchBox* TDocumentsBase::SearchBox() const {
    return searchPanel_->SearchBox();
}

QString TDocumentsBase::SearchText() const {
    return SearchBox()->SearchText();
}

bool TDocumentsBase::ShowsSearchResults() const {
    return searchResults_ && shownList_ == searchResults_.get();
}

void TDocumentsBase::ShowCategory(TovDocumentCategory& category, int vehicleFilter) {
    {
        BusyCursorGuard busy;
        TViewUpdateGuard update(*view_);
        SearchBox()->Reset();
        category_ = &category;
        vehicleFilter_ = vehicleFilter;
        FillRecords(ListedSubCategories(category, vehicleFilter),
                    ListedDocuments(category, vehicleFilter));
        shownList_ = &category.Documents();
    }
    FocusFirstGridRecord(*view_);
    UpdateWatermark();
}

void TDocumentsBase::FillRecords(const std::vector<TovDocumentCategory*>& categories,
                                 const std::vector<TovDocument*>& documents) {
    listedCategories_ = categories;
    listedDocuments_ = documents;
    TcxGridDataController& data = *view_->DataController();
    data.SetRecordCount(0);
    data.SetRecordCount(int(categories.size() + documents.size()));
    int row = 0;
    for (const TovDocumentCategory* sub : categories) {
        data.SetValue(row, NameField, sub->Category());
        data.SetValue(row, TypeField, kCategoryType);
        data.SetValue(row, CreatedField, ServerDate(sub->CreateDate()));
        data.SetValue(row, UpdatedField, ServerDate(sub->UpdateDate()));
        ++row;
    }
    for (const TovDocument* document : documents) {
        data.SetValue(row, NameField, document->DocumentName());
        data.SetValue(row, TypeField, GetFileTypeName(document->FileName()));
        data.SetValue(row, CreatedField, ServerDate(document->CreateDate()));
        data.SetValue(row, UpdatedField, ServerDate(document->UpdateDate()));
        ++row;
    }
}

TovDocumentCategory* TDocumentsBase::RecordCategory(int record) const {
    if (ShowsSearchResults() || record < 0 || record >= int(listedCategories_.size()))
        return nullptr;
    return listedCategories_[size_t(record)];
}

TovDocument* TDocumentsBase::RecordDocument(int record) const {
    if (ShowsSearchResults())
        return record >= 0 && record < searchResults_->GetCount() ? searchResults_->GetItems(record)
                                                                  : nullptr;
    const int index = record - int(listedCategories_.size());
    if (record < 0 || index < 0 || index >= int(listedDocuments_.size()))
        return nullptr;
    return listedDocuments_[size_t(index)];
}

bool TDocumentsBase::IsCategoryRecord(int record) const {
    return RecordCategory(record) != nullptr;
}

int TDocumentsBase::DocumentsViewDataControllerCompare(int recordA, int recordB,
                                                       int ordinary) const {
    return CompareDocumentRows(IsCategoryRecord(recordA), IsCategoryRecord(recordB),
                               ShowsSearchResults(), ordinary);
}

void TDocumentsBase::RunSearch(const QString& text) {
    RunReported(services_, [&] {
        BusyCursorGuard busy;
        // The new results are complete before the old ones go, so that a failing search leaves
        // the list as it was.
        std::unique_ptr<TovDocumentSearchResults> results;
        if (vehicleFilter_ == kAllDocuments) {
            if (!services_.DocumentCategories)
                return;
            results = services_.DocumentCategories->Search(text, false, false);
        } else if (services_.DocumentCategories) {
            results = SearchVehicleDocuments(*services_.DocumentCategories, vehicleFilter_, text);
        } else {
            return;
        }
        {
            TViewUpdateGuard update(*view_);
            std::vector<TovDocument*> found;
            for (const auto& document : *results)
                found.push_back(document.get());
            FillRecords({}, found);
            searchResults_ = std::move(results);
            shownList_ = searchResults_.get();
        }
        FocusFirstGridRecord(*view_);
        UpdateWatermark();
        SearchBox()->ShowSearchResult(view_->RecordCount() > 0);
    });
}

void TDocumentsBase::CancelSearch() {
    RunReported(services_, [this] { RefreshPage(); });
}

void TDocumentsBase::DocumentsViewCellDblClick(int record) {
    if (TovDocumentCategory* sub = RecordCategory(record))
        OpenSubCategory(*sub);
    else if (const TovDocument* document = RecordDocument(record))
        OpenDocument(*document);
}

void TDocumentsBase::OpenSubCategory(TovDocumentCategory& category) {
    if (services_.SelectDocumentCategory)
        services_.SelectDocumentCategory(category);
}

void TDocumentsBase::OpenDocument(const TovDocument& document) {
    const QString fileName = document.FileName().trimmed();
    if (fileName.isEmpty() || !services_.DocumentPaths)
        return;
    QString path;
    {
        BusyCursorGuard busy;
        path = services_.DocumentPaths->GetVehicleDocument(fileName);
    }
    if (!path.isEmpty() && QFileInfo::exists(path) && services_.ShowDocumentPreview)
        services_.ShowDocumentPreview(path);
}

void TDocumentsBase::PageActivated() {
    TBasePage::PageActivated();
    UpdateWatermark();
}

void TDocumentsBase::ApplyOptions() {
    TBasePage::ApplyOptions();
    const bool advanced = AdvancedGrids(services_);
    ApplyAdvancedGridOptions(*view_, advanced);
    if (menu_)
        menu_->SetUseBuiltInPopupMenus(advanced);
}

void TDocumentsBase::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    searchPanel_->FitHeight();
}

void TDocumentsBase::Print() {
    TBasePage::Print();
    link_->SetReportTitle(kReportTitle);
    link_->SetDocumentCaption(kReportTitle);
    link_->SetDocumentDescription(kReportTitle);
    link_->SetDocumentCreator(TovPrintingServices::kDocumentCreator);
    if (services_.PreviewReport)
        services_.PreviewReport(*link_, true, true);
}

bool TDocumentsBase::CanPrint() {
    return CanEditContent(services_) && bool(services_.PreviewReport);
}

void TDocumentsBase::RefreshPage() {
    if (category_)
        ShowCategory(*category_, vehicleFilter_);
}

void TDocumentsBase::Copy() {
    if (view_->hasFocus())
        view_->CopyToClipboard();
    else
        TBasePage::Copy();
}

bool TDocumentsBase::CanCopy() {
    return view_->hasFocus() || TBasePage::CanCopy();
}

void TDocumentsBase::Search() {
    TBasePage::Search();
    SearchBox()->Edit()->setFocus(Qt::OtherFocusReason);
}

void TDocumentsBase::UpdateWatermark() {
    SetGridWatermark(*grid_, WatermarkPicture(kWatermarkImage));
}

bool TDocumentsBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Resize)
        DocumentsGridResize();
    return TBasePage::eventFilter(watched, event);
}

bool TDocumentsBase::DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    if (info.Column == columns_[NameField] && !info.Preview)
        return DrawListNameCell(painter, info, *view_, services_.Images16,
                                DocumentNameImage(IsCategoryRecord(info.Record), info.Focused),
                                SearchText());
    return DrawListCell(painter, info, *view_);
}

// ---- the "Document Browse" page ----

TDocumentsPage::TDocumentsPage(QWidget* tabSheet, TPageServices services)
    : TDocumentsBase(tabSheet, std::move(services)) {
    setObjectName(QStringLiteral("DocumentsPage"));
    ApplyLookAndFeel();
}

void TDocumentsPage::PageActivated() {
    TDocumentsBase::PageActivated();
    if (Services().ShowNavigatorGroup)
        Services().ShowNavigatorGroup(QStringLiteral("DocumentsGroup"));
    UpdateWatermark();
}

void TDocumentsPage::LoadLayout() {
    TDocumentsBase::LoadLayout();
    LoadPageLayout(Services(), *DocumentsView(), QStringLiteral("Documents"));
}

void TDocumentsPage::SaveLayout() {
    TDocumentsBase::SaveLayout();
    SavePageLayout(Services(), *DocumentsView(), QStringLiteral("Documents"));
}

void TDocumentsPage::DocumentsGridResize() {
    if (Services().IsActivePage && Services().IsActivePage(this))
        UpdateWatermark();
}
