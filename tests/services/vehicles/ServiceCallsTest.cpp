// The nineteen vehicle and document operations the client calls, through the generated proxies
// against the test server: over the in-process library and over HTTP with binary and SOAP
// messages. Each call must reach the server under its name with the values of its table, and
// the reply must read into the records the client relies on, with the demo catalogue's content.

#include "services/vehicles/ovDocuments_Intf.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include "platform/remoting/Exceptions.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "tests/testserver/TestServerSession.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Converts to std::string so that a failed comparison prints readable text.
std::string S(const QString& text) {
    return text.toStdString();
}
// Joins the list into one text, so comparing two lists also compares their order, and a failure
// shows both in full.
std::string S(const QStringList& list) {
    return list.join(QStringLiteral(", ")).toStdString();
}

// The expected side of the comparisons, loaded by the test itself from the server's data
// directory. Tests that change a value on the server restore it from here, so they count on this
// copy keeping the original.
const TVehicleCatalogue& Catalogue() {
    static const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    return catalogue;
}

// Each test starts logged in as the installer, after the base class has done its own set-up. A
// test that needs other rights calls LogIn again, and Session() then gives the new session. Tests
// share a server, so one that changes data must put it back.
class ServiceCalls : public TestServerSessionTest {
public:
    void SetUp() override {
        TestServerSessionTest::SetUp();
        LogIn(kInstaller, kInstallerPassword);
    }

    // As every call site does: a new proxy over the cached message and channel.
    std::shared_ptr<IovVehicleServices> Vehicles() {
        // The location is read once per proxy, so message and channel belong to the same server.
        const QString location = manager_->Location();
        return CoovVehicleServices::Create(GetServiceMessage(location),
                                           GetServiceChannel(location));
    }
    std::shared_ptr<IovDocumentServices> Documents() {
        const QString location = manager_->Location();
        return CoovDocumentServices::Create(GetServiceMessage(location),
                                            GetServiceChannel(location));
    }
    // Asking for the id may itself cause a login, which would add an entry to the journal. Tests
    // that read the journal must allow for that.
    QString Session() { return manager_->GetSessionId(); }

    // With an empty journal this gives an empty object. Its fields read as empty text, so a
    // comparison fails cleanly and nothing is read from an empty array.
    QJsonObject LastRequest() {
        const QJsonArray journal = server_->Journal();
        return journal.isEmpty() ? QJsonObject() : journal.last().toObject();
    }

    // The first make, model, year and body type that have vehicles, as the selection finds them.
    struct Branch {
        int Make = 0, Model = 0, Year = 0, BodyType = 0;
        QString Trim;
    };
    // Takes the first entry at each level and uses it as a key for the next: the make finds the
    // model, both find the year, and so on down to the trim. front() is undefined on an empty
    // list, so the first make and its first model must have vehicles.
    static Branch FirstBranch() {
        const TVehicleCatalogue& c = Catalogue();
        Branch b;
        b.Make = c.Makes().front().Id;
        b.Model = c.Models(b.Make).front().Id;
        b.Year = c.Years(b.Make, b.Model).front();
        b.BodyType = c.BodyTypes(b.Make, b.Model, b.Year).front().Id;
        b.Trim = c.Trims(b.Make, b.Model, b.Year, b.BodyType).front();
        return b;
    }
};

// ---- names on the wire ----

struct CallCase {
    // One operation with the interface and parameter names expected in the journal. The call
    // receives the fixture as an argument, so the table can be built from plain lambdas that
    // capture only ids.
    const char* Interface;
    const char* Operation;
    QStringList Parameters;
    std::function<void(ServiceCalls&)> Call;
};

