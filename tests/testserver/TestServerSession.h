#pragma once

// A test of the client's session manager against the shared test server of the test's kind: the
// server is reset and the cached messages and channels go before each test, and again after it.

#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "tests/testserver/TestServerHarness.h"

#include <gtest/gtest.h>

#include <memory>

class TestServerSessionTest : public ::testing::TestWithParam<TServerKind> {
protected:
    void SetUp() override {
        server_ = &SharedServer(GetParam());
        server_->Reset();
        FreeServiceObjects();
        manager_ = std::make_unique<TovSessionManager>(Ticks());
        manager_->SetLocation(server_->Location());
    }
    void TearDown() override {
        manager_.reset();
        FreeServiceObjects();
    }

    // The clock the session manager goes by: the system's, unless a test brings its own.
    virtual TovSessionManager::TickSource Ticks() { return {}; }

    void LogIn(const char* user = kInstaller, const char* password = kInstallerPassword) {
        ASSERT_TRUE(manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(user),
                                    QString::fromLatin1(password)));
    }

    TServerUnderTest* server_ = nullptr;
    std::unique_ptr<TovSessionManager> manager_;
};
