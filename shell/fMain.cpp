/*
 * Runs the program's main window: it builds the bars, the navigation bar and the page tabs, starts
 * the data module, routes commands and shuts the parts down in order. The constructor makes what
 * needs no data; FormCreate then creates the data module, logs in and loads settings, and returns
 * false when the start must end. Commands go through Connect and Guarded, so a failing one ends in
 * ReportError, and UpdateActions keeps their states current. FormDestroy frees the parts so that
 * users of the data module go before it. Page, bar and look requests are mostly passed on to
 * pageTabs_, bars_ and looks_.
 */
#include "shell/fMain.h"

#include "foundation/FormSaver.h"
#include "foundation/controls/cxDesktopAlert.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfErrors.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovAlerts.h"
#include "model/ovCrashReporter.h"
#include "model/ovDocumentPaths.h"
#include "model/ovMailLink.h"
#include "model/ovManufacturers.h"
#include "model/ovWebAddress.h"
#include "platform/base/Exception.h"
#include "platform/widgets/GuardedApplication.h"
#include "platform/widgets/ProgressDialog.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "platform/widgets/dxNavBar.h"
#include "services/common/ovCommon_Intf.h"
#include "services/users/fLogin.h"
#include "services/users/ovSessionManager.h"
#include "shell/fAddFavorite.h"
#include "shell/fBase.h"
#include "shell/fHome.h"
#include "shell/fLog.h"
#include "shell/fNavigatorBase.h"
#include "shell/fOptions.h"
#include "shell/fPrinterSetup.h"
#include "shell/fSplash.h"
#include "shell/fTranslate.h"
#include "shell/fVehicleCategories.h"
#include "shell/fVehicleFavorites.h"
#include "shell/ovGridLayouts.h"
#include "shell/ovInfoPageEntry.h"
#include "shell/ovManufacturersPageEntry.h"
#include "shell/ovPreviewPageEntry.h"
#include "shell/ovPrinting.h"
#include "shell/uCallWait.h"
#include "shell/uHelp.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uImageLists.h"
#include "shell/uMainActions.h"
#include "shell/uMainBars.h"
#include "shell/uMainLooks.h"
#include "shell/uNavigationBar.h"
#include "shell/uPageTabs.h"
#include "shell/uPages.h"
#include "shell/uToolbarLayout.h"
#include "shell/uVehicleBar.h"
#include "shell/uVehicleNavigation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>

namespace {

constexpr int kNavBarDesignWidth = 200;
constexpr int kTabularLayoutIntervalMs = 1000;
// How often the commands' states follow the window, as an idle handler would.
constexpr int kActionUpdateMs = 250;
constexpr int kContactInfoHelpContext = 28;
constexpr int kTranslateImage = 168;
constexpr int kLogImage = 59;
constexpr int kTasksImage = 171;
const QString kCompanyWord = QStringLiteral("Quellbrook");
// The live-chat program of the program folder.
const QString kLiveChatProgram = QStringLiteral("Parlane");

// The navigation bar's groups of this build, in order; all but the first host a frame.
struct NavigatorGroupRow {
    const char* Name;
    const char* Caption;
    int ImageIndex;
};
// The names are keys: NavigatorGroup finds a group by them, and other methods here spell them out.
// A name changed in this table alone makes GroupUsable false for its group, and SetCaptions would
// use a null pointer.
constexpr NavigatorGroupRow kNavigatorGroups[] = {
    {"TasksGroup", "Common Tasks", kTasksImage}, {"VehiclesGroup", "Vehicles", 21},
    {"InstallsGroup", "Custom Installs", 47},    {"CommunityGroup", "Community", 48},
    {"SolversGroup", "Problem Solvers", 82},     {"FavoritesGroup", "Favorite Vehicles", 157},
};

// The items of the "Common Tasks" group.
constexpr const char* kTaskItems[] = {
    "SelectVehicleAction", "BrowseVehiclesAction", "InstallsAction",    "CommunityAction",
    "SolversAction",       "UpdatesAction",        "ChatterwellAction", "VehicleSupportAction"};

// The commands whose target another unit gives through SetActionTarget: the history and the
// favourites of the vehicle bar.
constexpr const char* kTargetCommands[] = {"BackAction", "ForwardAction", "AddFavoriteAction",
                                           "DisplayInfoAction"};

// Both ConnectCommands and UpdateActions walk this list, so a new edit command needs an entry here
// as well as a case in EditActionName.
constexpr TEditCommand kEditCommands[] = {
    TEditCommand::Undo,  TEditCommand::Redo,   TEditCommand::Cut,      TEditCommand::Copy,
    TEditCommand::Paste, TEditCommand::Delete, TEditCommand::SelectAll};
const char* EditActionName(TEditCommand command) {
    switch (command) {
    case TEditCommand::Undo:
        return "UndoAction";
    case TEditCommand::Redo:
        return "RedoAction";
    case TEditCommand::Cut:
        return "CutAction";
    case TEditCommand::Copy:
        return "CopyAction";
    case TEditCommand::Paste:
        return "PasteAction";
    case TEditCommand::Delete:
        return "DeleteAction";
    case TEditCommand::SelectAll:
        return "SelectAllAction";
    }
    // Reached only by a value without a case. No action has an empty name in actions_, so Connect
    // would be left with a null action.
    return "";
}

// Qt reads a single ampersand in an action's text as the mark of a shortcut letter and shows a
// doubled one as a plain ampersand: "A & B" has to be passed as "A && B".
QString DoubledAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Exceptions of the program's own type hold their message as a QString; for others what() is read
// as UTF-8. The cast is made on a pointer, so a different type gives null instead of throwing.
QString ErrorText(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own != nullptr ? own->Message() : QString::fromUtf8(error.what());
}

// Only the program's own exceptions carry a detail. The empty string for others leaves
// ReportError's message box without a details section.
QString ErrorDetail(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own != nullptr ? own->Detail() : QString();
}

TMainForm::TMainForm(QStringList arguments, TSplashForm* splash, TovCrashReporter& reporter,
                     int splashPauseMs)
    : arguments_(std::move(arguments)), splash_(splash), reporter_(reporter),
      splashPauseMs_(splashPauseMs), prompter_(nullptr), images16_(16), images24_(24),
      images32_(32), images48_(48), tabularLayout_(kTabularLayoutIntervalMs) {
    setObjectName(QStringLiteral("MainForm"));
    // Web addresses, mail links and help files are opened through these two function members, not
    // by direct calls, so one assignment changes the way they open.
    OpenUrl = ShellOpenUrl;
    OpenFile = ShellOpenFile;
    SetUpdateLockWindow(this);
    // The method is called by name through Qt's meta-object system, so a frame that asks for a
    // layout must have AdjustGroupHeights as a slot or an invokable method. Without it the call
    // does nothing but log a warning.
    tabularLayout_.Run = [](QObject* frame) {
        QMetaObject::invokeMethod(frame, "AdjustGroupHeights");
    };
    // The order matters: CreateControls looks up actions for the task group, the bars and the
    // looks, and ConnectCommands needs the menus that the bars have made.
    CreateCommands();
    CreateControls();
    ConnectCommands();
    // This window's shut-down tells of the saves that fail in it, not of any before.
    TakeSaveFailures();
    // The error handler and the wait dialog are set for the whole process. The earlier ones are
    // kept so that the destructor can put them back.
    previousLastResort_ = TGuardedApplication::SetErrorHandler(
        [this](const std::exception& error) { ReportError(error); });
    callWait_ = std::make_unique<TCallWaitDialog>(this);
    previousWait_ = ROCallWait::Wait();
    ROCallWait::SetWait(callWait_.get());
}

// FormDestroy runs first, while this window's error handler and wait dialog still serve it. Both
// hooks must be restored before the members are destroyed, or they would point into a window that
// is gone.
TMainForm::~TMainForm() {
    FormDestroy();
    ROCallWait::SetWait(previousWait_);
    TGuardedApplication::SetErrorHandler(std::move(previousLastResort_));
}

void TMainForm::CreateCommands() {
    CreateMainActions(*this);
    // CreateMainActions leaves its actions as direct children of the window, and their object
    // names become the keys that Action looks up. Actions without a name, and those that belong to
    // child widgets, stay out of the table.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (!action->objectName().isEmpty())
            actions_.insert(action->objectName(), action);
    for (QAction* action : std::as_const(actions_))
        addAction(action); // the shortcuts work wherever the focus is in the window
}

void TMainForm::CreateControls() {
    holderPanel_ = new TcxOfficeGizmo(this);
    holderPanel_->setObjectName(QStringLiteral("HolderPanel"));
    holderPanel_->SetShowBorder(false);
    auto* row = new QHBoxLayout(holderPanel_);
    row->setContentsMargins(0, 0, 0, 0);

    navBarSplitter_ = new QSplitter(Qt::Horizontal, holderPanel_);
    navBarSplitter_->setObjectName(QStringLiteral("NavBarSplitter"));
    navBarSplitter_->setChildrenCollapsible(false);
    CreateNavigationBar();

    auto* rightPanel = new QWidget(navBarSplitter_);
    rightPanel->setObjectName(QStringLiteral("RightPanel"));
    auto* rightColumn = new QVBoxLayout(rightPanel);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    pageTabs_ = new TPageTabs(PageTable(), QString(), rightPanel);
    pageTabs_->Errors = this;
    rightColumn->addWidget(CreatePanels(pageTabs_));
    navBarSplitter_->setStretchFactor(1, 1);
    row->addWidget(navBarSplitter_);
    setCentralWidget(holderPanel_);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    setMinimumSize(640, 480);

    // The bars get a function for finding actions by name, not the table itself. It can be called
    // as soon as CreateCommands has filled actions_.
    bars_ = new TMainBars(*this,
                          [this](const char* name) { return Action(QString::fromLatin1(name)); });
    // Gathers pointers to widgets, actions and menus that must exist by now, which is why looks_
    // is made after the bars. The function passed with them lets a change of look reach the pages
    // and frames.
    TMainLooks::TParts parts;
    parts.HolderPanel = holderPanel_;
    parts.NavigationBar = navBar_;
    parts.Splitters = {navBarSplitter_, logSplitter_};
    parts.StandardAction = Action(QStringLiteral("StandardAction"));
    parts.Office10Action = Action(QStringLiteral("Office10Action"));
    parts.Office11Action = Action(QStringLiteral("Office11Action"));
    parts.Office12Action = Action(QStringLiteral("Office12Action"));
    parts.SkinsMenu = bars_->SkinsMenu();
    parts.SeasonalMenu = bars_->SeasonalMenu();
    parts.Office2007Menu = bars_->Office2007Menu();
    parts.Office2010Menu = bars_->Office2010Menu();
    looks_ = new TMainLooks(this, parts, [this] { ApplyLookAndFeelToAll(); });
}

void TMainForm::CreateNavigationBar() {
    navBar_ = new TdxNavBar(navBarSplitter_);
    for (const NavigatorGroupRow& row : kNavigatorGroups) {
        TdxNavBarGroup* group =
            navBar_->AddGroup(QString::fromLatin1(row.Caption), QString::fromLatin1(row.Name));
        group->SetImageIndexes(row.ImageIndex, row.ImageIndex);
        group->SetShowLargeImages(true);
        // A group that hosts a frame shows once its frame is there.
        group->SetVisible(std::string_view(row.Name) == "TasksGroup");
    }
    TdxNavBarGroup* tasks = NavigatorGroup(QStringLiteral("TasksGroup"));
    for (const char* name : kTaskItems)
        tasks->AddItem(Action(QString::fromLatin1(name)));
    // Made before the signal is connected, but its frames come later, when FormCreate calls
    // CreateFrames. Until then the groups that host a frame stay hidden.
    navigation_ = std::make_unique<TMainNavigation>(*this);
    connect(navBar_, &TdxNavBar::ActiveGroupChanged, this, [this] {
        Guarded([this] {
            // Activating a group can change much of its frame at once, so the work is done under
            // the update lock. The cast gives null for a group without a navigator frame, such as
            // the common tasks, and nothing is called then.
            UpdateLockGuard lock;
            if (auto* frame = qobject_cast<TNavigatorBaseFrame*>(GetActiveNavigatorFrame()))
                frame->GroupActivated();
        });
    });
}

// The name must be one that CreateMainActions gave to an action. Because Guarded returns normally
// after an exception it caught, UpdateActions also runs after a command that failed.
void TMainForm::Connect(const char* actionName, std::function<void()> run) {
    QAction* action = Action(QString::fromLatin1(actionName));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        Guarded(run);
        UpdateActions();
    });
}

