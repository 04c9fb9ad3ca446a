#pragma once

// The application data module: the one object through which the program's windows reach the
// settings, the session, the shared models and caches and the call log. The main window creates
// it at its start-up step "Loading data..." and owns it; it reaches the shell only through
// IovAppShell.

#include "model/ovCallLog.h"
#include "model/ovCurrentVehicleHost.h"
#include "model/ovDataAbstractHost.h"
#include "model/ovOwnedList.h"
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
class TDataAbstractData;
class TkpfHistory;
class TkpfSettings;
class TovAttribute;
class TovAttributeCategoryList;
class TovAttributeStructure;
class TovAttributeType;
class TovCurrentVehicle;
class TovDiskCache;
class TovDocumentCategoryList;
class TovDocumentPaths;
class TovForumStructure;
class TovManufacturerList;
class TovMessageDispatcher;
class TovProduct;
class TovProductCategoryList;
class TovSessionManager;
class TovStructures;
class TovThread;
class TovTopic;
class TovTopicSearchResults;
class TovVehicleFavoriteList;
class TovVehicleList;
class TPromptOverrideList;
class TROMessage;
class ovIntegerIntegerArrayArray;
class ovVehicle;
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
inline QString VehicleFavoritesKey() {
    return SettingsKey() + QStringLiteral("Favorites\\");
}

// "LastUpdateCheck" is 0 (never checked) or at least 7 whole days before now.
bool IsUpdateCheckDue(TDateTime lastCheck, TDateTime now);
// The screen counts as set to large fonts above 110 pixels per inch.
bool IsLargeFontsScreen(double pixelsPerInch);
// Whether the path lies where programs are installed rather than where users keep data.
bool IsUnderProgramFiles(const QString& path);

