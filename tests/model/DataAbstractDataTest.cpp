// The remote-data module against the test server, over the in-process library and over HTTP with
// the binary message: the common-install tables and their disk cache (valid, edited, half valid,
// out of date, failing to save), the product tables of two products in a row, the horizontal
// tables in one request, the session id on the module's own message, the re-login after an
// expired session and the call-log rows.

#include "DataAbstractHost.h"

#include "foundation/kpfCrc32.h"
#include "platform/remoting/BinMessage.h"
#include "services/common/kpfROFuncs.h"
#include "services/vehicles/ovDocuments_Intf.h"
#include "tests/testserver/TestServerHarness.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>

namespace {

using V = TDAValue;

// The rows of a table of the server's data file.
QJsonArray ServerRows(const char* table) {
    // The file is parsed once, on the first call, and the parsed object is kept for the whole
    // process. A file that can't be opened gives an empty object here, so every later lookup ends
    // in the failure below.
    static const QJsonObject root = [] {
        QFile file(QStringLiteral(SELFIX_TESTSERVER_DATA_DIR "/tables.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    for (const QJsonValue& t : root.value(QLatin1String("Tables")).toArray())
        if (t.toObject().value(QLatin1String("Name")).toString() == QLatin1String(table))
            return t.toObject().value(QLatin1String("Rows")).toArray();
    // A non-fatal failure: the caller goes on with an empty array, but a misspelt table name can't
    // pass for a table with no rows.
    ADD_FAILURE() << "no table " << table;
    return {};
}

// The ids in `field` of the server's rows of `table` whose `key` is `value`.
std::multiset<int> ServerIds(const char* table, const char* key, int value, const char* field) {
    // A multiset keeps repeated ids, so a row delivered twice makes a comparison with these ids
    // fail.
    std::multiset<int> ids;
    // A field that is missing or holds no number reads as 0 through toInt, so an absent key
    // matches no row unless the value asked for is 0.
    for (const QJsonValue& r : ServerRows(table))
        if (r.toObject().value(QLatin1String(key)).toInt() == value)
            ids.insert(r.toObject().value(QLatin1String(field)).toInt());
    return ids;
}

// Reads the rows through SaveRows rather than the cursor, so the result covers the rows of every
// master record and the table's current position isn't used. The field has to exist in the table,
// because its index goes straight into each row.
std::multiset<int> TableIds(const TDADataTable& table, const char* field) {
    std::multiset<int> ids;
    const int index = table.Fields().IndexOfField(QLatin1String(field));
    for (const TDARowValues& row : table.SaveRows().Rows)
        ids.insert(int(row[index].Int()));
    return ids;
}

// A missing file and an empty one both give an empty array.
QByteArray FileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncation matters when the new content is shorter than the old. The file is closed when this
// returns, so a caller can take its CRC right away. The assertion leaves this helper and not the
// calling test.
void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The server is shared between tests, while the host and the module are made anew for each one.
// The parameter chooses the kind of server, so one test body covers both transports.
class DataModule : public ::testing::TestWithParam<TServerKind> {
protected:
    // The order counts: the server and the service objects are cleared first, then the location is
    // set because the login needs it, and the module is built on a host that is already logged in.
    void SetUp() override {
        server_ = &SharedServer(GetParam());
        server_->Reset();
        FreeServiceObjects();
        host_ = std::make_unique<TestDataAbstractHost>();
        host_->Manager().SetLocation(server_->Location());
        ASSERT_TRUE(host_->Manager().Login(QString::fromLatin1(kAppId),
                                           QString::fromLatin1(kInstaller),
                                           QString::fromLatin1(kInstallerPassword)));
        module_ = std::make_unique<TDataAbstractData>(*host_);
        // Drops the login from the journal, so Calls() starts with the first request of the
        // module.
        server_->ClearJournal();
    }
    // The module was built on a reference to the host, so it has to go first. The resets also work
    // when a failed login ended SetUp before there was a module.
    void TearDown() override {
        module_.reset();
        host_.reset();
        FreeServiceObjects();
    }

    // A later run of the program: a new module with the same settings and data folder.
    void NextRun() {
        // The host stays, and with it the login, the settings and the cache files; the state of
        // the old module is lost. The assignment destroys the old module, so references to its
        // tables taken earlier must not be used afterwards.
        module_ = std::make_unique<TDataAbstractData>(*host_);
        server_->ClearJournal();
    }

    // The operations the server got since the journal was cleared, as "interface:operation".
    QStringList Calls() {
        // The journal's order is kept, so comparing this list checks the sequence of the calls as
        // well as their number.
        QStringList calls;
        for (const QJsonValue& e : server_->Journal())
            calls << e.toObject().value(QLatin1String("interface")).toString() + QLatin1Char(':') +
                         e.toObject().value(QLatin1String("operation")).toString();
        return calls;
    }

    // The setting's key is the table name with a suffix: CommonInstallCategories gives
    // CommonInstallCategoriesCrc. A setting that was never written reads as an empty string.
    QString Crc(const char* name) {
        return host_->GetSettings().ReadString(QLatin1String(name) + QStringLiteral("Crc"),
                                               QString());
    }
    // Both cache files are on disk, each with the CRC setting of its content.
    void ExpectConsistentCache() {
        // The CRC is computed afresh from the file on disk, so this fails both when a file changed
        // without its setting and when a setting changed without its file.
        for (const char* name : {"CommonInstallCategories", "CommonInstallAttributes"}) {
            const QString file = host_->CacheFile(QLatin1String(name));
            ASSERT_TRUE(QFileInfo(file).isFile()) << name;
            EXPECT_EQ(S(Crc(name)), S(Crc32ToText(std::uint32_t(GetFileCrc32(file))))) << name;
        }
    }

    // Points to the shared server and doesn't own it.
    TServerUnderTest* server_ = nullptr;
    // Declared before the module, so that the module is destroyed first even without TearDown.
    std::unique_ptr<TestDataAbstractHost> host_;
    std::unique_ptr<TDataAbstractData> module_;
};

// One journal entry of this kind can stand for several tables, since the tables are fetched
// together.
const QString kStructureFetch = QStringLiteral("ovStructureDAServices:FetchTables");

TEST_P(DataModule, CommonInstallsComeInOneRequestAndAreCachedForTheNextRun) {
    module_->LoadCommonInstallStructure();
    EXPECT_EQ(Calls(), QStringList{kStructureFetch});
    const QJsonObject call = server_->Journal().first().toObject();
    // The journal is expected to hold the client id in upper case, hence the conversion of the
    // session id.
    EXPECT_EQ(S(call.value(QLatin1String("clientId")).toString()),
              S(host_->Manager().LoginResult()->GetSessionId().toUpper()))
        << "the module's message carries the session";
    EXPECT_EQ(S(call.value(QLatin1String("outcome")).toString()), "reply");
    EXPECT_TRUE(module_->CommonInstallLoaded());
    TDADataTable& categories = module_->CommonInstallCategoryTable();
    TDADataTable& attributes = module_->CommonInstallAttributeTable();
    EXPECT_EQ(categories.RecordCount(), ServerRows("CommonInstallCategories").size());
    // Counted through SaveRows because the cursor of this table shows just the attributes of the
    // current category.
    EXPECT_EQ(attributes.SaveRows().Rows.size(),
              std::size_t(ServerRows("CommonInstallAttributes").size()));
    // The attributes shown are those of the current category.
    categories.First();
    const int first = int(categories.FieldValue(QStringLiteral("CategoryId")).Int());
    // Guards the comparison below, which would also pass if the first category had no attributes
    // on either side.
    EXPECT_GT(TableIds(attributes, "CategoryId").count(first), 0u);
    std::multiset<int> shown;
    for (attributes.First(); !attributes.Eof(); attributes.Next())
        shown.insert(int(attributes.FieldValue(QStringLiteral("AttributeId")).Int()));
    EXPECT_EQ(shown, ServerIds("CommonInstallAttributes", "CategoryId", first, "AttributeId"));
    ExpectConsistentCache();
    // The default of 0 makes a date that was never stored fail here.
    EXPECT_EQ(host_->GetSettings().ReadFloat(QStringLiteral("CommonInstallStructureDate"), 0),
              46000.5);

    // The journal isn't cleared before this second load, so the count stays at 1 only if the load
    // sends nothing.
    module_->LoadCommonInstallStructure();
    EXPECT_EQ(Calls().size(), 1) << "once per run";

    // The rows are copied out before NextRun, which destroys the module that owns both tables
    // referred to above.
    const TDARowSet fetched = attributes.SaveRows();
    NextRun();
    module_->LoadCommonInstallStructure();
    EXPECT_TRUE(Calls().isEmpty()) << "a valid cache is not fetched again";
    EXPECT_FALSE(module_->CommonInstallCategoryTable().RemoteFetchEnabled());
    EXPECT_EQ(module_->CommonInstallAttributeTable().SaveRows().Rows, fetched.Rows);
}

// One way to spoil a good cache. The name goes into the trace of a failing pass; the function gets
// the host because the files, the settings and the server's structure date are all reached through
// it.
struct CacheDamage {
    const char* Name;
    std::function<void(TestDataAbstractHost&)> Damage;
};

// A suite of its own, so that the cache tests can be instantiated for fewer servers than the
// DataModule tests.
class DataModuleCache : public DataModule {
protected:
    static const std::vector<CacheDamage>& Damages() {
        static const std::vector<CacheDamage> damages = {
            {"BothFilesEditedByHand",
             [](TestDataAbstractHost& h) {
                 for (const char* n : {"CommonInstallCategories", "CommonInstallAttributes"}) {
                     QByteArray bytes = FileBytes(h.CacheFile(QLatin1String(n)));
                     // XOR with 0x55 flips four bits, so the byte is sure to change: 0x20 becomes
                     // 0x75. The length of the file stays the same, so a check of the size alone
                     // would not notice the edit.
                     bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x55);
                     WriteBytes(h.CacheFile(QLatin1String(n)), bytes);
                 }
             }},
            {"AttributesFileEditedOnly", // a half-valid cache
             [](TestDataAbstractHost& h) {
                 const QString file = h.CacheFile(QStringLiteral("CommonInstallAttributes"));
                 // One byte more is enough to break the CRC of this file, while the categories
                 // file still matches its own.
                 WriteBytes(file, FileBytes(file) + "x");
             }},
            {"AttributesFileMissing",
             [](TestDataAbstractHost& h) {
                 // The CRC setting stays behind, so the cache has a checksum for a file that is
                 // gone.
                 QFile::remove(h.CacheFile(QStringLiteral("CommonInstallAttributes")));
             }},
            {"NewerServerDate", [](TestDataAbstractHost& h) { h.StructureDate += 1; }},
            {"NoTableButAMatchingCrc",
             [](TestDataAbstractHost& h) {
                 const QString file = h.CacheFile(QStringLiteral("CommonInstallCategories"));
                 WriteBytes(file, "not a table");
                 // Taken after the write, so the CRC agrees with the useless content. The checksum
                 // can't reject this file; that is left to the reading of the table.
                 h.GetSettings().WriteString(QStringLiteral("CommonInstallCategoriesCrc"),
                                             Crc32ToText(std::uint32_t(GetFileCrc32(file))));
             }},
        };
        return damages;
    }
};

// Each kind of damage goes through three runs: one that leaves a good cache, one that meets the
// damage and has to fetch, and one that has to manage with the rewritten files alone.
TEST_P(DataModuleCache, AnyDamageFetchesAndRewritesBothTables) {
    for (const CacheDamage& damage : Damages()) {
        SCOPED_TRACE(damage.Name);
        NextRun();
        // In later passes this load can use the cache left by the pass before, so its calls aren't
        // checked. The NextRun after the damage clears them from the journal.
        module_->LoadCommonInstallStructure(); // a cache to damage
        damage.Damage(*host_);
        NextRun();
        module_->LoadCommonInstallStructure();
        // One request is expected even where a single file was damaged: the two tables are renewed
        // together.
        EXPECT_EQ(Calls(), QStringList{kStructureFetch});
        EXPECT_EQ(module_->CommonInstallAttributeTable().SaveRows().Rows.size(),
                  std::size_t(ServerRows("CommonInstallAttributes").size()))
            << "the attributes are there for the rest of the run";
        EXPECT_EQ(module_->CommonInstallCategoryTable().RecordCount(),
                  ServerRows("CommonInstallCategories").size());
        ExpectConsistentCache();
        // The cache written is good for the run after.
        NextRun();
        module_->LoadCommonInstallStructure();
        EXPECT_TRUE(Calls().isEmpty());
    }
}

// A cache that cannot be written is no failure of the load: the fetched tables are in use for
// the run, the old files and their CRCs stay, and the newer date is not stored for them.
TEST_P(DataModuleCache, ASaveThatFailsLeavesTheOldFilesAndTheLoadCounts) {
    module_->LoadCommonInstallStructure();
    const QString categories = host_->CacheFile(QStringLiteral("CommonInstallCategories"));
    // The bytes, the CRC and the date are noted while the cache is good, to be compared after the
    // failed save.
    const QByteArray before = FileBytes(categories);
    const QString crcBefore = Crc("CommonInstallCategories");
    const double dateBefore =
        host_->GetSettings().ReadFloat(QStringLiteral("CommonInstallStructureDate"), 0);
    host_->StructureDate += 1; // the server has a newer structure: fetched and saved again
    NextRun();
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that the code under test can handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 256; // below the size of the categories file: the disk is "full"
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // ErrorOf turns an exception into text, so the limit and the signal handler are restored below
    // even if the load throws.
    const QString error = ErrorOf([&] { module_->LoadCommonInstallStructure(); });
    // The limit holds for every file the process writes, so it is lifted before the expectations
    // and anything else that might write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(error.isEmpty()) << S(error);
    EXPECT_TRUE(module_->CommonInstallLoaded());
    EXPECT_EQ(Calls(), QStringList{kStructureFetch});
    EXPECT_EQ(module_->CommonInstallCategoryTable().RecordCount(),
              ServerRows("CommonInstallCategories").size());
    EXPECT_EQ(module_->CommonInstallAttributeTable().SaveRows().Rows.size(),
              std::size_t(ServerRows("CommonInstallAttributes").size()));
    EXPECT_EQ(FileBytes(categories), before);
    EXPECT_EQ(S(Crc("CommonInstallCategories")), S(crcBefore));
    // With the older date still stored, the old files can't pass for the newer structure in a
    // later run.
    EXPECT_EQ(host_->GetSettings().ReadFloat(QStringLiteral("CommonInstallStructureDate"), 0),
              dateBefore);
    ExpectConsistentCache();
    // A failed save must not make the module forget that it has loaded: the journal still holds
    // the one fetch.
    module_->LoadCommonInstallStructure();
    EXPECT_EQ(Calls().size(), 1) << "the load counts for the run";
}

TEST_P(DataModule, TwoProductsInARowShowOnlyTheSecondsRows) {
    // Two products with accessories, vehicle notes, feature values and documents.
    std::vector<int> chosen;
    for (const QJsonValue& r : ServerRows("ProductAccessories")) {
        const int id = r.toObject().value(QLatin1String("ProductId")).toInt();
        // A product has a row for each of its accessories, so the same id can come up repeatedly
        // and is taken once.
        if (std::find(chosen.begin(), chosen.end(), id) == chosen.end() &&
            !ServerIds("ProductVehicleNotes", "ProductId", id, "VehicleId").empty() &&
            !ServerIds("ProductDocuments", "ProductId", id, "DocumentId").empty())
            chosen.push_back(id);
    }
    // Fatal, because the second element is read next.
    ASSERT_GE(chosen.size(), 2u);
    const int second = chosen[1];
    // This first product is opened just to fill the tables; its rows are what must be gone after
    // the second one. Its calls are cleared from the journal.
    module_->OpenProduct(chosen[0]);
    server_->ClearJournal();
    module_->OpenProduct(second);
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("ovProductDAServices:FetchTables"),
                                    QStringLiteral("ovDocumentDAServices:FetchTables")}));
    EXPECT_EQ(TableIds(module_->ProductAccessoriesTable(), "AccessoryId"),
              ServerIds("ProductAccessories", "ProductId", second, "AccessoryId"));
    // The number of rows with this product's id equals the number of all rows, so no row belongs
    // to another product.
    EXPECT_EQ(TableIds(module_->ProductAccessoriesTable(), "ProductId").count(second),
              TableIds(module_->ProductAccessoriesTable(), "ProductId").size());
    // The link is read the other way round here: the product is looked up as the accessory, and
    // the ids are those of the products it belongs to.
    EXPECT_EQ(TableIds(module_->AccessoryProductsTable(), "ProductId"),
              ServerIds("AccessoryProducts", "AccessoryId", second, "ProductId"));
    EXPECT_EQ(TableIds(module_->ProductVehicleNotesTable(), "VehicleId"),
              ServerIds("ProductVehicleNotes", "ProductId", second, "VehicleId"));
    EXPECT_EQ(TableIds(module_->ProductFeatureValuesTable(), "ProductFeatureId"),
              ServerIds("ProductFeatureValues", "ProductId", second, "ProductFeatureId"));
    const std::multiset<int> documents =
        ServerIds("ProductDocuments", "ProductId", second, "DocumentId");
    EXPECT_EQ(TableIds(module_->ProductDocumentsTable(), "DocumentId"), documents);
    // Going through a set removes repeats: listed ids 4, 4, 7 would become 4, 7. A document listed
    // twice for the product must still have a single details row.
    const std::set<int> listed(documents.begin(), documents.end());
    EXPECT_EQ(TableIds(module_->ProductDocumentDetailsTable(), "DocumentId"),
              std::multiset<int>(listed.begin(), listed.end()))
        << "the details of the listed documents, each once";
}

