// The application data module with its content models, logged in to the in-process test server:
// every shared model is made once with what it needs, the structures and the displayed vehicle
// are held in one place and spread over the shared models, the common-install tables load with
// the structures, and the favourites reach the registry at shut-down.

#include "foundation/kpfHistory.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/ovMessages.h"
#include "model/dmDataAbstract.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "model/ovForumStructure.h"
#include "model/ovManufacturers.h"
#include "model/ovStructures.h"
#include "model/ovVehicleList.h"
#include "services/common/ovCommon_Intf.h"
#include "services/users/ovServerChoice.h"
#include "services/users/ovSessionManager.h"
#include "tests/model/ModelTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QUrl>

namespace {

// Company number for the lookups below. With the company's own number 1042235 the test server is
// expected to give vehicle 100235, and with 999 no vehicle at all.
constexpr int kHarborLine = 1042;

// Leaves each test with a data module that is logged in and a journal that is empty, so the
// operations a test reads back through Calls are its own.
class ApplicationDataTest : public ModelFixture {
protected:
    // The service address and the stored login go into the settings before DataModuleCreate,
    // because EnsureLoggedIn has nothing else to log in with: no name or password is passed to it.
    void SetUp() override {
        ModelFixture::SetUp();
        server_ = &SharedServer(TServerKind::InProcess);
        // SharedServer hands out a reference to a server that earlier tests may have changed, so
        // its state is reset before anything talks to it.
        server_->Reset();
        TkpfSettings& settings = Data().GetSettings();
        settings.WriteBool(QStringLiteral("DefaultService"), false);
        settings.WriteString(QStringLiteral("ServiceLoc"), server_->Location());
        settings.WriteString(QStringLiteral("LastUser"), QString::fromLatin1(kInstaller));
        // The password is stored as cipher text, the form in which the login expects to find it;
        // plain text here would not survive the decoding.
        settings.WriteString(QStringLiteral("LastPassword"),
                             EncryptString(QString::fromLatin1(kInstallerPassword)));
        Data().DataModuleCreate();
        ASSERT_TRUE(Data().DataSettingsLoaded);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests may
        // rely on a live session without checking for it.
        ASSERT_TRUE(Data().EnsureLoggedIn());
        // Comes last, so that the calls made by the login do not show up in the lists the tests
        // compare.
        server_->ClearJournal();
    }

    // The operations the server got since the journal was cleared, as "interface:operation".
    QStringList Calls() {
        // Keeps the journal's order and its repeats. Tests compare the whole list, so one call too
        // many fails them just as a missing one does.
        QStringList calls;
        for (const QJsonValue& e : server_->Journal())
            calls << e[QStringLiteral("interface")].toString() + QLatin1Char(':') +
                         e[QStringLiteral("operation")].toString();
        return calls;
    }