void TMainForm::ConnectCommands() {
    Connect("PrinterSetupAction", [this] { PrinterSetup(); });
    // The page is asked again here, because the command's state can be as old as the last
    // UpdateActions. The search command does the same.
    Connect("PrintAction", [this] {
        if (TBasePage* page = GetActivePage(); page && page->CanPrint())
            page->Print();
    });
    // Closing goes through closeEvent, so the window's position is saved on this way out too.
    Connect("ExitAction", [this] { close(); });
    for (const TEditCommand command : kEditCommands)
        Connect(EditActionName(command), [this, command] { RunEdit(command); });
    Connect("TranslateAction", [this] { TranslateActionExecute(); });
    Connect("TranslationAction", [this] { SetTranslationPanelShown(!TranslationPanelShown()); });
    Connect("LogAction", [this] { SetLogPanelShown(!LogPanelShown()); });
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it, so the toggle turns exactly that setting round.
    Connect("StatusBarAction", [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    Connect("RefreshAction", [this] { RefreshActionExecute(); });
    Connect("SearchAction", [this] {
        if (TBasePage* page = GetActivePage(); page && page->CanSearch())
            page->Search();
    });
    Connect("HomePageAction", [this] { OpenPageNamed("THomePage"); });
    Connect("OrganizeFavoritesAction", [this] { ActivateGroup(QStringLiteral("FavoritesGroup")); });
    Connect("SelectVehicleAction", [this] { OpenPageNamed("TSelectPage"); });
    Connect("BrowseVehiclesAction", [this] { OpenPageNamed("TBrowsePage"); });
    Connect("BrowseDocumentsAction", [this] { OpenPageNamed("TDocumentsPage"); });
    Connect("BrowseProductsAction", [this] { OpenPageNamed("TProductsPage"); });
    Connect("ViewManufacturersAction", [this] {
        const TovPage* row = FindPageRow(QStringLiteral("TManufacturersPage"));
        if (!row)
            return;
        // The list arrives first: a failure opens no page.
        TovManufacturerList& manufacturers = data_->GetManufacturers();
        // The flag is set after LoadAll has returned. If the load throws, the list stays marked as
        // not loaded and the next click tries again.
        if (!manufacturers.Loaded()) {
            BusyCursorGuard busy;
            manufacturers.LoadAll();
            manufacturers.SetLoaded(true);
        }
        if (auto* page = dynamic_cast<IovManufacturersPageEntry*>(ShowPage(*row->PageClass)))
            page->FillGrid(manufacturers);
    });
    Connect("SolversAction", [this] { ActivateGroup(QStringLiteral("SolversGroup")); });
    Connect("CommunityAction", [this] { ActivateGroup(QStringLiteral("CommunityGroup")); });
    Connect("InstallsAction", [this] { ActivateGroup(QStringLiteral("InstallsGroup")); });
    Connect("OptionsAction", [this] { ShowOptions(); });
    Connect("UpdatesAction", [this] { ShowUpdatesForm(); });
    Connect("UpdatedDataAction", [this] { ShowUpdatedDataForm(); });
    Connect("AboutAction", [this] { ShowAboutForm(); });
    Connect("HelpAction", [this] { OpenHelpContents(); });
    Connect("ContactInfoAction", [this] { ShowHelpContext(kContactInfoHelpContext); });
    Connect("WebsiteAction", [this] { OpenWebAddress(data_->GetWebSiteAddress()); });
    Connect("VehicleSupportAction", [this] {
        // The displayed vehicle, when there is one, is named in the subject.
        const QString vehicle =
            data_->CurrentVehicleId() >= 0
                ? TApplicationData::FormatVehicleCaption(data_->GetCurrentVehicle())
                : QString();
        SendSupportMail(data_->GetVehicleSupportAddress(), VehicleSupportSubject(vehicle));
    });
    Connect("ApplicationSupportAction", [this] {
        SendSupportMail(data_->GetHelpDeskAddress(), QStringLiteral("Application Support Inquiry"));
    });
    Connect("SubmitSolutionAction", [this] {
        SendSupportMail(data_->GetSolutionSuggestionAddress(),
                        QStringLiteral("VAVI Solution Suggestion"));
    });
    Connect("ChatterwellAction", [this] { StartLiveChat(); });
    Connect("QuickSearchAction", [this] { PostWhenCallEnds(this, [this] { QuickSearch(); }); });
    // The target is looked up when the command runs, not when it is connected. SetActionTarget can
    // therefore set, replace or remove it later, and a command without a target does nothing.
    for (const char* name : kTargetCommands)
        Connect(name, [this, name] {
            const auto found = targets_.constFind(QString::fromLatin1(name));
            if (found != targets_.constEnd() && (!found->CanRun || found->CanRun()))
                found->Run();
        });
    // The printers are looked up when the File menu opens, not at every update.
    connect(bars_->FileMenu(), &QMenu::aboutToShow, this, [this] {
        printersInstalled_ = !TdxComponentPrinter::InstalledPrinters().isEmpty();
        UpdateActions();
    });
    // This reaches the menus that exist at this point; one made later needs its own connection.
    // For the File menu, the handler above was connected first and so runs first.
    for (QMenu* menu : findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);
    // What the edit commands can do depends on the widget with the focus, so their states are
    // renewed as soon as it moves. FormDestroy cuts this connection before it frees the pages.
    connect(qApp, &QApplication::focusChanged, this, &TMainForm::UpdateActions);

    actionUpdates_ = new QTimer(this);
    connect(actionUpdates_, &QTimer::timeout, this, &TMainForm::UpdateActions);
    actionUpdates_->start(kActionUpdateMs);
}

// Turns an exception into a message so that it does not pass through Qt's event loop. The rest of
// the work is skipped and the caller goes on without being told. Exceptions not derived from
// std::exception still pass through.
void TMainForm::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

// A list is filled when it is first asked for and then reused. The pointer leads to a member of
// the window, so its holders must not outlive the window.
TcxImageList* TMainForm::Images(TcxImageList& list) {
    if (list.Count() == 0)
        FillImageList(list);
    return &list;
}

void TMainForm::SetActionImages() {
    TcxImageList* small = GetImages16();
    TcxImageList* large = GetImages24();
    for (QAction* action : std::as_const(actions_)) {
        // One index serves both sizes, so the two lists must number their pictures alike; the
        // range is tested against the small one. A negative index means that the action stays
        // without an icon.
        const int index = action->property("ImageIndex").toInt();
        if (index < 0 || index >= small->Count())
            continue;
        QIcon icon;
        icon.addPixmap(small->Pixmap(index, true));
        icon.addPixmap(large->Pixmap(index, true));
        action->setIcon(icon);
    }
    // Copies the icon as it is now, so it has to come after the loop that sets it.
    bars_->FavoritesButton()->setIcon(Action(QStringLiteral("OrganizeFavoritesAction"))->icon());
    navBar_->SetImages(small, large);
}

// Gives null for an unknown name. Many callers use the result without a test, so the names they
// pass must exist.
QAction* TMainForm::Action(const QString& name) const {
    return actions_.value(name);
}

// An empty run function removes the target, which disables the command. An empty canRun function
// means that the command may run whenever it has a target.
void TMainForm::SetActionTarget(const QString& actionName, std::function<void()> run,
                                std::function<bool()> canRun) {
    if (run)
        targets_.insert(actionName, {std::move(run), std::move(canRun)});
    else
        targets_.remove(actionName);
    UpdateActions();
}

void TMainForm::CreateDesktopAlert() {
    desktopAlert_ = std::make_unique<TcxDesktopAlert>();
    desktopAlert_->SetDuration(kAlertDuration);
    desktopAlert_->SetTransparency(kAlertTransparency);
    desktopAlert_->SetImages(GetImages32());
    desktopAlert_->SetButtonImages(GetImages16());
    for (int i = 0; i < kAlertCount; ++i) {
        TcxDAAlert* alert = desktopAlert_->AddAlert();
        // The place of a notice in the list is also its number: ShowAlert is called with it, and a
        // click passes it on to DesktopAlertClick. The pictures must therefore stand in the same
        // order as the notices.
        alert->SetImageIndex(kAlertImages[i]);
        // The lambda copies i, so a notice keeps its own number after the loop has moved on.
        connect(alert, &TcxDAAlert::OnClick, this, [this, i] {
            Guarded([this, i] {
                if (applicationData_)
                    applicationData_->DesktopAlertClick(i);
            });
        });
    }
}

bool TMainForm::FormCreate() {
    BusyCursorGuard busy;
    UseDefaultIconTheme();
    pageTabs_->SetImages(GetImages16());
    SetActionImages();
    TcxLookAndFeel::Root().SetSkinName(QString());

    SetSplashProgressText(QStringLiteral("Initialization application window..."));
    SetSplashProgress(15);
    SetVistaFont(this);
    navBar_->SetActiveGroup(NavigatorGroup(QStringLiteral("TasksGroup")));
    navigation_->CreateFrames();
    // Arms the start-up checks: changeEvent runs them once, when the window first becomes active.
    firstActivation_ = true;
    SetupHelp();

    SetSplashProgressText(QStringLiteral("Loading data..."));
    SetSplashProgress(20);
    // Both services exist before the data module because it can call back for them, and
    // LoadPrinterSettings uses printing_ without a test.
    printing_ = std::make_unique<TovPrintingServices>(*this);
    gridLayouts_ = std::make_unique<TovGridLayouts>(*this);
    applicationData_ = std::make_unique<TApplicationData>(*this, arguments_);
    // Set at once, since the window's callbacks, such as Settings and DataFolder, go through
    // data_. UpdateActions does nothing while it is null.
    data_ = applicationData_.get();
    applicationData_->SetUpdateWizardHost(this);
    CreatePanelFrames();
    applicationData_->DataModuleCreate();

    SetSplashProgress(50);
    setWindowTitle(applicationData_->GetApplicationTitle());
    pageTabs_->SetHomeCaption(applicationData_->GetMenuShortApplicationTitle());
    // The tests run from left to right, so a log-in is asked for only when the start was not
    // aborted and the settings came in. After this return settingsLoaded_ is still false, which
    // keeps FormDestroy from saving settings that were not read.
    if (applicationData_->StartupAborted || !applicationData_->DataSettingsLoaded ||
        !applicationData_->EnsureLoggedIn())
        return false;
    prompter_.SetOwner(this);

    SetSplashProgressText(QStringLiteral("Loading settings..."));
    SetSplashProgress(65);
    LoadSettings();
    // Set only after LoadSettings has returned. It allows FormDestroy to save the settings and
    // changeEvent to pass on changes of theme.
    settingsLoaded_ = true;

    SetSplashProgressText(QStringLiteral("Setting primary identity..."));
    SetSplashProgress(75);
    // The vehicle bar joins its toolbar before the bars are set up, which show what holds items.
    vehicleBar_ = std::make_unique<TVehicleBar>(*this, *bars_->VehicleSelectBar());
    vehicleNavigation_ = std::make_unique<TVehicleNavigation>(*this);
    SetCaptions();
    SetupBars();
    formSaver_ = std::make_unique<TFormSaver>(this);
    // With automatic saving off, the position is written by the explicit Save in closeEvent.
    formSaver_->SetAutomatic(false);
    formSaver_->SetPath(SettingsKey() + QStringLiteral("Position\\"));
    formSaver_->SetKey(QStringLiteral("MainForm"));
    formSaver_->Load();

    SetSplashProgress(85);
    LoadFavorites();
    applicationData_->GetDocumentPaths().PurgeFtpLogs();
    SetSplashProgressText(QStringLiteral("Preparing vehicle lookup..."));
    SetSplashProgress(90);
    // A make list that cannot be loaded is reported, and the start carries on with an empty
    // vehicle bar: the Refresh command loads it again.
    Guarded([this] { vehicleBar_->FillMakeListIfNeeded(); });
    SetSplashProgressText(QStringLiteral("Preparing home page..."));
    SetSplashProgress(100);
    // The full bar stays in sight a moment.
    if (splashPauseMs_ > 0)
        QThread::msleep(splashPauseMs_);
    SetSplashProgress(100);

    // The home page is the first tab of a program that has one.
    if (FindPageEntry(THomePage::staticMetaObject) >= 0)
        OpenPage(THomePage::staticMetaObject);
    // Requests from the command line wait until the vehicle bar and the home page are there. The
    // server starts listening after them, so a request from outside does not meet a half-built
    // window either.
    HandleShowVehicleSwitch();
    showVehicleServer_ = new TShowVehicleServer(this);
    connect(showVehicleServer_, &TShowVehicleServer::ShowVehicleRequested, this,
            &TMainForm::ShowVehicle);
    showVehicleServer_->Listen(ShowVehicleSocketPath());
    // Looked up once here; later the list is read again when the File menu opens, so that the
    // frequent UpdateActions calls need not ask for it.
    printersInstalled_ = !TdxComponentPrinter::InstalledPrinters().isEmpty();
    UpdateActions();
    return true;
}

// Also runs after a start that stopped early, so parts that may not have been made are tested, or
// held in pointers whose reset does nothing when empty. The timer and the focus signal stop first,
// because UpdateActions must not run over parts already freed.
void TMainForm::FormDestroy() {
    if (actionUpdates_)
        actionUpdates_->stop();
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    {
        // The braces end the lock here, well before SetUpdateLockWindow takes the window away from
        // it.
        UpdateLockGuard lock;
        // The settings are read from the widgets, so they are saved before pages and frames are
        // freed. After a start that ended early there is nothing of the user's to save.
        if (settingsLoaded_)
            SaveReportingFailure("window's settings", [this] { SaveSettings(); });
        pageTabs_->FreePages();
        // The frames store their settings in the data module's cache as they go.
        navigation_->FreeFrames();
    }
    // The vehicle bar and the menus hold the data module's tree nodes and history.
    vehicleNavigation_.reset();
    vehicleBar_.reset();
    // The data module goes after the window's own parts; it writes the settings to the
    // registry as it goes, and the printer settings through the printing services, which
    // therefore outlive it.
    desktopAlert_.reset();
    formSaver_.reset();
    downloadDialog_.reset();
    // The call-log panel shows the data module's log: it goes first.
    delete logFrame_;
    logFrame_ = nullptr;
    if (applicationData_)
        applicationData_->SetUpdateWizardHost(nullptr);
    // reset empties the pointer before it runs the data module's destructor. data_ still points to
    // the module meanwhile, so callbacks that use data_ keep working during its last saves; it is
    // cleared afterwards.
    applicationData_.reset();
    data_ = nullptr;
    gridLayouts_.reset();
    printing_.reset();
    SetUpdateLockWindow(nullptr);
    // Every save of the shut-down ran, each on its own; the user hears once of those that failed.
    const QStringList failures = TakeSaveFailures();
    if (!failures.isEmpty()) {
        // This method runs inside the destructor, and an exception leaving a destructor ends the
        // program. A failure to show the message therefore goes to the log instead.
        try {
            ReportError(Exception(failures.join(QLatin1Char('\n'))));
        } catch (const std::exception& error) {
            qWarning("The failed saves could not be told: %s", error.what());
        }
    }
}

void TMainForm::LoadSettings() {
    TkpfSettings& settings = applicationData_->GetSettings();
    LoadToolbarLayout();
    looks_->BuildSkinMenu(SkinFolders());
    PackToolbarRows();
    ApplyOptionsToAll();
    statusBar()->setVisible(settings.ReadBool(QStringLiteral("StatusBar"), true));
    // Kept in a member because SaveSettings needs the width again if the navigation bar is hidden
    // by then.
    navBarWidth_ = settings.ReadInteger(QStringLiteral("NavBarWidth"), kNavBarDesignWidth);
    // The rest of the window goes to the page side, but never less than 1. With a saved width of
    // 800 and a window of 640 the difference is -160, so the pages get 1 and the splitter shares
    // out the real width in that proportion.
    navBarSplitter_->setSizes({navBarWidth_, std::max(1, width() - navBarWidth_), 0});
    translateFrame_->LoadSettings(settings);
}

void TMainForm::SaveSettings() {
    TkpfSettings& settings = applicationData_->GetSettings();
    // The window is hidden by now: what counts is whether the bar was hidden on purpose.
    settings.WriteBool(QStringLiteral("StatusBar"), !statusBar()->isHidden());
    // A hidden bar may have no useful width of its own, so the one loaded at the start is written
    // back.
    const int width = navBar_->isHidden() ? navBarWidth_ : navBar_->width();
    settings.WriteInteger(QStringLiteral("NavBarWidth"), width);
    SaveToolbarLayout();
    SaveLookAndFeel();
    translateFrame_->SaveSettings(settings);
}

// --- captions, bars and what this build shows ---

void TMainForm::SetCaptions() {
    TApplicationData& data = *data_;
    const QString title = data.GetApplicationTitle();
    QApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    // Tool tips show their text as it stands, so they take the title without doubling.
    Action(QStringLiteral("HomePageAction"))->setToolTip(QStringLiteral("%1 Home").arg(title));
    QAction* website = Action(QStringLiteral("WebsiteAction"));
    website->setText(QStringLiteral("%1 &Online").arg(kCompanyWord));
    website->setToolTip(QStringLiteral("Visit %1's Website").arg(kCompanyWord));
    // The short title goes into action texts, where a single ampersand would vanish, so it is
    // doubled once for both uses below.
    const QString shortTitle = DoubledAmpersands(data.GetShortApplicationTitle());
    Action(QStringLiteral("HelpAction"))->setText(QStringLiteral("%1 &Help").arg(shortTitle));
    QAction* about = Action(QStringLiteral("AboutAction"));
    about->setText(QStringLiteral("&About %1").arg(shortTitle));
    about->setToolTip(QStringLiteral("About %1").arg(title));
    const std::pair<const char*, const char*> captions[] = {
        {"CommunityAction", "Community"},
        {"SolversAction", "Problem Solvers"},
        {"InstallsAction", "Custom Installs"},
        {"ViewManufacturersAction", "Manufacturers"}};
    for (const auto& [name, caption] : captions)
        Action(QString::fromLatin1(name))->setText(QString::fromLatin1(caption));
    // SetCaptions does not test the groups for null; it relies on CreateNavigationBar having added
    // them under these names.
    NavigatorGroup(QStringLiteral("CommunityGroup"))->SetCaption(QStringLiteral("Community"));
    NavigatorGroup(QStringLiteral("SolversGroup"))->SetCaption(QStringLiteral("Problem Solvers"));
    NavigatorGroup(QStringLiteral("InstallsGroup"))->SetCaption(QStringLiteral("Custom Installs"));
    NavigatorGroup(QStringLiteral("TasksGroup"))->SetCaption(QStringLiteral("Commmon Tasks"));
}

void TMainForm::SetupBars() {
    bars_->SetupBars();
    // Comes after the bars' own setup, so that its choice of visible commands is the one that
    // stands.
    ApplyFeatureVisibility();
}

void TMainForm::ApplyFeatureVisibility() {
    // Without a data module nobody counts as an administrator.
    const bool admin = data_ && data_->GetSessionManager().LoginResult()->GetCanAdmin();
    auto show = [this](const char* name, bool visible) {
        Action(QString::fromLatin1(name))->setVisible(visible);
    };
    show("LogAction", admin);
    // The panel is hidden for users who are not administrators but not opened for those who are;
    // opening it is left to the log command.
    if (!admin)
        logPanel_->hide();
    show("TranslationAction", true);
    show("TranslateAction", true);
    show("VehicleSupportAction", true);
    show("ApplicationSupportAction", true);
    bars_->ContactUsMenu()->menuAction()->setVisible(true);
    show("UpdatesAction", true);
    show("SolversAction", true);
    show("CommunityAction", true);
    show("InstallsAction", true);
    show("ChatterwellAction", QFileInfo(LiveChatProgram()).isExecutable());
    show("HelpAction", helpAvailable_);
    show("ContactInfoAction", helpAvailable_);
    bars_->AppearanceMenu()->menuAction()->setVisible(false);
    show("UpdatedDataAction", false);
    show("SubmitSolutionAction", false);
    show("BrowseDocumentsAction", false);
    show("BrowseProductsAction", false);
    show("ViewManufacturersAction", false);
}

void TMainForm::SetupHelp() {
    // Asked once at the start. The help methods, the command states and the visibility of the
    // commands all go by this flag, so help files added later are not noticed until the next
    // start.
    helpAvailable_ = Help::Exists(GetAppDirectory());
    Action(QStringLiteral("HelpAction"))->setVisible(helpAvailable_);
    Action(QStringLiteral("ContactInfoAction"))->setVisible(helpAvailable_);
}

void TMainForm::OpenHelpContents() {
    if (helpAvailable_)
        OpenFile(Help::ContentsFile(GetAppDirectory()));
}

void TMainForm::ShowHelpContext(int context) {
    if (helpAvailable_)
        OpenFile(Help::TopicFile(GetAppDirectory(), context));
}

QMenu* TMainForm::createPopupMenu() {
    // The bar list of the bars' context menu is the user's only while the bars may be arranged.
    return bars_->AdvancedBars() ? QMainWindow::createPopupMenu() : nullptr;
}

void TMainForm::ApplyAdvancedBars() {
    UpdateLockGuard lock;
    bars_->ApplyAdvancedBars(data_->GetSettings().ReadBool(QStringLiteral("AdvancedBars"), false));
}

QString TMainForm::ToolbarLayoutFileName() const {
    return data_->GetDataFolder() + ToolbarLayout::kFileName;
}

void TMainForm::LoadToolbarLayout() {
    TkpfSettings& settings = data_->GetSettings();
    // The revision tells whether a stored layout belongs to the present set of bars. If it does
    // not, the bars stay as they were built and the notice appears; SaveToolbarLayout writes the
    // current revision at shut-down, which ends the notices.
    const QString revision = settings.ReadString(QStringLiteral("ToolbarRevision"), QString());
    if (!ToolbarLayout::IsCurrentRevision(revision)) {
        ShowInformation(ToolbarLayout::kResetNotice);
        return;
    }
    if (!ToolbarLayout::ShouldLoad(revision, data_->DefaultsRestored,
                                   settings.ReadBool(QStringLiteral("AdvancedBars"), false)))
        return;
    // The ribbon's show-tab-groups option travels with the layout; there is no ribbon to take it.
    settings.ReadBool(QStringLiteral("ShowTabGroups"), true);
    // Nothing read means nothing to restore. A state that Qt refuses costs the user the
    // arrangement but does not stop the start.
    const QByteArray state = ToolbarLayout::Read(ToolbarLayoutFileName());
    if (!state.isEmpty() && !restoreState(state))
        std::fprintf(stderr, "Warning: the toolbar layout \"%s\" is ignored: it does not fit.\n",
                     qPrintable(ToolbarLayoutFileName()));
}

void TMainForm::SaveToolbarLayout() {
    TkpfSettings& settings = data_->GetSettings();
    // Written together with the layout, because LoadToolbarLayout decides by it whether the file
    // may be used.
    settings.WriteString(QStringLiteral("ToolbarRevision"), ToolbarLayout::kRevision);
    ToolbarLayout::Write(ToolbarLayoutFileName(), saveState());
    // Writes the option back as it was read, with true where it was missing, so that a save keeps
    // the user's earlier choice.
    settings.WriteBool(QStringLiteral("ShowTabGroups"),
                       settings.ReadBool(QStringLiteral("ShowTabGroups"), true));
}

void TMainForm::PackToolbarRows() {
    bars_->PackToolbarRows();
}

QMenu* TMainForm::EditPopup() const {
    return bars_->EditPopup();
}

QToolBar* TMainForm::VehicleSelectBar() const {
    return bars_->VehicleSelectBar();
}

// --- looks ---

QStringList TMainForm::SkinFolders() const {
    QStringList folders{GetAppDirectory() + kSkinFolder};
    // The common folder is known only through the data module. Without one, the list holds just
    // the skins beside the program.
    if (data_)
        folders << data_->GetCommonFilesFolder() + kSkinFolder;
    return folders;
}

void TMainForm::ApplySavedSkin() {
    looks_->SetSkinFolders(SkinFolders());
    looks_->ApplySavedSkin(data_->GetSettings());
}

void TMainForm::SaveLookAndFeel() {
    looks_->SaveLookAndFeel(data_->GetSettings());
}

QString TMainForm::CurrentSkinName() const {
    return looks_->CurrentSkin();
}

// --- command states and routes ---

TRouteContext TMainForm::RouteContext() const {
    TRouteContext context;
    context.Page = GetActivePage();
    // Commands that can go either to the page or to the focused control are routed by this flag.
    // It is false when no widget has the focus, and also when the page panel itself has it, since
    // IsControlInside starts at the parent.
    context.FocusInsidePages = IsControlInside(QApplication::focusWidget(), pagePanel_);
    return context;
}

bool TMainForm::HasPage(const char* pageClassName) const {
    return FindPageRow(QString::fromLatin1(pageClassName)) != nullptr;
}

// Does nothing when the page table has no such page, so the commands can be connected whether or
// not the page exists.
void TMainForm::OpenPageNamed(const char* pageClassName) {
    if (const TovPage* row = FindPageRow(QString::fromLatin1(pageClassName)))
        OpenPage(*row->PageClass);
}

TdxNavBarGroup* TMainForm::NavigatorGroup(const QString& name) const {
    return navBar_->FindGroup(name);
}

// A group needs a frame to count as usable. The common tasks, as CreateNavigationBar leaves them,
// therefore do not, although they are visible.
bool TMainForm::GroupUsable(const QString& groupName) const {
    const TdxNavBarGroup* group = NavigatorGroup(groupName);
    return group && group->Visible() && group->Frame();
}

void TMainForm::ActivateGroup(const QString& groupName) {
    if (GroupUsable(groupName))
        navBar_->SetActiveGroup(NavigatorGroup(groupName));
}

// Takes over the frame: it is deleted when the group does not exist, or when another frame
// replaces it later. A null frame empties the group and hides it.
void TMainForm::SetNavigatorFrame(const QString& groupName, QWidget* frame) {
    TdxNavBarGroup* group = NavigatorGroup(groupName);
    if (!group) {
        delete frame;
        return;
    }
    QWidget* replaced = group->Frame();
    // The new frame goes in before the old one is deleted, so the group does not hold a deleted
    // widget. Setting the same frame again must not delete it, hence the comparison below.
    group->SetFrame(frame);
    group->SetVisible(frame != nullptr);
    if (replaced != frame)
        delete replaced;
    UpdateActions();
}

void TMainForm::ActivateNavigatorFrame(const QWidget* frame) {
    // Groups without a frame hold null, so a null argument would match the first of them, which is
    // the common tasks.
    if (!frame)
        return;
    // A hidden group does not become active.
    for (int i = 0; i < navBar_->GroupCount(); ++i)
        if (navBar_->Group(i)->Frame() == frame)
            navBar_->SetActiveGroup(navBar_->Group(i));
}

QWidget* TMainForm::GetActiveNavigatorFrame() const {
    const TdxNavBarGroup* group = navBar_->ActiveGroup();
    return group && group->UseControl() ? group->Frame() : nullptr;
}

bool TMainForm::NavigatorCanRefresh() const {
    auto* frame = qobject_cast<TNavigatorBaseFrame*>(GetActiveNavigatorFrame());
    return frame && frame->CanRefresh();
}

void TMainForm::RefreshNavigator() {
    if (auto* frame = qobject_cast<TNavigatorBaseFrame*>(GetActiveNavigatorFrame()))
        frame->RefreshFrame();
}

void TMainForm::RunEdit(TEditCommand command) {
    // The focus settles first: a click on a menu or a button may still be on its way.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The route is worked out after the events above have run, since they can move the focus on
    // which it depends.
    RunEditCommand(command, RouteContext());
}

void TMainForm::TranslateActionExecute() {
    // Lets a change of focus that is still on its way arrive before the route is chosen, as
    // RunEdit does. User input is left waiting, so no second command starts in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    RunTranslate(RouteContext(), TranslationCommandVisible(),
                 [this](const QString& text) { ShowTranslation(text); });
}

void TMainForm::RefreshActionExecute() {
    // The vehicle bar's make list, which a failed start (or call) left empty, comes first.
    if (IsMakeListEmpty())
        FillMakeList();
    const TRouteContext context = RouteContext();
    // Page is used without a test here and in UpdateActions, so RefreshTarget may name the page
    // only when there is one. A page that cannot refresh ends the matter; the navigator is not
    // refreshed in its place.
    if (RefreshTarget(context) == TRefreshTarget::Page) {
        if (context.Page->CanRefresh())
            context.Page->RefreshPage();
    } else if (NavigatorCanRefresh()) {
        RefreshNavigator();
    }
}

// Reads what UpdateActions last recorded, not the state of the action itself. A command that
// UpdateActions does not handle counts as enabled, an unknown name does not.
bool TMainForm::CommandEnabled(const QString& actionName) const {
    return Action(actionName) && !disabledCommands_.contains(actionName);
}

bool TMainForm::TranslationCommandVisible() const {
    return IsCommandVisible(QStringLiteral("TranslationAction"));
}

void TMainForm::UpdateActions() {
    // Before the data module is created and after it is gone, the states simply stay as they are.
    if (!data_)
        return;
    const TRouteContext context = RouteContext();
    TBasePage* page = context.Page;
    // Sets the action and the record in disabledCommands_ together, so that CommandEnabled gives
    // the same answer. An action switched directly with setEnabled would leave the record behind.
    auto enable = [this](const char* name, bool enabled) {
        const QString command = QString::fromLatin1(name);
        Action(command)->setEnabled(enabled);
        if (enabled)
            disabledCommands_.remove(command);
        else
            disabledCommands_.insert(command);
    };
    enable("PrinterSetupAction", printersInstalled_);
    enable("PrintAction", page && page->CanPrint());
    enable("SearchAction", page && page->CanSearch());
    for (const TEditCommand command : kEditCommands)
        enable(EditActionName(command), EditRoute(command, context) != TCommandRoute::None);

    // The translation panel is made during FormCreate, and a call can come before that.
    const bool translationFrame = translateFrame_ != nullptr;
    enable("TranslateAction",
           translationFrame &&
               TranslateRoute(context, TranslationCommandVisible()) != TCommandRoute::None);
    enable("TranslationAction", translationFrame);
    // The check marks are read from the panels themselves, so they stay right when a panel is
    // shown or hidden by other means than its command. The log panel and the status bar are
    // treated alike.
    Action(QStringLiteral("TranslationAction"))->setChecked(TranslationPanelShown());
    enable("LogAction", logFrame_ != nullptr);
    Action(QStringLiteral("LogAction"))->setChecked(LogPanelShown());
    Action(QStringLiteral("StatusBarAction"))->setChecked(!statusBar()->isHidden());

    // Follows the same choices as RefreshActionExecute. An empty make list alone enables the
    // command, because refreshing then loads the list even if neither the page nor the navigator
    // can refresh.
    enable("RefreshAction", IsMakeListEmpty() || (RefreshTarget(context) == TRefreshTarget::Page
                                                      ? page->CanRefresh()
                                                      : NavigatorCanRefresh()));
    enable("HomePageAction", HasPage("THomePage"));
    enable("SelectVehicleAction", HasPage("TSelectPage"));
    enable("BrowseVehiclesAction", HasPage("TBrowsePage"));
    enable("BrowseDocumentsAction", HasPage("TDocumentsPage"));
    enable("BrowseProductsAction", HasPage("TProductsPage"));
    enable("ViewManufacturersAction", HasPage("TManufacturersPage"));
    enable("SolversAction", GroupUsable(QStringLiteral("SolversGroup")));
    enable("CommunityAction", GroupUsable(QStringLiteral("CommunityGroup")));
    enable("InstallsAction", GroupUsable(QStringLiteral("InstallsGroup")));
    enable("OrganizeFavoritesAction", GroupUsable(QStringLiteral("FavoritesGroup")));
    for (const char* name : kTargetCommands) {
        const auto found = targets_.constFind(QString::fromLatin1(name));
        enable(name, found != targets_.constEnd() && (!found->CanRun || found->CanRun()));
    }
    enable("HelpAction", helpAvailable_);
    enable("ContactInfoAction", helpAvailable_);
    // Looked up at each update, so the command appears or vanishes while the window is open if the
    // program file does.
    const bool chat = QFileInfo(LiveChatProgram()).isExecutable();
    Action(QStringLiteral("ChatterwellAction"))->setVisible(chat);
    enable("ChatterwellAction", chat);
    // QuickSearch returns at once when the vehicle bar holds no items, so the command is disabled
    // by the same test.
    enable("QuickSearchAction", !bars_->VehicleSelectBar()->actions().isEmpty());
}

// --- panels, mail, chat and dialogs ---

void TMainForm::SendSupportMail(const QString& address, const QString& subject) {
    // A mail program that cannot be opened is not reported.
    OpenUrl(MailtoLink(address, subject, data_->BuildMailSignature()));
}

QString TMainForm::LiveChatProgram() const {
    // The two parts are joined as they stand, so GetAppDirectory has to end with a separator.
    return GetAppDirectory() + kLiveChatProgram;
}

void TMainForm::StartLiveChat() {
    const QString program = LiveChatProgram();
    // Tested again because the file may have gone since the last UpdateActions.
    if (QFileInfo(program).isExecutable())
        RunProcess(program, {}, GetAppDirectory(), false);
}

void TMainForm::QuickSearch() {
    QToolBar* bar = bars_->VehicleSelectBar();
    if (bar->actions().isEmpty())
        return;
    // The bar has to be shown before the search below, because the children of a hidden bar do not
    // count as visible and none would be found.
    bar->setVisible(true);
    // The first box of the vehicle bar is its Make box.
    for (QWidget* child : bar->findChildren<QWidget*>())
        if (child->isVisible() && child->focusPolicy() & Qt::TabFocus) {
            child->setFocus(Qt::ShortcutFocusReason);
            break;
        }
}

void TMainForm::PrinterSetup() {
    // Reads the list afresh instead of trusting printersInstalled_, which may date from the last
    // opening of the File menu. With no printers left there is nothing to set up.
    const QStringList printers = TdxComponentPrinter::InstalledPrinters();
    if (printers.isEmpty())
        return;
    TPrinterSetupDialog dialog(data_->GetSettings(), printers,
                               TdxComponentPrinter::DefaultPrinterName(), this);
    dialog.exec();
}

void TMainForm::ShowOptions() {
    TOptionsForm dialog(*this, this);
    dialog.exec();
}

void TMainForm::RefreshOpenPage(const QString& pageClassName) {
    // Looks for an open page and does not open one, so a page the user has not visited is left
    // alone.
    if (const TovPage* row = FindPageRow(pageClassName))
        if (TBasePage* page = FindPage(*row->PageClass))
            page->RefreshPage();
}

// --- the window's events and the start-up checks ---

void TMainForm::HandleShowVehicleSwitch() {
    for (const TShowVehicleRequest& request : ShowVehicleSwitchRequests(arguments_))
        ShowVehicle(request);
}

void TMainForm::ShowVehicle(const TShowVehicleRequest& request) {
    // A vehicle that cannot be shown is the user's to hear of; the program goes on.
    Guarded([&] {
        // A lookup needs the company's number together with the vehicle's; a direct display needs
        // the vehicle's alone.
        if (request.ByLookup)
            applicationData_->DisplayVehicleByLookup(request.CompanyId, request.VehicleId);
        else
            applicationData_->DisplayVehicle(request.VehicleId);
    });
    // During the start the window is not shown yet and is left alone. Later requests bring it to
    // the front. Clearing only the minimized flag keeps a maximized window maximized.
    if (isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events can come again, for instance after the window was minimized. The splash screen
    // is closed at the first one only, when there is something to take its place.
    if (!shown_) {
        shown_ = true;
        if (splash_) {
            splash_->close();
            splash_->deleteLater();
        }
    }
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstActivation_) {
        // Cleared before the checks are posted. Their message boxes take the activation away and
        // give it back, which would otherwise start the checks again.
        firstActivation_ = false;
        PostWhenCallEnds(this, [this] { StartupChecks(); });
    }
    // Such events can come while the window is still being built; before the settings are loaded
    // there is no chosen look to renew.
    if ((event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationFontChange) &&
        settingsLoaded_)
        looks_->ThemeChanged();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The window closes whatever the save does; a failure is told with the shut-down's others.
    if (formSaver_)
        SaveReportingFailure("window's position", [this] { formSaver_->Save(); });
    event->accept();
}

void TMainForm::StartupChecks() {
    // The checks are posted and not run by a command, so they need a guard of their own.
    Guarded([this] {
        if (applicationData_->DefaultsRestored)
            QMessageBox::information(this, applicationData_->GetApplicationTitle(),
                                     QStringLiteral("Your default toolbar, data grid, and printer "
                                                    "settings have been restored."),
                                     QMessageBox::Ok);
        applicationData_->RunStartupChecks();
    });
}

void TMainForm::ReportError(const std::exception& error) {
    // Errors that the filter has dealt with are not shown a second time.
    if (reporter_.IsHandledByFilter(error))
        return;
    // A hidden window is not used as the parent, which matters because errors can come before the
    // window is first shown and during the shut-down.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Selfix Guide"), ErrorText(error),
                    QMessageBox::Ok, isVisible() ? this : nullptr);
    box.setDetailedText(ErrorDetail(error));
    box.exec();
}

