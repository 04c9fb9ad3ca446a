#pragma once

// What the model tests share: a logged-in session on the shared test server of the test's kind,
// a registry of their own and a temporary data folder, and the demo catalogue the server serves.

#include "foundation/kpfSettings.h"
#include "tests/model/ModelFixture.h"
#include "tests/testserver/TestServerSession.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline const TVehicleCatalogue& DemoCatalogue() {
    static const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    return catalogue;
}

inline const QString kSettingsKey =
    QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

class ModelServerTest : public TestServerSessionTest {
protected:
    void SetUp() override {
        ModelTestApplication();
        ASSERT_TRUE(folder_.isValid());
        qputenv("SELFIX_REGISTRY", folder_.filePath(QStringLiteral("registry.reg")).toUtf8());
        TestServerSessionTest::SetUp();
        settings_ = std::make_unique<TkpfSettings>();
        settings_->SetKey(kSettingsKey);
    }
    void TearDown() override {
        settings_.reset();
        TestServerSessionTest::TearDown();
        qunsetenv("SELFIX_REGISTRY");
    }

    // The data folder, with a trailing "/".
    QString DataFolder() const { return folder_.path() + QStringLiteral("/data/"); }

    // How often the server was asked for the operation since the journal was last cleared.
    int Calls(const char* operation) {
        int count = 0;
        for (const QJsonValue& entry : server_->Journal())
            if (entry.toObject().value(QStringLiteral("operation")).toString() ==
                QLatin1String(operation))
                ++count;
        return count;
    }

    QTemporaryDir folder_;
    std::unique_ptr<TkpfSettings> settings_;
};
