#pragma once

// The page "Custom Installs": the vehicle folders of a model year or those without one in a
// grid, and the installs frame for one vehicle folder or project. The custom installs tree of
// the navigation bar opens it on what its nodes stand for.

#include "shell/interfaces/ovInstallsPageEntry.h"
#include "shell/pagebase/fBase.h"

class QPainter;
class QStackedWidget;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;
class TInstallsBase;
struct TcxGridCellDrawInfo;
struct TInstallsContext;

class TInstallsPage : public TBasePage, public IovInstallsPageEntry {
    Q_OBJECT
public:
    enum TField { NameField, UpdatedField, FolderField, FieldCount };
    enum TSheet { FoldersSheetIndex, ViewSheetIndex };
    static constexpr int kWatermarkIndex = 14;
    static constexpr int kFolderImage = 37;

    explicit TInstallsPage(QWidget* tabSheet);
    ~TInstallsPage() override;

    // IovInstallsPageEntry
    void ShowYear(int year) override;
    void ShowOtherFolders() override;
    void ShowVehicleFolder(const QString& folder) override;
    void ShowProject(const QString& folder) override;

    // The page protocol.
    void PageActivated() override;
    void ApplyOptions() override;
    void LoadLayout() override;
    void SaveLayout() override;
    void ApplyLookAndFeel() override;

    // A double click on a row shows that vehicle folder.
    void InstallsViewCellDblClick(int record);

    QStackedWidget* PageControl() const { return pageControl_; }
    TcxGrid* InstallsGrid() const { return installsGrid_; }
    TcxGridTableView* InstallsView() const { return installsView_; }
    TcxGridColumn* NameColumn() const { return nameColumn_; }
    TInstallsBase* InstallFrame() const { return installFrame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TInstallsContext Context() const;
    void ShowFolders(int year);
    void UpdateWatermark();
    bool InstallsViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);

    QStackedWidget* pageControl_ = nullptr;
    TcxGrid* installsGrid_ = nullptr;
    TcxGridTableView* installsView_ = nullptr;
    TcxGridColumn* nameColumn_ = nullptr;
    TInstallsBase* installFrame_ = nullptr;
};