// A table-driven test of the requests: each case makes one call, then the newest journal entry
// must show the interface, operation and parameters listed for it. The replies are not examined
// here; later tests do that. A new client operation needs a case here as well as a line in
// client_operations.txt.
TEST_P(ServiceCalls, EveryCalledOperationGoesOutWithTheValuesOfItsTable) {
    const Branch b = FirstBranch();
    // A real vehicle id, captured by value in the lambdas that need one.
    const int vehicleId =
        Catalogue().Chassis(b.Make, b.Model, b.Year, b.BodyType, b.Trim).front()->Id;
    const char* veh = "ovVehicleServices";
    const char* doc = "ovDocumentServices";
    const std::vector<CallCase> cases = {
        {veh,
         "GetCompanyVehicleId",
         {"SessionId", "CompanyId", "CorrelatedId"},
         [](ServiceCalls& t) {
             // Filled by the call and then dropped, like the other results in this table.
             std::int32_t id;
             t.Vehicles()->GetCompanyVehicleId(t.Session(), 1042, QStringLiteral("1"), id);
         }},
        {veh,
         "GetMultipleStructures4",
         {"SessionId", "Request"},
         [](ServiceCalls& t) {
             // A request with its default flags will do, since the journal is only checked for the
             // parameter names.
             ovStructureRequest3 r;
             std::unique_ptr<ovStructureResult4> s;
             t.Vehicles()->GetMultipleStructures4(t.Session(), &r, s);
         }},
        {veh,
         "GetUpdatedDataCounts",
         {"SessionID"},
         [](ServiceCalls& t) {
             std::unique_ptr<ovDataCounts> c;
             t.Vehicles()->GetUpdatedDataCounts(t.Session(), c);
         }},
        {veh,
         "GetVehicle",
         {"SessionID", "VehicleID"},
         [vehicleId](ServiceCalls& t) {
             std::unique_ptr<ovVehicle> v;
             t.Vehicles()->GetVehicle(t.Session(), vehicleId, v);
         }},
        {veh,
         "GetVehicleBodyTypesDown2",
         {"SessionId", "MakeId", "ModelId", "Year"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovVehicleBodyTypeArray> x;
             std::unique_ptr<ovStringArray> y;
             std::unique_ptr<ovSteeringSideArray> z;
             t.Vehicles()->GetVehicleBodyTypesDown2(t.Session(), b.Make, b.Model, b.Year, x, y, z);
         }},
        {veh,
         "GetVehicleBrowse4",
         {"SessionId", "MakeId"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovVehicleBrowse5Array> r;
             t.Vehicles()->GetVehicleBrowse4(t.Session(), b.Make, r);
         }},
        {veh,
         "GetVehicleMakes3",
         {"SessionId"},
         [](ServiceCalls& t) {
             std::unique_ptr<ovVehicleMakeArray> m;
             t.Vehicles()->GetVehicleMakes3(t.Session(), m);
         }},
        {veh,
         "GetVehicleMakesDown3",
         {"SessionId"},
         [](ServiceCalls& t) {
             std::unique_ptr<ovVehicleMakeArray> a;
             std::unique_ptr<ovVehicleModelArray> b;
             std::unique_ptr<ovIntegerArray> c;
             std::unique_ptr<ovVehicleBodyTypeArray> d;
             std::unique_ptr<ovStringArray> e;
             std::unique_ptr<ovSteeringSideArray> f;
             t.Vehicles()->GetVehicleMakesDown3(t.Session(), a, b, c, d, e, f);
         }},
        {veh,
         "GetVehicleModelsDown3",
         {"SessionId", "MakeId"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovVehicleModelArray> m;
             std::unique_ptr<ovIntegerArray> c;
             std::unique_ptr<ovVehicleBodyTypeArray> d;
             std::unique_ptr<ovStringArray> e;
             std::unique_ptr<ovSteeringSideArray> f;
             t.Vehicles()->GetVehicleModelsDown3(t.Session(), b.Make, m, c, d, e, f);
         }},
        {veh,
         "GetVehicleSteeringSides",
         {"SessionId", "MakeId", "ModelId", "Year", "BodyTypeId", "Trim"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovSteeringSideArray> s;
             t.Vehicles()->GetVehicleSteeringSides(t.Session(), b.Make, b.Model, b.Year, b.BodyType,
                                                   b.Trim, s);
         }},
        {veh,
         "GetVehicleTrims3",
         {"SessionId", "MakeId", "ModelId", "Year", "BodyTypeId"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovStringArray> s;
             t.Vehicles()->GetVehicleTrims3(t.Session(), b.Make, b.Model, b.Year, b.BodyType, s);
         }},
        {veh,
         "GetVehicleTrimsDown",
         {"SessionId", "MakeId", "ModelId", "Year", "BodyTypeId"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovStringArray> s;
             std::unique_ptr<ovSteeringSideArray> z;
             t.Vehicles()->GetVehicleTrimsDown(t.Session(), b.Make, b.Model, b.Year, b.BodyType, s,
                                               z);
         }},
        {veh,
         "GetVehicleValues14",
         {"SessionId", "Request"},
         [vehicleId](ServiceCalls& t) {
             ovVehicleRequest9 r;
             r.SetVehicleId(vehicleId);
             std::unique_ptr<ovVehicleResult12> v;
             t.Vehicles()->GetVehicleValues14(t.Session(), &r, v);
         }},
        {veh,
         "GetVehicleYearsDown2",
         {"SessionId", "MakeId", "ModelId"},
         [b](ServiceCalls& t) {
             std::unique_ptr<ovIntegerArray> c;
             std::unique_ptr<ovVehicleBodyTypeArray> d;
             std::unique_ptr<ovStringArray> e;
             std::unique_ptr<ovSteeringSideArray> f;
             t.Vehicles()->GetVehicleYearsDown2(t.Session(), b.Make, b.Model, c, d, e, f);
         }},
        {veh,
         "SetAttributeValue",
         {"SessionID", "VehicleID", "AttributeID", "Value"},
         [vehicleId](ServiceCalls& t) {
             // The installer has no right to edit shared values, so the refusal is expected and
             // caught here. The server still journals the refused call, and the check after it
             // works as for the other cases.
             EXPECT_THROW(
                 t.Vehicles()->SetAttributeValue(t.Session(), vehicleId, 1, QStringLiteral("X")),
                 ovInsufficientPrivileges);
         }},
        {veh,
         "SetLocalAttributeValue",
         {"SessionID", "VehicleID", "AttributeID", "Value"},
         [vehicleId](ServiceCalls& t) {
             // An empty value means removal, so the call leaves no new local value behind on the
             // shared server.
             t.Vehicles()->SetLocalAttributeValue(t.Session(), vehicleId, 1, QString());
         }},
        {doc,
         "GetDocuments5",
         {"SessionId", "CategoryId", "Request"},
         [](ServiceCalls& t) {
             ovDocumentRequest r;
             std::unique_ptr<ovDocument6Array> d;
             t.Documents()->GetDocuments5(t.Session(), 1, &r, d);
         }},
        {doc,
         "SearchAllDocuments5",
         {"SessionId", "Terms", "Request"},
         [](ServiceCalls& t) {
             ovStringArray terms;
             // One term is enough to send a list; whether it finds something plays no part here.
             terms.Add(QStringLiteral("radio"));
             ovDocumentRequest r;
             std::unique_ptr<ovDocument6Array> d;
             t.Documents()->SearchAllDocuments5(t.Session(), &terms, &r, d);
         }},
        {doc,
         "GetDocumentById",
         {"SessionId", "DocumentId"},
         [](ServiceCalls& t) {
             std::unique_ptr<TROBinaryMemoryStream> s;
             // Uses the id of a document that exists, so the call takes the normal path.
             t.Documents()->GetDocumentById(t.Session(), Catalogue().Documents().front().Id, s);
         }},
    };

    // The cases are the operations the client calls, no more and no fewer.
    QFile list(QStringLiteral(SELFIX_TEST_SOURCE_DIR "/client_operations.txt"));
    // An assertion, because an unreadable list would leave the expected set empty and blame the
    // table for it.
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    std::set<QString> expected;
    for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            expected.insert(line.trimmed());
    // Comparing sets catches a difference in either direction: a listed operation without a case,
    // and a case for an operation the list does not name. The order in the file does not matter.
    std::set<QString> covered;
    for (const CallCase& c : cases)
        covered.insert(QString::fromLatin1(c.Operation));
    EXPECT_EQ(covered, expected);

    for (const CallCase& c : cases) {
        // Adds the operation name to each failure inside the loop, which would otherwise not say
        // which case it came from.
        SCOPED_TRACE(c.Operation);
        Session(); // a login, if one is due, before the journal is cleared
        server_->ClearJournal();
        c.Call(*this);
        // The newest entry is the operation itself: the lambda asks for the session id before the
        // call goes out, so a login could only come earlier in the journal.
        const QJsonObject entry = LastRequest();
        EXPECT_EQ(S(entry[QStringLiteral("interface")].toString()), c.Interface);
        EXPECT_EQ(S(entry[QStringLiteral("operation")].toString()), c.Operation);
        QStringList parameters;
        for (const QJsonValue& p : entry[QStringLiteral("parameters")].toArray())
            parameters << p.toString();
        // The names are compared joined, so their order counts: "SessionId, MakeId" does not match
        // "MakeId, SessionId".
        EXPECT_EQ(S(parameters), S(c.Parameters));
    }
}

// ---- selection tree ----

