/*
 * Holds the application's shared state and runs its start, its services and its shutdown.
 * DataModuleCreate clears up, parses the switches, checks the connection and loads the settings
 * only when that check lets it go on. Getters such as GetSettings and GetDiskCache create their
 * object on the first call and keep it, and other methods reach it through them. The destructor
 * saves, logs off and then frees these objects. An update check fills the Update fields, and a
 * click on its alert shows and clears them.
 */
#include "model/dmApplication.h"

#include "BuildConfig.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfErrors.h"
#include "foundation/kpfHistory.h"
#include "foundation/kpfPromptOverrides.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfUtils.h"
#include "foundation/ovDiskCache.h"
#include "foundation/ovMessages.h"
#include "model/dmDataAbstract.h"
#include "model/ovAlerts.h"
#include "model/ovAppShell.h"
#include "model/ovCommandLine.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "model/ovInternetProbe.h"
#include "model/ovMailSignature.h"
#include "model/ovManufacturers.h"
#include "model/ovPrompter.h"
#include "model/ovStartupDialogs.h"
#include "model/ovStructures.h"
#include "model/ovUpdateCheck.h"
#include "model/ovUpdateWizardHost.h"
#include "model/ovVehicleList.h"
#include "model/ovWebAddress.h"
#include "platform/base/SafeFiles.h"
#include "services/common/ovCommon_Intf.h"
#include "services/updates/ovUpdates_Intf.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace {

const QString kApplicationTitle = QStringLiteral("Selfix Guide");
// The edition this build is.
const QString kEditionId = QStringLiteral("{3F6A2D91-5C0B-4E7A-9D14-8B2E6C47A0F3}");
// Where the forum notice leads unless the settings name another web site.
const QString kDefaultForumWebSite = QStringLiteral(SELFIX_FORUM_SITE "/");
// The maker's addresses unless the settings name others.
const QString kDefaultVehicleSupportAddress =
    QStringLiteral("vehicle-support@orvane-services.example");
const QString kDefaultHelpDeskAddress = QStringLiteral("helpdesk@orvane-services.example");
const QString kDefaultSolutionAddress = QStringLiteral("solutions@orvane-services.example");
const QString kDefaultWebSite = QStringLiteral("https://www.orvane-services.example/");
constexpr quint16 kProbePort = 80;
constexpr int kProbeTimeoutMs = 3000;
constexpr double kUpdateCheckDays = 7;

// The suppressible prompts of the program: name, message and the value each is given.
struct PromptRow {
    const char* Name;
    const char* Message;
    int Value;
};
// RegisterPrompts reads these texts as Latin-1, so they must hold no characters outside it.
constexpr PromptRow kPrompts[] = {
    {"UpdateAddress", "Save updated address information to customer.", 1},
    {"PrintPrices", "Print the current invoice with a price breakdown.", 1},
    {"PrintPayment", "Print a payment receipt.", 1},
    {"UpdateCard", "Save updated credit card information to customer.", 1},
    {"HasInvoice",
     "Prompt when creating an invoice from a transaction that already has an invoice.", 1},
    {"RescheduleInvoice", "Prompt to check before rescheduling an appointment with an invoice.", 1},
    {"OnHandWarning", "Warning when there is insufficient inventory on hand.", 1},
    {"ShowTaxCodeChangedDialog",
     "Warning when changing the customer or customer tax code on a transaction.", 1},
    {"DeleteAppointment", "Prompt before deleting an appointment.", 2},
    {"AssociateInstallers", "Prompt to associate installers before saving an appointment.", 2},
    {"ChangeInstallers", "Prompt to adjust installers for a rescheduled appointment.", 2},
};

