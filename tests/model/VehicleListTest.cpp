// The vehicle selection tree against the test server: the "down" loads fill the first choice of
// every level below, the single-level loads fill their level only, the browse load groups the
// flat rows into the whole subtree, and no load ever doubles or loses nodes.

#include "model/ovVehicleList.h"
#include "tests/model/ModelTestSupport.h"

#include <set>

namespace {

// Loads the tree of makes, models, years, body types, trims and chassis from a test server and
// compares it level by level with the demo catalogue, which supplies the expected ids and names.
// SetUp logs in and then gives the tree the session manager, which a load needs. The static
// helpers turn tree lists and catalogue lists into plain id vectors, so that one comparison covers
// number, content and order. Two derived fixtures divide the tests: the full chain runs on three
// kinds of server, the finer cases in process.
class VehicleListTest : public ModelServerTest {
protected:
    void SetUp() override {
        ModelServerTest::SetUp();
        LogIn();
        tree_.SetSessionManager(manager_.get());
    }

    // Keeps the order and any repeats of the list, so a doubled or misplaced node makes the
    // comparison fail.
    static std::vector<int> Ids(const TovModelList& list) {
        std::vector<int> ids;
        for (const auto& m : list)
            ids.push_back(m->ModelID);
        return ids;
    }
    static std::vector<int> Ids(const TovChassisList& list) {
        std::vector<int> ids;
        for (const auto& c : list)
            ids.push_back(c->VehicleId);
        return ids;
    }
    static std::vector<int> CatalogueModels(int make) {
        std::vector<int> ids;
        for (const TCatalogueModel& m : DemoCatalogue().Models(make))
            ids.push_back(m.Id);
        return ids;
    }
    // The four ids and the trim name are the path from the make down to the chassis list; the same
    // path is used to look up the matching list in the tree.
    static std::vector<int> CatalogueChassis(int make, int model, int year, int body,
                                             const QString& trim) {
        std::vector<int> ids;
        for (const TCatalogueVehicle* v : DemoCatalogue().Chassis(make, model, year, body, trim))
            ids.push_back(v->Id);
        return ids;
    }

    // Checks that the first-child chain below the model list matches the catalogue and that
    // nothing but the chain was filled.
    static void ExpectFirstChain(const TovModelList& models, int make) {
        const TVehicleCatalogue& c = DemoCatalogue();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(Ids(models), CatalogueModels(make));
        // Starts at 1 because item 0 is the node that was filled; its siblings must still be
        // empty. The same pattern is repeated for the years and the trims below.
        for (int i = 1; i < models.GetCount(); ++i)
            EXPECT_EQ(models.GetItems(i)->Years().GetCount(), 0) << "model " << i;
        const TovModel& model = *models.GetItems(0);
        const std::vector<int> years = c.Years(make, model.ModelID);
        ASSERT_EQ(model.Years().GetCount(), int(years.size()));
        const TovYear& year = *model.Years().GetItems(0);
        // The first node of a level must be the catalogue's first choice, since its value is the
        // key for the lookup one level down.
        EXPECT_EQ(year.Year, years.front());
        for (int i = 1; i < model.Years().GetCount(); ++i)
            EXPECT_EQ(model.Years().GetItems(i)->BodyTypes().GetCount(), 0);
        const auto bodies = c.BodyTypes(make, model.ModelID, year.Year);
        ASSERT_EQ(year.BodyTypes().GetCount(), int(bodies.size()));
        const TovBodyType& body = *year.BodyTypes().GetItems(0);
        EXPECT_EQ(body.BodyTypeID, bodies.front().Id);
        EXPECT_EQ(body.GetName(), bodies.front().Name);
        const QStringList trims = c.Trims(make, model.ModelID, year.Year, body.BodyTypeID);
        ASSERT_EQ(body.Trims().GetCount(), trims.size());
        const TovTrim& trim = *body.Trims().GetItems(0);
        EXPECT_EQ(trim.GetName(), trims.front());
        for (int i = 1; i < body.Trims().GetCount(); ++i)
            EXPECT_EQ(body.Trims().GetItems(i)->Chassis().GetCount(), 0);
        // The chassis are the last level, so here the whole list is compared and not just its
        // first entry.
        EXPECT_EQ(Ids(trim.Chassis()),
                  CatalogueChassis(make, model.ModelID, year.Year, body.BodyTypeID, trims.front()));
    }