TEST_P(ServiceCalls, MakesComeInListOrderWithTheirFlags) {
    std::unique_ptr<ovVehicleMakeArray> makes;
    Vehicles()->GetVehicleMakes3(Session(), makes);
    ASSERT_NE(makes, nullptr);
    const auto& expected = Catalogue().Makes();
    // The counts must agree before the loop, which indexes the expected list with the position in
    // the reply. Comparing position by position is also what checks the order.
    ASSERT_EQ(makes->Count(), static_cast<int>(expected.size()));
    ASSERT_GE(makes->Count(), 8);
    for (int i = 0; i < makes->Count(); ++i) {
        EXPECT_EQ(makes->Items(i)->GetMakeID(), expected[i].Id);
        EXPECT_EQ(S(makes->Items(i)->GetMake()), S(expected[i].Name));
        EXPECT_EQ(makes->Items(i)->GetHasVehicles(), expected[i].HasVehicles);
    }
}

// One call returns six lists, each for the first entry of the list before it. The expected lists
// come from the same walk through the catalogue as FirstBranch, so count and first entry are
// checked at every level, and the chassis in full.
TEST_P(ServiceCalls, MakesDownFillsTheFirstBranchToTheChassis) {
    std::unique_ptr<ovVehicleMakeArray> makes;
    std::unique_ptr<ovVehicleModelArray> models;
    std::unique_ptr<ovIntegerArray> years;
    std::unique_ptr<ovVehicleBodyTypeArray> bodies;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles()->GetVehicleMakesDown3(Session(), makes, models, years, bodies, trims, sides);
    const Branch b = FirstBranch();
    const TVehicleCatalogue& c = Catalogue();
    // All six lists must be there before they are dereferenced below.
    ASSERT_TRUE(makes && models && years && bodies && trims && sides);
    EXPECT_EQ(makes->Items(0)->GetMakeID(), b.Make);
    ASSERT_EQ(models->Count(), static_cast<int>(c.Models(b.Make).size()));
    EXPECT_EQ(models->Items(0)->GetModelID(), b.Model);
    ASSERT_EQ(years->Count(), static_cast<int>(c.Years(b.Make, b.Model).size()));
    EXPECT_EQ(years->Items(0), b.Year);
    // Starts at 1 and looks back, so each pair of neighbours is checked once. The order is strict:
    // 2024, 2023, 2020 passes, while a repeated 2023 fails.
    for (int i = 1; i < years->Count(); ++i)
        EXPECT_GT(years->Items(i - 1), years->Items(i)) << "newest first";
    ASSERT_EQ(bodies->Count(), static_cast<int>(c.BodyTypes(b.Make, b.Model, b.Year).size()));
    EXPECT_EQ(bodies->Items(0)->GetBodyTypeID(), b.BodyType);
    ASSERT_EQ(trims->Count(), c.Trims(b.Make, b.Model, b.Year, b.BodyType).size());
    EXPECT_EQ(S(trims->Items(0)), S(b.Trim));
    // The lowest level carries the vehicle ids. Both lists have the left-hand drive vehicle first,
    // so they can be compared by index.
    const auto chassis = c.Chassis(b.Make, b.Model, b.Year, b.BodyType, b.Trim);
    ASSERT_EQ(sides->Count(), static_cast<int>(chassis.size()));
    for (int i = 0; i < sides->Count(); ++i) {
        EXPECT_EQ(sides->Items(i)->GetVehicleId(), chassis[i]->Id);
        EXPECT_EQ(sides->Items(i)->GetRightHandDrive(), chassis[i]->RightHandDrive);
    }
}

// Enters the tree at three different depths with the keys of one right-hand drive vehicle. Each
// call passes one key more than the one before and returns one list fewer, because the levels
// above are already chosen.
TEST_P(ServiceCalls, EachDownLevelStartsWhereItsKeysPoint) {
    const TVehicleCatalogue& c = Catalogue();
    // A model that has both steering sides somewhere, so the chassis level has two entries.
    const TCatalogueVehicle* rhd = nullptr;
    // The loops run on after a match; testing that nothing was found yet keeps the first one.
    for (const TCatalogueMake& make : c.Makes())
        for (const TCatalogueVehicle* v : c.BrowseRows(make.Id))
            if (!rhd && v->RightHandDrive)
                rhd = v;
    ASSERT_NE(rhd, nullptr);

    // These pointers are handed to several calls while still holding earlier results. The counts
    // below therefore also show that a reply replaces the old list and does not add to it.
    std::unique_ptr<ovIntegerArray> years;
    std::unique_ptr<ovVehicleBodyTypeArray> bodies;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles()->GetVehicleYearsDown2(Session(), rhd->MakeId, rhd->ModelId, years, bodies, trims,
                                     sides);
    ASSERT_TRUE(years && bodies && trims && sides);
    EXPECT_EQ(years->Count(), static_cast<int>(c.Years(rhd->MakeId, rhd->ModelId).size()));

    Vehicles()->GetVehicleBodyTypesDown2(Session(), rhd->MakeId, rhd->ModelId, rhd->Year, bodies,
                                         trims, sides);
    const auto expectedBodies = c.BodyTypes(rhd->MakeId, rhd->ModelId, rhd->Year);
    ASSERT_EQ(bodies->Count(), static_cast<int>(expectedBodies.size()));
    EXPECT_EQ(S(bodies->Items(0)->GetBodyType()), S(expectedBodies.front().Name));

    Vehicles()->GetVehicleTrimsDown(Session(), rhd->MakeId, rhd->ModelId, rhd->Year,
                                    rhd->BodyTypeId, trims, sides);
    const QStringList expectedTrims =
        c.Trims(rhd->MakeId, rhd->ModelId, rhd->Year, rhd->BodyTypeId);
    ASSERT_EQ(trims->Count(), expectedTrims.size());

    // GetVehicleTrims3 returns the trims without the level below, and they must be the same trims
    // in the same order.
    std::unique_ptr<ovStringArray> only;
    Vehicles()->GetVehicleTrims3(Session(), rhd->MakeId, rhd->ModelId, rhd->Year, rhd->BodyTypeId,
                                 only);
    ASSERT_EQ(only->Count(), expectedTrims.size());
    for (int i = 0; i < only->Count(); ++i)
        EXPECT_EQ(S(only->Items(i)), S(expectedTrims[i]));

    // The trim as the client keeps it matches; blanks and letter case do not matter.
    std::unique_ptr<ovSteeringSideArray> chassis;
    // A trim stored as SPORT is sent as "  sport ", and an empty trim as three blanks. Both must
    // still find their chassis.
    Vehicles()->GetVehicleSteeringSides(
        Session(), rhd->MakeId, rhd->ModelId, rhd->Year, rhd->BodyTypeId,
        QStringLiteral("  ") + rhd->Trim.toLower() + QStringLiteral(" "), chassis);
    // A right-hand drive chassis comes second, after the left-hand drive one of the same trim, so
    // this trim must have exactly two.
    ASSERT_EQ(chassis->Count(), 2);
    EXPECT_FALSE(chassis->Items(0)->GetRightHandDrive());
    EXPECT_TRUE(chassis->Items(1)->GetRightHandDrive());
    EXPECT_EQ(chassis->Items(1)->GetVehicleId(), rhd->Id);
}

