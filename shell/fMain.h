#pragma once

#include "model/ovAppShell.h"
#include "model/ovDownloadProgress.h"
#include "model/ovVehicleDisplayShell.h"
#include "model/ovUpdateWizardHost.h"
#include "platform/widgets/cxImageList.h"
#include "services/users/ovConnectionHost.h"
#include "shell/ovHomePageHost.h"
#include "shell/uLayoutThrottle.h"
#include "shell/uShellPrompter.h"
#include "shell/uShowVehicle.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QSplitter;
class TApplicationData;
class TBasePage;
class TcxCloseButton;
class TcxDesktopAlert;
class TcxOfficeGizmo;
class TFormSaver;
class TLogFrame;
class TovCrashReporter;
class TPageTabs;
class TProgressDialog;
class TSplashForm;
class TTranslateFrame;

// The text of an error as the user sees it.
QString ErrorText(const std::exception& error);

// The program's only main window. FormCreate runs the whole start-up while the splash window
// shows its progress: it creates the application data module, makes sure a user is logged in and
// restores the window's settings; the window is shown only after a successful start. Its
// destruction stores its settings and frees its pages and the data module.
class TMainForm : public QMainWindow,
                  public IovAppShell,
                  public IovConnectionWindow,
                  public IovVehicleDisplayShell,
                  public IovDownloadProgress,

                  public IovHomePageHost,
                  public IovUpdateWizardHost {
    Q_OBJECT
public:
    // `splash` is freed when the window is first shown; `reporter` outlives the window.
    TMainForm(QStringList arguments, TSplashForm* splash, TovCrashReporter& reporter,
              int splashPauseMs = 400);
    ~TMainForm() override;

    // The start-up. False when it did not succeed (aborted connection check, no login): the
    // window must then not be shown.
    bool FormCreate();

    TApplicationData& ApplicationData() const { return *applicationData_; }
    bool SettingsLoaded() const { return settingsLoaded_; }

    // The page operations of the pages and frames.
    int OpenPage(const QMetaObject& pageClass);
    TBasePage* ShowPage(const QMetaObject& pageClass);
    TBasePage* FindPage(const QMetaObject& pageClass) const;
    int FindPageTab(const QMetaObject& pageClass) const;
    int FindPageEntry(const QMetaObject& pageClass) const;
    TBasePage* GetActivePage() const;
    void ClosePage(QWidget* tabSheet);
    void ApplyOptionsToAll();
    void ApplyLookAndFeelToAll();
    TPageTabs* PageControl() const { return pageTabs_; }
    TcxImageList* GetImages24() { return Images(images24_); }
    TcxImageList* GetImages32() { return Images(images32_); }
    // True when container is one of control's parents.
    static bool IsControlInside(const QWidget* control, const QWidget* container);

    // A tabular frame asks for its groups' heights to be fitted again: at most once a second, the
    // frame's AdjustGroupHeights.
    void RequestTabularLayout(QObject* frame);
    // Another program asked for a vehicle.
    void ShowVehicle(const TShowVehicleRequest& request);
    // The error handler of the application: the filters first, else the message.
    void ReportError(const std::exception& error);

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

    // IovMainCommands: the window's actions by name.
    bool RunCommand(const QString& actionName) override;
    bool IsCommandVisible(const QString& actionName) const override;
    // IovHomePageHost
    QUrl HomePageAddress() override;
    void ShowInformation(const QString& text) override;
    // IovUpdateWizardHost
    void ShowUpdateWizard(const QString& version, const QString& downloadUrl,
                          const QString& whatsNew) override;

    // IovAppShell
    void SetSplashProgress(int percent) override;
    void SetSplashProgressText(const QString& text) override;
    IovPrompter& Prompter() override { return prompter_; }
    TovCrashReporter& CrashReporter() override { return reporter_; }
    void ShowLoginDialog() override;
    void ShowAlert(int alert, const QString& caption, const QString& text) override;
    void PostChannelError() override;
    double ScreenPixelsPerInch() override;
    bool OpenWebAddress(const QString& address) override;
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

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A shared list, filled when it is first asked for.
    static TcxImageList* Images(TcxImageList& list);
    void CreateControls();
    void CreateDesktopAlert();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void HandleShowVehicleSwitch();
    void StartupChecks();
    void ChannelError();
    // The page panel with the log panel under it, in the splitter it answers, and the
    // translation panel beside them (fMainPanels).
    QWidget* CreatePanels(QWidget* pages);
    QWidget* NewPanel(const QString& name, const QString& caption, TcxOfficeGizmo*& header);
    void CreatePanelFrames();
    void PanelFocusChanged(QWidget* now);
    void RunUpdatesForm(const std::function<void(class TUpdatesForm&)>& prepare);

    QStringList arguments_;
    QPointer<TSplashForm> splash_;
    TovCrashReporter& reporter_;
    int splashPauseMs_;
    TShellPrompter prompter_;
    TcxImageList images16_;
    TcxImageList images24_;
    TcxImageList images32_;
    TcxImageList images48_;

    QSplitter* navBarSplitter_ = nullptr;
    QWidget* navigationPanel_ = nullptr;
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

    std::unique_ptr<TApplicationData> applicationData_;
    std::unique_ptr<TcxDesktopAlert> desktopAlert_;
    std::unique_ptr<TFormSaver> formSaver_;
    std::unique_ptr<TProgressDialog> downloadDialog_;
    TLayoutThrottle tabularLayout_;
    TShowVehicleServer* showVehicleServer_ = nullptr;
    bool firstActivation_ = true;
    bool shown_ = false;
    bool settingsLoaded_ = false;
};
