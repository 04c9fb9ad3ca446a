#pragma once

// The main window's "Vehicle Selection" toolbar: six boxes (make, model, year, body type, trim
// level, chassis) filled level by level from the shared vehicle tree, and "Go", which displays
// the selected vehicle. A complete choice in the bar becomes the selected vehicle and is told to
// the selection pages (hub message 10); the bar follows their choices and every displayed
// vehicle, and refills its models when the browse page rebuilt them (hub message 11).

#include "shell/vehicles/uVehicleChooser.h"

#include <QObject>

#include <any>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QToolBar;
class TMainForm;
class TovMessageReceiver;
class TVehicleComboBox;

class TVehicleBar : public QObject {
    Q_OBJECT
public:
    // The boxes join the toolbar; the bar registers with the data module's hub. The window
    // frees the bar before its data module and its toolbar.
    TVehicleBar(TMainForm& main, QToolBar& toolBar);
    ~TVehicleBar() override;

    TVehicleChooser& Chooser() const { return *chooser_; }
    TVehicleComboBox* Box(TVehicleLevel level) const { return chooser_->Box(level); }
    // The toolbar item that holds the box with its caption (hidden with the box).
    QAction* BoxItem(TVehicleLevel level) const { return items_[size_t(level)]; }
    QLabel* Caption(TVehicleLevel level) const { return captions_[size_t(level)]; }
    // Set while the program positions the boxes: a completed choice is then not told.
    bool Suppressed() const { return chooser_->Updating(); }

    // Fills the Make box from the tree, and the levels below it.
    void FillMakeList();
    void FillMakeListIfNeeded() { FillMakeList(); }
    bool IsMakeListEmpty() const;
    void SelectVehicleFromBar();
    // "Go": displays the selected vehicle.
    void DisplayInfo();

private:
    void ReceiveMessage(int msgId, const std::any& data);
    void LevelFilled(TVehicleLevel level, int entries);

    TMainForm& main_;
    QToolBar& toolBar_;
    std::unique_ptr<TovMessageReceiver> receiver_;
    TVehicleChooser* chooser_ = nullptr;
    std::array<QAction*, vlCount> items_{};
    std::array<QLabel*, vlCount> captions_{};
};
