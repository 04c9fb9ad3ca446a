/*
 * Lists the subcategories and documents of one category in a grid, or the hits of a search, and
 * opens a row on double click. ShowCategory and RunSearch both load rows through FillRecords;
 * shownList_ tells which of the two is on screen, and RecordCategory and RecordDocument use it to
 * turn a row number back into a model object. The grid's compare, draw and double-click hooks go
 * through those lookups. A search leaves category_ and vehicleFilter_ alone, so cancelling it can
 * refill the list from them. TDocumentsPage adds the navigator group and a named layout on top.
 */
#include "pages/fDocumentsBase.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfUtils.h"
#include "model/ovDocumentPaths.h"
#include "model/ovDocumentStructure.h"
#include "pages/uDocumentRules.h"
#include "pages/uServerDate.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxSearchBox.h"
#include "shell/uListPageParts.h"

#include <QFileInfo>
#include <QVBoxLayout>

namespace {

constexpr TListPage::TListSpec kListSpec = {"DocumentsGrid",
                                            "DocumentsView",
                                            TDocumentsBase::FieldCount,
                                            2,
                                            "Document Browse",
                                            "DocumentBrowseLink",
                                            true};
const QString kCategoryType = QStringLiteral("Document Category");

} // namespace

TDocumentsBase::TDocumentsBase(QWidget* parent, TPageServices services)
    : TListPage(parent, std::move(services), kListSpec) {
    connect(SearchBox(), &TcxSearchBox::SearchRequested, this,
            [this](const QString& text) { RunSearch(text); });
    connect(SearchBox(), &TcxSearchBox::CancelRequested, this, [this] { CancelSearch(); });
    PageColumn()->addWidget(Grid(), 1);
    columns_[NameField] = AddColumn(NameField, "NameColumn", "Name", 193);
    columns_[TypeField] = AddColumn(TypeField, "TypeColumn", "Type", 140);
    columns_[CreatedField] = AddColumn(CreatedField, "CreatedColumn", "Date Created", 166);
    columns_[CreatedField]->SetVisible(false);
    columns_[UpdatedField] = AddColumn(UpdatedField, "UpdatedColumn", "Date Modified", 166);
    // Rows sort by type first and by name within one type; the sort index gives the precedence.
    columns_[TypeField]->SetSortOrder(soAscending);
    columns_[TypeField]->SetSortIndex(0);
    columns_[NameField]->SetSortOrder(soAscending);
    columns_[NameField]->SetSortIndex(1);
    TcxGridTableView& view = *View();
    view.SetPreviewTextColor(SysColor(cl3DDkShadow));
    view.SetIncSearchColumn(columns_[NameField]);
    view.OnCompare = [this](int a, int b, const TcxGridColumn&, int ordinary) {
        return DocumentsViewDataControllerCompare(a, b, ordinary);
    };
    view.OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return DrawCell(painter, info);
    };
    connect(&view, &TcxGridTableView::CellDblClick, this, [this](int record, TcxGridColumn*) {
        Guarded(Services().Errors, [&] { DocumentsViewCellDblClick(record); });
    });
}

// searchResults_ is a unique_ptr, and deleting its list needs the complete type, so the destructor
// is defined in a source file instead of being left implicit.
TDocumentsBase::~TDocumentsBase() = default;

// Compares addresses instead of testing searchResults_ alone, because ShowCategory keeps the last
// result list alive and just points shownList_ elsewhere.
bool TDocumentsBase::ShowsSearchResults() const {
    return searchResults_ && shownList_ == searchResults_.get();
}

// The category is kept by address for RefreshPage, so it must stay alive while this page can still
// refresh. The filter is kept as well and decides which search RunSearch makes.
void TDocumentsBase::ShowCategory(TovDocumentCategory& category, int vehicleFilter) {
    {
        BusyCursorGuard busy;
        TViewUpdateGuard update(*View());
        SearchBox()->Reset();
        category_ = &category;
        vehicleFilter_ = vehicleFilter;
        FillRecords(ListedSubCategories(category, vehicleFilter),
                    ListedDocuments(category, vehicleFilter));
        shownList_ = &category.Documents();
    }
    // Focus moves after the inner block has ended, when the update guard is gone and the rows are
    // in place.
    FocusFirstGridRecord(*View());
    UpdateWatermark();
}

