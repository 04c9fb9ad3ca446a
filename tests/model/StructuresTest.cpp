// The structures and their XML cache against the test server: what comes from the cache and what
// from the one structure call, the CRC and date rules, damaged files, failed calls and saves, and
// the pruning of categories without documents or products.

#include "model/ovStructures.h"

#include "foundation/kpfCrc32.h"
#include "platform/base/SafeFiles.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "tests/model/ModelTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// A file that can't be opened reads as empty, so a missing file shows up as a difference from the
// earlier contents and not as a failure here.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// It returns nothing because ASSERT_TRUE leaves the function with a bare return. A failure
// therefore ends only this helper, and the calling test goes on with a failure recorded.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The order is attributes, documents, products. Tests that walk this array by index rely on it,
// for instance when they pair each cache with its server date.
const TovStructureCache* const kCaches[] = {
    &TovStructures::kAttributeCache, &TovStructures::kDocumentCache, &TovStructures::kProductCache};

// Each test simulates several program runs over the same data folder and registry key. NewRun
// starts the next run, and FirstRun makes one that leaves valid cache files behind. The login
// stays in place between runs, so the server's dates can be changed from one run to the next.
class StructuresTest : public ModelServerTest {
protected:
    void SetUp() override {
        ModelServerTest::SetUp();
        LogIn();
    }

    // A new run: the settings so far reach the registry and are read back.
    std::unique_ptr<TovStructures> NewRun() {
        // The assignment destroys the previous settings before SetKey reads the key, so the new
        // object sees what the old one left. The structures returned work with these settings and
        // this shell, both of which the next call replaces; a test must therefore finish with one
        // run's structures before it starts another.
        settings_ = std::make_unique<TkpfSettings>();
        settings_->SetKey(kSettingsKey);
        shell_ = std::make_unique<TFakeAppShell>();
        return std::make_unique<TovStructures>(*manager_, *settings_, DataFolder(), shell_.get());
    }
    // Loads the structures in a run of their own and clears the journal afterwards.
    void FirstRun() {
        auto structures = NewRun();
        structures->LoadStructures();
        // Calls counts entries in the journal, so clearing it leaves only what the test itself
        // does afterwards.
        server_->ClearJournal();
    }
    QString File(const TovStructureCache& cache) const {
        return DataFolder() + QStringLiteral("Structure/") + cache.Name + QStringLiteral(".xml");
    }
    // This is the live object inside the login result, not a copy: setting a date through it acts
    // as a change on the server.
    ovStructureDates3& ServerDates() { return *manager_->LoginResult()->GetStructureDates(); }

    // The walk goes through all levels of the tree, not only the entries directly in the list, so
    // the count notices a lost branch at any depth.
    static int CountCategories(const TovDocumentCategoryList& list) {
        int count = 0;
        list.ForEachCategory([&](TovDocumentCategory&) { ++count; });
        return count;
    }

    std::unique_ptr<TFakeAppShell> shell_;
};