// Covers the case where the selection stops halfway. The make still has models, but the first has
// no vehicles, so there is no year to continue from and the lower lists are empty.
TEST_P(ServiceCalls, AMakeWithoutVehiclesGivesModelsAndEmptyLevelsBelow) {
    const TVehicleCatalogue& c = Catalogue();
    const TCatalogueMake* empty = nullptr;
    // No early exit: if several makes have no vehicles, the last one is used.
    for (const TCatalogueMake& make : c.Makes())
        if (!make.HasVehicles)
            empty = &make;
    ASSERT_NE(empty, nullptr);
    std::unique_ptr<ovVehicleModelArray> models;
    std::unique_ptr<ovIntegerArray> years;
    std::unique_ptr<ovVehicleBodyTypeArray> bodies;
    std::unique_ptr<ovStringArray> trims;
    std::unique_ptr<ovSteeringSideArray> sides;
    Vehicles()->GetVehicleModelsDown3(Session(), empty->Id, models, years, bodies, trims, sides);
    // An empty level arrives as an empty list and not as null, so the client can ask for its count
    // without a check.
    ASSERT_TRUE(models && years && bodies && trims && sides);
    EXPECT_GT(models->Count(), 0);
    EXPECT_FALSE(models->Items(0)->GetHasVehicles());
    EXPECT_EQ(years->Count(), 0);
    EXPECT_EQ(bodies->Count(), 0);
    EXPECT_EQ(trims->Count(), 0);
    EXPECT_EQ(sides->Count(), 0);

    std::unique_ptr<ovVehicleBrowse5Array> rows;
    Vehicles()->GetVehicleBrowse4(Session(), empty->Id, rows);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->Count(), 0);
}

// First compares the number of rows with the catalogue's tree, then walks the rows once to check
// the grouping and each row's content.
TEST_P(ServiceCalls, BrowseRowsComeGroupedByModelYearBodyTypeAndTrim) {
    const TVehicleCatalogue& c = Catalogue();
    const int make = c.Makes().front().Id;
    std::unique_ptr<ovVehicleBrowse5Array> rows;
    Vehicles()->GetVehicleBrowse4(Session(), make, rows);
    ASSERT_NE(rows, nullptr);
    // Counted by walking the tree down to the chassis: a trim with one chassis and a trim with two
    // add three rows.
    int expectedCount = 0;
    for (const TCatalogueModel& m : c.Models(make))
        for (int year : c.Years(make, m.Id))
            for (const TCatalogueBodyType& bt : c.BodyTypes(make, m.Id, year))
                for (const QString& trim : c.Trims(make, m.Id, year, bt.Id))
                    expectedCount +=
                        static_cast<int>(c.Chassis(make, m.Id, year, bt.Id, trim).size());
    ASSERT_EQ(rows->Count(), expectedCount);

    // A group that was left never comes back.
    std::set<int> doneModels;
    std::set<std::pair<int, int>> doneYears;
    // No id or year is -1, so the first row always opens a model group and a year group.
    int model = -1, year = -1;
    for (int i = 0; i < rows->Count(); ++i) {
        const ovVehicleBrowse5* row = rows->Items(i);
        if (row->GetModelId() != model) {
            // A model is recorded when its group opens. With the models 5, 5, 8, 5 the fourth row
            // opens group 5 again, the insertion fails, and the split is reported.
            EXPECT_TRUE(doneModels.insert(row->GetModelId()).second) << "model split at row " << i;
            model = row->GetModelId();
            // Without this reset, a new model starting with the year the previous one ended on
            // would not open a year group of its own.
            year = -1;
        }
        if (row->GetYear() != year) {
            // The key holds model and year, because the same year may well appear again under
            // another model.
            EXPECT_TRUE(doneYears.insert({model, row->GetYear()}).second)
                << "year split at row " << i;
            year = row->GetYear();
        }
        EXPECT_EQ(S(row->GetTrim()), S(row->GetTrim().trimmed().toUpper()));
        const TCatalogueVehicle* v = c.FindVehicle(row->GetVehicleID());
        // Stops the test if the row's id is unknown, since the comparisons below all read from
        // this vehicle.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->ModelId, row->GetModelId());
        EXPECT_EQ(S(c.FindModel(v->ModelId)->Name), S(row->GetModel()));
        EXPECT_EQ(v->Year, row->GetYear());
        EXPECT_EQ(v->BodyTypeId, row->GetBodyTypeId());
        EXPECT_EQ(S(c.FindBodyType(v->BodyTypeId)->Name), S(row->GetBodyType()));
        EXPECT_EQ(v->RightHandDrive, row->GetRightHandDrive());
        EXPECT_EQ(v->Publish, row->GetPublish());
        EXPECT_EQ(S(v->CreateDate), S(row->GetCreateDate()));
        EXPECT_EQ(S(v->UpdateDate), S(row->GetUpdateDate()));
        EXPECT_EQ(S(c.FindMake(make)->Name), S(row->GetMake()));
    }
}

// ---- one vehicle ----

// A vehicle with shared values, documents, products and topics.
const TCatalogueVehicle& RichVehicle() {
    // Searches the makes in order and returns the first vehicle that has it all: shared values,
    // topics, at least one product of its own, two or more documents, and local values of company
    // 1042, which is the installer's. Tests can then take first items without checking for empty
    // lists. The reference points into the static catalogue and stays valid.
    const TVehicleCatalogue& c = Catalogue();
    for (const TCatalogueMake& make : c.Makes())
        for (const TCatalogueVehicle* v : c.BrowseRows(make.Id))
            if (!c.SharedValues(v->Id).empty() && !c.VehicleTopics(v->Id).empty() &&
                !c.VehicleProducts(v->Id, false).empty() && c.VehicleDocuments(v->Id).size() > 1 &&
                !c.LocalValues(1042, v->Id).empty())
                return *v;
    // A reference has to be returned in any case, so after recording the failure the first vehicle
    // of the first make stands in.
    ADD_FAILURE() << "the demo data has no vehicle with every part";
    return *c.BrowseRows(c.Makes().front().Id).front();
}

