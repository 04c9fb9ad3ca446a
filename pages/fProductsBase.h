#pragma once

// The product list: the shown sub-categories and products of one product category, or the
// results of a product search, in one grid with the search box above it and the focused
// product's details beside it. The "Product Browse" page shows the whole catalogue; the vehicle
// information page's products sheet the products matched to the displayed vehicle.

#include "shell/fBase.h"
#include "shell/ovPageServices.h"

#include <memory>
#include <vector>

class QPainter;
class QSplitter;
class TcxGrid;
class TcxGridColumn;
class TcxGridPopupMenu;
class TcxGridTableView;
class TcxSearchBox;
class TdxGridReportLink;
class TovCustomProductList;
class TovProduct;
class TovProductCategory;
class TovProductFilter;
class TovProductSearchResults;
class TProductDetailsFrame;
class TSearchPanel;
struct TcxGridCellDrawInfo;

class TProductsBase : public TBasePage {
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

    void PageActivated() override;
    void ApplyOptions() override;
    void ApplyLookAndFeel() override;
    void Print() override;
    bool CanPrint() override;
    void RefreshPage() override;
    bool CanRefresh() override { return true; }
    void Copy() override;
    bool CanCopy() override;
    void Search() override;
    bool CanSearch() override { return true; }

    // The search of the text: on the server for the vehicle id -1, else within the vehicle's
    // products; the shown results alone are listed.
    void RunSearch(const QString& text);
    void CancelSearch();
    virtual void ProductsViewCellDblClick(int record);
    void ProductsViewFocusedRecordChanged(int record);
    void UpdateWatermark();

    // The category or product of a record (its data index, whatever the sort); null for the
    // other kind.
    TovProductCategory* GetRowCategory(int record) const;
    TovProduct* GetRowProduct(int record) const;
    bool ShowsSearchResults() const;
    TovProductCategory* ShownCategory() const { return category_; }
    int VehicleId() const { return vehicleId_; }
    const TovCustomProductList* ShownList() const { return shownList_; }
    QString SearchText() const;
    // What the list shows for the remembered vehicle id, with the settings as they are now.
    TovProductFilter Filter() const;

    TcxGrid* ProductsGrid() const { return grid_; }
    TcxGridTableView* ProductsView() const { return view_; }
    TcxGridColumn* Column(Field field) const { return columns_[field]; }
    TSearchPanel* SearchPanel() const { return searchPanel_; }
    TcxSearchBox* SearchBox() const;
    TProductDetailsFrame* ProductDetailsFrame() const { return details_; }
    TdxGridReportLink* ProductBrowseLink() const { return link_.get(); }
    const TPageServices& Services() const { return services_; }

    int ProductsViewDataControllerCompare(int recordA, int recordB, const TcxGridColumn& column,
                                          int ordinary) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void ProductsGridResize() {}
    // A double-click on a category row: the navigation tree moves to it.
    virtual void OpenSubCategory(TovProductCategory& category);

private:
    void FillProductRow(int row, const TovProduct& product, const QString& type);
    void PopulateManufacturers(const TovCustomProductList& products);
    void ShowDetails(TovProduct* product);
    bool DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);

    TPageServices services_;
    TSearchPanel* searchPanel_;
    QSplitter* splitter_;
    TcxGrid* grid_;
    TcxGridTableView* view_;
    TcxGridColumn* columns_[FieldCount] = {};
    TcxGridPopupMenu* menu_ = nullptr;
    TProductDetailsFrame* details_;
    std::unique_ptr<TdxGridReportLink> link_;

    int vehicleId_ = -1;
    TovProductCategory* category_ = nullptr;
    const TovCustomProductList* shownList_ = nullptr;
    std::unique_ptr<TovProductSearchResults> searchResults_;
    std::vector<TovProductCategory*> shownCategories_;
    // The products of the rows after the categories' (or of every row while results show).
    std::vector<TovProduct*> shownProducts_;
};

// The page "Product Browse".
class TProductsPage : public TProductsBase {
    Q_OBJECT
public:
    TProductsPage(QWidget* tabSheet, TPageServices services);

    void PageActivated() override;
    void LoadLayout() override;
    void SaveLayout() override;

protected:
    void ProductsGridResize() override;
};