void TMainForm::ReportWarning(const QString& text) {
    QMessageBox::warning(isVisible() ? this : nullptr, QStringLiteral("Selfix Guide"), text,
                         QMessageBox::Ok);
}

// --- pages ---

int TMainForm::OpenPage(const QMetaObject& pageClass) {
    return pageTabs_->OpenPage(pageClass);
}

TBasePage* TMainForm::ShowPage(const QMetaObject& pageClass) {
    return pageTabs_->ShowPage(pageClass);
}

TBasePage* TMainForm::FindPage(const QMetaObject& pageClass) const {
    return pageTabs_->FindPage(pageClass);
}

int TMainForm::FindPageTab(const QMetaObject& pageClass) const {
    return pageTabs_->FindPageTab(pageClass);
}

int TMainForm::FindPageEntry(const QMetaObject& pageClass) const {
    return pageTabs_->FindPageEntry(pageClass);
}

TBasePage* TMainForm::GetActivePage() const {
    return pageTabs_->GetActivePage();
}

void TMainForm::ClosePage(QWidget* tabSheet) {
    pageTabs_->ClosePage(tabSheet);
}

void TMainForm::ApplyOptionsToAll() {
    // The bars follow the AdvancedBars setting first; pages and navigator frames read their own
    // options after that. Group frames of another type, or none, are skipped by the cast.
    ApplyAdvancedBars();
    pageTabs_->ApplyOptionsToAll();
    for (int i = 0; i < navBar_->GroupCount(); ++i)
        if (auto* frame = qobject_cast<TNavigatorBaseFrame*>(navBar_->Group(i)->Frame()))
            frame->ApplyOptions();
}