// Sends a request with the client's flags and compares each part of the reply with the catalogue.
// The parts that were not requested are checked at the end.
TEST_P(ServiceCalls, VehicleValuesCarryEveryPartTheClientAsksFor) {
    const TVehicleCatalogue& c = Catalogue();
    const TCatalogueVehicle& v = RichVehicle();
    ovVehicleRequest9 request; // as the client fills it
    request.SetVehicleId(v.Id);
    request.SetVehicleDetails(true);
    request.SetForumTopics(true);
    request.SetProducts(true);
    request.SetUniversalProducts(true);
    request.SetSizedProducts(true);
    request.SetAttributeValues(true);
    // Local values are requested only if the login allows them, so this also depends on the
    // installer's rights.
    request.SetLocalValues(manager_->LoginResult()->GetCanLocal());
    // Asks for the values of every attribute. Without it, the attributes are chosen through the
    // AttributeIds list, as the next test does.
    request.SetAllAttributes(true);
    request.SetDocuments(true);
    std::unique_ptr<ovVehicleResult12> values;
    Vehicles()->GetVehicleValues14(Session(), &request, values);
    ASSERT_NE(values, nullptr);

    ovVehicle3* details = values->GetVehicleDetails();
    EXPECT_EQ(details->GetVehicleID(), v.Id);
    EXPECT_EQ(details->GetYear(), v.Year);
    EXPECT_EQ(details->GetMake()->GetMakeID(), v.MakeId);
    EXPECT_EQ(S(details->GetMake()->GetMake()), S(c.FindMake(v.MakeId)->Name));
    EXPECT_EQ(details->GetModel()->GetModelID(), v.ModelId);
    EXPECT_EQ(details->GetBodyType()->GetBodyTypeID(), v.BodyTypeId);
    EXPECT_EQ(S(details->GetTrim()), S(v.Trim));
    EXPECT_EQ(details->GetRightHandDrive(), v.RightHandDrive);
    EXPECT_EQ(details->GetDefaultTrimLevel(), v.DefaultTrimLevel);
    EXPECT_EQ(S(details->GetCreateDate()), S(v.CreateDate));

    const TAttributeValues shared = c.SharedValues(v.Id);
    ASSERT_EQ(values->GetAttributeValues()->Count(), static_cast<int>(shared.size()));
    for (int i = 0; i < values->GetAttributeValues()->Count(); ++i) {
        const ovAttributeValue* item = values->GetAttributeValues()->Items(i);
        // Looked up by attribute id, so the order of the reply is free. at() throws on an id the
        // catalogue does not have for this vehicle, which fails the test too.
        EXPECT_EQ(S(item->GetValue()), S(shared.at(item->GetAttributeID())));
    }
    const TAttributeValues local = c.LocalValues(1042, v.Id); // the installer's company
    ASSERT_EQ(values->GetLocalValues()->Count(), static_cast<int>(local.size()));
    EXPECT_EQ(S(values->GetLocalValues()->Items(0)->GetValue()),
              S(local.at(values->GetLocalValues()->Items(0)->GetAttributeID())));

    const auto documents = c.VehicleDocuments(v.Id);
    ASSERT_EQ(values->GetDocuments()->Count(), static_cast<int>(documents.size()));
    ovDocument6* d = values->GetDocuments()->Items(0);
    EXPECT_EQ(d->GetDocumentID(), documents.front()->Id);
    EXPECT_EQ(S(d->GetFileName()), S(documents.front()->FileName));
    EXPECT_EQ(d->GetVehicleImage(), documents.front()->VehicleImage);
    EXPECT_EQ(d->GetVehicles()->Count(), 0) << "DocumentVehicles was not asked for";

    // The second argument adds the universal products, matching the UniversalProducts flag of the
    // request. RichVehicle passes false to count only the vehicle's own.
    const auto products = c.VehicleProducts(v.Id, true);
    ASSERT_EQ(values->GetProducts()->Count(), static_cast<int>(products.size()));
    bool universal = false;
    for (int i = 0; i < values->GetProducts()->Count(); ++i)
        universal = universal || values->GetProducts()->Items(i)->GetUniversal();
    EXPECT_TRUE(universal) << "UniversalProducts asks for the universal products too";

    const auto topics = c.VehicleTopics(v.Id);
    ASSERT_EQ(values->GetForumTopics()->Count(), static_cast<int>(topics.size()));
    EXPECT_EQ(S(values->GetForumTopics()->Items(0)->GetSubject()),
              S(topics.front().value(QStringLiteral("Subject")).toString()));

    // What the request left False stays empty.
    EXPECT_EQ(values->GetProductCategoryIds()->Count(), 0);
    // Lists that were not requested still exist as empty objects, which is why they can be
    // dereferenced here.
    EXPECT_EQ(values->GetDocumentCategoryIds()->Count(), 0);
    EXPECT_EQ(values->GetAttributeCategoryIds()->Count(), 0);
    EXPECT_EQ(values->GetOtherCompaniesValues()->Count(), 0);
}

TEST_P(ServiceCalls, VehicleValuesOfChosenAttributesOnly) {
    const TCatalogueVehicle& v = RichVehicle();
    const TAttributeValues shared = Catalogue().SharedValues(v.Id);
    ovVehicleRequest9 request;
    request.SetVehicleId(v.Id);
    request.SetAttributeValues(true);
    // This is the request's own list, so adding to it changes what is sent. The new item is moved
    // in and belongs to the list from then on.
    auto* ids = request.GetAttributeIds();
    auto item = std::make_unique<ovAttributeValue>();
    // Only the id is set. The item names an attribute to read, and its value stays empty.
    item->SetAttributeID(shared.begin()->first);
    ids->Add(std::move(item));
    std::unique_ptr<ovVehicleResult12> values;
    Vehicles()->GetVehicleValues14(Session(), &request, values);
    // Exactly one value comes back although RichVehicle may have more, so the list really narrows
    // the answer.
    ASSERT_EQ(values->GetAttributeValues()->Count(), 1);
    EXPECT_EQ(values->GetAttributeValues()->Items(0)->GetAttributeID(), shared.begin()->first);
    // The details object exists even when it was not requested, and an id of 0 marks it as
    // unfilled.
    EXPECT_EQ(values->GetVehicleDetails()->GetVehicleID(), 0) << "VehicleDetails was not asked for";
}

