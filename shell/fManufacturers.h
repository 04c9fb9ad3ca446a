#pragma once

// The page "Manufacturers": the product manufacturers with their addresses and contacts, found
// by name with the search box, and the focused one's card in a details panel below the list.

#include "shell/fBase.h"
#include "shell/ovPageServices.h"

#include <memory>

class QPainter;
class TcxGrid;
class TcxGridColumn;
class TcxGridPopupMenu;
class TcxGridTableView;
class TcxSearchBox;
class TDetailsHeader;
class TdxGridReportLink;
class TManufacturerCard;
class TovManufacturer;
class TovManufacturerList;
class TSearchPanel;
struct TcxGridCellDrawInfo;

// Whether the manufacturers page lists the manufacturer: one with a first address line, whose
// name holds the search text in any letter case (any name while there is none).
bool ManufacturerListed(const TovManufacturer& manufacturer, const QString& searchText);

class TManufacturersPage : public TBasePage {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 31;

    enum Field {
        ManufacturerIdField,
        ManufacturerField,
        Address1Field,
        Address2Field,
        CityField,
        RegionField,
        PostalCodeField,
        CountryField,
        PhoneField,
        FaxField,
        WebsiteField,
        EmailField,
        FieldCount
    };

    TManufacturersPage(QWidget* tabSheet, TPageServices services);
    ~TManufacturersPage() override;

    // Loads every manufacturer into the list when it is not loaded yet, then lists those that
    // ManufacturerListed takes, in list order; focuses the first row and paints the watermark.
    void FillGrid(TovManufacturerList& list);

    void PageActivated() override;
    void ApplyOptions() override;
    void LoadLayout() override;
    void SaveLayout() override;
    void ApplyLookAndFeel() override;
    void Print() override;
    bool CanPrint() override;
    void RefreshPage() override;
    bool CanRefresh() override { return true; }
    void Copy() override;
    bool CanCopy() override;
    void Search() override;
    bool CanSearch() override { return true; }

    // The active search term; empty when none.
    QString SearchText() const;
    void UpdateWatermark();
    void CloseButtonClick();

    TcxGrid* ManufacturersGrid() const { return grid_; }
    TcxGridTableView* ManufacturersView() const { return view_; }
    TcxGridColumn* Column(Field field) const { return columns_[field]; }
    TcxSearchBox* SearchBox() const;
    TSearchPanel* SearchPanel() const { return searchPanel_; }
    TDetailsHeader* HeaderPanel() const { return headerPanel_; }
    QWidget* DetailsPanel() const { return detailsPanel_; }
    TManufacturerCard* Card() const { return card_; }
    TdxGridReportLink* ManufacturerBrowseLink() const { return link_.get(); }
    const TPageServices& Services() const { return services_; }

private:
    void RunSearch();
    void CancelSearch();
    void FocusedRecordChanged(int record);
    void ShowDetails(int record);
    void HideDetails();
    bool ManufacturerColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    void OpenLink(const QString& address);

    TPageServices services_;
    TSearchPanel* searchPanel_;
    TcxGrid* grid_;
    TcxGridTableView* view_;
    TcxGridColumn* columns_[FieldCount] = {};
    TcxGridPopupMenu* menu_ = nullptr;
    TDetailsHeader* headerPanel_;
    QWidget* detailsPanel_;
    TManufacturerCard* card_;
    std::unique_ptr<TdxGridReportLink> link_;
};
