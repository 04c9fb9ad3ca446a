#pragma once

// A test that starts the program as a user does on the demo profile: a registry, a data folder
// and a show-vehicle socket of its own, and the demo account's saved login to the in-process test
// server.

#include "services/common/kpfROFuncs.h"
#include "tests/support/TestApplication.h"
#include "tests/testserver/TestServerHarness.h"
#include "testserver/tsDemoProfile.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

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

    QTemporaryDir dir_;
    TServerUnderTest* server_ = nullptr;
};
