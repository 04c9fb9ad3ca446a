#pragma once

#include "platform/widgets/cxImageList.h"
#include "shell/ovErrorGuard.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class IovMainCommands;
class IovPrompter;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TApplicationData;
class TcxOfficeGizmo;
class TovUpdateDownload;
class TWebBrowserEx;

// "Estimated time remaining: %s" for a download `elapsedMs` into it with `received` of `total`
// bytes: the time the rest takes at the pace so far, at least one second (also once more than
// `total` arrived); "unknown" while no byte has arrived or the size is not known.
QString UpdateRemainingText(qint64 elapsedMs, qint64 received, qint64 total);

// The "Update Wizard": it asks the update service whether a newer version exists, shows what is
// new, downloads the installer with its signature, and on Finish hands the verified package to
// the desktop's package installer.
class TUpdatesForm : public QDialog {
    Q_OBJECT
public:
    enum TSheet { WelcomeSheet, CheckingSheet, StartSheet, DownloadingSheet, FinishSheet };

    TUpdatesForm(TApplicationData& data, IovPrompter& prompter, IovMainCommands* commands,
                 QWidget* parent = nullptr);
    ~TUpdatesForm() override;

    // The update the quiet check found: the wizard starts on "New Updates Available".
    void ShowAvailableUpdate(const QString& versionText, const QString& downloadUrl,
                             const QString& whatsNew);

    // Errors of the check and the download: the application's handler shows them.
    IovErrorGuard* Errors = nullptr;
    // Hands the verified package to the installer (the main window opens it through the desktop
    // and closes).
    std::function<void(const QString& setupFile)> OnRunInstaller;

    // How long each step of the check stays in sight (800 ms).
    void SetStepPause(int ms) { stepPauseMs_ = ms; }

    TSheet ActiveSheet() const;
    void SetActiveSheet(TSheet sheet);
    const QString& DownloadUrl() const { return downloadUrl_; }
    const QString& VersionText() const { return versionText_; }
    const QString& WhatsNew() const { return whatsNew_; }
    const QString& SetupFile() const { return setupFile_; }

    QLabel* TitleLabel() const { return titleLabel_; }
    QLabel* UpdatesLabel() const { return updatesLabel_; }
    QLabel* RemainingLabel() const { return remainingLabel_; }
    QLabel* FinishedLabel() const { return finishedLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QWidget* WhatsNewHolder1() const { return whatsNewHolder1_; }
    QWidget* WhatsNewHolder2() const { return whatsNewHolder2_; }
    TWebBrowserEx* WhatsNewBrowser1() const { return whatsNewBrowser1_; }
    TWebBrowserEx* WhatsNewBrowser2() const { return whatsNewBrowser2_; }
    QPushButton* NextButton() const { return nextButton_; }
    QPushButton* BackButton() const { return backButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* HelpButton() const { return helpButton_; }

    void NextActionExecute();
    void BackActionExecute();
    void CancelActionExecute();
    void UpdateActions();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QWidget* NewSheet(const QString& text, QLabel** textLabel = nullptr);
    void PageControlChange();
    void CheckForUpdates();
    void ShowUpdateInfo();
    void DownloadUpdate();
    void ShowFailure(const QString& text);
    void SetStep(int step, bool inProgress);
    void Pause(int ms);
    void ReloadDownloadingWhatsNew(const QString& css);
    // FormCloseQuery: true when the wizard may close now.
    bool CanClose();
    void RunInstaller();
    void DownloadWorkBegin(qint64 expected);
    void DownloadWork(qint64 received);
    void DownloadWorkEnd();
    static qint64 Ticks();

    TApplicationData& data_;
    IovPrompter& prompter_;
    IovMainCommands* commands_;
    std::unique_ptr<TovUpdateDownload> downloader_;
    TcxImageList images16_;
    TcxImageList images48_;

    QString downloadUrl_;
    QString versionText_;
    QString whatsNew_;
    QString setupFile_;
    QByteArray setupSignature_;
    qint64 downloadStart_ = 0;
    qint64 lastEstimate_ = 0;
    int stepPauseMs_ = 800;
    bool closing_ = false;

    TcxOfficeGizmo* titlePanel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QStackedWidget* pageControl_ = nullptr;
    QLabel* stepImages_[3] = {};
    QLabel* stepLabels_[3] = {};
    QLabel* updatesLabel_ = nullptr;
    QWidget* whatsNewHolder1_ = nullptr;
    TWebBrowserEx* whatsNewBrowser1_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* remainingLabel_ = nullptr;
    QWidget* whatsNewHolder2_ = nullptr;
    TWebBrowserEx* whatsNewBrowser2_ = nullptr;
    QLabel* finishedLabel_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
};
