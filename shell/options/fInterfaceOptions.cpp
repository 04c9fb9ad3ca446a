/*
 * Keeps pending interface choices in two flags and in the enabled state of two panels, and writes
 * them to the settings on save. Clicks on the toolbar and grid panels flip a flag and reword the
 * panel; clicks on the other two disable the panel, and that disabled state is itself the request.
 * LoadSettings brings the panels in line with the stored values, IsModified compares the two, and
 * SaveOptions stores them. The prompt reset is carried out during the save, while the restoring of
 * defaults is only recorded for the next start.
 */
#include "shell/options/fInterfaceOptions.h"

#include "foundation/kpfPromptOverrides.h"
#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/ovPrompter.h"
#include "shell/options/ovOptionsHost.h"
#include "shell/options/uOptionsPanel.h"

#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 5;
// These indices refer to the host's 48 image list. Each toggle panel has a picture for on and one
// for off.
constexpr int kBarsOnImage = 54;
constexpr int kBarsOffImage = 55;
constexpr int kGridsOnImage = 56;
constexpr int kGridsOffImage = 57;
constexpr int kPromptImage = 48;
constexpr int kRecycleImage = 58;

// Loading, saving and comparing share these keys, and each read falls back to false. The fallbacks
// must stay alike, or a page opened without stored values would count as modified at once.
const QString kAdvancedBars = QStringLiteral("AdvancedBars");
const QString kAdvancedGrids = QStringLiteral("AdvancedGrids");
const QString kRestoreDefaults = QStringLiteral("RestoreDefaults");

// Shows the enabled or disabled form of a toggle panel's texts.
void ShowFlag(TOptionsPanel* panel, bool on, int onImage, int offImage) {
    // Works by replacing words in the text the panel already shows, so the panel's title must
    // contain "Enabled" or "Disabled" and its caption "enable" or "disable". The two say opposite
    // things: the title names the present state, the caption what a click will do. Turning the
    // toolbars off changes "(Enabled)" to "(Disabled)" and "Click to disable" to "Click to
    // enable". Repeating a call with the same state finds nothing to replace and leaves the texts
    // alone.
    QString title = panel->Title();
    QString caption = panel->Caption();
    if (on) {
        title.replace(QStringLiteral("Disabled"), QStringLiteral("Enabled"));
        caption.replace(QStringLiteral("enable"), QStringLiteral("disable"));
    } else {
        title.replace(QStringLiteral("Enabled"), QStringLiteral("Disabled"));
        caption.replace(QStringLiteral("disable"), QStringLiteral("enable"));
    }
    panel->SetTitle(title);
    panel->SetCaption(caption);
    panel->SetImageIndex(on ? onImage : offImage);
}

} // namespace

TInterfaceOptionsFrame::TInterfaceOptionsFrame(IovOptionsHost& host, QWidget* parent)
    : TOptionsBaseFrame(parent), host_(host) {
    setObjectName(QStringLiteral("InterfaceOptionsFrame"));
    SetHelpContext(kHelpContext);
    TcxImageList* images = host_.GetImages48();
    // The toggle panels are created with the texts and picture of the on state, which LoadSettings
    // relies on.
    barPanel_ = new TOptionsPanel(
        this, QStringLiteral("BarPanel"), QStringLiteral("Advanced Toolbar Options (Enabled)"),
        QStringLiteral("Click to disable advanced toolbar functionality. This includes moving "
                       "and customizing the contents of the application's toolbars and menus."),
        kBarsOnImage, images);
    gridPanel_ = new TOptionsPanel(
        this, QStringLiteral("GridPanel"), QStringLiteral("Advanced Data Grid Options (Enabled)"),
        QStringLiteral("Click to disable advanced data grid functionality. This includes "
                       "filtering, grouping, and customizing the various data grids."),
        kGridsOnImage, images);
    promptPanel_ = new TOptionsPanel(
        this, QStringLiteral("PromptPanel"), QStringLiteral("Reset Prompt Opt-Outs"),
        QStringLiteral("Some prompts allow you to opt to \"Assume this response from now on\" or "
                       "\"Don't show this prompt again\". Click to reset these opt-outs."),
        kPromptImage, images);
    recyclePanel_ = new TOptionsPanel(
        this, QStringLiteral("RecyclePanel"), QStringLiteral("Load Default Settings"),
        QStringLiteral("Click to restore the default toolbar, data grid, prompts, and printing "
                       "configurations. Use this option if you have customized your tool bars, "
                       "data grids, prompts, and/or print outs and would like to abandon your "
                       "changes."),
        kRecycleImage, images);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (TOptionsPanel* panel : {barPanel_, gridPanel_, promptPanel_, recyclePanel_})
        column->addWidget(panel);
    column->addStretch(1);

    connect(barPanel_, &TcxControl::OnClick, this, &TInterfaceOptionsFrame::BarPanelClick);
    connect(gridPanel_, &TcxControl::OnClick, this, &TInterfaceOptionsFrame::GridPanelClick);
    connect(promptPanel_, &TcxControl::OnClick, this, &TInterfaceOptionsFrame::PromptPanelClick);
    connect(recyclePanel_, &TcxControl::OnClick, this, &TInterfaceOptionsFrame::RecyclePanelClick);
    // Runs last because it may reword or disable panels, which must exist by then.
    LoadSettings();
}