void TMainForm::ApplyLookAndFeelToAll() {
    pageTabs_->ApplyLookAndFeelToAll();
    // looks_ calls this method whenever the look changes, and that can happen while there is no
    // log panel.
    if (logFrame_)
        logFrame_->ApplyLinkColor(ShellHyperlinkColor());
    for (int i = 0; i < navBar_->GroupCount(); ++i)
        if (auto* frame = qobject_cast<TNavigatorBaseFrame*>(navBar_->Group(i)->Frame()))
            frame->ApplyLookAndFeel();
}

// Climbs the chain of parents, starting one above the control. A container is therefore not inside
// itself, and a null control is inside nothing.
bool TMainForm::IsControlInside(const QWidget* control, const QWidget* container) {
    if (control == nullptr)
        return false;
    for (const QWidget* parent = control->parentWidget(); parent != nullptr;
         parent = parent->parentWidget())
        if (parent == container)
            return true;
    return false;
}

void TMainForm::RequestTabularLayout(QObject* frame) {
    tabularLayout_.Request(frame);
}

// --- IovAppShell ---

void TMainForm::SetSplashProgress(int percent) {
    if (splash_)
        splash_->SetProgress(percent);
}

void TMainForm::SetSplashProgressText(const QString& text) {
    if (splash_)
        splash_->SetProgressText(text);
}