TEST_P(DataModule, ADocumentsLocalChecksumIsTheCrcOfItsLocalFile) {
    // Taking the product from a row of ProductDocuments makes sure that it has at least one
    // document.
    const int product =
        ServerRows("ProductDocuments").first().toObject().value(QLatin1String("ProductId")).toInt();
    module_->OpenProduct(product);
    IovDocuments& documents = *module_->GetProductDocumentDetails();
    documents.First();
    ASSERT_FALSE(documents.Eof());
    EXPECT_EQ(documents.GetLocalChecksumValue(), 0) << "no local file yet";
    // As the product pictures sheet does: the file from the document service, saved locally.
    const QString location = host_->Manager().Location();
    std::unique_ptr<TROBinaryMemoryStream> file;
    // This call uses the message and channel of the regular services for the location, not the
    // module's own message.
    ASSERT_TRUE(
        CoovDocumentServices::Create(GetServiceMessage(location), GetServiceChannel(location))
            ->GetDocumentById(host_->Manager().GetSessionId(), documents.GetDocumentIdValue(),
                              file));
    // The folder and the name are joined without a separator, so the data folder has to end with
    // one.
    const QString local = host_->GetDataFolder() + documents.GetFileNameValue();
    // The file is on disk before its path is posted, so there is content for the checksum once the
    // record knows the path.
    WriteBytes(local, file->Data());
    documents.Edit();
    documents.SetLocalFilePathValue(local);
    documents.Post();
    EXPECT_EQ(documents.GetLocalChecksumValue(), GetFileCrc32(local));
    EXPECT_EQ(documents.GetLocalChecksumValue(), documents.GetFileChecksumValue())
        << "the server's checksum is the one of the file it serves";
    EXPECT_FALSE(module_->ProductDocumentDetailsTable().HasChanges())
        << "a local path is no change to send";
}

