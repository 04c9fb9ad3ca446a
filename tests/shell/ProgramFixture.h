#pragma once

// The whole program started as a user starts it, on the demo profile, with the messages it shows
// answered and recorded.

#include "DemoProfileFixture.h"

#include "foundation/kpfStringFuncs.h"
#include "model/dmApplication.h"
#include "platform/registry/Registry.h"
#include "shell/fMain.h"
#include "shell/uEntry.h"
#include "tests/support/TestApplication.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

class ProgramFixture : public DemoProfileTest {
protected:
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

    int starts = 0;
    QStringList opened;
    QStringList messages;
};
