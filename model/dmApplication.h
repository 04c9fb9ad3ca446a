#pragma once

// The application data module: the one object through which the program's windows reach the
// settings, the session, the shared models and caches and the call log. The main window creates
// it at its start-up step "Loading data..." and owns it; it reaches the shell only through
// IovAppShell.

#include "model/ovCallLog.h"
#include "model/ovRecentVehicles.h"
#include "platform/base/DateTime.h"
#include "services/users/ovConnectionHost.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IovAppShell;
class IovUpdateWizardHost;
class TkpfHistory;
class TkpfSettings;
class TovDiskCache;
class TovMessageDispatcher;
class TovSessionManager;
class TPromptOverrideList;
class TROMessage;
class ovIntegerIntegerArrayArray;
class ovVehicle2;

// Registry keys of the program below HKEY_CURRENT_USER.
inline QString SettingsKey() {
    return QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");
}
inline QString RecentVehiclesKey() {
    return SettingsKey() + QStringLiteral("RecentVehicles\\");
}
// The built-in server's entry of the server list, under its old and its new name.
inline QString OldServerKey() {
    return SettingsKey() + QStringLiteral("Servers\\Orvane Technologies Web Service");
}
inline QString ServerKey() {
    return SettingsKey() + QStringLiteral("Servers\\Quellbrook Web Service");
}

// "LastUpdateCheck" is 0 (never checked) or at least 7 whole days before now.
bool IsUpdateCheckDue(TDateTime lastCheck, TDateTime now);
// The screen counts as set to large fonts above 110 pixels per inch.
bool IsLargeFontsScreen(double pixelsPerInch);
// An error of the remote-call layer whose text names the offline mode of the HTTP channel.
bool IsOfflineChannelError(const std::exception& error);
// Whether the path lies where programs are installed rather than where users keep data.
bool IsUnderProgramFiles(const QString& path);

class TApplicationData : public IovConnectionData {
public:
    // `arguments` is the whole command line, the program's own name first.
    TApplicationData(IovAppShell& shell, QStringList arguments);
    // The shut-down sequence: saves what the run changed, logs off, frees the shared objects.
    ~TApplicationData() override;
    TApplicationData(const TApplicationData&) = delete;
    TApplicationData& operator=(const TApplicationData&) = delete;

    // The start-up sequence, under the busy cursor: the server-key move, the error filter, the
    // command line, the skin, the content-server probe and the data settings.
    void DataModuleCreate();

    // State read by the windows (see InitFields for the values at creation).
    int CommandLineFlags = 0;
    bool InternetAvailable = false;
    bool StartupAborted = false;
    bool DefaultsRestored = false;
    bool DataSettingsLoaded = false;
    int CurrentVehicleId = -1;
    bool HideBlankValues = true;
    bool StructuresLoaded = false;
    bool VehicleValuesLoaded = false;
    QString UpdateVersion;
    QString UpdateDownloadUrl;
    QString UpdateWhatsNew;
    TovRecentVehicles RecentVehicles;

    bool HasFlag(int flag) const { return (CommandLineFlags & flag) != 0; }
    bool IsDestroying() const { return destroying_; }

    // Start-up steps.
    void InitFields();
    void ParseCommandLine();
    void ParseCommandLineSwitch(int index);
    bool CanReachContentHost();
    bool CheckInternetConnection();
    void MigrateServerKey();
    void LoadDataSettings();
    void RegisterPrompts();
    void ResetPromptOverrides();
    void LoadRecentVehicles();
    void SaveRecentVehicles();
    void SaveOnShutdown();
    // The probe of the content server; tests give their own.
    void SetContentHostProbe(std::function<bool()> probe) { probe_ = std::move(probe); }

    // Shared objects, each created on first request and owned here until the destructor.
    TkpfSettings& GetSettings() override;
    TkpfSettings& GetRankSettings();
    TovSessionManager& GetSessionManager() override;
    TPromptOverrideList& GetPromptOverrides();
    TovMessageDispatcher& GetMessageDispatcher();
    TkpfHistory& GetHistory();
    ovVehicle2& GetCurrentVehicle();
    ovVehicle2& GetSelectedVehicle();
    ovIntegerIntegerArrayArray& GetCategoryManufacturers();
    ovIntegerIntegerArrayArray& GetCategoryNonUniversalManufacturers();
    ovIntegerIntegerArrayArray& GetVehicleCategoryManufacturers();
    ovIntegerIntegerArrayArray& GetVehicleCategoryNonUniversalManufacturers();
    TovDiskCache& GetDiskCache();
    TovCallLog& GetCallLog() { return callLog_; }
    // The content models (vehicle tree, structures, manufacturers, favourites, document paths,
    // forum structure and the vehicle's topics) take their accessors beside these as they come.

