/*
 * Switches the program between plain looks and skins and keeps the menu ticks and stored settings
 * in step. The state lies in three places: the root look-and-feel, the holder panel's kind, which
 * alone tells Office 2007 from Office 2003, and currentSkin_, empty for a plain look. A change
 * goes to the root first, then to the style sheet, navigation bar and splitters, and last to the
 * pages through applyToAll_. Skin folders must be set before a stored skin is applied, or a skin
 * kept in a file is not found.
 */
#include "shell/mainwindow/uMainLooks.h"

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxNavBar.h"
#include "platform/widgets/dxSkins.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSplitter>

namespace {

const QString kInterfaceSkin = QStringLiteral("InterfaceSkin");
const QString kInterfaceStyle = QStringLiteral("InterfaceStyle");

// Kind 1 and any unknown number give the standard kind; SetLookAndFeel sets 1 apart by turning the
// native style on.
TcxLookAndFeelKind KindOfNumber(int kind) {
    switch (kind) {
    case 2:
        return lfUltraFlat;
    case 3:
        return lfOffice11;
    default:
        return lfStandard;
    }
}

// The navigation bar's view of a plain look: 5 for Office XP, 13 for Office 2003, else 7.
int NavBarViewNumber(int kind) {
    switch (kind) {
    case 2:
        return 5;
    case 3:
        return 13;
    default:
        return 7;
    }
}

// Used for every skin, whereas the plain looks choose among 5, 13 and 7.
constexpr int kSkinNavBarView = 15;

} // namespace

// The four actions and the menus are used without a null check, and the plain-look commands need
// HolderPanel; NavigationBar and applyToAll may be empty.
TMainLooks::TMainLooks(QObject* parent, TParts parts, std::function<void()> applyToAll)
    : QObject(parent), parts_(std::move(parts)), applyToAll_(std::move(applyToAll)) {
    setObjectName(QStringLiteral("LookAndFeelController"));
    connect(parts_.StandardAction, &QAction::triggered, this, &TMainLooks::StandardLook);
    connect(parts_.Office10Action, &QAction::triggered, this, &TMainLooks::OfficeXPLook);
    connect(parts_.Office11Action, &QAction::triggered, this, &TMainLooks::Office2003Look);
    connect(parts_.Office12Action, &QAction::triggered, this, &TMainLooks::Office2007Look);
}

// Defined here because the header only forward-declares QAction, and deleting the skin items needs
// the full type.
TMainLooks::~TMainLooks() = default;

// A skin name on the root outranks its kind, so both must be up to date before this is called.
void TMainLooks::ApplyStyleSheet() {
    TcxLookAndFeel& root = TcxLookAndFeel::Root();
    qApp->setStyleSheet(root.SkinName().isEmpty() ? dxSkins::LookStyleSheet(root.Kind())
                                                  : dxSkins::SkinStyleSheet(root.SkinName()));
}

// The standard kind, or a panel with another sort of painter, leaves the sheet empty, which also
// removes a colour set by an earlier look.
void TMainLooks::SplittersTakePanelColour() {
    QString sheet;
    if (TcxLookAndFeel::Root().Kind() != lfStandard && parts_.HolderPanel) {
        if (auto* painter =
                dynamic_cast<TcxOGCustomStandardPainter*>(parts_.HolderPanel->GetPainter()))
            sheet = QStringLiteral("QSplitter::handle { background: %1; }")
                        .arg(painter->BackgroundColor1().name());
    }
    for (QSplitter* splitter : parts_.Splitters)
        splitter->setStyleSheet(sheet);
}

void TMainLooks::SetLookAndFeel(int kind) {
    UpdateLockGuard lock;
    BusyCursorGuard busy;
    TcxLookAndFeel& root = TcxLookAndFeel::Root();
    root.SetKind(KindOfNumber(kind));
    // The skin name is cleared before the style sheet is chosen, or the old skin's sheet would be
    // picked again. For kind 3 the root ends as lfOffice11 without native style, and the
    // navigation bar gets view 13.
    root.SetSkinName(QString());
    currentSkin_.clear();
    root.SetNativeStyle(kind == 1);
    ApplyStyleSheet();
    if (parts_.NavigationBar) {
        parts_.NavigationBar->SetView(NavBarViewOfNumber(NavBarViewNumber(kind)));
        if (QWidget* window = parts_.NavigationBar->window())
            parts_.NavigationBar->setFont(window->font());
    }
    SplittersTakePanelColour();
    UpdateTicks();
    if (applyToAll_)
        applyToAll_();
}

void TMainLooks::StandardLook() {
    parts_.HolderPanel->SetKind(gkPanel);
    SetLookAndFeel(1);
}

void TMainLooks::OfficeXPLook() {
    parts_.HolderPanel->SetKind(gkPanel);
    SetLookAndFeel(2);
}

void TMainLooks::Office2003Look() {
    SetForceOffice11Colors(false);
    parts_.HolderPanel->SetKind(gkPanel);
    SetLookAndFeel(3);
}

// Shares kind 3 with Office 2003 and differs by the forced colours and the header panel. The
// panel's kind is set first because the splitter colour and the ticks are worked out from it
// inside SetLookAndFeel.
void TMainLooks::Office2007Look() {
    SetForceOffice11Colors(true);
    parts_.HolderPanel->SetKind(gkHeader);
    SetLookAndFeel(3);
}

// ApplySkin leaves the kind and the panel alone, so under a skin this is still worked out from the
// plain look set before it.
TPlainLook TMainLooks::PlainLook() const {
    switch (TcxLookAndFeel::Root().Kind()) {
    case lfUltraFlat:
    case lfFlat:
        return TPlainLook::OfficeXP;
    case lfOffice11:
        return parts_.HolderPanel->Kind() == gkHeader ? TPlainLook::Office2007
                                                      : TPlainLook::Office2003;
    case lfStandard:
        break;
    }
    return TPlainLook::Standard;
}