TEST_P(StructuresTest, TheFirstRunLoadsEverythingInOneCallAndWritesTheThreeCaches) {
    auto structures = NewRun();
    EXPECT_FALSE(structures->StructuresLoaded());
    structures->LoadStructures();
    EXPECT_TRUE(structures->StructuresLoaded());
    EXPECT_EQ(Calls("GetMultipleStructures4"), 1);

    EXPECT_EQ(structures->AttributeRoot().Category(), QStringLiteral("Vehicle Information"));
    EXPECT_EQ(structures->DocumentRoot().Category(), QStringLiteral("Documents"));
    EXPECT_EQ(structures->ProductRoot().Category(), QStringLiteral("Products"));
    // The list itself holds a single root node, and the server's categories hang below it. A load
    // that added to an existing tree would show up here as a second root.
    EXPECT_EQ(structures->AttributeStructure().Categories().GetCount(), 1);
    EXPECT_EQ(structures->AttributeRoot().Categories().GetCount(),
              DemoCatalogue().AttributeCategories().size());
    EXPECT_EQ(structures->AttributeStructure().AttributeTypes().GetCount(),
              DemoCatalogue().AttributeTypes().size());
    EXPECT_GT(structures->AttributeStructure().Categories().CountAttributes(), 0);
    EXPECT_GT(structures->DocumentRoot().Categories().GetCount(), 0);
    EXPECT_GT(structures->ProductRoot().Categories().GetCount(), 0);
    EXPECT_GT(structures->CategoryManufacturers().Count(), 0);
    EXPECT_GT(structures->CategoryNonUniversalManufacturers().Count(), 0);

    // In the order of kCaches, as the loop below uses one index for both.
    const double dates[] = {ServerDates().GetAttributes(), ServerDates().GetDocuments(),
                            ServerDates().GetProducts()};
    for (int i = 0; i < 3; ++i) {
        const TovStructureCache& cache = *kCaches[i];
        SCOPED_TRACE(cache.Name.toStdString());
        const QString file = File(cache);
        ASSERT_TRUE(QFileInfo(file).isFile());
        // The checksum is taken over the file's bytes on disk and kept in the settings as text,
        // under the cache's name with "Crc" appended. It must be computed from the finished file,
        // or the next run would refuse the cache.
        EXPECT_EQ(settings_->ReadString(cache.Name + QStringLiteral("Crc"), QString()),
                  Crc32ToText(std::uint32_t(GetFileCrc32(file))));
        EXPECT_EQ(settings_->ReadFloat(cache.DateName, -1), dates[i]);
        const TXmlDocument document = TXmlDocument::LoadFromFile(file);
        EXPECT_EQ(document.Root().Name(), cache.Name);
        ASSERT_EQ(document.Root().ChildCount(), 1);
    }
    EXPECT_TRUE(shell_->Alerts.empty());
    // Loaded once per run.
    structures->LoadStructures();
    EXPECT_EQ(Calls("GetMultipleStructures4"), 1);
}

TEST_P(StructuresTest, WithEveryCacheValidTheOneCallStaysAndNoFileIsRewritten) {
    FirstRun();
    std::vector<QByteArray> before;
    std::vector<QDateTime> written;
    for (const TovStructureCache* cache : kCaches) {
        before.push_back(FileBytes(File(*cache)));
        written.push_back(QFileInfo(File(*cache)).lastModified());
    }
    // The counts from this run are the measure for the next one. The journal is cleared after it,
    // so the single call checked below belongs to the last run alone.
    auto server = NewRun();
    server->LoadStructures();
    const int attributes = server->AttributeStructure().Categories().CountAttributes();
    const int categories = CountCategories(server->DocumentCategories());
    server_->ClearJournal();

    auto cached = NewRun();
    cached->LoadStructures();
    EXPECT_EQ(Calls("GetMultipleStructures4"), 1) << "the manufacturer lists are never cached";
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(FileBytes(File(*kCaches[i])), before[i]);
        // Comparing the bytes is not enough, since a rewrite with the same contents would leave
        // them equal; the modification time gives it away.
        EXPECT_EQ(QFileInfo(File(*kCaches[i])).lastModified(), written[i]);
    }
    EXPECT_EQ(cached->AttributeStructure().Categories().CountAttributes(), attributes);
    EXPECT_EQ(CountCategories(cached->DocumentCategories()), categories);
    EXPECT_GT(cached->CategoryManufacturers().Count(), 0);
    EXPECT_TRUE(shell_->Alerts.empty());
}

TEST_P(StructuresTest, AServerDateEqualToTheStoredOneUsesTheCacheOneSecondLaterDoesNot) {
    FirstRun();
    const double stored = ServerDates().GetAttributes();
    auto equal = NewRun();
    EXPECT_TRUE(equal->LoadCachedAttributeStructure());
    EXPECT_GT(equal->AttributeStructure().Categories().CountAttributes(), 0);

    // Dates count in days, so 1.0 / 86400 is one second. The cache is good as long as the server's
    // date is not later than the stored one, and even this smallest step makes it stale.
    const double later = stored + 1.0 / 86400;
    ServerDates().SetAttributes(later);
    auto newer = NewRun();
    EXPECT_FALSE(newer->LoadCachedAttributeStructure());
    // A refused cache must leave the tree without attributes, so that the later load doesn't add
    // the server's nodes to old ones.
    EXPECT_EQ(newer->AttributeStructure().Categories().CountAttributes(), 0);
    EXPECT_TRUE(newer->LoadCachedDocumentStructure()) << "the other dates did not change";
    newer->LoadStructures();
    EXPECT_EQ(settings_->ReadFloat(TovStructures::kAttributeCache.DateName, 0), later);
    EXPECT_GT(newer->AttributeStructure().Categories().CountAttributes(), 0);
    EXPECT_TRUE(shell_->Alerts.empty());
}

