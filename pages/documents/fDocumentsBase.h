#pragma once

// The document list: the sub-categories and documents of one document category, or the results
// of a document search, in one grid with the search box above it. The "Document Browse" page
// shows any category with the documents of every vehicle; the vehicle information page's
// documents sheet shows those of the displayed vehicle only.

#include "shell/interfaces/ovDocumentBrowseEntry.h"
#include "shell/pagebase/fListPage.h"

#include <memory>
#include <vector>

class QPainter;
class TovCustomDocumentList;
class TovDocument;
class TovDocumentCategory;
class TovDocumentSearchResults;
struct TcxGridCellDrawInfo;

class TDocumentsBase : public TListPage {
    Q_OBJECT
public:
    enum Field { NameField, TypeField, CreatedField, UpdatedField, FieldCount };

    TDocumentsBase(QWidget* parent, TPageServices services);
    ~TDocumentsBase() override;

    // Lists the category's sub-categories and documents: all of them for the filter -1, else
    // those of the vehicle with that id (a sub-category when it holds one of its documents at
    // any depth). Resets the search box; focuses the first row.
    void ShowCategory(TovDocumentCategory& category, int vehicleFilter);

    void RefreshPage() override;
    bool CanRefresh() override { return true; }

    // The search of the box's text: remote over every document for the filter -1, else within
    // the vehicle's documents; the results alone are listed.
    void RunSearch(const QString& text);
    void CancelSearch();
    // Opens the record as a double-click does: a sub-category in the navigation tree, a document
    // in the preview.
    virtual void DocumentsViewCellDblClick(int record);

    // The object of a record (by its data index, whatever the sort): a sub-category, or a
    // document (of the results while they are shown); null for the other kind.
    TovDocumentCategory* RecordCategory(int record) const;
    TovDocument* RecordDocument(int record) const;
    bool ShowsSearchResults() const;
    TovDocumentCategory* ShownCategory() const { return category_; }
    int VehicleFilter() const { return vehicleFilter_; }
    const TovCustomDocumentList* ShownList() const { return shownList_; }

    TcxGrid* DocumentsGrid() const { return Grid(); }
    TcxGridTableView* DocumentsView() const { return View(); }
    TcxGridColumn* Column(Field field) const { return columns_[field]; }
    TdxGridReportLink* DocumentBrowseLink() const { return ReportLink(); }

    int DocumentsViewDataControllerCompare(int recordA, int recordB, int ordinary) const;

protected:
    // The grid was resized: the pages repaint the watermark while they are shown.
    void GridResize() override { DocumentsGridResize(); }
    virtual void DocumentsGridResize() {}
    // A double-click on a sub-category: the navigation tree moves to it.
    virtual void OpenSubCategory(TovDocumentCategory& category);

private:
    void FillRecords(const std::vector<TovDocumentCategory*>& categories,
                     const std::vector<TovDocument*>& documents);
    void OpenDocument(const TovDocument& document);
    bool IsCategoryRecord(int record) const;
    bool DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);

    TcxGridColumn* columns_[FieldCount] = {};

    int vehicleFilter_ = -1;
    TovDocumentCategory* category_ = nullptr;
    const TovCustomDocumentList* shownList_ = nullptr;
    std::unique_ptr<TovDocumentSearchResults> searchResults_;
    std::vector<TovDocumentCategory*> listedCategories_;
    std::vector<TovDocument*> listedDocuments_;
};

// The page "Document Browse".
class TDocumentsPage : public TDocumentsBase, public IovDocumentBrowseEntry {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 13;

    TDocumentsPage(QWidget* tabSheet, TPageServices services);

    // IovDocumentBrowseEntry: the navigation bar's document tree chose a category.
    void ShowCategory(TovDocumentCategory& category, int vehicleId) override {
        TDocumentsBase::ShowCategory(category, vehicleId);
    }

    void PageActivated() override;
    void LoadLayout() override;
    void SaveLayout() override;

protected:
    void DocumentsGridResize() override;
};
