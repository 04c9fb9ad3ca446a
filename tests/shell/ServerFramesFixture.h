#pragma once

// The category frame tests that need content: a data module logged in to the in-process test
// server with the demo catalogue, its custom installs in the test's folder.

#include "tests/shell/CategoryFramesFixture.h"
#include "tests/shell/ShellDataFixture.h"
#include "testserver/tsVehicleCatalogue.h"

#include <stdexcept>

inline const TVehicleCatalogue& Catalogue() {
    static const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    return catalogue;
}

// A vehicle of the demo catalogue with attribute values, documents, products and topics.
inline int RichVehicleId() {
    for (const TCatalogueMake& make : Catalogue().Makes())
        for (const TCatalogueVehicle* v : Catalogue().BrowseRows(make.Id))
            if (!Catalogue().VehicleProducts(v->Id, true).empty() &&
                !Catalogue().SharedValues(v->Id).empty() &&
                !Catalogue().VehicleDocuments(v->Id).empty() &&
                !Catalogue().VehicleTopics(v->Id).empty())
                return v->Id;
    throw std::runtime_error("the demo catalogue has no such vehicle");
}

class ServerFramesTest : public FramesTest {
protected:
    void SetUp() override {
        FramesTest::SetUp();
        server_ = &SharedServer(TServerKind::InProcess);
        server_->Reset();
        data_ = std::make_unique<TApplicationData>(
            shell_,
            QStringList{QStringLiteral("selfix-guide"), QStringLiteral("/NoInternetCheck")});
        WriteInstallerLogin(data_->GetSettings(), server_->Location());
        data_->GetSettings().WriteString(QStringLiteral("InstallsPath"),
                                         Folder(QStringLiteral("Custom Installs")) +
                                             QLatin1Char('/'));
        data_->DataModuleCreate();
        ASSERT_TRUE(data_->EnsureLoggedIn());
        host_.DataModule = data_.get();
    }
    void TearDown() override {
        data_.reset();
        FreeServiceObjects();
        FramesTest::TearDown();
    }

    // How often the server was asked for the operation since the journal was last cleared.
    int Calls(const char* operation) const {
        int count = 0;
        for (const QJsonValue& entry : server_->Journal())
            if (entry[QStringLiteral("operation")].toString() == QLatin1String(operation))
                ++count;
        return count;
    }

    TServerUnderTest* server_ = nullptr;
    TFakeAppShell shell_;
    std::unique_ptr<TApplicationData> data_;
};