// Folder paths get their "/" here so that names can be appended directly; a path that already ends
// in one comes back unchanged.
QString WithTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Creates the folder when missing; raises when it cannot.
QString ForcedFolder(const QString& path) {
    const QString folder = WithTrailingSlash(path);
    if (!QDir().mkpath(folder))
        throw EOSError(5, QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    return folder;
}

// "A & B" becomes "A && B", because a single "&" in a menu text marks the shortcut letter and is
// not shown.
QString DoubledAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// The difference is taken without its sign, so a last check dated seven days or more in the
// future, as after the clock was set back, is due as well and does not hold up checks until that
// date.
bool IsUpdateCheckDue(TDateTime lastCheck, TDateTime now) {
    if (lastCheck == 0)
        return true;
    // Whole days, with half a millisecond of slack so that exactly seven days count as seven.
    const double days = std::floor(std::fabs(now - lastCheck) + 0.5 / 86'400'000.0);
    // 6.9 days floor to 6 and are not due. A difference that rounding left at 6.999999999 gains
    // about 0.0000000058 from the slack, floors to 7 and is due.
    return days >= kUpdateCheckDays;
}

// 96 pixels per inch gives false and 120 gives true; exactly 110 is still false.
bool IsLargeFontsScreen(double pixelsPerInch) {
    return pixelsPerInch > 110;
}

// The first test finds the words anywhere in the path and in any letter case; the other two
// compare the start of the path, letter case included.
bool IsUnderProgramFiles(const QString& path) {
    // Folders the system installs programs into are not the user's to write.
    return path.contains(QStringLiteral("PROGRAM FILES"), Qt::CaseInsensitive) ||
           path.startsWith(GetProgramFilesDir()) || path.startsWith(GetWindowsDirectoryPath());
}

// Makes no shell, registry or network call; those wait for DataModuleCreate.
TApplicationData::TApplicationData(IovAppShell& shell, QStringList arguments)
    : shell_(shell), arguments_(std::move(arguments)),
      callTimer_(&GetTickCount32, [this](const QString& name, int size,
                                         int duration) { LogMethodCall(name, size, duration); }),
      self_(std::make_shared<TApplicationData*>(this)) {
    InitFields();
}

void TApplicationData::DataModuleCreate() {
    BusyCursorGuard busy;
    RemoveLeftoverTemporaries();
    // Runs early because the copy is made only while the new key does not exist: a step that wrote
    // under that key first would prevent it.
    MigrateServerKey();
    // Called only to create the object now; the returned reference is not needed.
    GetDataAbstractData();
    shell_.SetSplashProgress(25);
    // Has to come before ParseCommandLine, since it sets CommandLineFlags back to 0. The
    // connection check in turn reads those flags, so it follows the parsing.
    InitFields();
    ParseCommandLine();
    shell_.ApplySavedSkin();
    shell_.SetSplashProgress(30);
    InternetAvailable = CheckInternetConnection();
    // When this is false DataSettingsLoaded stays false too, and SaveOnShutdown then leaves the
    // stored recent vehicles and printer settings alone.
    if (InternetAvailable) {
        shell_.SetSplashProgressText(QStringLiteral("Loading data settings..."));
        shell_.SetSplashProgress(45);
        LoadDataSettings();
    }
}

// Saving comes first because it reaches its objects through the getters, which would create fresh
// ones if the old had already been freed. Logoff likewise runs before the session manager goes.
TApplicationData::~TApplicationData() {
    destroying_ = true;
    // Each save reports its own failure; nothing here may leave the destructor.
    SaveOnShutdown();
    Logoff();
    // It was built with a reference to this object, so it is freed while the other services are
    // still there.
    dataAbstract_.reset();
    UnhookCallLog();

    RecentVehicles.Clear();
    settings_.reset(); // its values reach the registry now
    rankSettings_.reset();
    // The three trees go together, with their manufacturer lists.
    structures_.reset();
    manufacturers_.reset();
    documentPaths_.reset();
    vehicleList_.reset();
    forumStructure_.reset();
    vehicleFavorites_.reset();
    diskCache_.reset();
    sessionManager_.reset();
    // The current vehicle with its topics, products and manufacturer lists.
    currentVehicle_.reset();
    history_.reset();
    messageDispatcher_.reset();
    selectedVehicle_.reset();
    promptOverrides_.reset();
}

// Resets plain values and the recent list only. It runs in the constructor and again in
// DataModuleCreate, so objects that a getter has made by then must stay untouched.
void TApplicationData::InitFields() {
    RecentVehicles.Clear();
    CommandLineFlags = 0;
    InternetAvailable = false;
    StartupAborted = false;
    DefaultsRestored = false;
    DataSettingsLoaded = false;
    UpdateVersion.clear();
    UpdateDownloadUrl.clear();
    UpdateWhatsNew.clear();
}

void TApplicationData::ParseCommandLine() {
    // Starts at 1 because argument 0 is the program itself.
    for (int i = 1; i < arguments_.size(); ++i)
        ParseCommandLineSwitch(i);
}

// Flags are joined with OR, so neither the order of the switches nor a repeated one changes the
// result.
void TApplicationData::ParseCommandLineSwitch(int index) {
    CommandLineFlags |= CommandLineSwitchFlag(arguments_.value(index));
}

// When probe_ is set, its answer takes the place of a real connection attempt. Otherwise the host
// is cut out of the service address, since the probe wants a bare host name and not a URL.
bool TApplicationData::CanReachContentHost() {
    if (probe_)
        return probe_();
    return CanReachHost(QUrl(ServerChoice::BuiltInServiceLocation()).host(), kProbePort,
                        kProbeTimeoutMs);
}

// True means that the start may go on, not that the host answered: the switch that turns the check
// off and the Ignore button give true as well. Only Abort gives false, and it sets StartupAborted
// so that the two outcomes can be told apart later. There is no limit on the number of retries.
bool TApplicationData::CheckInternetConnection() {
    if (HasFlag(clfNoInternetCheck))
        return true;
    for (;;) {
        if (CanReachContentHost())
            return true;
        switch (shell_.Prompter().ShowTaskDialog(InternetDialog())) {
        case ovmrAbort:
            StartupAborted = true;
            return false;
        case ovmrIgnore:
            return true;
        default:
            break; // Retry, or the dialog closed another way: probe again
        }
    }
}

void TApplicationData::MigrateServerKey() {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    // Copies only when the old key exists and the new one does not; the old key stays.
    registry.MoveKey(QLatin1Char('\\') + OldServerKey(), QLatin1Char('\\') + ServerKey(), false);
}

void TApplicationData::LoadDataSettings() {
    TkpfSettings& settings = GetSettings();
    // The request is read and cleared in one go, before the reset is carried out, so it holds for
    // a single start.
    DefaultsRestored = settings.ReadBool(QStringLiteral("RestoreDefaults"), false);
    settings.WriteBool(QStringLiteral("RestoreDefaults"), false);
    // The prompts are registered before they are reset: a reset covers the registered ones only.
    RegisterPrompts();
    if (DefaultsRestored)
        ResetPromptOverrides();
    LoadPrinterSettings();
    LoadRecentVehicles();
    // Set last: if one of the loads raises, the flag stays false and shutdown does not write
    // half-loaded data over the stored values.
    DataSettingsLoaded = true;
}

void TApplicationData::RegisterPrompts() {
    TPromptOverrideList& prompts = GetPromptOverrides();
    for (const PromptRow& row : kPrompts)
        prompts.FindOrAdd(QString::fromLatin1(row.Name), QString::fromLatin1(row.Message))
            ->SetValue(row.Value);
}

void TApplicationData::ResetPromptOverrides() {
    GetPromptOverrides().ResetAll(GetSettings());
}

void TApplicationData::LoadRecentVehicles() {
    RecentVehicles.Load(RecentVehiclesKey());
}

void TApplicationData::SaveRecentVehicles() {
    RecentVehicles.Save(RecentVehiclesKey());
}

void TApplicationData::LoadPrinterSettings() {
    shell_.LoadPrinterSettings();
}

void TApplicationData::SavePrinterSettings() {
    shell_.SavePrinterSettings();
}

void TApplicationData::SaveOnShutdown() {
    // Each save on its own: printer settings that cannot be written must not cost the
    // favourites. The window is gone by now, so a failure goes to the warning log.
    if (DataSettingsLoaded) {
        SaveReportingFailure("recent vehicles", [this] { SaveRecentVehicles(); });
        SaveReportingFailure("printer settings", [this] { SavePrinterSettings(); });
    }
    // Not tied to DataSettingsLoaded, because GetDiskCache loads the index itself. A cache not
    // used in this run is created here, reads the stored index and writes its entries back, rather
    // than saving an empty list.
    SaveReportingFailure("image cache index", [this] { GetDiskCache().SaveIndex(); });
    SaveReportingFailure("vehicle favourites", [this] { GetVehicleFavorites().Save(); });
}

void TApplicationData::RemoveLeftoverTemporaries() {
    // DataFolderPath only builds the text, where GetDataFolder would create the folder just to
    // clear it up.
    const QString data = DataFolderPath();
    RemoveStaleTemporaries(data);
    for (const char* folder : {"Structure/", "GridViews/", "Printing/", "Cache/"})
        RemoveStaleTemporaries(data + QLatin1String(folder));
}

// The root and key are set before the object is first handed out, so callers can read and write at
// once, and all of them share the same one.
TkpfSettings& TApplicationData::GetSettings() {
    if (!settings_) {
        settings_ = std::make_unique<TkpfSettings>();
        settings_->SetRootKey(HKEY_CURRENT_USER);
        settings_->SetKey(SettingsKey());
    }
    return *settings_;
}

// A separate object for the subkey, so that working with the ranks does not move the key the
// general settings stand on.
TkpfSettings& TApplicationData::GetRankSettings() {
    if (!rankSettings_) {
        rankSettings_ = std::make_unique<TkpfSettings>();
        rankSettings_->SetRootKey(HKEY_CURRENT_USER);
        rankSettings_->SetKey(SettingsKey() + QStringLiteral("Rank\\"));
    }
    return *rankSettings_;
}

TovSessionManager& TApplicationData::GetSessionManager() {
    if (!sessionManager_) {
        sessionManager_ = std::make_unique<TovSessionManager>();
        // The callback may be run when this object is already gone. It therefore holds no plain
        // pointer: once self_ has been destroyed the lock fails and no login is tried.
        std::weak_ptr<TApplicationData*> weak = self_;
        sessionManager_->OnSessionNeeded = [weak](TovSessionManager&) {
            if (auto self = weak.lock())
                (*self)->LoginToService();
        };
    }
    return *sessionManager_;
}

// The list gets the same key path as GetSettings, and ResetPromptOverrides hands it that settings
// object.
TPromptOverrideList& TApplicationData::GetPromptOverrides() {
    if (!promptOverrides_) {
        promptOverrides_ = std::make_unique<TPromptOverrideList>();
        promptOverrides_->SetKeyPath(SettingsKey());
    }
    return *promptOverrides_;
}

TovMessageDispatcher& TApplicationData::GetMessageDispatcher() {
    if (!messageDispatcher_)
        messageDispatcher_ = std::make_unique<TovMessageDispatcher>();
    return *messageDispatcher_;
}

TDataAbstractData& TApplicationData::GetDataAbstractData() {
    if (!dataAbstract_)
        dataAbstract_ = std::make_unique<TDataAbstractData>(*this);
    return *dataAbstract_;
}

// Gives 0 when there is no login result, so callers must be ready for 0 as no known date.
TDateTime TApplicationData::GetCommonInstallsStructureDate() {
    ovLoginResult19* result = GetSessionManager().LoginResult();
    return result ? result->GetStructureDates()->GetCommonInstalls() : 0;
}

// This and the callback of callTimer_ both end in LogMethodCall, so calls reported either way
// reach the same log.
void TApplicationData::LogDataCall(const QString& name, int size, int durationMs) {
    LogMethodCall(name, size, durationMs);
}

TkpfHistory& TApplicationData::GetHistory() {
    if (!history_)
        history_ = std::make_unique<TkpfHistory>();
    return *history_;
}

// Callers get an object even before a vehicle has been selected; until then its ID is -1.
ovVehicle2& TApplicationData::GetSelectedVehicle() {
    if (!selectedVehicle_) {
        selectedVehicle_ = std::make_unique<ovVehicle2>();
        selectedVehicle_->SetVehicleID(-1);
    }
    return *selectedVehicle_;
}

TovDiskCache& TApplicationData::GetDiskCache() {
    if (!diskCache_) {
        // The folder and file name must be set before LoadIndex, which joins them into the path.
        // diskCache_ takes the cache only after the load, so if a step raises, it stays empty and
        // the next call starts over. The capacity is set while the cache is still empty, so an
        // index with more than 250 entries is not trimmed here.
        auto cache = std::make_unique<TovDiskCache>();
        cache->SetFolder(GetCacheFolder());
        cache->SetIndexFileName(QStringLiteral("cache.dat"));
        cache->SetCapacity(TovDiskCache::kDefaultCapacity);
        cache->LoadIndex();
        diskCache_ = std::move(cache);
    }
    return *diskCache_;
}

QString TApplicationData::DataFolderPath() {
    // The per-user data folder of the desktop ($XDG_DATA_HOME), else the program's folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The base folder counts only when it already exists. If not, the program's folder is returned
    // as it is, without the two subfolders.
    if (!base.isEmpty() && QDir(base).exists())
        return WithTrailingSlash(base) + QStringLiteral("Orvane Technologies, Inc./") +
               GetApplicationTitle() + QLatin1Char('/');
    return GetAppDirectory();
}

QString TApplicationData::GetDataFolder() {
    return ForcedFolder(DataFolderPath());
}

// A stored folder under the program or system folders is passed over for the data folder. Only the
// data folder is created here; the stored one is returned without a test that it exists.
QString TApplicationData::GetCommonFolder() {
    const QString data = GetDataFolder();
    const QString folder =
        WithTrailingSlash(GetSettings().ReadString(QStringLiteral("CommonFolder"), data));
    return IsUnderProgramFiles(folder) ? data : folder;
}

QString TApplicationData::GetCommonFilesFolder() {
    return GetProgramFilesDir() + QStringLiteral("Common Files/Orvane Technologies, Inc./");
}

// The fallback applies when the settings name no folder. Its name is joined on without a "/", so
// the personal folder and the program's folder must end in one. Whichever path wins is created if
// missing, so even a plain query can touch the disk and raise EOSError.
QString TApplicationData::GetInstallsPath() {
    const QString personal = GetSpecialFolder(sfPersonal);
    const QString fallback = (!personal.isEmpty() && QDir(personal).exists())
                                 ? personal + QStringLiteral("Custom Installs/")
                                 : GetAppDirectory() + QStringLiteral("Custom Installs/");
    return ForcedFolder(GetSettings().ReadString(QStringLiteral("InstallsPath"), fallback));
}

QString TApplicationData::GetCacheFolder() {
    return ForcedFolder(GetDataFolder() + QStringLiteral("Cache/"));
}

QString TApplicationData::GetPrintingFolder() {
    return ForcedFolder(GetDataFolder() + QStringLiteral("Printing/"));
}

QString TApplicationData::GetApplicationTitle() {
    return kApplicationTitle;
}

QString TApplicationData::GetShortApplicationTitle() {
    return kApplicationTitle;
}

QString TApplicationData::GetMenuApplicationTitle() {
    return DoubledAmpersands(GetApplicationTitle());
}

QString TApplicationData::GetMenuShortApplicationTitle() {
    return DoubledAmpersands(GetShortApplicationTitle());
}

bool TApplicationData::GetShowUniversalProducts() {
    return GetSettings().ReadBool(QStringLiteral("UniversalProducts"), false);
}

QString TApplicationData::BuildMailSignature() {
    // The leading "::" picks the free function, which the method of the same name hides here.
    return ::BuildMailSignature(GetSettings(), GetApplicationTitle(),
                                GetFileVersionText(GetAppFileName()));
}

// Read from the settings on each call, so a changed address applies without a restart; spaces
// round the stored text are dropped.
QString TApplicationData::GetVehicleSupportAddress() {
    return GetSettings()
        .ReadString(QStringLiteral("VehicleSupportAddress"), kDefaultVehicleSupportAddress)
        .trimmed();
}

QString TApplicationData::GetHelpDeskAddress() {
    return GetSettings()
        .ReadString(QStringLiteral("HelpDeskAddress"), kDefaultHelpDeskAddress)
        .trimmed();
}

QString TApplicationData::GetSolutionSuggestionAddress() {
    return GetSettings()
        .ReadString(QStringLiteral("SolutionSuggestionAddress"), kDefaultSolutionAddress)
        .trimmed();
}

QString TApplicationData::GetWebSiteAddress() {
    return GetSettings().ReadString(QStringLiteral("WebSite"), kDefaultWebSite).trimmed();
}

bool TApplicationData::IsEdition(const QString& editionId) {
    // Letter case is ignored because the hex digits may be written either way. The braces take
    // part in the comparison, so an id without them does not match.
    return editionId.compare(kEditionId, Qt::CaseInsensitive) == 0;
}

void TApplicationData::RunStartupChecks() {
    CheckForUpdatesIfDue();
    ShowLargeFontsAlert();
}

void TApplicationData::CheckForUpdatesIfDue() {
    // A missing entry reads as 0, which IsUpdateCheckDue takes as never checked.
    const TDateTime last = GetSettings().ReadFloat(QStringLiteral("LastUpdateCheck"), 0);
    if (IsUpdateCheckDue(last, NowDateTime()))
        CheckForUpdatesQuietly();
}

void TApplicationData::CheckForUpdatesQuietly() {
    BusyCursorGuard busy;
    std::unique_ptr<ovUpdatesResponse> response;
    // A failing call propagates: the check is then due again at the next start.
    if (CheckForUpdates(GetSessionManager(), response) && response) {
        // Copied into fields because response is freed on return, while the user may click the
        // alert much later.
        UpdateDownloadUrl = response->GetDownloadUrl();
        UpdateVersion = UpdateVersionText(*response->GetVersion());
        UpdateWhatsNew = response->GetWhatsNew();
        shell_.ShowAlert(alUpdatesAvailable, QStringLiteral("Updates Available"),
                         QStringLiteral("New updates are available for %1. Click here to see "
                                        "what's new and download updates.")
                             .arg(GetApplicationTitle()));
    }
    // Reached also when no update was found, so the seven days count from the last check that
    // finished and not from the last update.
    GetSettings().WriteFloat(QStringLiteral("LastUpdateCheck"), NowDateTime());
}

void TApplicationData::ShowFoundUpdate() {
    // The found update is shown once: afterwards, also when the wizard fails, it is forgotten.
    struct Forget {
        TApplicationData& data;
        // A destructor runs on every way out, also when the wizard raises, which a clearing step
        // at the end of the method would miss.
        ~Forget() {
            data.UpdateVersion.clear();
            data.UpdateDownloadUrl.clear();
            data.UpdateWhatsNew.clear();
        }
    } forget{*this};
    // Once the address has been cleared, a further click on the alert opens nothing.
    if (updateWizardHost_ && !UpdateDownloadUrl.isEmpty())
        updateWizardHost_->ShowUpdateWizard(UpdateVersion, UpdateDownloadUrl, UpdateWhatsNew);
}

void TApplicationData::ShowLargeFontsAlert() {
    if (IsLargeFontsScreen(shell_.ScreenPixelsPerInch()))
        shell_.ShowAlert(alLargeFonts, QStringLiteral("Large Fonts Detected"),
                         QStringLiteral("You are running Windows with large fonts, which may "
                                        "distort program screens. Click here to learn how to "
                                        "disable this setting."));
}

QString TApplicationData::GetForumWebSite() {
    return GetSettings().ReadString(QStringLiteral("ForumWebSite"), kDefaultForumWebSite).trimmed();
}

// Matches the id an alert was shown with to its action; an id that is none of these three does
// nothing.
void TApplicationData::DesktopAlertClick(int alert) {
    if (alert == alUpdatesAvailable) {
        ShowFoundUpdate();
    } else if (alert == alLargeFonts) {
        shell_.ShowHelpContext(kLargeFontsHelpContext);
    } else if (alert == alForumNotice) {
        // Looked up at the click, so the address in the settings at that moment counts.
        const QString address = GetForumWebSite();
        // The address is the user's to change: only a web address is opened.
        if (IsWebAddress(address))
            shell_.OpenWebAddress(address);
    }
}
