#include "shell/fMain.h"

#include "foundation/FormSaver.h"
#include "foundation/controls/cxDesktopAlert.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovAlerts.h"
#include "model/ovCrashReporter.h"
#include "model/ovStartupDialogs.h"
#include "model/ovWebAddress.h"
#include "platform/base/Exception.h"
#include "platform/widgets/ProgressDialog.h"
#include "services/users/fLogin.h"
#include "shell/fBase.h"
#include "shell/fHome.h"
#include "shell/fLog.h"
#include "shell/fSplash.h"
#include "shell/ovInfoPageEntry.h"
#include "shell/ovPreviewPageEntry.h"
#include "shell/fTranslate.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uImageLists.h"
#include "shell/uPageTabs.h"
#include "shell/uPages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>

namespace {

constexpr int kNavBarDesignWidth = 200;
constexpr int kTabularLayoutIntervalMs = 1000;

} // namespace

QString ErrorText(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    return own != nullptr ? own->Message() : QString::fromUtf8(error.what());
}

TMainForm::TMainForm(QStringList arguments, TSplashForm* splash, TovCrashReporter& reporter,
                     int splashPauseMs)
    : arguments_(std::move(arguments)), splash_(splash), reporter_(reporter),
      splashPauseMs_(splashPauseMs), prompter_(nullptr), images16_(16), images24_(24),
      images32_(32), images48_(48), tabularLayout_(kTabularLayoutIntervalMs) {
    setObjectName(QStringLiteral("MainForm"));
    SetUpdateLockWindow(this);
    tabularLayout_.Run = [](QObject* frame) {
        QMetaObject::invokeMethod(frame, "AdjustGroupHeights");
    };
    CreateControls();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::CreateControls() {
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("HolderPanel"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);

    navBarSplitter_ = new QSplitter(Qt::Horizontal, holder);
    navBarSplitter_->setObjectName(QStringLiteral("NavBarSplitter"));
    navBarSplitter_->setChildrenCollapsible(false);
    // The navigation bar takes this place when it joins the window; until then it is hidden.
    navigationPanel_ = new QWidget(navBarSplitter_);
    navigationPanel_->setObjectName(QStringLiteral("NavigationPanel"));
    navigationPanel_->setVisible(false);

    auto* rightPanel = new QWidget(navBarSplitter_);
    rightPanel->setObjectName(QStringLiteral("RightPanel"));
    auto* rightColumn = new QVBoxLayout(rightPanel);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    pageTabs_ = new TPageTabs(PageTable(), QString(), rightPanel);
    pageTabs_->OnError = [this](const std::exception& error) { ReportError(error); };
    rightColumn->addWidget(CreatePanels(pageTabs_));
    navBarSplitter_->setStretchFactor(1, 1);
    row->addWidget(navBarSplitter_);
    setCentralWidget(holder);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    setMinimumSize(640, 480);
}

TcxImageList* TMainForm::Images(TcxImageList& list) {
    if (list.Count() == 0)
        FillImageList(list);
    return &list;
}

void TMainForm::CreateDesktopAlert() {
    desktopAlert_ = std::make_unique<TcxDesktopAlert>();
    desktopAlert_->SetDuration(kAlertDuration);
    desktopAlert_->SetTransparency(kAlertTransparency);
    desktopAlert_->SetImages(GetImages32());
    desktopAlert_->SetButtonImages(GetImages16());
    for (int i = 0; i < kAlertCount; ++i) {
        TcxDAAlert* alert = desktopAlert_->AddAlert();
        alert->SetImageIndex(kAlertImages[i]);
        connect(alert, &TcxDAAlert::OnClick, this, [this, i] {
            try {
                if (applicationData_)
                    applicationData_->DesktopAlertClick(i);
            } catch (const std::exception& error) {
                ReportError(error);
            }
        });
    }
}

bool TMainForm::FormCreate() {
    BusyCursorGuard busy;
    UseDefaultIconTheme();
    pageTabs_->SetImages(GetImages16());

    SetSplashProgressText(QStringLiteral("Initialization application window..."));
    SetSplashProgress(15);
    SetVistaFont(this);
    firstActivation_ = true;

    SetSplashProgressText(QStringLiteral("Loading data..."));
    SetSplashProgress(20);
    applicationData_ = std::make_unique<TApplicationData>(*this, arguments_);
    applicationData_->SetUpdateWizardHost(this);
    CreatePanelFrames();
    applicationData_->DataModuleCreate();

    SetSplashProgress(50);
    setWindowTitle(applicationData_->GetApplicationTitle());
    pageTabs_->SetHomeCaption(applicationData_->GetMenuShortApplicationTitle());
    if (applicationData_->StartupAborted || !applicationData_->DataSettingsLoaded ||
        !applicationData_->EnsureLoggedIn())
        return false;
    prompter_.SetOwner(this);

    SetSplashProgressText(QStringLiteral("Loading settings..."));
    SetSplashProgress(65);
    LoadSettings();
    settingsLoaded_ = true;

    SetSplashProgressText(QStringLiteral("Setting primary identity..."));
    SetSplashProgress(75);
    formSaver_ = std::make_unique<TFormSaver>(this);
    formSaver_->SetAutomatic(false);
    formSaver_->SetPath(SettingsKey() + QStringLiteral("Position\\"));
    formSaver_->SetKey(QStringLiteral("MainForm"));
    formSaver_->Load();

    SetSplashProgress(85);
    SetSplashProgressText(QStringLiteral("Preparing vehicle lookup..."));
    SetSplashProgress(90);
    SetSplashProgressText(QStringLiteral("Preparing home page..."));
    SetSplashProgress(100);
    // The full bar stays in sight a moment.
    if (splashPauseMs_ > 0)
        QThread::msleep(splashPauseMs_);
    SetSplashProgress(100);
    // The home page is the first tab of a program that has one.
    if (FindPageEntry(THomePage::staticMetaObject) >= 0)
        OpenPage(THomePage::staticMetaObject);

    HandleShowVehicleSwitch();
    showVehicleServer_ = new TShowVehicleServer(this);
    connect(showVehicleServer_, &TShowVehicleServer::ShowVehicleRequested, this,
            &TMainForm::ShowVehicle);
    showVehicleServer_->Listen(ShowVehicleSocketPath());
    return true;
}

void TMainForm::FormDestroy() {
    {
        UpdateLockGuard lock;
        if (settingsLoaded_)
            SaveSettings();
        pageTabs_->FreePages();
    }
    // The data module goes after the window's own parts; it writes the settings to the
    // registry as it goes.
    desktopAlert_.reset();
    formSaver_.reset();
    downloadDialog_.reset();
    // The call-log panel shows the data module's log: it goes first.
    delete logFrame_;
    logFrame_ = nullptr;
    if (applicationData_)
        applicationData_->SetUpdateWizardHost(nullptr);
    applicationData_.reset();
    SetUpdateLockWindow(nullptr);
}

void TMainForm::LoadSettings() {
    TkpfSettings& settings = applicationData_->GetSettings();
    ApplyOptionsToAll();
    statusBar()->setVisible(settings.ReadBool(QStringLiteral("StatusBar"), true));
    navBarWidth_ = settings.ReadInteger(QStringLiteral("NavBarWidth"), kNavBarDesignWidth);
    navBarSplitter_->setSizes({navBarWidth_, std::max(1, width() - navBarWidth_), 0});
    translateFrame_->LoadSettings(settings);
}

void TMainForm::SaveSettings() {
    TkpfSettings& settings = applicationData_->GetSettings();
    // The window is hidden by now: what counts is whether the bar was hidden on purpose.
    settings.WriteBool(QStringLiteral("StatusBar"), !statusBar()->isHidden());
    const int width = navigationPanel_->isHidden() ? navBarWidth_ : navigationPanel_->width();
    settings.WriteInteger(QStringLiteral("NavBarWidth"), width);
    translateFrame_->SaveSettings(settings);
}

void TMainForm::HandleShowVehicleSwitch() {
    for (const TShowVehicleRequest& request : ShowVehicleSwitchRequests(arguments_))
        ShowVehicle(request);
}

void TMainForm::ShowVehicle(const TShowVehicleRequest& request) {
    // A vehicle that cannot be shown is the user's to hear of; the program goes on.
    try {
        if (request.ByLookup)
            applicationData_->DisplayVehicleByLookup(request.CompanyId, request.VehicleId);
        else
            applicationData_->DisplayVehicle(request.VehicleId);
    } catch (const std::exception& error) {
        ReportError(error);
    }
    if (isVisible()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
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
        firstActivation_ = false;
        QMetaObject::invokeMethod(this, &TMainForm::StartupChecks, Qt::QueuedConnection);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (formSaver_)
        formSaver_->Save();
    event->accept();
}

void TMainForm::StartupChecks() {
    try {
        if (applicationData_->DefaultsRestored)
            QMessageBox::information(this, applicationData_->GetApplicationTitle(),
                                     QStringLiteral("Your default toolbar, data grid, and printer "
                                                    "settings have been restored."),
                                     QMessageBox::Ok);
        applicationData_->RunStartupChecks();
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void TMainForm::ChannelError() {
    if (QWidget* active = QApplication::activeWindow())
        active->setEnabled(true);
    EndBusyCursor();
    prompter_.ShowTaskDialog(OfflineNoticeDialog());
}

void TMainForm::ReportError(const std::exception& error) {
    if (reporter_.IsHandledByFilter(error))
        return;
    QMessageBox::critical(isVisible() ? this : nullptr, QStringLiteral("Selfix Guide"),
                          ErrorText(error), QMessageBox::Ok);
}

void TMainForm::ReportWarning(const QString& text) {
    QMessageBox::warning(isVisible() ? this : nullptr, QStringLiteral("Selfix Guide"), text,
                         QMessageBox::Ok);
}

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
    pageTabs_->ApplyOptionsToAll();
}

void TMainForm::ApplyLookAndFeelToAll() {
    pageTabs_->ApplyLookAndFeelToAll();
    if (logFrame_)
        logFrame_->ApplyLinkColor(ShellHyperlinkColor());
}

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
    desktopAlert_->ShowAlert(alert, caption, text, -1, -1);
}

void TMainForm::PostChannelError() {
    QMetaObject::invokeMethod(this, &TMainForm::ChannelError, Qt::QueuedConnection);
}

double TMainForm::ScreenPixelsPerInch() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96;
}

bool TMainForm::OpenWebAddress(const QString& address) {
    return IsWebAddress(address) && ShellOpenUrl(address);
}

void TMainForm::ApplySavedSkin() {
    // The saved look and skin are applied here once the looks join the program.
}

bool TMainForm::IsMakeListEmpty() {
    // There is no make list to fill before the vehicle bar joins the window.
    return false;
}

void TMainForm::FillMakeList() {}

// ---- what a display of a vehicle asks of the window ----

void TMainForm::CancelAttributeEditing() {
    // Only an open page can have an edit to abandon.
    if (const TovPage* row = FindPageRow(QStringLiteral("TInfoPage")))
        if (auto* page = dynamic_cast<IovInfoPageEntry*>(FindPage(*row->PageClass)))
            page->CancelAttributeEditing();
}

void TMainForm::BuildVehicleCategoryTree() {
    // The vehicle categories frame of the navigation bar builds its tree here once it joins.
}

void TMainForm::ShowVehicleCategories() {
    // The navigation bar's "Vehicles" group becomes active here once the bar joins.
}

void TMainForm::RefreshVehicleCategoryTree() {
    // The vehicle categories frame rebuilds its tree here once it joins.
}

bool TMainForm::AskFavoriteName(QString& name) {
    Q_UNUSED(name);
    // The "Add Favorite" dialog opens here once it joins; until then nothing is added.
    return false;
}

void TMainForm::AddFavoriteNode(TovVehicleFavorite& favorite) {
    Q_UNUSED(favorite);
    // The favourites frame of the navigation bar shows the new favourite here once it joins.
}

void TMainForm::ShowDocumentPreview(const QString& fileOrUrl) {
    const TovPage* row = FindPageRow(QStringLiteral("TPreviewPage"));
    if (!row)
        return; // the program has no preview page
    if (auto* page = dynamic_cast<IovPreviewPageEntry*>(ShowPage(*row->PageClass)))
        page->Navigate(fileOrUrl);
}

// ---- the progress dialog of downloads ----

void TMainForm::BeginDownload(const QString& fileName, qint64 totalBytes) {
    downloadDialog_ = std::make_unique<TProgressDialog>(this);
    downloadDialog_->setObjectName(QStringLiteral("DownloadDialog"));
    downloadDialog_->setWindowTitle(applicationData_ ? applicationData_->GetApplicationTitle()
                                                     : QStringLiteral("Selfix Guide"));
    downloadDialog_->SetText(QStringLiteral("Downloading \"%1\"...").arg(fileName));
    DownloadProgress(0, totalBytes);
    downloadDialog_->show();
}

bool TMainForm::DownloadProgress(qint64 receivedBytes, qint64 totalBytes) {
    if (!downloadDialog_)
        return true;
    downloadDialog_->SetProgress(receivedBytes, totalBytes);
    downloadDialog_->SetDetail(
        totalBytes > 0 ? QStringLiteral("%1 of %2")
                             .arg(FormatByteSize(receivedBytes), FormatByteSize(totalBytes))
                       : FormatByteSize(receivedBytes));
    return !downloadDialog_->Cancelled();
}

void TMainForm::EndDownload() {
    if (!downloadDialog_)
        return;
    downloadDialog_->Finish();
    downloadDialog_.reset();
}
