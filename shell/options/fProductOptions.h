#pragma once

#include "services/users/fOptionsBase.h"

class IovOptionsHost;
class QCheckBox;
class QLabel;
class QListWidget;
class QToolButton;
class TcxFlowPanel;
class TovManufacturerList;

// How two manufacturers of the ranking list compare (-1: a first, 1: b first, 0: the same) in
// the program's rank order (RankedBefore): ranked ones first in rank order, then the unranked
// (-1) ones; equal ranks by name, letter case heeded.
int CompareRanks(int rankA, const QString& nameA, int rankB, const QString& nameB);

// The "Product Options" page: whether universally matched products show, and which manufacturers
// show in what order. The order and the ticks are kept as the values of "Rank\": a manufacturer's
// id names its place, the id followed by "chk" whether it shows.
class TProductOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    TProductOptionsFrame(IovOptionsHost& host, QWidget* parent = nullptr);

    bool SaveOptions() override;
    bool IsModified() override;

    bool Modified() const { return modified_; }
    // The list is in its default order and every manufacturer shows.
    bool Defaulted() const { return defaulted_; }
    QCheckBox* UniversalCheckBox() const { return universalCheckBox_; }
    QListWidget* ManufacturerList() const { return manufacturerList_; }
    QWidget* ManufacturerPanel() const { return manufacturerPanel_; }
    TcxFlowPanel* ProductPanel() const { return productPanel_; }
    QToolButton* UpButton() const { return upButton_; }
    QToolButton* DownButton() const { return downButton_; }
    QToolButton* DefaultsButton() const { return defaultsButton_; }

    // The manufacturer ids in list order.
    QList<int> ListedIds() const;

public slots:
    void UpButtonClick();
    void DownButtonClick();
    void DefaultsButtonClick();

private:
    void CreateControls();
    void LoadSettings();
    void FillManufacturerList();
    // Replaces every value of "Rank\" by the list's order and ticks.
    void SaveRanks();
    void RefreshProductPages();
    void MoveSelected(int step);
    void ListChanged();
    void UpdateButtons();

    IovOptionsHost& host_;
    bool modified_ = false;
    bool defaulted_ = false;
    bool filling_ = false;
    TcxFlowPanel* productPanel_ = nullptr;
    QCheckBox* universalCheckBox_ = nullptr;
    QWidget* manufacturerPanel_ = nullptr;
    QListWidget* manufacturerList_ = nullptr;
    QToolButton* upButton_ = nullptr;
    QToolButton* downButton_ = nullptr;
    QToolButton* defaultsButton_ = nullptr;
};