// Both flags are read before the panels are updated, because UpdatePanel takes the state from
// them. Only a flag that is off needs an update, as the panels start out in the on state. A
// restore request that is already stored opens with its panel disabled.
void TInterfaceOptionsFrame::LoadSettings() {
    TkpfSettings& settings = host_.ApplicationData().GetSettings();
    advancedBars_ = settings.ReadBool(kAdvancedBars, false);
    advancedGrids_ = settings.ReadBool(kAdvancedGrids, false);
    if (settings.ReadBool(kRestoreDefaults, false))
        UpdatePanel(recyclePanel_);
    if (!advancedBars_)
        UpdatePanel(barPanel_);
    if (!advancedGrids_)
        UpdatePanel(gridPanel_);
}

// Picks the action by comparing pointers. The prompt panel has no branch here, so passing it
// changes nothing; its click handler disables it directly.
void TInterfaceOptionsFrame::UpdatePanel(TOptionsPanel* panel) {
    if (panel == recyclePanel_) {
        recyclePanel_->setEnabled(false);
        recyclePanel_->SetImageIndex(kRecycleImage);
    } else if (panel == barPanel_) {
        ShowFlag(barPanel_, advancedBars_, kBarsOnImage, kBarsOffImage);
    } else if (panel == gridPanel_) {
        ShowFlag(gridPanel_, advancedGrids_, kGridsOnImage, kGridsOffImage);
    }
}

void TInterfaceOptionsFrame::BarPanelClick() {
    advancedBars_ = !advancedBars_;
    UpdatePanel(barPanel_);
}

void TInterfaceOptionsFrame::GridPanelClick() {
    advancedGrids_ = !advancedGrids_;
    UpdatePanel(gridPanel_);
}

void TInterfaceOptionsFrame::PromptPanelClick() {
    // A disabled prompt panel stands for a reset the next save performs.
    promptPanel_->setEnabled(false);
}

// This goes one way only: a disabled panel takes no more clicks, so the request cannot be taken
// back on this page.
void TInterfaceOptionsFrame::RecyclePanelClick() {
    UpdatePanel(recyclePanel_);
}

bool TInterfaceOptionsFrame::SaveOptions() {
    TkpfSettings& settings = host_.ApplicationData().GetSettings();
    settings.WriteBool(kAdvancedBars, advancedBars_);
    settings.WriteBool(kAdvancedGrids, advancedGrids_);
    const bool restore = !recyclePanel_->isEnabled();
    // The stored request must be read before it is overwritten below. The message then appears
    // only when the request is new: stored false and panel disabled shows it, while saving again
    // with true already stored stays silent.
    if (!settings.ReadBool(kRestoreDefaults, false) && restore) {
        host_.Prompter().ShowTaskDialog(MessageDialog(
            TovDialogIcon::Information, host_.ApplicationData().GetApplicationTitle(),
            QStringLiteral("Default toolbar, data grid, prompting, and printing options will be "
                           "restored the next time the application is started.")));
    }
    settings.WriteBool(kRestoreDefaults, restore);
    if (!promptPanel_->isEnabled())
        ResetPrompts();
    return true;
}

void TInterfaceOptionsFrame::ResetPrompts() {
    host_.ApplicationData().GetPromptOverrides().ResetAll(host_.ApplicationData().GetSettings());
}

bool TInterfaceOptionsFrame::IsModified() {
    TkpfSettings& settings = host_.ApplicationData().GetSettings();
    // The equality looks reversed because an enabled panel means no request. Stored false with an
    // enabled panel compares false to true, so nothing has changed; after a click it compares
    // false to false, which is a change. Toggling a flag twice brings it back to its stored value
    // and no longer counts as one.
    if (settings.ReadBool(kRestoreDefaults, false) == recyclePanel_->isEnabled() ||
        settings.ReadBool(kAdvancedBars, false) != advancedBars_ ||
        settings.ReadBool(kAdvancedGrids, false) != advancedGrids_)
        return true;
    return !promptPanel_->isEnabled();
}
