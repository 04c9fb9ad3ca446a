#pragma once

#include "model/ovAppShell.h"
#include "model/ovDownloadProgress.h"
#include "model/ovUpdateWizardHost.h"
#include "model/ovVehicleDisplayShell.h"
#include "platform/widgets/cxImageList.h"
#include "services/users/ovConnectionHost.h"
#include "shell/ovErrorGuard.h"
#include "shell/ovGridServicesHost.h"
#include "shell/ovHomePageHost.h"
#include "shell/ovOptionsHost.h"
#include "shell/uCommandRouting.h"
#include "shell/uLayoutThrottle.h"
#include "shell/uShellPrompter.h"
#include "shell/uShowVehicle.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class TApplicationData;
class IROCallWait;
class TBasePage;
class TCallWaitDialog;
class TcxCloseButton;
class TcxDesktopAlert;
class TcxOfficeGizmo;
class TdxNavBar;
class TdxNavBarGroup;
class TFormSaver;
class TLogFrame;
class TMainBars;
class TMainLooks;
class TMainNavigation;
class TovCrashReporter;
class TovGridLayouts;
class TovPrintingServices;
class TPageTabs;
class TProgressDialog;
class TSplashForm;
class TTranslateFrame;
class TUpdatesForm;
class TVehicleBar;
class TVehicleNavigation;

// The text of an error as the user sees it, and the lower layer's own words on it (empty when it
// has none).
QString ErrorText(const std::exception& error);
QString ErrorDetail(const std::exception& error);

