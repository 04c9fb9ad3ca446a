#pragma once

// The "Vehicle" sheet of the vehicle information page: the attribute structure for the displayed
// vehicle in a vertical grid, by category and group, with each group's products by manufacturer,
// an editor per attribute type, a search box, a help panel and printing. Which rows the user
// collapsed is kept in the registry from run to run.

#include "pages/info/ovVehicleInfoContext.h"
#include "pages/info/uAttributeRows.h"
#include "shell/pagebase/fBase.h"

#include <QStringList>

#include <optional>

class TcxFlowPanel;
class TcxOfficeGizmo;
class TcxSearchBox;
class TcxVerticalGrid;
class TcxVerticalGridRow;
class TovAttributeCategory;
class TProductDetailsFrame;
struct TovCategoryNode;

// The registry key of the collapsed rows, below HKEY_CURRENT_USER.
QString CollapsedGroupsKey();

class TAttributeInfoFrame : public TBasePage {
    Q_OBJECT
public:
    TAttributeInfoFrame(QWidget* parent, const TVehicleInfoContext& context);
    // Stores the collapsed rows.
    ~TAttributeInfoFrame() override;

    // The sheet for the chosen attribute category node, or for every attribute category selected
    // in its tree.
    void ShowCategory(const TovCategoryNode& node);
    // The sheet for the current record of the common-install category table.
    void ShowCommonInstall();
    void CancelEditing();
    void SetHideBlankValues(bool value) { hideBlankValues_ = value; }
    bool HideBlankValues() const { return hideBlankValues_; }

    TcxVerticalGrid* VehicleGrid() const { return grid_; }
    TcxVerticalGrid* PrintGrid() const { return printGrid_; }
    TcxSearchBox* SearchBox() const { return searchBox_; }
    TcxFlowPanel* HelpPanel() const { return helpPanel_; }
    TProductDetailsFrame* ProductDetailsFrame() const { return productDetails_; }
    const QStringList& CollapsedRows() const { return collapsedRows_; }
    const QString& SearchText() const { return searchText_; }

    // The search of the box, run and cancelled.
    void RunSearch(const QString& text);
    void CancelSearch();

    void PageActivated() override;
    void ApplyLookAndFeel() override;
    void Print() override;
    bool CanPrint() override;
    void Translate() override;
    bool CanTranslate() override;
    void Search() override;
    bool CanSearch() override { return true; }

    // The watermark in the grid's bottom-right corner.
    void UpdateWatermark();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The steps every rebuild shares; `addRows` fills the cleared grid.
    template <class F> void Rebuild(bool resetSearch, F&& addRows);
    void AddRoot();
    void LoadCollapsedRows();
    void SaveCollapsedRows();
    void RowEdited(TcxVerticalGridRow* row);
    void OpenImage(TcxVerticalGridRow* row);
    void UpdateHelp();
    void GridResized();
    void PostWatermark();

    const TVehicleInfoContext& context_;
    TcxOfficeGizmo* searchPanel_ = nullptr;
    TcxSearchBox* searchBox_ = nullptr;
    TcxVerticalGrid* grid_ = nullptr;
    TcxVerticalGrid* printGrid_ = nullptr;
    TcxFlowPanel* helpPanel_ = nullptr;
    TProductDetailsFrame* productDetails_ = nullptr;
    TAttributeRowBuilder::TTagStore tags_;
    bool hideBlankValues_ = true;
    QString searchText_;
    QStringList collapsedRows_;
    double headerRatio_ = 0.5;
    bool watermarkPosted_ = false;
};