class TApplicationData : public IovConnectionData,
                         public IovDataAbstractHost,
                         public IovCurrentVehicleHost {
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
    // Removes what saves killed half-way in earlier runs left beside the files of the data folder.
    void RemoveLeftoverTemporaries();
    void LoadDataSettings();
    void RegisterPrompts();
    void ResetPromptOverrides();
    void LoadRecentVehicles();
    void SaveRecentVehicles();
    void LoadPrinterSettings();
    void SavePrinterSettings();
    // Each save on its own: one that fails is reported once and the others still run.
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
    ovVehicle2& GetSelectedVehicle();
    TovDiskCache& GetDiskCache();
    TovCallLog& GetCallLog() { return callLog_; }
    // The remote-data module with the typed tables; made at start-up, owned here.
    TDataAbstractData& GetDataAbstractData();

    // ---- the content models ----
    TovVehicleList& GetVehicleList();
    TovManufacturerList& GetManufacturers();
    // The local folder is the common folder; files missing there come from the content server.
    TovDocumentPaths& GetDocumentPaths();
    TovForumStructure& GetForumStructure();
    // Loaded from the registry when first asked for; saved at shut-down.
    TovVehicleFavoriteList& GetVehicleFavorites();
    // Scheme and host of the content server, with a trailing "/": setting "ContentServer", by
    // default those of the built-in service location.
    QString GetContentServer();

    // The three structures with their XML cache and the per-category manufacturers; the trees
    // load once per run (LoadStructures).
    TovStructures& GetStructures();
    TovAttributeStructure& GetAttributeStructure();
    TovDocumentCategoryList& GetDocumentCategories();
    TovProductCategoryList& GetProductCategories();
    ovIntegerIntegerArrayArray& GetCategoryManufacturers();
    ovIntegerIntegerArrayArray& GetCategoryNonUniversalManufacturers();
    bool StructuresLoaded();
    void LoadStructures();

    // The displayed vehicle and what it brought with it.
    TovCurrentVehicle& GetCurrentVehicleModel();
    ovVehicle2& GetCurrentVehicle();
    // -1 while no vehicle is displayed.
    int CurrentVehicleId();
    bool VehicleValuesLoaded();
    const TovOwnedList<TovProduct>& VehicleProducts();
    TovTopicSearchResults& GetVehicleTopics();
    ovIntegerIntegerArrayArray& GetVehicleCategoryManufacturers();
    ovIntegerIntegerArrayArray& GetVehicleCategoryNonUniversalManufacturers();
    bool HideBlankValues();
    void SetHideBlankValues(bool hide);
    void DisplayVehicle(int vehicleId);
    void DisplayVehicleByLookup(int companyId, int correlatedId);
    QString GetVehicleDescription();
    QString GetVehicleCaptionById(int vehicleId);
    static QString FormatVehicleCaption(ovVehicle& vehicle);
    TovAttributeType* FindAttributeType(int attributeTypeId);
    QString GetAttributeDisplayValue(const TovAttribute& attribute);
    void UpdateAttributeValue(TovAttribute& attribute, const QString& value);
    void AddVehicleToFavorites(int vehicleId, const QString& proposedName);
    void ShowDocumentPreview(const QString& fileOrUrl);
    static bool TopicMatchesText(const TovTopic& topic, const TovThread* thread,
                                 const QString& text);

    // Folders, each ending with "/"; the data, cache and printing folders are created when
    // missing, and failing to create one raises.
    QString GetDataFolder() override;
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
    // Settings of the deployment: the maker's support mail addresses and its web site (http or
    // https), each with the built-in value while the setting is missing.
    QString GetVehicleSupportAddress();
    QString GetHelpDeskAddress();
    QString GetSolutionSuggestionAddress();
    QString GetWebSiteAddress();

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
    // The forum web site (setting "ForumWebSite", by default the build's), which the community
    // notice opens and whose pictures the posts show.
    QString GetForumWebSite();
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

    // What the remote-data module needs beside the settings, folders and session manager.
    TDateTime GetCommonInstallsStructureDate() override;
    void LogDataCall(const QString& name, int size, int durationMs) override;

private:
    // The data folder's path, created or not.
    QString DataFolderPath();

    // IovCurrentVehicleHost
    TovSessionManager& SessionManager() override { return GetSessionManager(); }
    TkpfSettings& Settings() override { return GetSettings(); }
    TovMessageDispatcher& MessageDispatcher() override { return GetMessageDispatcher(); }
    TkpfHistory& History() override { return GetHistory(); }
    void AddRecentVehicle(const QString& caption, int vehicleId) override;
    ovVehicle2& SelectedVehicle() override { return GetSelectedVehicle(); }
    TovStructures& Structures() override { return GetStructures(); }
    TovVehicleFavoriteList& VehicleFavorites() override { return GetVehicleFavorites(); }
    TovManufacturerList& Manufacturers() override { return GetManufacturers(); }
    IovPrompter& Prompter() override;

    void HookCallLog(const std::shared_ptr<TROMessage>& message);
    void UnhookCallLog();

    void ShowFoundUpdate();

    IovAppShell& shell_;
    IovUpdateWizardHost* updateWizardHost_ = nullptr;
    QStringList arguments_;
    bool destroying_ = false;
    // The login dialog a refused re-login opened is up: the calls it makes do not open another.
    bool inLoginDialog_ = false;
    std::function<bool()> probe_;

    std::unique_ptr<TDataAbstractData> dataAbstract_;
    std::unique_ptr<TkpfSettings> settings_;
    std::unique_ptr<TkpfSettings> rankSettings_;
    std::unique_ptr<TovStructures> structures_;
    std::unique_ptr<TovManufacturerList> manufacturers_;
    std::unique_ptr<TovDocumentPaths> documentPaths_;
    std::unique_ptr<TovVehicleList> vehicleList_;
    std::unique_ptr<TovForumStructure> forumStructure_;
    std::unique_ptr<TovVehicleFavoriteList> vehicleFavorites_;
    std::unique_ptr<TovDiskCache> diskCache_;
    std::unique_ptr<TovSessionManager> sessionManager_;
    std::unique_ptr<TovCurrentVehicle> currentVehicle_;
    std::unique_ptr<TkpfHistory> history_;
    std::unique_ptr<TovMessageDispatcher> messageDispatcher_;
    std::unique_ptr<ovVehicle2> selectedVehicle_;
    std::unique_ptr<TPromptOverrideList> promptOverrides_;

    TovCallLog callLog_;
    TovCallTimer callTimer_;
    // The messages whose events feed the call log; the token tells their handlers whether this
    // module still exists.
    std::vector<std::weak_ptr<TROMessage>> hookedMessages_;
    std::shared_ptr<TApplicationData*> self_;
};
