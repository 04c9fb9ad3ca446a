#pragma once

// The whole program started as a user starts it, on the demo profile, with the messages it shows
// answered and recorded.

#include "DemoProfileFixture.h"

#include "foundation/kpfStringFuncs.h"
#include "model/dmApplication.h"
#include "platform/registry/Registry.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uEntry.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/TestApplication.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

class ProgramFixture : public DemoProfileTest {
protected:
    // Starts the program, runs `body` once its main window has painted, then closes the
    // window; answers the exit code. The desktop's openers are replaced by ones that record,
    // and every message box or task dialog that shows is recorded by its text and closed with OK.
    int Run(const std::function<void(TMainForm& window)>& body) { return runner_.Run(body); }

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

    TProgramRunner runner_;
    int& starts = runner_.Starts;
    QStringList& opened = runner_.Opened;
    QStringList& messages = runner_.Messages;
};