TEST_P(ServiceCalls, GetVehicleDescribesOneVehicleOrAnswersWithoutOne) {
    const TCatalogueVehicle& v = RichVehicle();
    std::unique_ptr<ovVehicle> vehicle;
    EXPECT_TRUE(Vehicles()->GetVehicle(Session(), v.Id, vehicle));
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->GetVehicleID(), v.Id);
    EXPECT_EQ(vehicle->GetYear(), v.Year);
    EXPECT_EQ(S(vehicle->GetModel()->GetModel()), S(Catalogue().FindModel(v.ModelId)->Name));
    EXPECT_EQ(S(vehicle->GetBodyType()->GetBodyType()),
              S(Catalogue().FindBodyType(v.BodyTypeId)->Name));

    std::unique_ptr<ovVehicle> none;
    // No vehicle has the id 7. The server answers that with False and no object, not with an
    // error, so callers must test the result before using the vehicle.
    EXPECT_FALSE(Vehicles()->GetVehicle(Session(), 7, none));
    EXPECT_EQ(none, nullptr);
}

// The same call is made twice, first refused for the installer and then accepted for the
// administrator. The new value is read back from the server, because a True result alone does not
// prove that it was stored.
TEST_P(ServiceCalls, SharedValuesNeedTheEditRight) {
    const TCatalogueVehicle& v = RichVehicle();
    const int attribute = Catalogue().SharedValues(v.Id).begin()->first;
    EXPECT_THROW(
        Vehicles()->SetAttributeValue(Session(), v.Id, attribute, QStringLiteral("CHANGED")),
        ovInsufficientPrivileges);

    // Replaces the installer's login in the manager, so the calls below go out with the
    // administrator's session.
    LogIn(kAdmin, kAdminPassword);
    ASSERT_TRUE(manager_->LoginResult()->GetCanEdit());
    EXPECT_TRUE(
        Vehicles()->SetAttributeValue(Session(), v.Id, attribute, QStringLiteral("CHANGED")));
    ovVehicleRequest9 request;
    request.SetVehicleId(v.Id);
    request.SetAttributeValues(true);
    request.SetAllAttributes(true);
    std::unique_ptr<ovVehicleResult12> values;
    Vehicles()->GetVehicleValues14(Session(), &request, values);
    // The loop checks the value only where it meets the attribute. The flag makes the test fail if
    // the attribute is not in the reply at all.
    bool found = false;
    for (int i = 0; i < values->GetAttributeValues()->Count(); ++i)
        if (values->GetAttributeValues()->Items(i)->GetAttributeID() == attribute) {
            found = true;
            EXPECT_EQ(S(values->GetAttributeValues()->Items(i)->GetValue()), "CHANGED");
        }
    EXPECT_TRUE(found);
    // Back as it was, for the other tests on the same server.
    Vehicles()->SetAttributeValue(Session(), v.Id, attribute,
                                  Catalogue().SharedValues(v.Id).at(attribute));
}

// Runs a local value through its life: set it, read it, remove it and read again. Each state is
// read back through a new request.
TEST_P(ServiceCalls, LocalValuesAreTheCompanysAndAnEmptyValueRemovesThem) {
    const TCatalogueVehicle& v = RichVehicle();
    const int attribute = Catalogue().SharedValues(v.Id).begin()->first;
    const auto localOf = [&]() -> QString {
        ovVehicleRequest9 request;
        request.SetVehicleId(v.Id);
        request.SetLocalValues(true);
        request.SetAllAttributes(true);
        std::unique_ptr<ovVehicleResult12> values;
        Vehicles()->GetVehicleValues14(Session(), &request, values);
        for (int i = 0; i < values->GetLocalValues()->Count(); ++i)
            if (values->GetLocalValues()->Items(i)->GetAttributeID() == attribute)
                return values->GetLocalValues()->Items(i)->GetValue();
        return QStringLiteral("<none>");
    };
    // Remembered before the first change. The demo data may or may not have a local value here,
    // and the last step restores it only if there was one.
    const QString before = localOf();
    EXPECT_TRUE(
        Vehicles()->SetLocalAttributeValue(Session(), v.Id, attribute, QStringLiteral("OURS")));
    EXPECT_EQ(S(localOf()), "OURS");
    EXPECT_TRUE(Vehicles()->SetLocalAttributeValue(Session(), v.Id, attribute, QString()));
    EXPECT_EQ(S(localOf()), "<none>");
    // Back as it was, for the other tests on the same server.
    if (before != QLatin1String("<none>"))
        Vehicles()->SetLocalAttributeValue(Session(), v.Id, attribute, before);
}

TEST_P(ServiceCalls, LocalValuesNeedTheLocalRight) {
    const TCatalogueVehicle& v = RichVehicle();
    LogIn("kpatel", "Subwoofer9!"); // may select vehicles, keeps no values of its own
    // Makes sure the refusals below come from a user without the right. If the demo data gave it
    // to this user, the test would stop here.
    ASSERT_FALSE(manager_->LoginResult()->GetCanLocal());
    EXPECT_THROW(Vehicles()->SetLocalAttributeValue(Session(), v.Id, 1, QStringLiteral("OURS")),
                 ovInsufficientPrivileges);
    EXPECT_THROW(Vehicles()->SetAttributeValue(Session(), v.Id, 1, QStringLiteral("OURS")),
                 ovInsufficientPrivileges);
    // A refused call is journalled as well, with its outcome. The newest entry belongs to the
    // second of the two calls above.
    EXPECT_EQ(S(LastRequest()[QStringLiteral("outcome")].toString()), "exception");
}

// ---- structures, lookup, counts ----

int CountAttributes(ovAttributeGroupArray& groups) {
    // Adds up the attributes of each group and of the groups inside it: a group with three
    // attributes holding one with two gives five. An empty list gives 0 and ends the recursion.
    int n = 0;
    for (int i = 0; i < groups.Count(); ++i)
        n += groups.Items(i)->GetAttributes()->Count() +
             CountAttributes(*groups.Items(i)->GetGroups());
    return n;
}

// Adds a category's own attributes, those of its groups and those of its subcategories. The
// argument type selects the overload, so the group call goes to the function above and the
// category call comes back here.
int CountAttributes(ovAttributeCategoryArray& categories) {
    int n = 0;
    for (int i = 0; i < categories.Count(); ++i) {
        ovAttributeCategory* c = categories.Items(i);
        n += c->GetAttributes()->Count() + CountAttributes(*c->GetGroups()) +
             CountAttributes(*c->GetCategories());
    }
    return n;
}

// Counts the entries of this level, then those below: two categories with three subcategories each
// give 2 + 3 + 3 = 8.
int CountCategories(ovAttributeCategoryArray& categories) {
    int n = categories.Count();
    for (int i = 0; i < categories.Count(); ++i)
        n += CountCategories(*categories.Items(i)->GetCategories());
    return n;
}

