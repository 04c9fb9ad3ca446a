#pragma once

// The six levels of a vehicle chooser (make, model, year, body type, trim level, chassis) over
// the shared vehicle selection tree, as the selection page and the main window's vehicle bar
// both have them. A level is filled from the node chosen in the level above, loading the node's
// children from the vehicle service the first time they are needed; filling a level chooses its
// first entry and so fills the level below, down to the chassis, whose choice completes the
// vehicle.
//
// A box never holds nodes below a level that is being filled again: filling a level empties it
// and every level under it first, so that no box keeps a node the tree may since have freed.

#include "shell/ovErrorGuard.h"

#include <QObject>

#include <array>
#include <exception>
#include <functional>

class TApplicationData;
class TovMessageReceiver;
class TovVehicleList;
class TVehicleComboBox;
class ovVehicle2;

enum TVehicleLevel { vlMake, vlModel, vlYear, vlBodyType, vlTrim, vlChassis, vlCount };

// The entry texts of the levels.
QString ChassisText(bool rightHandDrive); // "RIGHT HAND DRIVE" or "LEFT HAND DRIVE"
// A name as the choosers show it: without surrounding blanks, in upper case.
QString ShownName(const QString& name);

// Copies the vehicle into the application's selected vehicle and tells the other selection
// views through hub message 10, `sender` (the view's own receiver) being left out.
void PublishSelectedVehicle(TApplicationData& data, ovVehicle2& vehicle,
                            TovMessageReceiver* sender);

class TVehicleChooser : public QObject {
    Q_OBJECT
public:
    using TBoxes = std::array<TVehicleComboBox*, vlCount>;

    struct TOptions {
        // The trims load with the first trim's chassis in the same call (the vehicle bar), or
        // alone (the selection page).
        bool TrimsWithChassis = false;
        // A vehicle to show whose name at some level is not listed: the boxes stay as the level
        // above left them (the vehicle bar), or that level has no choice and the levels below
        // are empty (the selection page).
        bool KeepLevelsOnMismatch = false;
    };

    TVehicleChooser(TovVehicleList& tree, const TBoxes& boxes, TOptions options,
                    QObject* parent = nullptr);

    TVehicleComboBox* Box(TVehicleLevel level) const { return boxes_[size_t(level)]; }

    // Fills the make level from the tree (loading the makes and the first make's chain when the
    // tree has none), and so every level below.
    void FillMakes();
    // Fills the level from the choice above it and runs down the chain.
    void FillLevel(TVehicleLevel level);
    // Chooses, level by level, the entries that name the vehicle; each choice refills the levels
    // below it.
    void ShowVehicle(ovVehicle2& vehicle);
    // The make's models were loaded anew (hub message 11): when the make is the chosen one, its
    // models are filled again, since the old model nodes are gone. Answers whether it was.
    bool MakeReloaded(const void* make);

    // Each of the six levels has a chosen entry.
    bool IsSelectionComplete() const;
    // The vehicle of the six choices; the selection must be complete.
    void BuildVehicle(ovVehicle2& vehicle) const;

    // While set, a completed choice is not told (OnSelectionComplete does not run).
    bool Updating() const { return updating_; }
    void SetUpdating(bool updating) { updating_ = updating; }

    // After a level's entries were added, before its first entry is chosen.
    std::function<void(TVehicleLevel level, int entries)> OnLevelFilled;
    // The chassis was chosen and the selection is complete, outside an update.
    std::function<void()> OnSelectionComplete;
    // What failed while the chain ran after the user's choice.
    IovErrorGuard* Errors = nullptr;

private:
    void LevelChanged(TVehicleLevel level);
    void ClearFrom(TVehicleLevel level);
    void AddEntries(TVehicleLevel level);
    QString ExpectedText(TVehicleLevel level, ovVehicle2& vehicle) const;

    TovVehicleList& tree_;
    TBoxes boxes_;
    TOptions options_;
    bool updating_ = false;
};

// Sets the chooser's update flag for its lifetime, and gives the flag back as it was, also when
// what runs under it fails.
class TChooserUpdate {
public:
    explicit TChooserUpdate(TVehicleChooser& chooser)
        : chooser_(chooser), was_(chooser.Updating()) {
        chooser_.SetUpdating(true);
    }
    ~TChooserUpdate() { chooser_.SetUpdating(was_); }
    TChooserUpdate(const TChooserUpdate&) = delete;
    TChooserUpdate& operator=(const TChooserUpdate&) = delete;

private:
    TVehicleChooser& chooser_;
    bool was_;
};