    // Not owned. It is null until SetUp has run, and then points to the server that SharedServer
    // returned.
    TServerUnderTest* server_ = nullptr;
};

// The first vehicle of the demo catalogue with products, shared attribute values and documents.
const TCatalogueVehicle& RichVehicle() {
    // Takes the makes and their rows in catalogue order and stops at the first match, so each test
    // gets the same vehicle. The result refers to the row itself; no copy is made.
    for (const TCatalogueMake& make : DemoCatalogue().Makes())
        for (const TCatalogueVehicle* v : DemoCatalogue().BrowseRows(make.Id))
            if (!DemoCatalogue().VehicleProducts(v->Id, true).empty() &&
                !DemoCatalogue().SharedValues(v->Id).empty() &&
                !DemoCatalogue().VehicleDocuments(v->Id).empty())
                return *v;
    // A reference cannot stand for "none", so a catalogue without such a vehicle ends the test
    // with an exception.
    throw std::runtime_error("the demo catalogue has no such vehicle");
}

TEST_F(ApplicationDataTest, EverySharedModelIsMadeOnceAndReachesTheSession) {
    TApplicationData& data = Data();
    // Comparing addresses shows that a second request returns the same object; equal contents
    // alone would not prove that.
    EXPECT_EQ(&data.GetVehicleList(), &data.GetVehicleList());
    EXPECT_EQ(&data.GetManufacturers(), &data.GetManufacturers());
    EXPECT_EQ(&data.GetForumStructure(), &data.GetForumStructure());
    EXPECT_EQ(&data.GetDocumentPaths(), &data.GetDocumentPaths());
    EXPECT_EQ(&data.GetVehicleFavorites(), &data.GetVehicleFavorites());

    // Each model that calls the server was given the module's session manager.
    data.GetVehicleList().Makes().Load();
    EXPECT_EQ(size_t(data.GetVehicleList().Makes().GetCount()), DemoCatalogue().Makes().size());
    data.GetManufacturers().LoadVisible();
    EXPECT_GT(data.GetManufacturers().GetCount(), 0);
    data.GetForumStructure().Categories().Load();
    EXPECT_GT(data.GetForumStructure().Categories().GetCount(), 0);
    // The exact list also shows that asking for the five models above cost no call of its own:
    // just the three loads reached the server, once each and in this order.
    EXPECT_EQ(Calls(),
              (QStringList{QStringLiteral("ovVehicleServices:GetVehicleMakes3"),
                           QStringLiteral("ovProductServices:GetVisibleProductManufacturers"),
                           QStringLiteral("ovForumServices:GetCategories")}));

    // The structures and the displayed vehicle are one object each, whichever way they are asked
    // for.
    TovStructures& structures = data.GetStructures();
    // The module's shortcuts must lead to the very objects that the structures hold. A copy would
    // miss whatever a later load or display writes into them.
    EXPECT_EQ(&data.GetAttributeStructure(), &structures.AttributeStructure());
    EXPECT_EQ(&data.GetDocumentCategories(), &structures.DocumentCategories());
    EXPECT_EQ(&data.GetProductCategories(), &structures.ProductCategories());
    EXPECT_EQ(&data.GetCategoryManufacturers(), &structures.CategoryManufacturers());
    EXPECT_EQ(&data.GetCategoryNonUniversalManufacturers(),
              &structures.CategoryNonUniversalManufacturers());
    // The three root categories already carry their names here, before any load, as the
    // StructuresLoaded check further down confirms.
    EXPECT_EQ(structures.AttributeRoot().Category(), QStringLiteral("Vehicle Information"));
    EXPECT_EQ(structures.DocumentRoot().Category(), QStringLiteral("Documents"));
    EXPECT_EQ(structures.ProductRoot().Category(), QStringLiteral("Products"));
    TovCurrentVehicle& vehicle = data.GetCurrentVehicleModel();
    EXPECT_EQ(&data.GetCurrentVehicle(), &vehicle.GetCurrentVehicle());
    EXPECT_EQ(&data.GetVehicleTopics(), &vehicle.GetVehicleTopics());
    EXPECT_EQ(&data.GetVehicleCategoryManufacturers(), &vehicle.GetVehicleCategoryManufacturers());
    EXPECT_EQ(&data.VehicleProducts(), &vehicle.VehicleProducts());
    // The id -1 stands for "no vehicle", and all three ways of asking for the vehicle must agree
    // on it before the first display.
    EXPECT_EQ(data.CurrentVehicleId(), -1);
    EXPECT_EQ(data.GetCurrentVehicle().GetVehicleID(), -1);
    EXPECT_EQ(data.GetSelectedVehicle().GetVehicleID(), -1);
    // Asking for the structures and for the vehicle model must not load them; the load waits until
    // LoadStructures or a display needs it.
    EXPECT_FALSE(data.StructuresLoaded());
    EXPECT_FALSE(data.VehicleValuesLoaded());

    // The blank-value filter lives in the displayed vehicle; a change rebuilds the tree once.
    EXPECT_TRUE(data.HideBlankValues());
    // The first call turns true into false and refreshes the tree. The second finds the value
    // unchanged and must add nothing, so the shell has recorded one call, not two.
    data.SetHideBlankValues(false);
    data.SetHideBlankValues(false);
    EXPECT_FALSE(vehicle.HideBlankValues());
    EXPECT_EQ(shell_.Display.Calls, std::vector<std::string>{"RefreshVehicleCategoryTree"});
}

TEST_F(ApplicationDataTest, DocumentPathsSearchTheCommonFolderAndFetchFromTheContentServer) {
    struct Case {
        const char* name;
        QString setting; // "ContentServer"; null: not written
        QString expected;
    };
    // The build names the built-in service, and the content server is on its host.
    const QUrl builtIn(ServerChoice::BuiltInServiceLocation());
    // Takes just the scheme and the host, so a port or a path in the built-in service's address
    // does not carry over to the content server.
    const QString fallback =
        builtIn.scheme() + QStringLiteral("://") + builtIn.host() + QLatin1Char('/');
    const Case cases[] = {
        {"the built-in service's scheme and host", QString(), fallback},
        {"a server of the settings", QStringLiteral(" http://127.0.0.1:8123 "),
         QStringLiteral("http://127.0.0.1:8123/")},
        {"an empty setting", QStringLiteral(""), fallback},
    };
    // The order of the cases matters: what one writes stays in the settings for the next, so the
    // case without a setting has to come first. The second case also shows that blanks around the
    // address are trimmed and a closing slash is added.
    for (const Case& c : cases) {
        // A null QString means "leave the setting unwritten", while the empty literal is not null
        // and is written. The first and the last case differ in just this and must give the same
        // fallback.
        if (!c.setting.isNull())
            Data().GetSettings().WriteString(QStringLiteral("ContentServer"), c.setting);
        EXPECT_EQ(Data().GetContentServer(), c.expected) << c.name;
    }

    // The download site of the test server stands in for the content server.
    const QString site =
        server_->Control(QStringLiteral("status")).value(QStringLiteral("downloadBase")).toString();
    // An empty address would select the fallback, as the last case above shows, and the download
    // below would then go to the built-in host instead of the test server.
    ASSERT_FALSE(site.isEmpty());
    // Both settings are written before this test asks for the paths model, whose folder and
    // address are expected to follow them, each with a slash added.
    Data().GetSettings().WriteString(QStringLiteral("ContentServer"), site);
    Data().GetSettings().WriteString(QStringLiteral("CommonFolder"), DataHome() + "/common");
    TovDocumentPaths& paths = Data().GetDocumentPaths();
    EXPECT_EQ(paths.LocalFolder(), DataHome() + "/common/");
    EXPECT_EQ(paths.ContentUrl(), site + QLatin1Char('/'));

    EXPECT_EQ(paths.DownloadProgress(), &shell_.Downloads);

    const TCatalogueDocument* document = nullptr;
    // There is no break, so the last document of the kind is used; which one it is does not matter
    // to the test.
    for (const TCatalogueDocument& d : DemoCatalogue().Documents())
        if (d.Kind == TovDocumentPaths::KindFolder(TovDocumentKind::VehicleDocument))
            document = &d;
    ASSERT_NE(document, nullptr);
    // With the program folder, the common files folder and the content drives emptied, the
    // document cannot be found in any of them, which leaves the common folder and the content
    // server.
    paths.SetProgramFolder(QString());
    paths.SetCommonFilesFolder(QString());
    paths.SetContentDrives({});
    // The name is asked for in upper case although the catalogue may spell it otherwise, so the
    // fetch must not depend on the case of the name.
    const QString path = paths.GetVehicleDocument(document->FileName.toUpper());
    EXPECT_EQ(QFileInfo(path).absolutePath(), DataHome() + "/common");
    // Comparing the size with the catalogue's own file catches a download that was cut short or
    // that stored an error page of another length.
    EXPECT_EQ(QFileInfo(path).size(),
              DemoCatalogue().ReadFile(document->Kind, document->FileName).size());
}

TEST_F(ApplicationDataTest, StructuresLoadOnceWithTheCommonInstallTables) {
    TApplicationData& data = Data();
    data.LoadStructures();
    // The second load must add nothing to the journal. The list below therefore holds one fetch of
    // the structures, followed by one of the common-install tables.
    data.LoadStructures();
    EXPECT_TRUE(data.StructuresLoaded());
    EXPECT_TRUE(data.GetDataAbstractData().CommonInstallLoaded());
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("ovVehicleServices:GetMultipleStructures4"),
                                    QStringLiteral("ovStructureDAServices:FetchTables")}));
    EXPECT_GT(data.GetCategoryManufacturers().Count(), 0);
    EXPECT_GT(data.GetAttributeStructure().Categories().CountAttributes(), 0);
    // The path is joined without a separator, so GetDataFolder has to end with a slash for the
    // file to be found.
    EXPECT_TRUE(QFileInfo::exists(data.GetDataFolder() +
                                  QStringLiteral("Structure/CommonInstallCategories.dat")));
}