// Opening the category table alone has to bring the other four along. They are never opened here,
// so finding them active shows that they came with the same request.
TEST_P(DataModule, TheTabularTablesComeInOneRequest) {
    module_->HorizontalCategoryTable().Open();
    EXPECT_EQ(Calls(), QStringList{kStructureFetch});
    EXPECT_EQ(server_->Journal().first().toObject().value(QLatin1String("format")).toString(),
              QStringLiteral("bin"));
    for (TDADataTable* t : {&module_->HorizontalGroupTable(), &module_->HorizontalColumnTable(),
                            &module_->HorizontalRowTable(), &module_->HorizontalCellTable()})
        EXPECT_TRUE(t->Active()) << S(t->LogicalName());
    // All cells are in the table, although the loop below sees just those of the current group.
    EXPECT_EQ(module_->HorizontalCellTable().SaveRows().Rows.size(),
              std::size_t(ServerRows("HorizontalCells").size()));
    // The cells shown follow the current group.
    TDADataTable& groups = module_->HorizontalGroupTable();
    groups.First();
    const int group = int(groups.FieldValue(QStringLiteral("GroupId")).Int());
    // The typed interface comes from the rules attached to the table. The null check is fatal
    // because the loop uses the pointer at once.
    auto* cells = module_->HorizontalCellTable().RulesAs<IovHorizontalCells>();
    ASSERT_NE(cells, nullptr);
    int count = 0;
    for (cells->First(); !cells->Eof(); cells->Next())
        ++count;
    EXPECT_EQ(count, int(ServerIds("HorizontalCells", "GroupId", group, "ColumnId").size()));
    // The journal still holds the opening request, so a count of 1 means that neither the loop
    // over the cells nor this move reached the server.
    groups.Next();
    EXPECT_EQ(Calls().size(), 1) << "moving through the groups asks for nothing";
}

