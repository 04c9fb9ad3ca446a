/*
 * Connects the test models to the service table that list pages work through, so that a page can
 * run without a main window. ListServicesOf fills the table with pointers into the models and with
 * callbacks that record what a page asks for; TContentPageModels::Services starts from that table
 * and adds the recording of opened addresses and category selections. The table holds addresses
 * and references, not copies, so the models must outlive it and the pages using it. Static
 * initialisation prepares the browser environment first and then registers the application with
 * the test framework.
 */
#include "tests/pages/ContentPageModels.h"

#include "foundation/WebBrowserEx.h"
#include "model/ovDocumentStructure.h"
#include "model/ovProductStructure.h"
#include "platform/base/Exception.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "tests/support/TestApplication.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The browser needs its environment before the application object exists.
[[maybe_unused]] const bool browserPrepared = (PrepareBrowserEnvironment(), true);

class PagesApplication : public ::testing::Environment {
public:
    void SetUp() override { TestApplication(); }
};
// The test framework takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new PagesApplication);

} // namespace

TPageServices ListServicesOf(TVehicleInfoModels& models) {
    TPageServices services;
    services.Session = models.Session.get();
    services.Settings = &models.MainSettings;
    services.RankSettings = &models.RankSettings;
    services.DocumentCategories = &models.StructureTrees->DocumentCategories();
    services.ProductCategories = &models.StructureTrees->ProductCategories();
    services.Manufacturers = &models.Makers;
    services.DocumentPaths = &models.DocumentPaths;
    services.DataAbstract = models.DataAbstract.get();
    TovStructures* structures = models.StructureTrees.get();
    TovCurrentVehicle* vehicle = models.Vehicle.get();
    // Captures two pointers by value, because the locals are gone when a page calls this. The cast
    // after the switch gives that return the same pointer type as the cases; a bare nullptr would
    // break the deduced return type.
    services.ManufacturerTable = [structures, vehicle](TovManufacturerTable table) {
        switch (table) {
        case TovManufacturerTable::All:
            return &structures->CategoryManufacturers();
        case TovManufacturerTable::NonUniversal:
            return &structures->CategoryNonUniversalManufacturers();
        case TovManufacturerTable::VehicleAll:
            return &vehicle->GetVehicleCategoryManufacturers();
        case TovManufacturerTable::VehicleNonUniversal:
            return &vehicle->GetVehicleCategoryNonUniversalManufacturers();
        }
        return static_cast<ovIntegerIntegerArrayArray*>(nullptr);
    };
    services.DataFolder = [&models] { return models.GetDataFolder(); };
    services.Images16 = &models.Images16;
    // Counts each request, but writes a PDF only when the test has named a report file.
    services.PreviewReport = [&models](TdxReportLink& link, bool, bool) {
        ++models.Reports;
        if (!models.ReportFile.isEmpty()) {
            TdxComponentPrinter printer;
            printer.ExportToPdf(link, models.ReportFile);
        }
    };
    services.ShowDocumentPreview = [&models](const QString& file) { models.Previews << file; };
    services.Errors = &models.ErrorGuard;
    return services;
}

TContentPageModels::TContentPageModels(const char* user, const char* password)
    : TVehicleInfoModels(user, password) {
    DocumentPaths.SetProgramFolder(QString());
    DocumentPaths.SetCommonFilesFolder(QString());
    DocumentPaths.SetContentDrives({});
    DocumentPaths.SetContentUrl(
        Server->Control(QStringLiteral("status")).value(QStringLiteral("downloadBase")).toString());
    // Leaves the journal with only the calls made after construction, so that a test's counts
    // start at zero.
    Server->ClearJournal();
}

TPageServices TContentPageModels::Services() {
    TPageServices services = ListServicesOf(*this);
    services.OpenUrl = [this](const QString& address) {
        OpenedUrls << address;
        return true;
    };
    services.SelectDocumentCategory = [this](TovDocumentCategory& category) {
        SelectedCategories << category.Category();
    };
    services.SelectProductCategory = [this](TovProductCategory& category) {
        SelectedCategories << category.Category();
    };
    services.SelectVehicleDocumentCategory = [this](TovDocumentCategory& category) {
        // The prefix separates the two trees within one list: "Radios" is a browse selection,
        // "vehicle:Radios" one in the vehicle's tree.
        SelectedCategories << QStringLiteral("vehicle:") + category.Category();
    };
    services.SelectVehicleProductCategory = [this](TovProductCategory& category) {
        SelectedCategories << QStringLiteral("vehicle:") + category.Category();
    };
    return services;
}