TEST_F(ApplicationDataTest, ADisplaySpreadsOverTheSharedModelsAndTheRecentList) {
    TApplicationData& data = Data();
    const TCatalogueVehicle& rich = RichVehicle();
    std::vector<int> changes;
    TovMessageReceiver receiver;
    // Keeps the vehicle's number as it is when the message arrives, not the pointer, because the
    // vehicle object behind it may be filled anew by the next display.
    receiver.OnMessage = [&](int id, const std::any& message, TovMessageReceiver*) {
        if (id == ovmSelectedVehicleChanged)
            changes.push_back(MessageData<ovVehicle2>(message)->GetVehicleID());
    };
    data.GetMessageDispatcher().Register(&receiver);

    // Nothing loaded the structures before: the display does, before the values come.
    data.DisplayVehicle(rich.Id);
    const QStringList calls = Calls();
    ASSERT_TRUE(calls.contains(QStringLiteral("ovVehicleServices:GetVehicleValues14")));
    // The values are written into the attributes of the structures, so the structures have to be
    // fetched first; otherwise the values would find no attribute to go to.
    EXPECT_LT(calls.indexOf(QStringLiteral("ovVehicleServices:GetMultipleStructures4")),
              calls.indexOf(QStringLiteral("ovVehicleServices:GetVehicleValues14")));
    EXPECT_TRUE(data.StructuresLoaded());
    EXPECT_TRUE(data.VehicleValuesLoaded());
    EXPECT_EQ(data.CurrentVehicleId(), rich.Id);
    EXPECT_EQ(data.GetCurrentVehicle().GetVehicleID(), rich.Id);
    EXPECT_EQ(data.GetSelectedVehicle().GetVehicleID(), rich.Id);
    EXPECT_EQ(changes, std::vector<int>{rich.Id});

    // The values reached the module's attribute structure (those without a unit as they came).
    int checked = 0;
    // Walks the catalogue's shared values and compares those whose attribute the structures know.
    for (const auto& [attributeId, value] : DemoCatalogue().SharedValues(rich.Id)) {
        const TovAttribute* attribute =
            data.GetAttributeStructure().Categories().FindAttribute(attributeId);
        // Types 41 and 42 are lengths, whose values are rewritten with a unit on the way in ("10 X
        // 20" becomes "10 X 20 (inches)"), so a plain comparison would fail for them.
        if (!attribute || attribute->AttributeTypeId() == 41 || attribute->AttributeTypeId() == 42)
            continue;
        EXPECT_EQ(attribute->Value(), value.toUpper()) << attributeId;
        ++checked;
    }
    // Without this the loop would also pass if it had skipped every value.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(size_t(data.VehicleProducts().GetCount()),
              DemoCatalogue().VehicleProducts(rich.Id, true).size());
    for (const auto& product : data.VehicleProducts())
        EXPECT_GE(data.GetManufacturers().IndexOf(product->ManufacturerID), 0)
            << "the module's manufacturer list took the products' makers";

    // The history and the recent list of the module, and what the window was asked.
    ASSERT_EQ(data.GetHistory().GetCount(), 1);
    // Asserted rather than expected, because the lines below read entry 0.
    ASSERT_EQ(data.RecentVehicles.Count(), 1);
    EXPECT_EQ(data.RecentVehicles.Item(0).VehicleId, rich.Id);
    EXPECT_EQ(data.RecentVehicles.Item(0).Caption, data.GetHistory().GetItem(0)->Caption());
    EXPECT_EQ(shell_.Display.Calls,
              (std::vector<std::string>{"CancelAttributeEditing", "ReleaseVehicleTopics",
                                        "BuildVehicleCategoryTree", "ShowVehicleCategories"}));

    // By a company's number: the company's vehicle, or the warning through the module's prompter.
    data.DisplayVehicleByLookup(kHarborLine, 1042235);
    EXPECT_EQ(data.CurrentVehicleId(), 100235);
    EXPECT_EQ(data.RecentVehicles.Count(), 2);
    // The failed lookup must leave the displayed vehicle alone, raise one dialog and send no
    // further change message. The list of changes therefore ends with 100235.
    data.DisplayVehicleByLookup(kHarborLine, 999);
    EXPECT_EQ(data.CurrentVehicleId(), 100235);
    EXPECT_EQ(shell_.Dialogs.size(), 1);
    EXPECT_EQ(changes, (std::vector<int>{rich.Id, 100235}));

    // At shut-down the recent list reaches the registry, the displayed vehicle last.
    FreeData();
    TRegistry registry;
    // FreeData has run by now, so the names found here are what the shut-down wrote. Two entries
    // are expected because the vehicle from RichVehicle is a different one from 100235.
    ASSERT_TRUE(registry.OpenKeyReadOnly(QLatin1Char('\\') + RecentVehiclesKey()));
    EXPECT_EQ(registry.GetValueNames(),
              (QStringList{QString::number(rich.Id), QStringLiteral("100235")}));
}