// Nobody is logged in when the load starts: asking for the session logs in, and the cache is
// checked against that login's dates, not against none.
TEST_P(StructuresTest, TheCacheIsCheckedAgainstTheDatesOfTheLoginTheLoadMakes) {
    FirstRun();
    const double serverDate = ServerDates().GetAttributes();
    ASSERT_GT(serverDate, 0);
    // One day behind the server, so the cache is stale by the login's date. Measured against the 0
    // of a session without a login, it would pass as current, nothing would be written, and the
    // stored date would stay at serverDate - 1.
    settings_->WriteFloat(TovStructures::kAttributeCache.DateName, serverDate - 1);
    manager_->OnSessionNeeded = [this](TovSessionManager& session) {
        if (!session.LoggedIn())
            LogIn();
    };
    // Drops the login and with it the dates, which then read 0. The handler is in place
    // beforehand, so the load can log in again when it asks for the session.
    manager_->Reset();
    ASSERT_EQ(ServerDates().GetAttributes(), 0);

    auto structures = NewRun();
    structures->LoadStructures();
    EXPECT_TRUE(manager_->LoggedIn());
    EXPECT_EQ(settings_->ReadFloat(TovStructures::kAttributeCache.DateName, 0), serverDate)
        << "the stale cache was fetched again and written with the server's date";
    EXPECT_GT(structures->AttributeStructure().Categories().CountAttributes(), 0);
}

TEST_P(StructuresTest, AFileEditedByHandIsIgnoredSilentlyAndWrittenAgain) {
    FirstRun();
    const QString file = File(TovStructures::kDocumentCache);
    const QByteArray original = FileBytes(file);
    QByteArray edited = original;
    // The replacement has the same length, so the file's size doesn't change and the checksum is
    // what reveals the edit. The check after it makes sure that the phrase was there to replace.
    edited.replace("Installation Guides", "Installation Guide!");
    ASSERT_NE(edited, original);
    WriteBytes(file, edited);

    auto structures = NewRun();
    EXPECT_FALSE(structures->LoadCachedDocumentStructure());
    structures->LoadStructures();
    EXPECT_TRUE(shell_->Alerts.empty());
    // The file written anew from the server must match the first one byte for byte, which also
    // shows that the same structure is saved in the same form each time.
    EXPECT_EQ(FileBytes(file), original);
}

TEST_P(StructuresTest, ADamagedFileRaisesAlertNineAndIsReplacedFromTheServerInTheSameRun) {
    FirstRun();
    const QString file = File(TovStructures::kProductCache);
    // The broken XML is given a matching checksum, so it gets past that test and fails only in the
    // parser. That is what separates it from a file edited by hand: a wrong checksum is passed
    // over silently, a parse error raises the alert.
    WriteBytes(file, "<ProductStructure2><ovProductCategoryList><broken");
    settings_->WriteString(QStringLiteral("ProductStructure2Crc"),
                           Crc32ToText(std::uint32_t(GetFileCrc32(file))));

    auto structures = NewRun();
    structures->LoadStructures();
    ASSERT_EQ(shell_->Alerts, std::vector<int>{9});
    EXPECT_EQ(shell_->AlertCaptions.front(), QStringLiteral("Error Loading Structure from Cache"));
    EXPECT_EQ(
        shell_->AlertTexts.front(),
        QStringLiteral(
            "There was an error loading the cached 'ProductStructure2' structure from file."));
    EXPECT_EQ(structures->ProductCategories().GetCount(), 1) << "one root, not two";
    EXPECT_GT(structures->ProductRoot().Categories().GetCount(), 0);
    EXPECT_TRUE(TXmlDocument::LoadFromFile(file).Root().ChildCount() == 1);
}

