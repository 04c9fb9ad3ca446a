#include "tests/pages/ContentPageModels.h"

#include "foundation/WebBrowserEx.h"
#include "platform/base/Exception.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "services/common/kpfROFuncs.h"
#include "shell/uImageLists.h"
#include "tests/support/TestApplication.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

// The browser needs its environment before the application object exists.
[[maybe_unused]] const bool browserPrepared = (PrepareBrowserEnvironment(), true);

class PagesApplication : public ::testing::Environment {
public:
    void SetUp() override { TestApplication(); }
};
[[maybe_unused]] ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new PagesApplication);

} // namespace

TContentPageModels::TContentPageModels(const char* user, const char* password) {
    EXPECT_TRUE(Folder.isValid());
    qputenv("SELFIX_REGISTRY", Folder.filePath(QStringLiteral("registry.reg")).toUtf8());
    Server = &SharedServer(TServerKind::InProcess);
    Server->Reset();
    FreeServiceObjects();
    Session = std::make_unique<TovSessionManager>();
    Session->SetLocation(Server->Location());
    EXPECT_TRUE(Session->Login(QString::fromLatin1(kAppId), QString::fromLatin1(user),
                               QString::fromLatin1(password)));
    MainSettings.SetRootKey(HKEY_CURRENT_USER);
    MainSettings.SetKey(kSettingsKey);
    RankSettings.SetRootKey(HKEY_CURRENT_USER);
    RankSettings.SetKey(kSettingsKey + QStringLiteral("Rank\\"));
    Selected.SetVehicleID(-1);
    Makers.SetSessionManager(Session.get());
    Favorites.SetPath(kSettingsKey + QStringLiteral("Favorites\\"));
    StructureTrees =
        std::make_unique<TovStructures>(*Session, MainSettings, GetDataFolder(), nullptr);
    StructureTrees->LoadStructures();
    Vehicle = std::make_unique<TovCurrentVehicle>(*this, *this);
    DataAbstract = std::make_unique<TDataAbstractData>(*this);
    DocumentPaths.SetLocalFolder(GetDataFolder() + QStringLiteral("Documents/"));
    DocumentPaths.SetProgramFolder(QString());
    DocumentPaths.SetCommonFilesFolder(QString());
    DocumentPaths.SetContentDrives({});
    DocumentPaths.SetContentUrl(
        Server->Control(QStringLiteral("status")).value(QStringLiteral("downloadBase")).toString());
    UseDefaultIconTheme();
    FillImageList(Images16);
    Server->ClearJournal();
}

TContentPageModels::~TContentPageModels() {
    DataAbstract.reset();
    Vehicle.reset();
    StructureTrees.reset();
    // Blank keys: the settings do not save themselves once the registry file has gone.
    MainSettings.SetKey(QString());
    RankSettings.SetKey(QString());
    Session.reset();
    FreeServiceObjects();
    qunsetenv("SELFIX_REGISTRY");
}

TPageServices TContentPageModels::Services() {
    TPageServices services;
    services.Session = Session.get();
    services.Settings = &MainSettings;
    services.RankSettings = &RankSettings;
    services.DocumentCategories = &StructureTrees->DocumentCategories();
    services.ProductCategories = &StructureTrees->ProductCategories();
    services.Manufacturers = &Makers;
    services.DocumentPaths = &DocumentPaths;
    services.DataAbstract = DataAbstract.get();
    services.ManufacturerTable = [this](TovManufacturerTable table) {
        switch (table) {
        case TovManufacturerTable::All:
            return &StructureTrees->CategoryManufacturers();
        case TovManufacturerTable::NonUniversal:
            return &StructureTrees->CategoryNonUniversalManufacturers();
        case TovManufacturerTable::VehicleAll:
            return &Vehicle->GetVehicleCategoryManufacturers();
        case TovManufacturerTable::VehicleNonUniversal:
            return &Vehicle->GetVehicleCategoryNonUniversalManufacturers();
        }
        return static_cast<ovIntegerIntegerArrayArray*>(nullptr);
    };
    services.DataFolder = [this] { return GetDataFolder(); };
    services.Images16 = &Images16;
    services.PreviewReport = [this](TdxReportLink& link, bool, bool) {
        ++Reports;
        if (!ReportFile.isEmpty()) {
            TdxComponentPrinter printer;
            printer.ExportToPdf(link, ReportFile);
        }
    };
    services.ShowDocumentPreview = [this](const QString& file) { Previews << file; };
    services.OpenUrl = [this](const QString& address) {
        OpenedUrls << address;
        return true;
    };
    services.ReportError = [this](const std::exception& error) {
        const auto* own = dynamic_cast<const Exception*>(&error);
        Errors << (own ? own->Message() : QString::fromUtf8(error.what()));
    };
    services.SelectDocumentCategory = [this](TovDocumentCategory& category) {
        SelectedCategories << category.Category();
    };
    services.SelectProductCategory = [this](TovProductCategory& category) {
        SelectedCategories << category.Category();
    };
    services.SelectVehicleDocumentCategory = [this](TovDocumentCategory& category) {
        SelectedCategories << QStringLiteral("vehicle:") + category.Category();
    };
    services.SelectVehicleProductCategory = [this](TovProductCategory& category) {
        SelectedCategories << QStringLiteral("vehicle:") + category.Category();
    };
    return services;
}

int TContentPageModels::Calls(const char* operation) {
    int count = 0;
    for (const QJsonValue& entry : Server->Journal())
        if (entry.toObject().value(QStringLiteral("operation")).toString() ==
            QLatin1String(operation))
            ++count;
    return count;
}
