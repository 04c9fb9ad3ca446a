/*
 * Runs options-dialog code against a temporary directory and collects its outward calls in plain
 * fields that a test can read. SetUp points two environment variables into that directory, then
 * builds the host, then the data module, which is constructed with the host. The host owns the
 * data module and hands it back through ApplicationData. TearDown goes the other way: host and
 * data module first, then the service objects, then the variables. NewData can be called in the
 * middle of a test to act out a restart over the same registry file.
 */
#pragma once

// The options dialog without the main window: a data module over a registry and a data folder
// of the test's own, and a host that records what the dialog asks of the main window.

#include "model/dmApplication.h"
#include "model/ovAppShell.h"
#include "model/ovCrashReporter.h"
#include "model/ovDownloadProgress.h"
#include "model/ovPrompter.h"
#include "model/ovVehicleDisplayShell.h"
#include "platform/widgets/cxImageList.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovConnectionHost.h"
#include "shell/ovOptionsHost.h"
#include "shell/uImageLists.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// One object plays all six roles, so accessors such as Prompter, ConnectionWindow and
// VehicleDisplayShell return *this and a test has a single place to look. Calls that matter to the
// options dialog are recorded in the public fields below; the rest do nothing or return a fixed
// answer.
class TOptionsTestHost : public IovAppShell,
                         public IovPrompter,
                         public IovOptionsHost,
                         public IovConnectionWindow,
                         public IovVehicleDisplayShell,
                         public IovDownloadProgress {
public:
    TOptionsTestHost() : images16_(16), images32_(32), images48_(48) {
        UseDefaultIconTheme();
        for (TcxImageList* list : {&images16_, &images32_, &images48_})
            FillImageList(*list);
    }

    // IovAppShell
    void SetSplashProgress(int) override {}
    void SetSplashProgressText(const QString&) override {}
    void ApplySavedSkin() override {}
    IovPrompter& Prompter() override { return *this; }
    TovCrashReporter& CrashReporter() override { return reporter_; }
    void ShowLoginDialog() override {}
    void ShowAlert(int, const QString&, const QString&) override {}
    double ScreenPixelsPerInch() override { return 96; }
    bool OpenWebAddress(const QString&) override { return false; }
    void LoadPrinterSettings() override {}
    void SavePrinterSettings() override {}
    IovVehicleDisplayShell& VehicleDisplayShell() override { return *this; }
    IovDownloadProgress& DownloadProgressDialog() override { return *this; }

    // No vehicle is displayed and nothing downloaded here.
    void CancelAttributeEditing() override {}
    void BuildVehicleCategoryTree() override {}
    void ShowVehicleCategories() override {}
    void RefreshVehicleCategoryTree() override {}
    bool AskFavoriteName(QString&) override { return false; }
    void AddFavoriteNode(TovVehicleFavorite&) override {}
    void ShowDocumentPreview(const QString&) override {}
    void BeginDownload(const QString&, qint64) override {}
    bool DownloadProgress(qint64, qint64) override { return true; }
    void EndDownload() override {}

    // IovPrompter: every message is answered OK.
    TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) override {
        // The text is kept before OK is returned, so a test can check both how many messages
        // appeared and what they said.
        messages << dialog.Content;
        return ovmrOk;
    }

    // IovOptionsHost
    TApplicationData& ApplicationData() const override { return *data; }
    IovConnectionWindow& ConnectionWindow() override { return *this; }
    TcxImageList* GetImages16() override { return &images16_; }
    TcxImageList* GetImages32() override { return &images32_; }
    TcxImageList* GetImages48() override { return &images48_; }
    bool HelpAvailable() const override { return help; }
    void ShowHelpContext(int context) override { helpContexts.push_back(context); }
    void ApplyOptionsToAll() override { ++applied; }
    void RefreshOpenPage(const QString& pageClassName) override { refreshed << pageClassName; }

    // IovConnectionWindow
    bool IsMainWindowVisible() override { return true; }
    bool IsMakeListEmpty() override { return false; }
    void FillMakeList() override {}
    // Exceptions and warnings share one list, in the order they were reported.
    void ReportException(const std::exception& error) override { errors << error.what(); }
    void ReportWarning(const QString& text) override { errors << text; }

    std::unique_ptr<TApplicationData> data;
    bool help = false;
    // A counter, not a flag, so that a test can tell one application of the options from two.
    int applied = 0;
    std::vector<int> helpContexts;
    QStringList refreshed;
    QStringList messages;
    QStringList errors;

private:
    TovCrashReporter reporter_;
    TcxImageList images16_;
    TcxImageList images32_;
    TcxImageList images48_;
};

class OptionsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        // Both variables are set before NewData, so the data module is constructed with the test's
        // own registry file and data folder already in place.
        qputenv("SELFIX_REGISTRY", RegistryFile().toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        host_ = std::make_unique<TOptionsTestHost>();
        NewData();
    }
    void TearDown() override {
        host_.reset();
        FreeServiceObjects();
        qunsetenv("SELFIX_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }
    // The next start: the data module writes its settings and is made afresh.
    void NewData() {
        // The old module goes before the new one is constructed. Assignment alone would construct
        // the new one first, and it would read the registry file before the old one had written
        // its settings there. References obtained from the old module, such as the result of
        // Settings(), are dead after this.
        host_->data.reset();
        host_->data =
            std::make_unique<TApplicationData>(*host_, QStringList{QStringLiteral("selfix")});
    }
    TkpfSettings& Settings() { return host_->data->GetSettings(); }
    QString RegistryFile() const { return dir_.filePath(QStringLiteral("registry.reg")); }
    // Returns the raw bytes of the registry file for before-and-after comparison. A file that
    // cannot be opened gives an empty array, the same as an empty file.
    QByteArray Hive() const {
        QFile file(RegistryFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    std::unique_ptr<TOptionsTestHost> host_;
};