// Puts subcategories first and documents after them, and keeps both lists in that order so that a
// record number can be mapped back. With 3 subcategories and 5 documents there are 8 records: 0 to
// 2 are subcategories, 3 to 7 documents. The vectors hold plain pointers and own nothing.
void TDocumentsBase::FillRecords(const std::vector<TovDocumentCategory*>& categories,
                                 const std::vector<TovDocument*>& documents) {
    listedCategories_ = categories;
    listedDocuments_ = documents;
    TcxGridDataController& data = *View()->DataController();
    // The count goes through zero so that the new rows do not start out from the old records.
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

// Gives null for a document row, for a number out of range and during a search, which lists
// documents alone. IsCategoryRecord and the double click take that null as the test for the kind
// of row.
TovDocumentCategory* TDocumentsBase::RecordCategory(int record) const {
    if (ShowsSearchResults() || record < 0 || record >= int(listedCategories_.size()))
        return nullptr;
    return listedCategories_[size_t(record)];
}

// During a search the record is the index in the results. Otherwise the subcategories are
// subtracted: with 3 of them, record 4 gives index 1, the second document, while record 2 gives -1
// and so null.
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

// The ordinary result is handed on together with the kind of both rows, so CompareDocumentRows can
// weigh subcategories against documents.
int TDocumentsBase::DocumentsViewDataControllerCompare(int recordA, int recordB,
                                                       int ordinary) const {
    return CompareDocumentRows(IsCategoryRecord(recordA), IsCategoryRecord(recordB),
                               ShowsSearchResults(), ordinary);
}

void TDocumentsBase::RunSearch(const QString& text) {
    Guarded(Services().Errors, [&] {
        BusyCursorGuard busy;
        // The new results are complete before the old ones go, so that a failing search leaves
        // the list as it was.
        std::unique_ptr<TovDocumentSearchResults> results;
        // kAllDocuments searches through the categories object directly, and another filter value
        // goes to SearchVehicleDocuments. Without DocumentCategories both ways return early, and
        // the list stays as it is.
        if (vehicleFilter_ == kAllDocuments) {
            if (!Services().DocumentCategories)
                return;
            results = Services().DocumentCategories->Search(text, false, false);
        } else if (Services().DocumentCategories) {
            results = SearchVehicleDocuments(*Services().DocumentCategories, vehicleFilter_, text);
        } else {
            return;
        }
        {
            TViewUpdateGuard update(*View());
            // These pointers are borrowed. Moving the unique_ptr below hands over the list itself,
            // so the addresses of its documents remain valid.
            std::vector<TovDocument*> found;
            for (const auto& document : *results)
                found.push_back(document.get());
            FillRecords({}, found);
            // The assignment frees the previous results, so it comes after FillRecords has
            // replaced the pointers into them in listedDocuments_.
            searchResults_ = std::move(results);
            shownList_ = searchResults_.get();
        }
        FocusFirstGridRecord(*View());
        UpdateWatermark();
        SearchBox()->ShowSearchResult(View()->RecordCount() > 0);
    });
}

// Going back through ShowCategory also resets the search box. If no category has been shown yet,
// RefreshPage does nothing.
void TDocumentsBase::CancelSearch() {
    Guarded(Services().Errors, [this] { RefreshPage(); });
}

// A record that is neither a subcategory nor a document, such as -1, opens nothing.
void TDocumentsBase::DocumentsViewCellDblClick(int record) {
    if (TovDocumentCategory* sub = RecordCategory(record))
        OpenSubCategory(*sub);
    else if (const TovDocument* document = RecordDocument(record))
        OpenDocument(*document);
}

void TDocumentsBase::OpenSubCategory(TovDocumentCategory& category) {
    if (Services().SelectDocumentCategory)
        Services().SelectDocumentCategory(category);
}

// Gives up without a message when the name is blank, a service is absent, no path comes back or
// the file is not on disk.
void TDocumentsBase::OpenDocument(const TovDocument& document) {
    const QString fileName = document.FileName().trimmed();
    if (fileName.isEmpty() || !Services().DocumentPaths)
        return;
    QString path;
    {
        // The inner block ends the busy cursor once the path is known, before the preview opens.
        BusyCursorGuard busy;
        path = Services().DocumentPaths->GetVehicleDocument(fileName);
    }
    if (!path.isEmpty() && QFileInfo::exists(path) && Services().ShowDocumentPreview)
        Services().ShowDocumentPreview(path);
}

void TDocumentsBase::RefreshPage() {
    if (category_)
        ShowCategory(*category_, vehicleFilter_);
}

// The name cell gets an image chosen by kind of row and focus, plus the search text. Preview cells
// and the other columns take the plain list drawing.
bool TDocumentsBase::DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    if (info.Column == columns_[NameField] && !info.Preview)
        return DrawListNameCell(painter, info, *View(), Services().Images16,
                                DocumentNameImage(IsCategoryRecord(info.Record), info.Focused),
                                SearchText());
    return DrawListCell(painter, info, *View());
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

// SaveLayout has to use the same layout name as this method, or the saved columns are not found
// again.
void TDocumentsPage::LoadLayout() {
    TDocumentsBase::LoadLayout();
    LoadPageLayout(Services(), *DocumentsView(), QStringLiteral("Documents"));
}

void TDocumentsPage::SaveLayout() {
    TDocumentsBase::SaveLayout();
    SavePageLayout(Services(), *DocumentsView(), QStringLiteral("Documents"));
}

// A resize while another page is active is skipped, since PageActivated sets the watermark when
// this page comes back.
void TDocumentsPage::DocumentsGridResize() {
    if (Services().IsActivePage && Services().IsActivePage(this))
        UpdateWatermark();
}