TEST_P(DataModule, AnExpiredSessionIsRenewedOnceAndTheCallRepeated) {
    // The sessions end on the server alone; the client still holds its old id and sends it with
    // the next call.
    server_->ExpireSessions();
    module_->LoadCommonInstallStructure();
    // The first fetch is refused, the login is renewed, and the same fetch goes out again, all
    // within the one load. A second renewal or a further repeat would lengthen the list.
    EXPECT_EQ(Calls(), (QStringList{kStructureFetch, QStringLiteral("ovUserServices:ReLogin"),
                                    kStructureFetch}));
    EXPECT_EQ(S(server_->Journal().last().toObject().value(QLatin1String("outcome")).toString()),
              "reply");
    EXPECT_EQ(module_->CommonInstallCategoryTable().RecordCount(),
              ServerRows("CommonInstallCategories").size());
}

TEST_P(DataModule, EveryDataCallIsOneRowOfTheCallLogAndTheServicesHooksStay) {
    // The call log's hooks on the message of the regular services.
    const auto shared = GetServiceMessage(host_->Manager().Location());
    int regularCalls = 0;
    // The hook counts calls on the regular message through a reference to a local variable, so it
    // has to be removed before the test ends.
    shared->OnInitializeMessage = [&](TROMessage&, const QString&, const QString&) {
        ++regularCalls;
    };
    module_->LoadCommonInstallStructure();
    module_->OpenProduct(ServerRows("ProductDocuments")
                             .first()
                             .toObject()
                             .value(QLatin1String("ProductId"))
                             .toInt());
    // One row for the structure and two for the product, whose documents come from a second
    // service. Fatal, because the rows are read by index below.
    ASSERT_EQ(host_->CallLog.size(), 3u);
    EXPECT_EQ(S(host_->CallLog[0].Name), "ovStructureDAServices:FetchTables");
    EXPECT_EQ(S(host_->CallLog[1].Name), "ovProductDAServices:FetchTables");
    EXPECT_EQ(S(host_->CallLog[2].Name), "ovDocumentDAServices:FetchTables");
    for (const auto& row : host_->CallLog) {
        EXPECT_GT(row.Size, 100);
        // Zero is allowed, since a call can take less than a millisecond.
        EXPECT_GE(row.DurationMs, 0);
    }
    EXPECT_EQ(regularCalls, 0) << "data calls go through the module's own message";
    EXPECT_TRUE(bool(shared->OnInitializeMessage)) << "and leave the regular message's hooks alone";
    shared->OnInitializeMessage = nullptr;
}

