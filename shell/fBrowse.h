#pragma once

#include "shell/fBase.h"

#include <any>
#include <memory>

class QLabel;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;
class TcxOfficeGizmo;
class TMainForm;
class TovMake;
class TovMessageReceiver;
class TVehicleComboBox;
class ovVehicle2;
struct TcxGridCellDrawInfo;

// The "Vehicle Browse" page: every vehicle of the chosen make in one grid, grouped by model, one
// row per chassis with the trim level in its preview line; the focused row is the selected
// vehicle, told to the other selection views (hub message 10). A make's vehicles are fetched
// once a run: the fetch rebuilds the make's part of the shared vehicle tree, which the page tells
// with hub message 11 so that the views holding its old nodes fill themselves again.
class TBrowsePage : public TBasePage {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 12;
    static constexpr int kWatermarkIndex = 10;

    TBrowsePage(QWidget* tabSheet, TMainForm& main);
    ~TBrowsePage() override;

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

    TVehicleComboBox* MakeComboBox() const { return makeComboBox_; }
    TcxGrid* BrowseGrid() const { return browseGrid_; }
    TcxGridTableView* BrowseView() const { return browseView_; }
    TcxGridColumn* Column(const QString& name) const;
    TcxOfficeGizmo* HeaderPanel() const { return headerPanel_; }
    TcxOfficeGizmo* HelpButton() const { return helpButton_; }

    void FillMakes();
    void LoadMakeVehicles(TovMake& make);
    // Chooses the vehicle's make (loading it when needed) and focuses its row, telling no one.
    void ShowVehicle(ovVehicle2& vehicle);
    bool CanPublish() const;
    void PublishSelection();
    void UpdateWatermark();
    void MakeComboBoxPropertiesChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateColumns();
    void ReceiveMessage(int msgId, const std::any& data);
    bool BrowseViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    bool IsActivePage() const;

    TMainForm& main_;
    std::unique_ptr<TovMessageReceiver> receiver_;
    bool updating_ = false;
    // While a make's rows are put in, focusing them tells no one; the load tells once at its end.
    bool loading_ = false;

    TcxOfficeGizmo* headerPanel_ = nullptr;
    QLabel* label1_ = nullptr;
    TVehicleComboBox* makeComboBox_ = nullptr;
    TcxOfficeGizmo* helpButton_ = nullptr;
    TcxGrid* browseGrid_ = nullptr;
    TcxGridTableView* browseView_ = nullptr;
    TcxGridColumn* chassisColumn_ = nullptr;
};
