#pragma once

// The whole program started as a user starts it, on the demo profile: a registry, data folder and
// show-vehicle socket of the test's own, the in-process test server as the service location and
// the demo account's saved login. Messages the program shows are answered and recorded.

#include "foundation/kpfStringFuncs.h"
#include "model/dmApplication.h"
#include "platform/registry/Registry.h"
#include "services/common/kpfROFuncs.h"
#include "shell/fMain.h"
#include "shell/uEntry.h"
#include "tests/support/TestApplication.h"
#include "tests/testserver/TestServerHarness.h"
#include "testserver/tsDemoProfile.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        qputenv("SELFIX_REGISTRY", dir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("SELFIX_SHOW_VEHICLE_SOCKET",
                dir_.filePath(QStringLiteral("run/show-vehicle")).toUtf8());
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

    QStringList Operations() {
        QStringList ops;
        for (const QJsonValue& entry : server_->Journal())
            ops << entry[QStringLiteral("operation")].toString();
        return ops;
    }

    // Starts the program, runs `body` once its main window has painted, then closes the
    // window; answers the exit code. The desktop's openers are replaced by ones that record.
    int Run(const std::function<void(TMainForm& window)>& body) {
        TStartupOptions options;
        options.Arguments = {QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")};
        options.SplashPauseMs = 0;
        options.OnMainWindowPainted = [&](TMainForm& window) {
            ++starts;
            window.OpenUrl = [this](const QString& address) {
                opened << address;
                return true;
            };
            window.OpenFile = [this](const QString& file) {
                opened << file;
                return true;
            };
            body(window);
            window.close();
        };
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [this] { AnswerMessages(); });
        answering.start(20);
        return RunSelfixGuide(TestApplication(), options);
    }

    // Every message box or task dialog that shows is recorded by its text and closed with OK.
    void AnswerMessages() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                messages << box->text();
            } else {
                QStringList texts;
                for (const QLabel* label : dialog->findChildren<QLabel*>())
                    if (!label->text().isEmpty())
                        texts << label->text();
                messages << texts.join(QLatin1Char('\n'));
            }
            dialog->setProperty("answered", true);
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        }
    }

    // Direct access to the program's settings in the registry.
    void PutSetting(const QString& name, const QVariant& value) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QLatin1Char('\\') + SettingsKey(), true));
        if (value.typeId() == QMetaType::Bool)
            registry.WriteBool(name, value.toBool());
        else if (value.typeId() == QMetaType::Int)
            registry.WriteInteger(name, value.toInt());
        else
            registry.WriteString(name, value.toString());
    }
    void LogInAs(const char* user, const char* password) {
        PutSetting(QStringLiteral("LastUser"), QString::fromLatin1(user));
        PutSetting(QStringLiteral("LastPassword"), EncryptString(QString::fromLatin1(password)));
    }

    QTemporaryDir dir_;
    TServerUnderTest* server_ = nullptr;
    int starts = 0;
    QStringList opened;
    QStringList messages;
};