// Runs every DataModule test once for each kind of server, with the kind's name as the suffix of
// the test name.
INSTANTIATE_TEST_SUITE_P(Servers, DataModule,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary),
                         [](const auto& info) { return std::string(ServerKindName(info.param)); });
// The cache tests run against the in-process server alone.
INSTANTIATE_TEST_SUITE_P(Servers, DataModuleCache, ::testing::Values(TServerKind::InProcess),
                         [](const auto& info) { return std::string(ServerKindName(info.param)); });

// Works on the host's login result directly, without a server: PrepareDataCall is called by hand,
// and the client id of the module's message is looked at after each change of the session id.
TEST(DataModuleSession, TheSessionIdBecomesTheClientIdWithBraces) {
    TestDataAbstractHost host;
    TDataAbstractData module(host);
    // Kept to show that without a session id the message retains the client id it already had.
    const QUuid before = module.BinMessage().ClientID;
    module.PrepareDataCall(); // nobody logged in: no session id
    EXPECT_EQ(module.BinMessage().ClientID, before);
    host.Manager().LoginResult()->SetSessionId(
        QStringLiteral("8c3e9a41-5b7d-4f02-9e1a-3d6c2b8f7a15"));
    // The id was set without braces and in lower case. The comparison is between QUuid values, so
    // the case of the letters makes no difference.
    module.PrepareDataCall();
    EXPECT_EQ(module.BinMessage().ClientID,
              QUuid(QStringLiteral("{8C3E9A41-5B7D-4F02-9E1A-3D6C2B8F7A15}")));
    host.Manager().LoginResult()->SetSessionId(
        QStringLiteral("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}"));
    // An id that already has braces must not get a second pair.
    module.PrepareDataCall();
    EXPECT_EQ(module.BinMessage().ClientID,
              QUuid(QStringLiteral("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}")));
    host.Manager().LoginResult()->SetSessionId(QStringLiteral("not-a-guid"));
    // The braces in the message show that they are added before the text is checked as a GUID. A
    // bad id raises an error instead of being sent.
    EXPECT_EQ(S(ErrorOf([&] { module.PrepareDataCall(); })),
              "'{not-a-guid}' is not a valid GUID value");
    FreeServiceObjects();
}

// The location is the path of the server library itself, given by hand instead of taken from the
// server object as in the fixture.
TEST(DataModuleSession, AnInProcessLocationReachesTheInProcessLibrary) {
    TServerUnderTest& server = SharedServer(TServerKind::InProcess);
    server.Reset();
    FreeServiceObjects();
    TestDataAbstractHost host;
    host.Manager().SetLocation(TestServerModulePath());
    ASSERT_TRUE(host.Manager().Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                                     QString::fromLatin1(kInstallerPassword)));
    TDataAbstractData module(host);
    server.ClearJournal();
    module.HorizontalCategoryTable().Open();
    const QJsonArray journal = server.Journal();
    // Fatal, because the first entry is read next. Finding the call in this server's journal shows
    // that the path led to the same server instance.
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(S(journal[0].toObject().value(QLatin1String("interface")).toString()),
              "ovStructureDAServices");
    EXPECT_EQ(module.HorizontalCategoryTable().RecordCount(),
              ServerRows("HorizontalCategories").size());
    FreeServiceObjects();
}

} // namespace
