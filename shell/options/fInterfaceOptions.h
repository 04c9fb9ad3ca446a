#pragma once

#include "services/users/fOptionsBase.h"

class IovOptionsHost;
class TOptionsPanel;

// The "Interface Options" page: advanced toolbars and data grids on or off, resetting the prompt
// opt-outs, and restoring the default settings at the next start.
class TInterfaceOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    TInterfaceOptionsFrame(IovOptionsHost& host, QWidget* parent = nullptr);

    bool SaveOptions() override;
    bool IsModified() override;

    bool AdvancedBars() const { return advancedBars_; }
    bool AdvancedGrids() const { return advancedGrids_; }
    TOptionsPanel* BarPanel() const { return barPanel_; }
    TOptionsPanel* GridPanel() const { return gridPanel_; }
    TOptionsPanel* PromptPanel() const { return promptPanel_; }
    TOptionsPanel* RecyclePanel() const { return recyclePanel_; }

public slots:
    void BarPanelClick();
    void GridPanelClick();
    void PromptPanelClick();
    void RecyclePanelClick();

private:
    void LoadSettings();
    // Shows the panel's flag: the bar and grid panels say what a click does, the recycle panel
    // is disabled once the defaults are asked for.
    void UpdatePanel(TOptionsPanel* panel);
    void ResetPrompts();

    IovOptionsHost& host_;
    bool advancedBars_ = false;
    bool advancedGrids_ = false;
    TOptionsPanel* barPanel_ = nullptr;
    TOptionsPanel* gridPanel_ = nullptr;
    TOptionsPanel* promptPanel_ = nullptr;
    TOptionsPanel* recyclePanel_ = nullptr;
};
