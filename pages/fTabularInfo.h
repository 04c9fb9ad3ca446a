#pragma once

// The "Tabular" sheet of the vehicle information page: one grid per horizontal group of the
// current horizontal category, its cells naming attributes of the vehicle or carrying static
// texts. Every group frame is as high as its rows, so the sheet scrolls as a whole; re-layouts go
// through the main window's throttle, at most once a second. It prints as one report.

#include "pages/ovVehicleInfoContext.h"
#include "shell/fBase.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class TcxExpandButton;
class TcxFlowPanel;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;
class TcxOfficeGizmo;
class TDADataTable;
class TovAttribute;
class TScrollBoxEx;
class TTabularInfoFrame;

// A data column starts WidthHint / 100 x 150 pixels wide, halves rounded to the even neighbour; a
// hint of 0 or less counts as 100. Best fit never makes a column wider than this.
int TabularColumnWidth(int widthHint);
constexpr int kTabularBestFitMaxWidth = 200;

// What a group frame's height is made of.
struct TTabularHeightParts {
    bool Collapsed = false;
    int HeaderPanel = 0;
    int ColumnHeader = 0;
    std::vector<int> RowHeights;
    int RowSeparator = 0;
    bool PrintMode = false;
    int GroupByBox = 0;          // 0 while it is hidden
    int HorizontalScrollBar = 0; // 0 while the grid shows none
    bool DefaultBorder = false;
    int BorderWidth = 0;
};
// Collapsed: the header's height. Expanded: the header, the column header, every row with the
// row separator (and one pixel more per row in print mode), the group-by box, the scroll bar and
// twice one plus the border width for a default border; 2 less in print mode.
int FitTabularGroupHeight(const TTabularHeightParts& parts);

// One horizontal group: its header with the expand button and its grid.
class TTabularGroupFrame : public TBasePage {
    Q_OBJECT
public:
    TTabularGroupFrame(TTabularInfoFrame& owner, const TVehicleInfoContext& context);
    ~TTabularGroupFrame() override;

    // Builds the grid while the group table stands on this group's record.
    void LoadGroup(TDADataTable& groups);
    void SetPrintMode();
    bool PrintMode() const { return printMode_; }
    // Fits the frame's height to its rows (nothing while a fit runs).
    void FitHeight();
    bool Expanded() const;
    void SetExpanded(bool expanded);

    TcxGrid* Grid() const { return grid_; }
    TcxGridTableView* View() const { return view_; }
    TcxOfficeGizmo* HeaderPanel() const { return header_; }
    TcxGridColumn* CaptionColumn() const { return captionColumn_; }
    // The data columns in table order (hidden ones included).
    const std::vector<TcxGridColumn*>& DataColumns() const { return dataColumns_; }
    // The attribute a cell's stored value names; null for a static text.
    TovAttribute* CellAttribute(int record, const TcxGridColumn* column) const;
    // The shown text of a stored cell value.
    QString GetCellText(const QVariant& stored) const;
    void BestFitColumns();

signals:
    void FocusChanged(TTabularGroupFrame* frame);
    void GridEntered(TTabularGroupFrame* frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGrid(TDADataTable& groups);
    bool HasShownAttributeCell(const QString& filter) const;
    void HideBlank();
    void RequestRelayout();
    void CellClicked(int record, TcxGridColumn* column);

    TTabularInfoFrame& owner_;
    const TVehicleInfoContext& context_;
    TcxOfficeGizmo* header_ = nullptr;
    TcxExpandButton* expandButton_ = nullptr;
    TcxGrid* grid_ = nullptr;
    TcxGridTableView* view_ = nullptr;
    TcxGridColumn* orderColumn_ = nullptr;
    TcxGridColumn* captionColumn_ = nullptr;
    std::vector<TcxGridColumn*> dataColumns_;
    std::map<int, int> columnMap_; // ColumnId -> grid column index
    std::map<int, int> rowMap_;    // RowId -> record index
    TDADataTable* cells_ = nullptr;
    bool fitting_ = false;
    bool printMode_ = false;
};

class TTabularInfoFrame : public TBasePage {
    Q_OBJECT
public:
    TTabularInfoFrame(QWidget* parent, const TVehicleInfoContext& context);
    ~TTabularInfoFrame() override;

    // Builds the sheet for the current record of the horizontal category table.
    void ShowTabular();
    // Fits every group frame's height, under one window-update lock; the main window's throttle
    // calls it by name.
    Q_INVOKABLE void AdjustGroupHeights();
    void SetPrintMode();
    bool PrintMode() const { return printMode_; }

    const std::vector<TTabularGroupFrame*>& Groups() const { return groups_; }
    TcxFlowPanel* HelpPanel() const { return helpPanel_; }
    TScrollBoxEx* ScrollBox() const { return scrollBox_; }
    // The frame that the last Print made, while it lives (tests watch it go).
    TTabularInfoFrame* PrintFrame() const { return printFrame_; }

    void ApplyLookAndFeel() override;
    void Print() override;
    bool CanPrint() override;

    // A group frame's request for a re-layout of this frame.
    void RequestRelayout();

private:
    void ClearGroups();
    void AddGroupFrame(TDADataTable& groups);
    void UnfocusOtherGrids(TTabularGroupFrame* focused);
    void UpdateHelp(TTabularGroupFrame* frame);
    TTabularGroupFrame* FirstVisibleGroup() const;

    const TVehicleInfoContext& context_;
    TScrollBoxEx* scrollBox_ = nullptr;
    QWidget* content_ = nullptr;
    TcxFlowPanel* helpPanel_ = nullptr;
    std::vector<TTabularGroupFrame*> groups_;
    TTabularInfoFrame* printFrame_ = nullptr;
    bool printMode_ = false;
    // While ShowTabular builds the groups, whose grids ask for re-layouts before they are listed.
    bool building_ = false;
};
