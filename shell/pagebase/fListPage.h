#pragma once

// The common frame of the program's list pages: the search strip at the top, one grid whose view
// has the list pages' look and behaviour, its shared popup menu, the watermark in its corner and
// the report that prints it. A page puts the grid where it wants it in PageColumn() and fills it; the
// page protocol's common answers are here.

#include "shell/pagebase/fBase.h"
#include "shell/pagebase/ovPageServices.h"

#include <memory>

class QVBoxLayout;
class TcxGrid;
class TcxGridColumn;
class TcxGridPopupMenu;
class TcxGridTableView;
class TcxSearchBox;
class TdxGridReportLink;
class TSearchPanel;

class TListPage : public TBasePage {
    Q_OBJECT
public:
    // What makes one list page: its grid's and view's names, the view's field count, its
    // watermark's number, its report's title and link name, and whether the report has the
    // background picture.
    struct TListSpec {
        const char* GridName;
        const char* ViewName;
        int FieldCount;
        int WatermarkImage;
        const char* ReportTitle;
        const char* LinkName;
        bool BackgroundPicture;
    };

    TListPage(QWidget* parent, TPageServices services, const TListSpec& spec);
    ~TListPage() override;

    // The base, then the watermark.
    void PageActivated() override;
    // "AdvancedGrids" switches the view's customisation and the popup menu's own menus.
    void ApplyOptions() override;
    // The base, then the search strip's height.
    void ApplyLookAndFeel() override;
    // The report's title, caption and description and its creator, then the print preview
    // with page header and footer.
    void Print() override;
    // The right to edit, and a program that can print.
    bool CanPrint() override;
    // While the grid has the focus its selected rows; otherwise the base.
    void Copy() override;
    bool CanCopy() override;
    // The base, then the focus to the search box.
    void Search() override;
    bool CanSearch() override { return true; }

    void UpdateWatermark();
    // The active search term; empty when none.
    QString SearchText() const;
    TcxSearchBox* SearchBox() const;
    TSearchPanel* SearchPanel() const { return searchPanel_; }
    TcxGrid* Grid() const { return grid_; }
    TcxGridTableView* View() const { return view_; }
    TcxGridPopupMenu* ViewMenu() const { return menu_; }
    TdxGridReportLink* ReportLink() const { return link_.get(); }
    const TPageServices& Services() const { return services_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The grid was resized.
    virtual void GridResize() {}
    // The page's column: the search strip is in it; the page adds the grid.
    QVBoxLayout* PageColumn() const { return column_; }
    // A read-only column of the view bound to the field.
    TcxGridColumn* AddColumn(int field, const char* name, const char* caption, int width = 64);

private:
    TPageServices services_;
    TListSpec spec_;
    QVBoxLayout* column_;
    TSearchPanel* searchPanel_;
    TcxGrid* grid_;
    TcxGridTableView* view_;
    TcxGridPopupMenu* menu_ = nullptr;
    std::unique_ptr<TdxGridReportLink> link_;
};