// Requests each kind of tree in one call and looks at its content by sample. The attribute tree is
// counted in full, which shows that nested levels survive the transport.
TEST_P(ServiceCalls, StructuresCarryTheTreesThatWereAskedFor) {
    ovStructureRequest3 request; // no cached structure: everything
    request.SetAttributeCategories(true);
    request.SetAttributeGroups(true);
    request.SetAttributes(true);
    request.SetAttributeTypes(true);
    request.SetDocumentCategories(true);
    request.SetProductCategories(true);
    request.SetProductCategoryManufacturers(true);
    request.SetProductCategoryNonUniversalManufacturers(true);
    std::unique_ptr<ovStructureResult4> structures;
    Vehicles()->GetMultipleStructures4(Session(), &request, structures);
    ASSERT_NE(structures, nullptr);
    // The totals DemoDataTest finds when it reads the catalogue directly. If the demo data
    // changes, both places need the new numbers.
    EXPECT_EQ(CountCategories(*structures->GetAttributeCategories()), 20);
    EXPECT_EQ(CountAttributes(*structures->GetAttributeCategories()), 303); // three warnings
    ovAttributeCategory* first = structures->GetAttributeCategories()->Items(0);
    EXPECT_TRUE(first->GetHasCategories());
    EXPECT_TRUE(first->GetHasGroups());
    EXPECT_GT(first->GetGroups()->Count(), 0);

    std::set<QString> typeNames;
    ovAttributeTypeArray* types = structures->GetAttributeTypes();
    // Added up over the types, since a type such as Integer need not have pick items. Some type
    // must have them.
    int pickItems = 0;
    for (int i = 0; i < types->Count(); ++i) {
        typeNames.insert(types->Items(i)->GetAttributeType());
        pickItems += types->Items(i)->GetPickItems()->Count();
    }
    // These names must be present. Further types are allowed, so the demo data can gain new ones
    // without changing this test.
    for (const char* name : {"Boolean", "Locale", "Integer", "Float", "Note", "Image"})
        EXPECT_TRUE(typeNames.count(QString::fromLatin1(name))) << name;
    EXPECT_GT(pickItems, 0);

    ovDocumentCategory2Array* documents = structures->GetDocumentCategories();
    ASSERT_GT(documents->Count(), 0);
    EXPECT_TRUE(documents->Items(0)->GetHasCategories());
    EXPECT_GT(documents->Items(0)->GetCategories()->Count(), 0);
    EXPECT_TRUE(documents->Items(0)->GetCategories()->Items(0)->GetHasDocuments());

    ovProductCategory4Array* products = structures->GetProductCategories();
    ASSERT_GT(products->Count(), 0);
    // Product categories carry their creation date as a number, while vehicles and documents carry
    // theirs as text.
    EXPECT_GT(products->Items(0)->GetCreateDate(), 0.0);

    // Each entry pairs an id with a list of integers, so the inner list is checked too and not
    // just the number of entries.
    ovIntegerIntegerArrayArray* all = structures->GetProductCategoryManufacturers();
    ovIntegerIntegerArrayArray* nonUniversal =
        structures->GetProductCategoryNonUniversalManufacturers();
    ASSERT_GT(all->Count(), 0);
    ASSERT_GT(nonUniversal->Count(), 0);
    EXPECT_GT(all->Items(0)->GetItems()->Count(), 0);
}

// Only the two manufacturer flags are set. The trees the client already holds must come back as
// empty lists, so that it does not load them again.
TEST_P(ServiceCalls, WithItsCachesLoadedTheClientGetsOnlyTheManufacturers) {
    ovStructureRequest3 request;
    request.SetProductCategoryManufacturers(true);
    request.SetProductCategoryNonUniversalManufacturers(true);
    std::unique_ptr<ovStructureResult4> structures;
    Vehicles()->GetMultipleStructures4(Session(), &request, structures);
    ASSERT_NE(structures, nullptr);
    EXPECT_EQ(structures->GetAttributeCategories()->Count(), 0);
    EXPECT_EQ(structures->GetAttributeTypes()->Count(), 0);
    EXPECT_EQ(structures->GetDocumentCategories()->Count(), 0);
    EXPECT_EQ(structures->GetProductCategories()->Count(), 0);
    EXPECT_GT(structures->GetProductCategoryManufacturers()->Count(), 0);
}

TEST_P(ServiceCalls, CompanyNumbersTranslateAndUnknownOnesGiveMinusOne) {
    // The same variable is passed to all three calls. After the first it holds a real id, so the
    // later results show that -1 is actually written on a miss.
    std::int32_t vehicleId = 0;
    Vehicles()->GetCompanyVehicleId(Session(), 1042, QStringLiteral("1042235"), vehicleId);
    EXPECT_EQ(vehicleId, Catalogue().CompanyVehicleId(1042, QStringLiteral("1042235")));
    EXPECT_GT(vehicleId, 0);
    Vehicles()->GetCompanyVehicleId(Session(), 1042, QStringLiteral("999"), vehicleId);
    EXPECT_EQ(vehicleId, -1);
    // The number from the first call, asked for by a different company. Numbers belong to a
    // company, so the pair is unknown although the number exists.
    Vehicles()->GetCompanyVehicleId(Session(), 2210, QStringLiteral("1042235"), vehicleId);
    EXPECT_EQ(vehicleId, -1) << "another company's number";
}

// The total covers the whole catalogue, while the other counts come from RecentCounts and cover
// only recent changes.
TEST_P(ServiceCalls, UpdatedDataCountsCoverTheNinetyDaysOfTheDataSet) {
    std::unique_ptr<ovDataCounts> counts;
    EXPECT_TRUE(Vehicles()->GetUpdatedDataCounts(Session(), counts));
    ASSERT_NE(counts, nullptr);
    const TVehicleCatalogue::TCounts expected = Catalogue().RecentCounts();
    EXPECT_EQ(counts->GetVehicleCount(), Catalogue().VehicleCount());
    EXPECT_EQ(counts->GetCreatedVehicleCount(), expected.CreatedVehicles);
    EXPECT_EQ(counts->GetUpdatedVehicleCount(), expected.UpdatedVehicles);
    EXPECT_EQ(counts->GetCreatedDocumentCount(), expected.CreatedDocuments);
    EXPECT_EQ(counts->GetAssociatedDocumentCount(), expected.AssociatedDocuments);
    EXPECT_EQ(counts->GetCreatedProductCount(), expected.CreatedProducts);
    EXPECT_EQ(counts->GetAssociatedProductCount(), expected.AssociatedProducts);
    // Two sets of zeros would also agree, so at least one recent vehicle is required to make the
    // comparison mean something.
    EXPECT_GT(counts->GetCreatedVehicleCount() + counts->GetUpdatedVehicleCount(), 0);
}

