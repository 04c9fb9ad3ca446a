#pragma once

#include "shell/pagebase/fBase.h"
#include "shell/vehicles/uVehicleChooser.h"

#include <QPointer>

#include <any>
#include <memory>

class QFormLayout;
class QLabel;
class TcxFlowPanel;
class TcxImageList;
class TLinkRow;
class TMainForm;
class TovMessageReceiver;
class TScrollBoxEx;
class TVehicleComboBox;

// The "Vehicle Selection" page: a vehicle chosen level by level in six boxes (make, model, year,
// body type, trim level, chassis) filled from the shared vehicle selection tree. Each complete
// choice becomes the application's selected vehicle and is told to the other selection views
// (hub message 10); the page follows their choices while it is the active page and catches up
// when it is activated. Its link displays the selected vehicle through the window's Go command.
class TSelectPage : public TBasePage {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 11;

    TSelectPage(QWidget* tabSheet, TMainForm& main);
    ~TSelectPage() override;

    void PageActivated() override;
    void ApplyLookAndFeel() override;
    void RefreshPage() override;
    bool CanRefresh() override { return true; }

    TVehicleChooser& Chooser() const { return *chooser_; }
    TVehicleComboBox* ComboBox(TVehicleLevel level) const { return chooser_->Box(level); }
    QLabel* Label(TVehicleLevel level) const { return labels_[size_t(level)]; }
    TLinkRow* DisplayLabel() const { return displayLabel_; }
    TcxFlowPanel* HelpPanel() const { return helpPanel_; }

    void FillMakes();
    // Positions the boxes on the vehicle without telling anyone.
    void ShowVehicle(ovVehicle2& vehicle);
    bool IsSelectionComplete() const { return chooser_->IsSelectionComplete(); }
    void PublishSelection();
    void DisplayLabelClick();

private:
    void CreateControls();
    void ReceiveMessage(int msgId, const std::any& data);
    void LevelFilled(TVehicleLevel level, int entries);

    TMainForm& main_;
    std::unique_ptr<TcxImageList> images128_;
    std::unique_ptr<TovMessageReceiver> receiver_;
    TVehicleChooser* chooser_ = nullptr;
    TcxFlowPanel* helpPanel_ = nullptr;
    TScrollBoxEx* scrollBox_ = nullptr;
    QFormLayout* form_ = nullptr;
    std::array<QLabel*, vlCount> labels_{};
    TLinkRow* displayLabel_ = nullptr;
};
