#pragma once

#include "services/users/fOptionsBase.h"
#include "shell/uShortcuts.h"

#include <array>

class IovOptionsHost;
class QCheckBox;
class TcxFlowPanel;

// The "Desktop Integration" page: the program's shortcuts on the desktop, in the menu, in the
// quick-launch bar and among the programs started at log-in. The shortcut files themselves are
// the page's stored state.
class TIntegrationOptionsFrame : public TOptionsBaseFrame {
    Q_OBJECT
public:
    TIntegrationOptionsFrame(IovOptionsHost& host, QWidget* parent = nullptr);

    bool SaveOptions() override;
    bool IsModified() override;

    QCheckBox* CheckBox(TShortcutKind kind) const { return boxes_[size_t(kind)]; }
    QCheckBox* DesktopCheckBox() const { return CheckBox(TShortcutKind::Desktop); }
    QCheckBox* StartMenuCheckBox() const { return CheckBox(TShortcutKind::StartMenu); }
    QCheckBox* QuickLaunchCheckBox() const { return CheckBox(TShortcutKind::QuickLaunch); }
    QCheckBox* StartupCheckBox() const { return CheckBox(TShortcutKind::Startup); }
    TcxFlowPanel* IntegrationPanel() const { return integrationPanel_; }

private:
    void LoadSettings();
    TShortcutPlace Place(TShortcutKind kind) const;

    IovOptionsHost& host_;
    TcxFlowPanel* integrationPanel_ = nullptr;
    std::array<QCheckBox*, 4> boxes_{};
};
