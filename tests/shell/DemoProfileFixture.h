#pragma once

// A test that starts the program as a user does on the demo profile: a registry, a data folder
// and a show-vehicle socket of its own, and the demo account's saved login to the in-process test
// server, reset for the test.

#include "services/common/kpfROFuncs.h"
#include "shell/fMain.h"
#include "shell/uEntry.h"
#include "tests/support/TestApplication.h"
#include "tests/testserver/TestServerHarness.h"
#include "testserver/tsDemoProfile.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

class DemoProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("SELFIX_SHOW_VEHICLE_SOCKET", SocketPath().toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        server_ = &SharedServer(TServerKind::InProcess);
        server_->Reset();
        WriteDemoProfile(server_->Location());
    }
    void TearDown() override {
        FreeServiceObjects();
        for (const char* name : {"SELFIX_REGISTRY", "XDG_DATA_HOME", "SELFIX_SHOW_VEHICLE_SOCKET"})
            qunsetenv(name);
    }

    QString SocketPath() const { return dir_.filePath(QStringLiteral("run/show-vehicle")); }
    // The operations the server got, oldest first.
    QStringList Operations() {
        QStringList ops;
        for (const QJsonValue& entry : server_->Journal())
            ops << entry[QStringLiteral("operation")].toString();
        return ops;
    }

    // Runs the program as its main does, without the splash window's pause and the probe of
    // the content server; `check` sees its painted main window, which is closed after it.
    void RunProgram(const std::function<void(TMainForm&)>& check) {
        bool painted = false;
        TStartupOptions options;
        options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
        options.SplashPauseMs = 0;
        options.OnMainWindowPainted = [&](TMainForm& window) {
            painted = true;
            check(window);
            window.close();
        };
        EXPECT_EQ(RunSelfixGuide(TestApplication(), options), 0);
        EXPECT_TRUE(painted);
    }

    // Calls `act` with the login dialog once it shows; it is looked for every 20 ms.
    static void WhenLoginShows(std::function<void(QDialog& dialog)> act) {
        QTimer::singleShot(20, [act = std::move(act)]() mutable {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top);
                    dialog && dialog->isVisible() &&
                    dialog->windowTitle() == QStringLiteral("Login")) {
                    act(*dialog);
                    return;
                }
            WhenLoginShows(std::move(act));
        });
    }

    QTemporaryDir dir_;
    TServerUnderTest* server_ = nullptr;
};
