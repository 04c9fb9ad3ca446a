#pragma once

// What the shell's dialog and pane tests share: a registry file and a data folder of their own,
// an application data module logged in to the in-process test server as the installer, a shell
// that answers the module's and the dialogs' questions from a script, and main-window commands
// that are only recorded.

#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "model/dmApplication.h"
#include "services/common/kpfROFuncs.h"
#include "shell/ovHomePageHost.h"
#include "shell/uImageLists.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/TestApplication.h"
#include "tests/testserver/TestServerHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// The main window's commands: RunCommand notes the name; only the names in Actions exist.
class TFakeCommands : public IovHomePageHost {
public:
    bool RunCommand(const QString& actionName) override {
        Ran << actionName;
        return Actions.contains(actionName);
    }
    bool IsCommandVisible(const QString& actionName) const override {
        return Visible.contains(actionName);
    }
    void ShowHelpContext(int context) override { HelpContexts << context; }
    QUrl HomePageAddress() override { return Home; }
    void ShowInformation(const QString& text) override { Information << text; }
    bool OpenWebAddress(const QString& address) override {
        Opened << address;
        return true;
    }

    QSet<QString> Actions;
    QSet<QString> Visible;
    QStringList Ran;
    QList<int> HelpContexts;
    QStringList Information;
    QStringList Opened;
    QUrl Home;
};

// Runs the event loop for the time given.
inline void PumpEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds or the time is up; answers the condition.
template <class Condition> bool PumpUntil(Condition condition, int ms = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < ms)
        PumpEvents(10);
    return condition();
}

// The settings of a data module that logs in to the test server at the location as the installer.
inline void WriteInstallerLogin(TkpfSettings& settings, const QString& location) {
    settings.WriteBool(QStringLiteral("DefaultService"), false);
    settings.WriteString(QStringLiteral("ServiceLoc"), location);
    settings.WriteString(QStringLiteral("LastUser"), QString::fromLatin1(kInstaller));
    settings.WriteString(QStringLiteral("LastPassword"),
                         EncryptString(QString::fromLatin1(kInstallerPassword)));
}

class ShellDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        UseDefaultIconTheme();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        FreeServiceObjects();
        server_ = &SharedServer(TServerKind::InProcess);
        server_->Reset();
        data_ = std::make_unique<TApplicationData>(shell_, QStringList{QStringLiteral("selfix")});
        WriteInstallerLogin(data_->GetSettings(), server_->Location());
        ASSERT_TRUE(data_->EnsureLoggedIn());
        server_->ClearJournal();
    }
    void TearDown() override {
        data_.reset();
        FreeServiceObjects();
        qunsetenv("SELFIX_REGISTRY");
        qunsetenv("XDG_DATA_HOME");
    }

    TApplicationData& Data() { return *data_; }
    // "http://127.0.0.1:PORT" of the server's download site.
    QString SiteBase() {
        return server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")]
            .toString();
    }

    TFakeAppShell shell_;
    TFakeCommands commands_;
    TServerUnderTest* server_ = nullptr;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TApplicationData> data_;
};
