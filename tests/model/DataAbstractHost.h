#pragma once

// The remote-data module's owner as the tests play it: settings in a registry file of the test's
// own, a data folder in a temporary folder, a session manager logged in to a test server, a
// structure date the test sets, and the call log as a list.

#include "foundation/kpfSettings.h"
#include "model/dmDataAbstract.h"
#include "services/users/ovSessionManager.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

class TestDataAbstractHost : public IovDataAbstractHost {
public:
    struct CallRow {
        QString Name;
        int Size;
        int DurationMs;
    };

    TestDataAbstractHost() {
        qputenv("SELFIX_REGISTRY", registryDir_.filePath(QStringLiteral("registry.reg")).toUtf8());
        settings_.SetRootKey(HKEY_CURRENT_USER);
        settings_.SetKey(QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\"));
    }
    ~TestDataAbstractHost() override {
        // A blank key: the settings do not save themselves once the registry file has gone.
        settings_.SetKey(QString());
        qunsetenv("SELFIX_REGISTRY");
    }

    TkpfSettings& GetSettings() override { return settings_; }
    QString GetDataFolder() override { return dataDir_.path() + QLatin1Char('/'); }
    TovSessionManager& GetSessionManager() override { return manager_; }
    TDateTime GetCommonInstallsStructureDate() override { return StructureDate; }
    void LogDataCall(const QString& name, int size, int durationMs) override {
        CallLog.push_back({name, size, durationMs});
    }

    TovSessionManager& Manager() { return manager_; }
    QString CacheFile(const QString& name) const {
        return dataDir_.filePath(QStringLiteral("Structure/") + name + QStringLiteral(".dat"));
    }

    TDateTime StructureDate = 46000.5;
    std::vector<CallRow> CallLog;

private:
    QTemporaryDir registryDir_;
    QTemporaryDir dataDir_;
    TkpfSettings settings_;
    TovSessionManager manager_;
};