TEST_P(StructuresTest, AFileAboveTheLimitIsNotReadAndIsFetchedAgainSilently) {
    FirstRun();
    const QString file = File(TovStructures::kProductCache);
    // Far larger than any reply could make it, with a checksum that matches: only its size
    // keeps it from being read.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), kStructureCacheFileLimit + 1), 0);
    settings_->WriteString(QStringLiteral("ProductStructure2Crc"),
                           Crc32ToText(std::uint32_t(GetFileCrc32(file))));

    auto structures = NewRun();
    EXPECT_FALSE(structures->LoadCachedProductStructure());
    structures->LoadStructures();
    EXPECT_TRUE(shell_->Alerts.empty());
    EXPECT_GT(structures->ProductRoot().Categories().GetCount(), 0);
    // The oversized file must have been replaced by a normal one; otherwise each later run would
    // have to fetch the structure again.
    EXPECT_LT(QFileInfo(file).size(), kStructureCacheFileLimit);
}

TEST_P(StructuresTest, AValidAttributeCacheWithoutAnyAttributeIsReplacedFromTheServer) {
    auto empty = NewRun();
    // Nothing has been loaded yet, so this writes a file that has only the root but a correct
    // checksum and date. Reading it succeeds, and only the test for emptiness makes LoadStructures
    // turn to the server.
    ASSERT_TRUE(empty->SaveAttributeStructureCache()) << "the bare root";
    auto structures = NewRun();
    EXPECT_TRUE(structures->LoadCachedAttributeStructure());
    EXPECT_TRUE(structures->IsAttributeStructureEmpty());
    structures->LoadStructures();
    EXPECT_FALSE(structures->IsAttributeStructureEmpty());
    EXPECT_EQ(structures->AttributeStructure().Categories().GetCount(), 1);
}

TEST_P(StructuresTest, AFailedCallLeavesTheStructuresToLoadAgainWithoutDoublingANode) {
    FirstRun();
    auto structures = NewRun();
    // The fault spoils one reply; the second load gets a proper one. The caches are valid here, so
    // trees may already be filled when the call fails, and the repeated load has to start them
    // afresh to end with one root each.
    server_->Fault(QStringLiteral("garbage"));
    EXPECT_THROW(structures->LoadStructures(), Exception);
    EXPECT_FALSE(structures->StructuresLoaded());
    structures->LoadStructures();
    EXPECT_TRUE(structures->StructuresLoaded());
    EXPECT_EQ(structures->AttributeStructure().Categories().GetCount(), 1);
    EXPECT_EQ(structures->DocumentCategories().GetCount(), 1);
    EXPECT_EQ(structures->AttributeRoot().Categories().GetCount(),
              DemoCatalogue().AttributeCategories().size());
}

TEST_P(StructuresTest, ACacheThatCannotBeWrittenWholeKeepsTheOldFileItsCrcAndItsDate) {
    FirstRun();
    const QString file = File(TovStructures::kAttributeCache);
    const QByteArray before = FileBytes(file);
    const QString crc = settings_->ReadString(QStringLiteral("AttributeStructureCrc"), QString());
    const double date = settings_->ReadFloat(QStringLiteral("AttributeStructureDate"), 0);

    // The tree is loaded from the cache first, so the caption set below is the only thing that
    // keeps it from being saved. In that literal the hex escape ends before the "I", which is no
    // hex digit; a following letter from A to F would be read as part of the escape.
    auto structures = NewRun();
    ASSERT_TRUE(structures->LoadCachedAttributeStructure());
    // A caption XML cannot carry.
    structures->AttributeRoot().SetCategory(QStringLiteral("Vehicle\x01Information"));
    // With the server's date moved on, a date stored in spite of the failed save would differ from
    // the old one. Checksum and date must go on describing the file that is still there, or the
    // next run would refuse or wrongly accept it.
    ServerDates().SetAttributes(date + 1);
    EXPECT_FALSE(structures->SaveAttributeStructureCache());
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(settings_->ReadString(QStringLiteral("AttributeStructureCrc"), QString()), crc);
    EXPECT_EQ(settings_->ReadFloat(QStringLiteral("AttributeStructureDate"), 0), date);
    // Three files are the three caches; a fourth would be the unfinished one.
    EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::Files).size(), 3) << "no temporary file left";
}

