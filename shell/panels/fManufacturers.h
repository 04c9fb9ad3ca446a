#pragma once

// The page "Manufacturers": the product manufacturers with their addresses and contacts, found
// by name with the search box, and the focused one's card in a details panel below the list.

#include "shell/interfaces/ovManufacturersPageEntry.h"
#include "shell/pagebase/fListPage.h"

class QPainter;
class TDetailsHeader;
class TManufacturerCard;
class TovManufacturer;
class TovManufacturerList;
struct TcxGridCellDrawInfo;

// Whether the manufacturers page lists the manufacturer: one with a first address line, whose
// name holds the search text in any letter case (any name while there is none).
bool ManufacturerListed(const TovManufacturer& manufacturer, const QString& searchText);

class TManufacturersPage : public TListPage, public IovManufacturersPageEntry {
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
    void FillGrid(TovManufacturerList& list) override;

    void LoadLayout() override;
    void SaveLayout() override;
    void ApplyLookAndFeel() override;
    void RefreshPage() override;
    bool CanRefresh() override { return true; }

    void CloseButtonClick();

    TcxGrid* ManufacturersGrid() const { return Grid(); }
    TcxGridTableView* ManufacturersView() const { return View(); }
    TcxGridColumn* Column(Field field) const { return columns_[field]; }
    TDetailsHeader* HeaderPanel() const { return headerPanel_; }
    QWidget* DetailsPanel() const { return detailsPanel_; }
    TManufacturerCard* Card() const { return card_; }
    TdxGridReportLink* ManufacturerBrowseLink() const { return ReportLink(); }

private:
    void RunSearch();
    void CancelSearch();
    void FocusedRecordChanged(int record);
    void ShowDetails(int record);
    void HideDetails();
    bool ManufacturerColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    void OpenLink(const QString& address);

    TcxGridColumn* columns_[FieldCount] = {};
    TDetailsHeader* headerPanel_;
    QWidget* detailsPanel_;
    TManufacturerCard* card_;
};