void TMainForm::ShowLoginDialog() {
    TLoginForm dialog(*applicationData_, *this, this);
    dialog.exec();
}

void TMainForm::ShowAlert(int alert, const QString& caption, const QString& text) {
    // Made with the first notice: most runs show none.
    if (!desktopAlert_)
        CreateDesktopAlert();
    // The number must be one of those that CreateDesktopAlert gave out, counted from 0 and below
    // kAlertCount.
    desktopAlert_->ShowAlert(alert, caption, text, -1, -1);
}

double TMainForm::ScreenPixelsPerInch() {
    // Takes the window's own screen, then the primary one, and assumes 96 when neither exists.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96;
}

bool TMainForm::OpenWebAddress(const QString& address) {
    // Text that is not a web address is turned down before it reaches OpenUrl; the false result
    // covers this as well as a failure to open.
    return IsWebAddress(address) && OpenUrl(address);
}

void TMainForm::LoadPrinterSettings() {
    printing_->LoadPrinterSettings();
}

void TMainForm::SavePrinterSettings() {
    printing_->SavePrinterSettings();
}

bool TMainForm::IsMakeListEmpty() {
    // Without a vehicle bar the answer is false, so RefreshActionExecute does not try to fill a
    // list that nobody shows.
    return vehicleBar_ && vehicleBar_->IsMakeListEmpty();
}