TEST_F(ApplicationDataTest, FavouritesLoadAtOnceAndReachTheRegistryAtShutDown) {
    const QString key = QLatin1Char('\\') + VehicleFavoritesKey();
    {
        // Each favourite is one registry value: its name is the favourite's name and its number
        // the vehicle. They are written before this test first asks for the list, and the scope
        // closes the registry again before the list reads it.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        registry.WriteInteger(QStringLiteral("Shop truck"), 100235);
        registry.WriteInteger(QStringLiteral("Demo van"), 100236);
    }
    TovVehicleFavoriteList& favorites = Data().GetVehicleFavorites();
    ASSERT_EQ(favorites.GetCount(), 2);
    // IndexOf takes a vehicle number and gives a position, so 100236, the second value written, is
    // at 1.
    EXPECT_EQ(favorites.IndexOf(100236), 1);
    TovVehicleFavorite* added = favorites.Add();
    added->SetName(QStringLiteral("Bay 2"));
    added->SetVehicleId(100237);
    // Removes "Shop truck", the first entry. "Demo van" and the new "Bay 2" remain, in that order.
    favorites.Remove(favorites.GetItems(0));

    // An image cache index that cannot be written does not cost the favourites.
    ASSERT_TRUE(QDir().mkpath(Data().GetCacheFolder() + QStringLiteral("cache.dat")));
    FreeData();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    // "Shop truck" must be gone from the key as well, so saving has to drop old values and not
    // just add the new ones.
    EXPECT_EQ(registry.GetValueNames(),
              (QStringList{QStringLiteral("Demo van"), QStringLiteral("Bay 2")}));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Bay 2")), 100237);
}

} // namespace