    TovVehicleList tree_;
};

// Adds nothing to its base; a class of its own lets these tests be instantiated with their own
// list of servers.
class VehicleListOnEveryServer : public VehicleListTest {};

TEST_P(VehicleListOnEveryServer, MakesDownFillTheFirstChoiceOfEveryLevelDownToTheChassis) {
    TovMakeList& makes = tree_.Makes();
    makes.LoadDown();
    const auto& expected = DemoCatalogue().Makes();
    ASSERT_EQ(makes.GetCount(), int(expected.size()));
    for (int i = 0; i < makes.GetCount(); ++i) {
        EXPECT_EQ(makes.GetItems(i)->MakeID, expected[size_t(i)].Id);
        // The catalogue keeps the name as entered, while the tree gives it trimmed and in upper
        // case, so the expected text is converted the same way.
        EXPECT_EQ(makes.GetItems(i)->GetName(), expected[size_t(i)].Name.trimmed().toUpper());
        EXPECT_EQ(makes.GetItems(i)->HasVehicles, expected[size_t(i)].HasVehicles);
    }
    // Only the first make may have models after LoadDown; the chain below it is checked next.
    for (int i = 1; i < makes.GetCount(); ++i)
        EXPECT_EQ(makes.GetItems(i)->Models().GetCount(), 0);
    ExpectFirstChain(makes.GetItems(0)->Models(), expected.front().Id);
}

// The chain must come out alike from all three kinds of server. The lambda puts the kind into the
// test's name, so a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Servers, VehicleListOnEveryServer,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return ServerKindName(info.param); });

class VehicleListInProcess : public VehicleListTest {};

TEST_P(VehicleListInProcess, EachLevelLoadsDownFromANodeThatIsNotTheFirst) {
    TovMakeList& makes = tree_.Makes();
    makes.Load();
    EXPECT_EQ(makes.GetItems(0)->Models().GetCount(), 0) << "Load fills the makes only";
    // The second make, so that a load that wrongly worked on the first node would show up in the
    // comparison.
    TovMake& make = *makes.GetItems(1);
    make.Models().LoadDown();
    ExpectFirstChain(make.Models(), make.MakeID);

    // One level lower each time, from the last node of the level above.
    TovModel& model = *make.Models().GetItems(make.Models().GetCount() - 1);
    model.Years().LoadDown();
    // The last year is read next, so an empty list has to stop the test here.
    ASSERT_GT(model.Years().GetCount(), 0);
    TovYear& year = *model.Years().GetItems(model.Years().GetCount() - 1);
    year.BodyTypes().LoadDown();
    ASSERT_GT(year.BodyTypes().GetCount(), 0);
    // The first body type is taken because LoadDown on the level has already filled its trims, and
    // the first trim's chassis.
    TovBodyType& body = *year.BodyTypes().GetItems(0);
    ASSERT_GT(body.Trims().GetCount(), 0);
    // Copied as text, because the trims are loaded twice more below while the name is still
    // needed.
    const QString firstTrim = body.Trims().GetItems(0)->GetName();
    EXPECT_EQ(Ids(body.Trims().GetItems(0)->Chassis()),
              CatalogueChassis(make.MakeID, model.ModelID, year.Year, body.BodyTypeID, firstTrim));

    // A single-level load over a filled level must drop the chassis that were there, and the
    // LoadDown after it must bring them back.
    body.Trims().Load();
    EXPECT_EQ(body.Trims().GetItems(0)->Chassis().GetCount(), 0) << "Load fills the trims only";
    body.Trims().LoadDown();
    EXPECT_EQ(Ids(body.Trims().GetItems(0)->Chassis()),
              CatalogueChassis(make.MakeID, model.ModelID, year.Year, body.BodyTypeID, firstTrim));

    // Taken after the last reload of the trims, so that it refers to a node of the present list.
    // LoadDown filled just the first trim, so this one needs its own load.
    TovTrim& lastTrim = *body.Trims().GetItems(body.Trims().GetCount() - 1);
    lastTrim.Chassis().Load();
    EXPECT_EQ(Ids(lastTrim.Chassis()), CatalogueChassis(make.MakeID, model.ModelID, year.Year,
                                                        body.BodyTypeID, lastTrim.GetName()));
}

TEST_P(VehicleListInProcess, BrowseRowsBecomeTheMakesWholeSubtreeOneNodePerKey) {
    TovMakeList& makes = tree_.Makes();
    makes.Load();
    TovMake& make = *makes.GetItems(0);
    // On the models, Load is the browse load: unlike Load on the makes or trims, it fills
    // everything below the make in one go.
    make.Models().Load();

    const std::vector<const TCatalogueVehicle*> rows = DemoCatalogue().BrowseRows(make.MakeID);
    ASSERT_FALSE(rows.empty());
    // Indexed by vehicle id, so that a chassis met anywhere in the tree can be traced back to its
    // flat row.
    std::map<int, const TCatalogueVehicle*> expected;
    for (const TCatalogueVehicle* v : rows)
        expected[v->Id] = v;

    int chassisCount = 0;
    std::set<int> models;
    for (const auto& model : make.Models()) {
        // insert gives false for a key that is already there, which is how a node made twice under
        // one parent is noticed.
        EXPECT_TRUE(models.insert(model->ModelID).second) << "model twice: " << model->ModelID;
        EXPECT_TRUE(model->HasVehicles);
        // A new set for each parent: the same year may stand under two models, but not twice under
        // one. Body types and trims are treated alike.
        std::set<int> years;
        for (const auto& year : model->Years()) {
            EXPECT_TRUE(years.insert(year->Year).second);
            std::set<int> bodies;
            for (const auto& body : year->BodyTypes()) {
                EXPECT_TRUE(bodies.insert(body->BodyTypeID).second);
                std::set<QString> trims;
                for (const auto& trim : body->Trims()) {
                    EXPECT_TRUE(trims.insert(trim->GetName()).second);
                    for (const auto& chassis : trim->Chassis()) {
                        ++chassisCount;
                        const auto found = expected.find(chassis->VehicleId);
                        // Stops the test here, since the iterator is dereferenced on the next
                        // line.
                        ASSERT_NE(found, expected.end()) << chassis->VehicleId;
                        const TCatalogueVehicle& v = *found->second;
                        // The row's own keys must equal those of the nodes above the chassis,
                        // which proves it was hung in the right branch.
                        EXPECT_EQ(v.ModelId, model->ModelID);
                        EXPECT_EQ(v.Year, year->Year);
                        EXPECT_EQ(v.BodyTypeId, body->BodyTypeID);
                        EXPECT_EQ(v.Trim, trim->GetName());
                        EXPECT_EQ(v.RightHandDrive, chassis->RightHandDrive);
                        EXPECT_EQ(v.CreateDate, chassis->CreateDate);
                        EXPECT_EQ(v.UpdateDate, chassis->UpdateDate);
                    }
                }
            }
        }
    }
    // Completes the check made in the loop: there a strange chassis fails, here a lost or doubled
    // one changes the total.
    EXPECT_EQ(chassisCount, int(rows.size()));

    // Loading again replaces the subtree rather than adding to it.
    make.Models().Load();
    int again = 0;
    for (const auto& model : make.Models())
        for (const auto& year : model->Years())
            for (const auto& body : year->BodyTypes())
                for (const auto& trim : body->Trims())
                    again += trim->Chassis().GetCount();
    EXPECT_EQ(again, chassisCount);
}

TEST_P(VehicleListInProcess, AFailedLoadKeepsTheLevelAndTheNextOneNeverDoublesIt) {
    TovMakeList& makes = tree_.Makes();
    makes.LoadDown();
    // Noted before the fault, as the state that the failed load has to leave behind.
    const int count = makes.GetCount();
    const int models = makes.GetItems(0)->Models().GetCount();
    server_->Fault(QStringLiteral("garbage"));
    // The reply cannot be used, so the load must throw before it touches the nodes already there.
    EXPECT_THROW(makes.LoadDown(), Exception);
    EXPECT_EQ(makes.GetCount(), count);
    EXPECT_EQ(makes.GetItems(0)->Models().GetCount(), models);
    // Two good loads of both kinds follow the failure; the number of makes stays the same only if
    // they replace the list.
    makes.LoadDown();
    makes.Load();
    EXPECT_EQ(makes.GetCount(), count);
}

TEST(VehicleList, AMakeShowsItsNameUpperCasedAndTrimmedAndKeepsItsTag) {
    // Built directly, without a server, to check the name and the tag alone.
    TovMake make(NewSessionRef(), 7, QStringLiteral("  Corvessa "), true);
    EXPECT_EQ(make.GetName(), QStringLiteral("CORVESSA"));
    EXPECT_EQ(make.Tag(), 0);
    make.SetTag(1);
    EXPECT_EQ(make.Tag(), 1);
    TovVehicleList tree;
    // A tree that was given no session manager must throw rather than come back with an empty
    // list.
    EXPECT_THROW(tree.Makes().Load(), Exception) << "no session manager";
}

INSTANTIATE_TEST_SUITE_P(Servers, VehicleListInProcess, ::testing::Values(TServerKind::InProcess),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