    // Folders, each ending with "/"; the data, cache and printing folders are created when
    // missing, and failing to create one raises.
    QString GetDataFolder();
    QString GetCommonFolder();
    QString GetCommonFilesFolder();
    QString GetInstallsPath();
    QString GetCacheFolder();
    QString GetPrintingFolder();

    // Titles; the menu forms double every "&".
    QString GetApplicationTitle() override;
    QString GetShortApplicationTitle() override;
    QString GetMenuApplicationTitle();
    QString GetMenuShortApplicationTitle();

    bool GetShowUniversalProducts();
    QString BuildMailSignature();

    // Edition queries: constant in this build.
    static bool HasVehicleData() { return true; }
    static bool UsesMembershipLevels() { return false; }
    static int GetVAVILevel() { return 0; }
    static bool IsSchedulingEdition() { return false; }
    static bool CanRankManufacturers() { return false; }
    static bool IsEdition(const QString& editionId);

    // Called once by the main window after its first activation.
    void RunStartupChecks();
    // The quiet update check, at most once in seven days ("LastUpdateCheck"); an update found
    // is kept in UpdateVersion, UpdateDownloadUrl and UpdateWhatsNew and shown as a notice.
    void CheckForUpdatesIfDue();
    void CheckForUpdatesQuietly();
    // Who shows the update wizard when the notice of an update is clicked (the main window).
    void SetUpdateWizardHost(IovUpdateWizardHost* host) { updateWizardHost_ = host; }
    void ShowLargeFontsAlert();
    // A click on a shown desktop notice of the kind `alert`.
    void DesktopAlertClick(int alert);

    // The login driver.
    void LoginToService();
    bool EnsureLoggedIn();
    void ReconnectToService() override;
    void ResetToDefaultService();
    void Logoff();

    // The call log.
    void LogMessageStart(const QString& interfaceName, const QString& messageName);
    void LogMessageRequestSize(int bytes);
    void LogMessageEnd(int replyBytes);
    void LogMethodCall(const QString& name, int size, int duration);

private:
    void HookCallLog(const std::shared_ptr<TROMessage>& message);
    void UnhookCallLog();

    void ShowFoundUpdate();

    IovAppShell& shell_;
    IovUpdateWizardHost* updateWizardHost_ = nullptr;
    QStringList arguments_;
    bool destroying_ = false;
    int offlineFilterId_ = 0;
    std::function<bool()> probe_;

    std::unique_ptr<TkpfSettings> settings_;
    std::unique_ptr<TkpfSettings> rankSettings_;
    std::unique_ptr<TovDiskCache> diskCache_;
    std::unique_ptr<TovSessionManager> sessionManager_;
    std::unique_ptr<ovVehicle2> currentVehicle_;
    std::unique_ptr<TkpfHistory> history_;
    std::unique_ptr<TovMessageDispatcher> messageDispatcher_;
    std::unique_ptr<ovVehicle2> selectedVehicle_;
    std::unique_ptr<ovIntegerIntegerArrayArray> categoryManufacturers_;
    std::unique_ptr<ovIntegerIntegerArrayArray> categoryNonUniversalManufacturers_;
    std::unique_ptr<ovIntegerIntegerArrayArray> vehicleCategoryManufacturers_;
    std::unique_ptr<ovIntegerIntegerArrayArray> vehicleCategoryNonUniversalManufacturers_;
    std::unique_ptr<TPromptOverrideList> promptOverrides_;

    TovCallLog callLog_;
    TovCallTimer callTimer_;
    // The messages whose events feed the call log; the token tells their handlers whether this
    // module still exists.
    std::vector<std::weak_ptr<TROMessage>> hookedMessages_;
    std::shared_ptr<TApplicationData*> self_;
};