void TMainForm::FillMakeList() {
    if (vehicleBar_)
        vehicleBar_->FillMakeList();
}

// --- IovGridServicesHost ---

TkpfSettings& TMainForm::Settings() {
    // This and the following accessors need the data module and do not test for it, so they may be
    // called only while data_ is set.
    return data_->GetSettings();
}

bool TMainForm::DefaultsRestored() const {
    return data_->DefaultsRestored;
}

QString TMainForm::DataFolder() {
    return data_->GetDataFolder();
}

QString TMainForm::PrintingFolder() {
    return data_->GetPrintingFolder();
}

QString TMainForm::ApplicationTitle() const {
    return data_->GetApplicationTitle();
}

void TMainForm::ShowError(const QString& text) {
    prompter_.ShowTaskDialog(
        MessageDialog(TovDialogIcon::Error, data_->GetApplicationTitle(), text));
}

// --- what a display of a vehicle asks of the window ---

void TMainForm::CancelAttributeEditing() {
    // Only an open page can have an edit to abandon.
    if (const TovPage* row = FindPageRow(QStringLiteral("TInfoPage")))
        if (auto* page = dynamic_cast<IovInfoPageEntry*>(FindPage(*row->PageClass)))
            page->CancelAttributeEditing();
}

void TMainForm::ReleaseVehicleTopics() {
    // The info page and the category frame both hold topics of the displayed vehicle, so both must
    // let go of them before the topics are freed. A page that is not open is skipped.
    if (const TovPage* row = FindPageRow(QStringLiteral("TInfoPage")))
        if (auto* page = dynamic_cast<IovInfoPageEntry*>(FindPage(*row->PageClass)))
            page->ReleaseVehicleTopics();
    if (TVehicleCategoriesFrame* frame = navigation_->VehicleCategories())
        frame->ReleaseTopicNodes();
}