void TMainLooks::UpdateTicks() {
    const bool plain = currentSkin_.isEmpty();
    const TPlainLook look = PlainLook();
    parts_.StandardAction->setChecked(plain && look == TPlainLook::Standard);
    parts_.Office10Action->setChecked(plain && look == TPlainLook::OfficeXP);
    parts_.Office11Action->setChecked(plain && look == TPlainLook::Office2003);
    parts_.Office12Action->setChecked(plain && look == TPlainLook::Office2007);
    for (const auto& item : skinItems_) {
        const QString name = GetSkinName(item->toolTip());
        // Clicking a checkable item flips its own tick, so choosing the current skin again would
        // untick it; setting every item from currentSkin_ puts that right.
        item->setChecked(!plain && name.compare(currentSkin_, Qt::CaseInsensitive) == 0);
    }
}

QMenu* TMainLooks::MenuOf(TSkinMenu menu) const {
    switch (menu) {
    case TSkinMenu::Seasonal:
        return parts_.SeasonalMenu;
    case TSkinMenu::Office2007:
        return parts_.Office2007Menu;
    case TSkinMenu::Office2010:
        return parts_.Office2010Menu;
    case TSkinMenu::Skins:
        break;
    }
    return parts_.SkinsMenu;
}

void TMainLooks::BuildSkinMenu(const QStringList& skinFolders) {
    skinFolders_ = skinFolders;
    // Deleting the old actions also takes them out of their menus, so the menu can be rebuilt
    // without duplicates. The menus do not own these actions; skinItems_ does.
    skinItems_.clear();
    for (const TSkinItem& item :
         SkinMenuItems(dxSkins::BuiltInSkinNames(), SkinFileNames(skinFolders_))) {
        auto action = std::make_unique<QAction>(item.Caption);
        action->setObjectName(QStringLiteral("Skin") + item.SkinName());
        action->setCheckable(true);
        action->setToolTip(item.Hint);
        action->setStatusTip(item.Hint);
        const QString name = item.SkinName();
        connect(action.get(), &QAction::triggered, this, [this, name] { ApplySkin(name); });
        MenuOf(item.Menu)->addAction(action.get());
        skinItems_.push_back(std::move(action));
    }
    // A submenu that received no skin is hidden, and comes back if a later build fills it.
    for (QMenu* menu : {parts_.SeasonalMenu, parts_.Office2007Menu, parts_.Office2010Menu})
        menu->menuAction()->setVisible(!menu->actions().isEmpty());
    UpdateTicks();
}

QList<QAction*> TMainLooks::SkinActions() const {
    QList<QAction*> actions;
    for (const auto& item : skinItems_)
        actions << item.get();
    return actions;
}

void TMainLooks::ApplySkin(const QString& name) {
    BusyCursorGuard busy;
    UpdateLockGuard lock;
    TcxLookAndFeel& root = TcxLookAndFeel::Root();
    QString controllerSkin;
    // A built-in skin wins over a file of the same name. A skin from a file goes to the root under
    // the one fixed user-skin name, whatever its own name is.
    if (dxSkins::IsBuiltInSkin(name)) {
        controllerSkin = name;
    } else if (const QString file = FindSkinFile(name, skinFolders_);
               !file.isEmpty() && dxSkins::LoadUserSkin(file)) {
        controllerSkin = dxSkins::kUserSkinName;
    }
    if (!controllerSkin.isEmpty()) {
        root.SetNativeStyle(false);
        root.SetSkinName(controllerSkin);
        ApplyStyleSheet();
        // A widget's own sheet overrides the application's, so the panel colour of a plain look is
        // removed to let the skin draw the handles.
        for (QSplitter* splitter : parts_.Splitters)
            splitter->setStyleSheet(QString());
        if (parts_.NavigationBar) {
            parts_.NavigationBar->SetView(NavBarViewOfNumber(kSkinNavBarView));
            if (QWidget* window = parts_.NavigationBar->window())
                parts_.NavigationBar->setFont(window->font());
        }
        if (applyToAll_)
            applyToAll_();
    }
    // The requested name is kept, not the fixed user-skin name, so that the right item is ticked
    // and the next run can find the file again.
    currentSkin_ = name;
    UpdateTicks();
}

// A stored skin takes precedence, and the plain style is then not read at all.
void TMainLooks::ApplySavedSkin(TkpfSettings& settings) {
    const QString skin = settings.ReadString(kInterfaceSkin, QString());
    if (!skin.isEmpty()) {
        ApplySkin(skin);
        return;
    }
    switch (PlainLookOfStoredStyle(settings.ReadInteger(kInterfaceStyle, 0))) {
    case TPlainLook::OfficeXP:
        OfficeXPLook();
        break;
    case TPlainLook::Office2003:
        Office2003Look();
        break;
    case TPlainLook::Office2007:
        Office2007Look();
        break;
    case TPlainLook::Standard:
        StandardLook();
        break;
    }
}

void TMainLooks::SaveLookAndFeel(TkpfSettings& settings) {
    settings.WriteInteger(kInterfaceStyle, StoredStyleOfLook(PlainLook()));
    // Written even when empty, so that going back to a plain look wipes the skin stored earlier.
    settings.WriteString(kInterfaceSkin, currentSkin_);
}

// Only what is derived from the look is made anew; the root, the current skin and the ticks stay
// as they are.
void TMainLooks::ThemeChanged() {
    ApplyStyleSheet();
    SplittersTakePanelColour();
    if (applyToAll_)
        applyToAll_();
}
