#pragma once

// The product list: the shown sub-categories and products of one product category, or the
// results of a product search, in one grid with the search box above it and the focused
// product's details beside it. The "Product Browse" page shows the whole catalogue; the vehicle
// information page's products sheet the products matched to the displayed vehicle.

#include "shell/fListPage.h"
#include "shell/ovProductBrowseEntry.h"

#include <memory>
#include <vector>

class QPainter;
class QSplitter;
class TovCustomProductList;
class TovProduct;
class TovProductCategory;
class TovProductFilter;
class TovProductSearchResults;
class TProductDetailsFrame;
struct TcxGridCellDrawInfo;

class TProductsBase : public TListPage {
    Q_OBJECT
public:
    enum Field {
        NameField,
        TypeField,
        ManufacturerField,
        CreatedField,
        UpdatedField,
        DescriptionField,
        FieldCount
    };

    TProductsBase(QWidget* parent, TPageServices services);
    ~TProductsBase() override;

    // Lists the category's shown sub-categories and products for the vehicle (-1: of every
    // vehicle), fetches the manufacturers of its products that the program does not know yet,
    // resets the search and focuses the first row. Remote errors pass to the caller.
    void ShowCategory(TovProductCategory& category, int vehicleId);

    // The base, then the details frame takes the main window's font.
    void ApplyLookAndFeel() override;
    void RefreshPage() override;
    bool CanRefresh() override { return true; }

    // The search of the text: on the server for the vehicle id -1, else within the vehicle's
    // products; the shown results alone are listed.
    void RunSearch(const QString& text);
    void CancelSearch();
    virtual void ProductsViewCellDblClick(int record);
    void ProductsViewFocusedRecordChanged(int record);

    // The category or product of a record (its data index, whatever the sort); null for the
    // other kind.
    TovProductCategory* GetRowCategory(int record) const;
    TovProduct* GetRowProduct(int record) const;
    bool ShowsSearchResults() const;
    TovProductCategory* ShownCategory() const { return category_; }
    int VehicleId() const { return vehicleId_; }
    const TovCustomProductList* ShownList() const { return shownList_; }
    // What the list shows for the remembered vehicle id, with the settings as they are now.
    TovProductFilter Filter() const;

    TcxGrid* ProductsGrid() const { return Grid(); }
    TcxGridTableView* ProductsView() const { return View(); }
    TcxGridColumn* Column(Field field) const { return columns_[field]; }
    TProductDetailsFrame* ProductDetailsFrame() const { return details_; }
    TdxGridReportLink* ProductBrowseLink() const { return ReportLink(); }

    int ProductsViewDataControllerCompare(int recordA, int recordB, const TcxGridColumn& column,
                                          int ordinary) const;

protected:
    void GridResize() override { ProductsGridResize(); }
    virtual void ProductsGridResize() {}
    // A double-click on a category row: the navigation tree moves to it.
    virtual void OpenSubCategory(TovProductCategory& category);

private:
    void FillProductRow(int row, const TovProduct& product, const QString& type);
    void PopulateManufacturers(const TovCustomProductList& products);
    void ShowDetails(TovProduct* product);
    // Focuses the row of the product the details show (none: no row), telling no one.
    void FocusShownProductRow();
    // Focuses the first row and shows the details of the product in it.
    void FocusFirstProduct();
    bool DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);

    QSplitter* splitter_;
    TcxGridColumn* columns_[FieldCount] = {};
    TProductDetailsFrame* details_;

    int vehicleId_ = -1;
    TovProductCategory* category_ = nullptr;
    const TovCustomProductList* shownList_ = nullptr;
    std::unique_ptr<TovProductSearchResults> searchResults_;
    std::vector<TovProductCategory*> shownCategories_;
    // The products of the rows after the categories' (or of every row while results show).
    std::vector<TovProduct*> shownProducts_;
    // The focus moves back to the shown product: no details to load.
    bool refocusing_ = false;
};

// The page "Product Browse".
class TProductsPage : public TProductsBase, public IovProductBrowseEntry {
    Q_OBJECT
public:
    TProductsPage(QWidget* tabSheet, TPageServices services);

    // IovProductBrowseEntry: the navigation bar's product tree chose a category.
    void ShowCategory(TovProductCategory& category, int vehicleId) override {
        TProductsBase::ShowCategory(category, vehicleId);
    }

    void PageActivated() override;
    void LoadLayout() override;
    void SaveLayout() override;

protected:
    void ProductsGridResize() override;
};