void TMainForm::BuildVehicleCategoryTree() {
    if (TVehicleCategoriesFrame* frame = navigation_->VehicleCategories())
        frame->BuildTree();
}

void TMainForm::ShowVehicleCategories() {
    ActivateGroup(QStringLiteral("VehiclesGroup"));
    // Refreshed even if the group could not be activated, so the tree is current when the user
    // turns to it.
    if (TVehicleCategoriesFrame* frame = navigation_->VehicleCategories())
        frame->RefreshTree();
}

void TMainForm::RefreshVehicleCategoryTree() {
    if (TVehicleCategoriesFrame* frame = navigation_->VehicleCategories())
        frame->RefreshTree();
}

// --- the vehicle favourites ---

bool TMainForm::AskFavoriteName(QString& name) {
    std::function<void(int)> showHelp;
    // Without a visible help command the function stays empty, and the dialog has no help to call.
    if (IsCommandVisible(QStringLiteral("HelpAction")))
        showHelp = [this](int context) { ShowHelpContext(context); };
    TAddFavoriteForm dialog(GetImages32(), std::move(showHelp), this);
    dialog.NameEdit()->setText(name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The name goes in as the proposal and comes out as the user's text. It is changed only on
    // acceptance, so after a cancel the caller still has the proposal.
    name = dialog.NameEdit()->text();
    return true;
}

void TMainForm::AddFavoriteNode(TovVehicleFavorite& favorite) {
    if (TVehicleFavoritesFrame* frame = navigation_->VehicleFavorites())
        frame->AddFavoriteNode(favorite);
}

void TMainForm::LoadFavorites() {
    if (TVehicleFavoritesFrame* frame = navigation_->VehicleFavorites())
        frame->BuildTree();
}

void TMainForm::ShowDocumentPreview(const QString& fileOrUrl) {
    const TovPage* row = FindPageRow(QStringLiteral("TPreviewPage"));
    if (!row)
        return; // the program has no preview page
    if (auto* page = dynamic_cast<IovPreviewPageEntry*>(ShowPage(*row->PageClass)))
        page->Navigate(fileOrUrl);
}

// --- the progress dialog of downloads ---

void TMainForm::BeginDownload(const QString& fileName, qint64 totalBytes) {
    // Replaces a dialog left from an earlier download, if there is one.
    downloadDialog_ = std::make_unique<TProgressDialog>(this);
    downloadDialog_->setObjectName(QStringLiteral("DownloadDialog"));
    downloadDialog_->setWindowTitle(data_ ? data_->GetApplicationTitle()
                                          : QStringLiteral("Selfix Guide"));
    downloadDialog_->SetText(QStringLiteral("Downloading \"%1\"...").arg(fileName));
    // Sets the first figures before the dialog is shown, so it does not appear empty.
    DownloadProgress(0, totalBytes);
    downloadDialog_->show();
}

// The result tells the download whether to go on, and is false once the user has cancelled.
// Without a dialog nobody can cancel, so the answer is true.
bool TMainForm::DownloadProgress(qint64 receivedBytes, qint64 totalBytes) {
    if (!downloadDialog_)
        return true;
    downloadDialog_->SetProgress(receivedBytes, totalBytes);
    // A total of 0 or less means that the size is not known. The text then gives just the bytes
    // received, without the "of" part.
    downloadDialog_->SetDetail(
        totalBytes > 0 ? QStringLiteral("%1 of %2")
                             .arg(FormatByteSize(receivedBytes), FormatByteSize(totalBytes))
                       : FormatByteSize(receivedBytes));
    return !downloadDialog_->Cancelled();
}

void TMainForm::EndDownload() {
    // A second call, or one without a BeginDownload before it, does nothing.
    if (!downloadDialog_)
        return;
    downloadDialog_->Finish();
    downloadDialog_.reset();
}
