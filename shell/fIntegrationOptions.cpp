/*
 * Builds an options page with one check box for each shortcut kind and ties the boxes to the
 * shortcuts themselves. The constructor makes the boxes and fills them through LoadSettings;
 * IsModified compares them with the shortcuts again, and SaveOptions passes their states to
 * ApplyShortcut. These methods get a shortcut's place from Place, which builds it anew from the
 * kind and the application title, so the page holds no copy of the loaded state.
 */
#include "shell/fIntegrationOptions.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "shell/ovOptionsHost.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 2;
constexpr int kImage = 49;
constexpr TShortcutKind kKinds[] = {TShortcutKind::Desktop, TShortcutKind::StartMenu,
                                    TShortcutKind::QuickLaunch, TShortcutKind::Startup};

} // namespace

TIntegrationOptionsFrame::TIntegrationOptionsFrame(IovOptionsHost& host, QWidget* parent)
    : TOptionsBaseFrame(parent), host_(host) {
    setObjectName(QStringLiteral("IntegrationOptionsFrame"));
    SetHelpContext(kHelpContext);
    integrationPanel_ = new TcxFlowPanel(this);
    integrationPanel_->setObjectName(QStringLiteral("IntegrationPanel"));
    integrationPanel_->SetTitle(QStringLiteral("Desktop Integration"));
    integrationPanel_->SetCaption(
        QStringLiteral("Use the controls below to customize how %1 integrates with the desktop, "
                       "including desktop and applications menu shortcuts.")
            .arg(host_.ApplicationData().GetApplicationTitle()));
    integrationPanel_->SetImages(host_.GetImages48());
    integrationPanel_->SetImageIndex(kImage);
    integrationPanel_->SetShowBorder(false);
    integrationPanel_->SetTransparent(true);

    const char* const names[] = {"DesktopCheckBox", "StartMenuCheckBox", "QuickLaunchCheckBox",
                                 "StartupCheckBox"};
    const char* const texts[] = {"Shortcut on Desktop", "Shortcut in the Applications Menu",
                                 "Quick Launch Shortcut", "Start when I log in"};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(integrationPanel_);
    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(64, 0, 8, 0);
    boxes->setSpacing(6);
    // Here a box gets its name and text by index, while CheckBox finds it by the numeric value of
    // the kind. The two orders must agree: the box made at index 2 is the quick-launch box only as
    // long as QuickLaunch has the value 2.
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QCheckBox(QString::fromLatin1(texts[i]), this);
        boxes_[i]->setObjectName(QString::fromLatin1(names[i]));
        boxes->addWidget(boxes_[i]);
    }
    column->addLayout(boxes);
    column->addStretch(1);
    // Comes last because CheckBox returns null until the loop above has filled boxes_.
    LoadSettings();
}

TShortcutPlace TIntegrationOptionsFrame::Place(TShortcutKind kind) const {
    return ShortcutPlace(kind, host_.ApplicationData().GetApplicationTitle());
}

void TIntegrationOptionsFrame::LoadSettings() {
    for (const TShortcutKind kind : kKinds) {
        const TShortcutPlace place = Place(kind);
        QCheckBox* box = CheckBox(kind);
        // A shortcut with no folder to go to cannot be chosen.
        box->setEnabled(place.FoldersExist());
        box->setChecked(place.Present());
    }
}

bool TIntegrationOptionsFrame::IsModified() {
    for (const TShortcutKind kind : kKinds)
        if (CheckBox(kind)->isChecked() != Place(kind).Present())
            return true;
    return false;
}

bool TIntegrationOptionsFrame::SaveOptions() {
    const QString title = host_.ApplicationData().GetApplicationTitle();
    const TShortcutTarget target{title, GetAppFileName(), GetAppDirectory(),
                                 QStringLiteral("Quellbrook, Inc. ") + title};
    // Goes through the kinds without asking which boxes changed, so an unchanged box is applied
    // again with the state it already had.
    for (const TShortcutKind kind : kKinds)
        ApplyShortcut(Place(kind), CheckBox(kind)->isChecked(), target);
    return true;
}