// The program's only main window. FormCreate runs the whole start-up while the splash window
// shows its progress: it creates the application data module, makes sure a user is logged in and
// restores the window's settings; the window is shown only after a successful start. Its
// destruction stores its settings and frees its pages and the data module.
//
// Its commands are named actions (Action, RunCommand), run alike from the menus, the toolbars,
// the navigation bar and the keyboard; each is enabled while its target exists and can act. A
// command whose target is a dialog or a part of the window that another unit brings gets that
// target through SetActionTarget.
class TMainForm : public QMainWindow,
                  public IovAppShell,
                  public IovConnectionWindow,
                  public IovGridServicesHost,
                  public IovOptionsHost,
                  public IovVehicleDisplayShell,
                  public IovDownloadProgress,
                  public IovHomePageHost,
                  public IovUpdateWizardHost,
                  public IovErrorGuard {
    Q_OBJECT
public:
    // `splash` is freed when the window is first shown; `reporter` outlives the window.
    TMainForm(QStringList arguments, TSplashForm* splash, TovCrashReporter& reporter,
              int splashPauseMs = 400);
    ~TMainForm() override;

    // The start-up. False when it did not succeed (aborted connection check, no login): the
    // window must then not be shown.
    bool FormCreate();

    TApplicationData& ApplicationData() const override { return *data_; }
    // Null until the start-up has made the data module and after the window's end freed it.
    TApplicationData* DataModule() const { return data_; }
    bool SettingsLoaded() const { return settingsLoaded_; }
    TovPrintingServices& PrintingServices() const { return *printing_; }
    TovGridLayouts& GridLayouts() const { return *gridLayouts_; }

    // The page operations of the pages and frames.
    int OpenPage(const QMetaObject& pageClass);
    TBasePage* ShowPage(const QMetaObject& pageClass);
    TBasePage* FindPage(const QMetaObject& pageClass) const;
    int FindPageTab(const QMetaObject& pageClass) const;
    int FindPageEntry(const QMetaObject& pageClass) const;
    TBasePage* GetActivePage() const;
    void ClosePage(QWidget* tabSheet);
    void ApplyOptionsToAll() override;
    void ApplyLookAndFeelToAll();
    TPageTabs* PageControl() const { return pageTabs_; }
    QWidget* PagePanel() const { return pagePanel_; }
    TcxImageList* GetImages24() { return Images(images24_); }
    TcxImageList* GetImages32() override { return Images(images32_); }
    // True when container is one of control's parents.
    static bool IsControlInside(const QWidget* control, const QWidget* container);

    // --- commands ---
    // The action of the name (as the window's action list names it), or null.
    QAction* Action(const QString& name) const;
    // What a command runs when its target is a dialog or a part of the window another unit
    // brings (the update wizard, the statistics, the about box, the history, the favourites);
    // `canRun`, when given, says whether it can run now. Until then the command is disabled.
    void SetActionTarget(const QString& actionName, std::function<void()> run,
                         std::function<bool()> canRun = {});
    // Brings every command's enabled, ticked and visible state up to date.
    void UpdateActions();
    // The routes of the edit, translate and refresh commands, and the commands themselves.
    TRouteContext RouteContext() const;
    void RunEdit(TEditCommand command);
    void TranslateActionExecute();
    void RefreshActionExecute();

    // --- bars, panels, navigation ---
    TMainBars& Bars() const { return *bars_; }
    TMainLooks& Looks() const { return *looks_; }
    QMenu* EditPopup() const;
    QToolBar* VehicleSelectBar() const;
    // The vehicle bar of the "Vehicle Selection" toolbar and the history and favourites menus;
    // null until the start-up made them.
    TVehicleBar* VehicleBar() const { return vehicleBar_.get(); }
    TVehicleNavigation* VehicleNavigation() const { return vehicleNavigation_.get(); }
    TdxNavBar* NavigationBar() const { return navBar_; }
    // The navigation bar's groups: "TasksGroup" and those that host a frame ("VehiclesGroup",
    // "InstallsGroup", "CommunityGroup", "SolversGroup", "FavoritesGroup").
    TdxNavBarGroup* NavigatorGroup(const QString& name) const;
    // Puts a frame into its group, which then shows; the group owns the frame and frees the one
    // it replaces.
    void SetNavigatorFrame(const QString& groupName, QWidget* frame);
    // The frame of the active group, or null.
    QWidget* GetActiveNavigatorFrame() const;
    // Makes the group that hosts the frame the active group, when it can show.
    void ActivateNavigatorFrame(const QWidget* frame);
    // The category frames the groups host.
    TMainNavigation& Navigation() const { return *navigation_; }
    // The active group's frame refreshes itself (TNavigatorBaseFrame's hooks, when it has them).
    bool NavigatorCanRefresh() const;
    void RefreshNavigator();
    bool TranslationCommandVisible() const;

    // The panels beside and below the pages. Showing the translation panel focuses its text box.
    TTranslateFrame* TranslateFrame() const { return translateFrame_; }
    TLogFrame* LogFrame() const { return logFrame_; }
    QWidget* TranslatePanel() const { return translatePanel_; }
    QWidget* LogPanel() const { return logPanel_; }
    bool TranslationPanelShown() const;
    void SetTranslationPanelShown(bool shown);
    bool LogPanelShown() const;
    void SetLogPanelShown(bool shown);
    // Translates the text in the translation panel and shows the panel. The text of a password
    // box is never sent.
    void ShowTranslation(const QString& text);

    // The dialogs the window's commands open, each modal and freed when it closes: the update
    // wizard from its Welcome page, the updated-data statistics and the About box.
    void ShowUpdatesForm();
    void ShowUpdatedDataForm();
    void ShowAboutForm();

    // IovMainCommands: the window's actions by name. RunCommand runs one that can run, its state
    // brought up to date first, also when this build hides it; false when the window has no
    // action of that name.
    bool RunCommand(const QString& actionName) override;
    // The command can run now (a hidden one too, which Qt reports as disabled).
    bool CommandEnabled(const QString& actionName) const;
    bool IsCommandVisible(const QString& actionName) const override;
    // IovHomePageHost (ShowInformation and OpenWebAddress serve the other hosts too)
    QUrl HomePageAddress() override;
    // IovUpdateWizardHost
    void ShowUpdateWizard(const QString& version, const QString& downloadUrl,
                          const QString& whatsNew) override;
    // Opens a new message to the address in the user's mail program, the signature as its body.
    void SendSupportMail(const QString& address, const QString& subject);
    // How the window hands addresses and files to the desktop (the browser, the mail program,
    // the help viewer): the desktop's own openers unless a test gives its own.
    std::function<bool(const QString& address)> OpenUrl;
    std::function<bool(const QString& fileName)> OpenFile;
    // The current skin's name; empty for a plain look.
    QString CurrentSkinName() const;

    // --- start-up steps of the commands and bars ---
    void SetCaptions();
    void SetupBars();
    void ApplyFeatureVisibility();
    void SetupHelp();
    void ApplyAdvancedBars();
    void LoadToolbarLayout();
    void SaveToolbarLayout();
    void PackToolbarRows();
    void SaveLookAndFeel();
    QString ToolbarLayoutFileName() const;
    bool HelpAvailable() const override { return helpAvailable_; }
    void ShowHelpContext(int context) override;
    // The folders skins are read from: the program folder's "Skins/", then the common files'.
    QStringList SkinFolders() const;

    // A tabular frame asks for its groups' heights to be fitted again: at most once a second, the
    // frame's AdjustGroupHeights.
    void RequestTabularLayout(QObject* frame);
    // The favourites frame builds its tree of the data module's favourites.
    void LoadFavorites();
    // Another program asked for a vehicle.
    void ShowVehicle(const TShowVehicleRequest& request);
    // IovErrorGuard: the one handler of the application's errors. ReportError runs the crash
    // reporter's filters first, else shows the message with its detail. The window is also the
    // handler of the application's last resort while it lives.
    void Guarded(const std::function<void()>& work) override;
    void ReportError(const std::exception& error) override;

    // IovAppShell
    void SetSplashProgress(int percent) override;
    void SetSplashProgressText(const QString& text) override;
    IovPrompter& Prompter() override { return prompter_; }
    TovCrashReporter& CrashReporter() override { return reporter_; }
    void ShowLoginDialog() override;
    void ShowAlert(int alert, const QString& caption, const QString& text) override;
    double ScreenPixelsPerInch() override;
    bool OpenWebAddress(const QString& address) override;
    void LoadPrinterSettings() override;
    void SavePrinterSettings() override;
    IovVehicleDisplayShell& VehicleDisplayShell() override { return *this; }
    IovDownloadProgress& DownloadProgressDialog() override { return *this; }

    // IovConnectionWindow (ApplySavedSkin serves both)
    bool IsMainWindowVisible() override { return isVisible(); }
    void ApplySavedSkin() override;
    TcxImageList* GetImages16() override { return Images(images16_); }
    TcxImageList* GetImages48() override { return Images(images48_); }
    bool IsMakeListEmpty() override;
    void FillMakeList() override;
    void ReportException(const std::exception& error) override { ReportError(error); }
    void ReportWarning(const QString& text) override;

    // IovVehicleDisplayShell
    void CancelAttributeEditing() override;
    void ReleaseVehicleTopics() override;
    void BuildVehicleCategoryTree() override;
    void ShowVehicleCategories() override;
    void RefreshVehicleCategoryTree() override;
    bool AskFavoriteName(QString& name) override;
    void AddFavoriteNode(TovVehicleFavorite& favorite) override;
    void ShowDocumentPreview(const QString& fileOrUrl) override;

    // IovDownloadProgress: the cancellable progress dialog, window-modal over this window.
    void BeginDownload(const QString& fileName, qint64 totalBytes) override;
    bool DownloadProgress(qint64 receivedBytes, qint64 totalBytes) override;
    void EndDownload() override;
    TProgressDialog* DownloadDialog() const { return downloadDialog_.get(); }

    // IovGridServicesHost
    TkpfSettings& Settings() override;
    bool DefaultsRestored() const override;
    QString DataFolder() override;
    QString PrintingFolder() override;
    QString ApplicationTitle() const override;
    QWidget* DialogParent() const override { return const_cast<TMainForm*>(this); }
    void ShowInformation(const QString& text) override;
    void ShowError(const QString& text) override;
    bool RibbonVisible() const override { return false; }

    // IovOptionsHost
    IovConnectionWindow& ConnectionWindow() override { return *this; }
    void RefreshOpenPage(const QString& pageClassName) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    // A shared list, filled when it is first asked for.
    static TcxImageList* Images(TcxImageList& list);
    void CreateControls();
    void CreateNavigationBar();
    void CreateCommands();
    void ConnectCommands();
    void SetActionImages();
    void CreateDesktopAlert();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void HandleShowVehicleSwitch();
    void StartupChecks();
    void QuickSearch();
    // The page panel with the log panel under it, in the splitter it answers, and the
    // translation panel beside them (fMainPanels).
    QWidget* CreatePanels(QWidget* pages);
    QWidget* NewPanel(const QString& name, const QString& caption, TcxOfficeGizmo*& header);
    void CreatePanelFrames();
    void PanelFocusChanged(QWidget* now);
    void RunUpdatesForm(const std::function<void(TUpdatesForm&)>& prepare);

    void Connect(const char* actionName, std::function<void()> run);
    // The page row of the class named, when that page belongs to the program.
    bool HasPage(const char* pageClassName) const;
    void OpenPageNamed(const char* pageClassName);
    void ActivateGroup(const QString& groupName);
    bool GroupUsable(const QString& groupName) const;
    void PrinterSetup();
    void ShowOptions();
    void OpenHelpContents();
    void StartLiveChat();
    QString LiveChatProgram() const;

    QStringList arguments_;
    QPointer<TSplashForm> splash_;
    TovCrashReporter& reporter_;
    int splashPauseMs_;
    TShellPrompter prompter_;
    TcxImageList images16_;
    TcxImageList images24_;
    TcxImageList images32_;
    TcxImageList images48_;

    TcxOfficeGizmo* holderPanel_ = nullptr;
    QSplitter* navBarSplitter_ = nullptr;
    TdxNavBar* navBar_ = nullptr;
    QWidget* pagePanel_ = nullptr;
    TPageTabs* pageTabs_ = nullptr;
    QSplitter* logSplitter_ = nullptr;
    QWidget* logPanel_ = nullptr;
    TcxOfficeGizmo* logHeader_ = nullptr;
    TLogFrame* logFrame_ = nullptr;
    QWidget* translatePanel_ = nullptr;
    TcxOfficeGizmo* translateHeader_ = nullptr;
    QWidget* translateHolderPanel_ = nullptr;
    TTranslateFrame* translateFrame_ = nullptr;
    int navBarWidth_ = 0;
    TMainBars* bars_ = nullptr;
    TMainLooks* looks_ = nullptr;
    QTimer* actionUpdates_ = nullptr;

    struct TActionTarget {
        std::function<void()> Run;
        std::function<bool()> CanRun;
    };
    QHash<QString, TActionTarget> targets_;
    QHash<QString, QAction*> actions_;
    // The commands that cannot run now, as the last update found them.
    QSet<QString> disabledCommands_;
    bool helpAvailable_ = false;
    bool printersInstalled_ = false;

    // The printing services and the layout stores reach the data module while it is destroyed
    // (it saves the printer settings then): they go through data_, which stays valid until the
    // module is gone.
    std::unique_ptr<TovPrintingServices> printing_;
    std::unique_ptr<TovGridLayouts> gridLayouts_;
    std::unique_ptr<TApplicationData> applicationData_;
    TApplicationData* data_ = nullptr;
    // Its frames keep their settings in the data module: they go first.
    std::unique_ptr<TMainNavigation> navigation_;
    std::unique_ptr<TcxDesktopAlert> desktopAlert_;
    std::unique_ptr<TFormSaver> formSaver_;
    std::unique_ptr<TProgressDialog> downloadDialog_;
    TLayoutThrottle tabularLayout_;
    TShowVehicleServer* showVehicleServer_ = nullptr;
    std::unique_ptr<TVehicleBar> vehicleBar_;
    std::unique_ptr<TVehicleNavigation> vehicleNavigation_;
    // Set by FormCreate: the start-up checks follow a start that ran.
    bool firstActivation_ = false;
    bool shown_ = false;
    bool settingsLoaded_ = false;
    // The handler of the application's last resort before this window's.
    std::function<void(const std::exception& error)> previousLastResort_;
    // The wait of the remote calls while the window lives, and the one before it.
    std::unique_ptr<TCallWaitDialog> callWait_;
    IROCallWait* previousWait_ = nullptr;
};