TEST_P(StructuresTest, LoadedCategoriesAllHoldDocumentsOrProductsWhileTheFilesKeepTheWholeTree) {
    FirstRun();
    // A cached tree with a category that holds no document anywhere below it.
    {
        auto writer = NewRun();
        TovDocumentCategoryList whole;
        // Reading into a list outside the structures gives the tree as the file holds it, before
        // any pruning.
        ASSERT_TRUE(writer->LoadCachedStructure(whole, TovStructures::kDocumentCache.Name));
        TovDocumentCategory* empty = whole.Items(0)->Categories().Add();
        // Neither this category nor its child 9998 holds a document, so the whole branch must go
        // from the loaded tree.
        empty->SetCategoryId(9999);
        empty->Categories().Add()->SetCategoryId(9998);
        // The save also renews the stored checksum. Without that the next run would refuse the
        // file and fetch the tree from the server, and the added branch would be gone before
        // pruning could be seen to remove it.
        ASSERT_TRUE(writer->SaveCachedStructure(whole, TovStructures::kDocumentCache.Name));
    }
    const QByteArray cached = FileBytes(File(TovStructures::kDocumentCache));

    auto structures = NewRun();
    structures->LoadStructures();
    EXPECT_EQ(structures->DocumentCategories().FindCategory(9999), nullptr);
    EXPECT_EQ(structures->DocumentCategories().FindCategory(9998), nullptr);
    structures->DocumentRoot().Categories().ForEachCategory(
        [](TovDocumentCategory& c) { EXPECT_TRUE(c.ContainsDocuments()) << c.CategoryId(); });
    structures->ProductRoot().Categories().ForEachCategory(
        [](TovProductCategory& c) { EXPECT_TRUE(c.ContainsProducts()) << c.CategoryId(); });
    // Pruning works on the tree in memory only. The file keeps the full tree, bare branches
    // included, and is not written again after a load that used it.
    EXPECT_EQ(FileBytes(File(TovStructures::kDocumentCache)), cached);
    EXPECT_TRUE(cached.contains("CategoryId=\"9999\""));
}

INSTANTIATE_TEST_SUITE_P(Servers, StructuresTest, ::testing::Values(TServerKind::InProcess),
                         [](const auto& info) { return ServerKindName(info.param); });

// ---- pruning on a tree of its own ----

struct TPruneNode {
    int Id;
    // Whether the category has documents of its own; those of its children don't count here.
    bool HasDocuments;
    std::vector<TPruneNode> Children;
};

// Calls itself for each node's children, so the nested braces in the test become the same tree of
// categories. A node without children ends the descent with an empty list.
void Build(TovDocumentCategoryList& list, const std::vector<TPruneNode>& nodes) {
    for (const TPruneNode& node : nodes) {
        TovDocumentCategory* category = list.Add();
        category->SetCategoryId(node.Id);
        category->SetHasDocuments(node.HasDocuments);
        Build(category->Categories(), node.Children);
    }
}

std::vector<int> Remaining(const TovDocumentCategoryList& list) {
    std::vector<int> ids;
    // Parents are visited before their children, so the ids come out in the order in which the
    // tree is written down.
    list.ForEachCategory([&](TovDocumentCategory& c) { ids.push_back(c.CategoryId()); });
    return ids;
}

TEST(StructurePruning, KeepsEveryCategoryWithADocumentAnywhereBelowAndDropsTheBareBranches) {
    TovDocumentCategoryList list;
    // 3 has documents and keeps its ancestors 2 and 1, although these have none. The branch of 4
    // and 5 goes from below the surviving 1, and 6 goes together with 7. 8 stays for its own
    // documents but loses the bare child 9, which leaves 1, 2, 3 and 8.
    Build(list, {{1, false, {{2, false, {{3, true, {}}}}, {4, false, {{5, false, {}}}}}},
                 {6, false, {{7, false, {}}}},
                 {8, true, {{9, false, {}}}}});
    TovStructures::PruneDocumentCategories(list);
    EXPECT_EQ(Remaining(list), (std::vector<int>{1, 2, 3, 8}));
}

} // namespace