// ---- documents ----

TEST_P(ServiceCalls, DocumentsOfOneCategoryInListOrder) {
    const TVehicleCatalogue& c = Catalogue();
    const int category = c.Documents().front().CategoryId;
    // The expected documents keep the catalogue's order and leave out unpublished ones. The
    // pointers stay valid because the catalogue lives as long as the process.
    std::vector<const TCatalogueDocument*> expected;
    for (const TCatalogueDocument& d : c.Documents())
        if (d.CategoryId == category && d.Publish)
            expected.push_back(&d);
    // Left at its defaults, so the documents arrive without their lists of vehicles and app
    // services. That is checked for each document below.
    ovDocumentRequest request;
    std::unique_ptr<ovDocument6Array> documents;
    Documents()->GetDocuments5(Session(), category, &request, documents);
    ASSERT_NE(documents, nullptr);
    ASSERT_EQ(documents->Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < documents->Count(); ++i) {
        ovDocument6* d = documents->Items(i);
        EXPECT_EQ(d->GetDocumentID(), expected[i]->Id);
        EXPECT_EQ(d->GetCategoryID(), category);
        EXPECT_EQ(S(d->GetDocumentName()), S(expected[i]->Name));
        EXPECT_EQ(S(d->GetCreateDate()), S(expected[i]->CreateDate));
        EXPECT_EQ(d->GetUniversal(), expected[i]->Universal);
        EXPECT_EQ(d->GetVehicles()->Count(), 0);
        EXPECT_EQ(d->GetAppServices()->Count(), 0);
    }

    std::unique_ptr<ovDocument6Array> none;
    // An unknown category is no error: the reply is a list without entries.
    Documents()->GetDocuments5(Session(), 999999, &request, none);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
}

TEST_P(ServiceCalls, SearchFindsTheDocumentsThatHoldTheTerm) {
    const TCatalogueDocument& target = Catalogue().Documents().front();
    // The first word of a real document name, so the search must find at least that document.
    const QString word = target.Name.split(QLatin1Char(' ')).first();
    ovStringArray terms;
    // Sent in lower case while the expected result is searched with the word as written, so both
    // must ignore letter case to agree.
    terms.Add(word.toLower());
    ovDocumentRequest request;
    std::unique_ptr<ovDocument6Array> documents;
    Documents()->SearchAllDocuments5(Session(), &terms, &request, documents);
    ASSERT_NE(documents, nullptr);
    ASSERT_EQ(documents->Count(), static_cast<int>(Catalogue().SearchDocuments({word}).size()));
    bool found = false;
    for (int i = 0; i < documents->Count(); ++i)
        found = found || documents->Items(i)->GetDocumentID() == target.Id;
    EXPECT_TRUE(found);

    ovStringArray nothing;
    nothing.Add(QStringLiteral("no-such-word-anywhere"));
    // The list still holds the hits of the first search, so a count of 0 also shows that it was
    // replaced.
    Documents()->SearchAllDocuments5(Session(), &nothing, &request, documents);
    EXPECT_EQ(documents->Count(), 0);
}

TEST_P(ServiceCalls, GetDocumentByIdAnswersTheWholeFile) {
    for (const TCatalogueDocument& d : Catalogue().Documents()) {
        // Takes documents whose id is divisible by 7, so 14 is fetched and 15 is not. The first
        // document is always included, which keeps the sample from being empty.
        if (d.Id % 7 != 0 && &d != &Catalogue().Documents().front())
            continue; // a sample of documents and images
        std::unique_ptr<TROBinaryMemoryStream> stream;
        EXPECT_TRUE(Documents()->GetDocumentById(Session(), d.Id, stream));
        ASSERT_NE(stream, nullptr);
        // Read directly from disk and not through the catalogue, so the bytes on both sides come
        // by separate ways.
        QFile file(
            QStringLiteral(SELFIX_TESTSERVER_DATA_DIR "/files/%1/%2").arg(d.Kind, d.FileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(stream->Size(), bytes.size());
        // Compared as a plain truth value, so a failure prints the file name and not the whole
        // binary content.
        EXPECT_TRUE(stream->Data() == bytes) << S(d.FileName);
    }
    std::unique_ptr<TROBinaryMemoryStream> none;
    // No document has a negative id. As with GetVehicle, the answer is False and not an error.
    EXPECT_FALSE(Documents()->GetDocumentById(Session(), -5, none));
    // A binary value has no absent form on the wire: no file reads as an empty stream.
    EXPECT_TRUE(!none || none->Size() == 0);
}

// ---- errors ----

TEST_P(ServiceCalls, AnOperationNobodyCallsAnswersNotImplemented) {
    std::unique_ptr<ovVehicleMakeArray> makes;
    try {
        Vehicles()->GetVehicleMakes(Session(), makes);
        // FAIL leaves the test at once and throws nothing, so the handler below sees only an error
        // raised by the call.
        FAIL() << "no error";
    } catch (const EROException& error) {
        EXPECT_NE(error.Message().indexOf(QStringLiteral("is not implemented")), -1)
            << error.what();
        // The message must name the operation as well, so that someone reading it can tell which
        // call is missing on the server.
        EXPECT_NE(error.Message().indexOf(QStringLiteral("GetVehicleMakes")), -1) << error.what();
    }
    std::unique_ptr<ovDocumentArray> documents;
    EXPECT_THROW(Documents()->SearchAllDocuments(Session(), nullptr, documents), EROException);
}

TEST_P(ServiceCalls, AnUnknownSessionIsRefusedWithTheInvalidSessionError) {
    std::unique_ptr<ovVehicleMakeArray> makes;
    // Well-formed as an id, but no login has produced it. The second call uses text that is not
    // even an id, and both must raise the same error type, through both services, so the client
    // can recognise a lost session by its class.
    EXPECT_THROW(Vehicles()->GetVehicleMakes3(
                     QStringLiteral("{00000000-0000-0000-0000-000000000001}"), makes),
                 ovInvalidSession);
    std::unique_ptr<TROBinaryMemoryStream> stream;
    EXPECT_THROW(Documents()->GetDocumentById(QStringLiteral("nobody"), 1, stream),
                 ovInvalidSession);
}

// Runs each test once per server kind. The function supplies the last part of the test name, which
// must be different for each kind.
INSTANTIATE_TEST_SUITE_P(Servers, ServiceCalls,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
