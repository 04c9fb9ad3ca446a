#pragma once

// What the model tests share: a registry file and a data folder of their own for each test, and
// a shell that records what the data module asks of it and answers its dialogs from a script.

#include "model/dmApplication.h"
#include "model/ovAppShell.h"
#include "model/ovCrashReporter.h"
#include "model/ovDownloadProgress.h"
#include "model/ovFavorites.h"
#include "model/ovPrompter.h"
#include "model/ovVehicleDisplayShell.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <deque>
#include <gtest/gtest.h>
#include <memory>

// Records what a display of a vehicle asks of the main window; answers the favourite dialog.
class TShellRecorder : public IovVehicleDisplayShell {
public:
    void CancelAttributeEditing() override { Calls.push_back("CancelAttributeEditing"); }
    void ReleaseVehicleTopics() override { Calls.push_back("ReleaseVehicleTopics"); }
    void BuildVehicleCategoryTree() override { Calls.push_back("BuildVehicleCategoryTree"); }
    void ShowVehicleCategories() override { Calls.push_back("ShowVehicleCategories"); }
    void RefreshVehicleCategoryTree() override { Calls.push_back("RefreshVehicleCategoryTree"); }
    bool AskFavoriteName(QString& name) override {
        Asked.push_back(name);
        if (!AnswerName.isEmpty())
            name = AnswerName;
        return Accept;
    }
    void AddFavoriteNode(TovVehicleFavorite& favorite) override {
        Nodes.push_back(favorite.Name());
    }
    void ShowDocumentPreview(const QString& fileOrUrl) override { Previews.push_back(fileOrUrl); }

    std::vector<std::string> Calls;
    std::vector<QString> Asked;
    std::vector<QString> Nodes;
    std::vector<QString> Previews;
    bool Accept = true;
    QString AnswerName;
};

// Records the progress dialog's calls; cancels once more than CancelAfter bytes arrived.
class TProgressRecorder : public IovDownloadProgress {
public:
    void BeginDownload(const QString& fileName, qint64 totalBytes) override {
        ++Begun;
        FileName = fileName;
        Total = totalBytes;
    }
    bool DownloadProgress(qint64 receivedBytes, qint64) override {
        ++Updates;
        Received = receivedBytes;
        return CancelAfter < 0 || receivedBytes <= CancelAfter;
    }
    void EndDownload() override { ++Ended; }

    int Begun = 0, Updates = 0, Ended = 0;
    QString FileName;
    qint64 Total = 0, Received = 0, CancelAfter = -1;
};

class TFakeAppShell : public IovAppShell, public IovPrompter {
public:
    void SetSplashProgress(int percent) override { Progress.push_back(percent); }
    void SetSplashProgressText(const QString& text) override { ProgressTexts << text; }
    void ApplySavedSkin() override { ++SkinsApplied; }
    IovPrompter& Prompter() override { return *this; }
    TovCrashReporter& CrashReporter() override { return Reporter; }
    void ShowLoginDialog() override {
        ++LoginDialogs;
        if (OnLoginDialog)
            OnLoginDialog();
    }
    void ShowAlert(int alert, const QString& caption, const QString& text) override {
        Alerts.push_back(alert);
        AlertCaptions << caption;
        AlertTexts << text;
    }
    void ShowHelpContext(int context) override { HelpContexts.push_back(context); }
    double ScreenPixelsPerInch() override { return PixelsPerInch; }
    bool OpenWebAddress(const QString& address) override {
        OpenedAddresses << address;
        return true;
    }
    void LoadPrinterSettings() override { ++PrinterSettingsLoaded; }
    void SavePrinterSettings() override {
        ++PrinterSettingsSaved;
        if (!PrinterSaveFailure.isEmpty())
            throw Exception(PrinterSaveFailure);
    }
    IovVehicleDisplayShell& VehicleDisplayShell() override { return Display; }
    IovDownloadProgress& DownloadProgressDialog() override { return Downloads; }

    // Answers from Answers, front first; ovmrNone once they run out.
    TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) override {
        Dialogs << dialog.Title;
        if (Answers.empty())
            return ovmrNone;
        const TovModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    std::vector<int> Progress;
    QStringList ProgressTexts;
    int SkinsApplied = 0;
    int LoginDialogs = 0;
    std::function<void()> OnLoginDialog;
    std::vector<int> Alerts;
    QStringList AlertCaptions;
    QStringList AlertTexts;
    std::vector<int> HelpContexts;
    double PixelsPerInch = 96;
    QStringList OpenedAddresses;
    int PrinterSettingsLoaded = 0;
    int PrinterSettingsSaved = 0;
    // When set, saving the printer settings fails with it.
    QString PrinterSaveFailure;
    QStringList Dialogs;
    std::deque<TovModalResult> Answers;
    TovCrashReporter Reporter;
    TShellRecorder Display;
    TProgressRecorder Downloads;
};

QCoreApplication& ModelTestApplication();

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A data module over the test's registry, with the command line given (after the program
    // name) and the content server reachable unless a test says otherwise.
    TApplicationData& Data(const QStringList& arguments = {QStringLiteral("/NoInternetCheck")});
    // Destroys the data module as the main window's end does.
    void FreeData() { data_.reset(); }

    QString RegistryFile() const { return dir_.filePath(QStringLiteral("registry.reg")); }
    QString DataHome() const { return dir_.filePath(QStringLiteral("data")); }

    // Direct registry access below HKEY_CURRENT_USER (absolute paths).
    void PutString(const QString& key, const QString& name, const QString& value);
    QString GetString(const QString& key, const QString& name);
    bool KeyExists(const QString& key);

    TFakeAppShell shell_;
    int probes_ = 0;
    bool reachable_ = true;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TApplicationData> data_;
};
