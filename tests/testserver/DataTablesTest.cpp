// The test server's data services: a fetch applies parameters, where clauses and master links
// and refuses malformed requests; changes are applied all or none; a call whose client id is no
// live session is refused.

#include "platform/remotedata/DARemoteDataAdapter.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Envelope.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"
#include "tests/testserver/TestServerHarness.h"
#include "testserver/tsDataTables.h"

#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using V = TDAValue;

// The caller owns the request, and Fetch takes raw pointers to it. A request made inside the
// argument list, as in Fetch({Request(...).get()}), lives until the end of that full expression,
// which is just long enough for the call.
std::unique_ptr<DATableRequest> Request(const char* table, const char* where = "") {
    auto r = std::make_unique<DATableRequest>();
    r->SetTableName(QLatin1String(table));
    r->SetWhere(QLatin1String(where));
    return r;
}

// The value is set even when isNull is true, so a null parameter still carries a number and the
// flag alone tells the server to pass over it. The request's parameter list takes ownership.
void AddParam(DATableRequest& r, const char* name, std::int64_t value, bool isNull = false) {
    auto p = std::make_unique<DAParameter>();
    p->SetName(QLatin1String(name));
    p->SetDataType(std::int32_t(TDADataType::Integer));
    p->SetIsNull(isNull);
    p->SetIntegerValue(value);
    r.GetParameters()->Add(std::move(p));
}

// The distinct values of one field, in ascending order: repeated values collapse into one, and the
// last element is the largest, which the key check in ChangesAreAppliedAllOrNone uses. The field
// has to be one of the set's, since its index is used as it comes.
std::set<std::int64_t> Column(const TDARowSet& set, const char* field) {
    std::set<std::int64_t> out;
    const int index = set.Fields.IndexOfField(QLatin1String(field));
    for (const TDARowValues& row : set.Rows)
        out.insert(row[index].Int());
    return out;
}

// The fixture is built anew for each test, so both stores are constructed again from the data
// folder and no test works on a store object that another has changed.
class DataTables : public ::testing::Test {
protected:
    TDataTableStore structure_{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR),
                               QStringLiteral("ovStructureDAServices")};
    TDataTableStore products_{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR),
                              QStringLiteral("ovProductDAServices")};
};

TEST_F(DataTables, EachServiceServesItsOwnTables) {
    EXPECT_EQ(structure_.TableNames().size(), 7);
    EXPECT_TRUE(products_.TableNames().contains(QStringLiteral("ProductAccessories")));
    const auto r = Request("ProductAccessories");
    // The table exists, as the line above shows, but belongs to the other service. The refusal
    // therefore comes from the store's own list of tables and not from a misspelt name.
    EXPECT_EQ(S(ErrorOf([&] { structure_.Fetch({r.get()}); })),
              "Unknown table \"ProductAccessories\" of \"ovStructureDAServices\"");
}

TEST_F(DataTables, ParametersWhereClausesAndMastersNarrowTheRows) {
    const auto all = products_.Fetch({Request("ProductAccessories").get()});
    ASSERT_FALSE(all[0].Rows.empty());
    // The product id is taken from the data, so the parameter below is sure to match at least one
    // row whatever the demo content holds.
    const std::int64_t product = all[0].Rows[0][0].Int();
    auto byParam = Request("ProductAccessories");
    AddParam(*byParam, "ProductId", product);
    // Null, but with the value 0. The where clause below shows that no row has ProductId 0, so a
    // null parameter mistaken for its value would give no rows where all of them are expected.
    auto unset = Request("ProductAccessories");
    AddParam(*unset, "ProductId", 0, true);
    auto byWhere = Request("ProductAccessories", "ProductId = 0 or ProductId = 99999");
    const auto sets = products_.Fetch({byParam.get(), unset.get(), byWhere.get()});
    EXPECT_EQ(Column(sets[0], "ProductId"), std::set<std::int64_t>{product});
    EXPECT_EQ(sets[1].Rows.size(), all[0].Rows.size()) << "a null parameter restricts nothing";
    EXPECT_TRUE(sets[2].Rows.empty());

    // A master fetched first narrows its detail to the master's rows.
    auto categories = Request("CommonInstallCategories", "CategoryId = 2 or CategoryId = 3");
    // This request has no where clause of its own, so the categories 2 and 3 found in its rows can
    // come only from the link to the master.
    auto attributes = Request("CommonInstallAttributes");
    attributes->SetMasterTable(QStringLiteral("CommonInstallCategories"));
    attributes->GetMasterFields()->Add(QStringLiteral("CategoryId"));
    attributes->GetDetailFields()->Add(QStringLiteral("CategoryId"));
    const auto linked = structure_.Fetch({categories.get(), attributes.get()});
    EXPECT_EQ(Column(linked[1], "CategoryId"), (std::set<std::int64_t>{2, 3}));
}

TEST_F(DataTables, MalformedRequestsAreRefusedWithTheirReason) {
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<DATableRequest>()> Make;
        // A part of the expected message, looked for with contains, so the wording around it may
        // change.
        const char* Reason;
    };
    const std::vector<Case> cases = {
        {"UnknownParameter",
         [] {
             auto r = Request("HorizontalCells");
             AddParam(*r, "Nope", 1);
             return r;
         },
         "has no parameter \"Nope\""},
        {"BadWhere", [] { return Request("HorizontalCells", "GroupId = "); },
         "Invalid filter expression"},
        {"WhereOnUnknownField", [] { return Request("HorizontalCells", "Nope = 1"); },
         "Cannot find field Nope"},
        {"MasterNotEarlier",
         [] {
             // HorizontalGroups is not requested in this call at all, so there is no earlier
             // result whose rows could narrow this one.
             auto r = Request("HorizontalCells");
             r->SetMasterTable(QStringLiteral("HorizontalGroups"));
             return r;
         },
         "is no earlier table"},
    };
    for (const Case& c : cases) {
        const auto r = c.Make();
        EXPECT_TRUE(ErrorOf([&] { structure_.Fetch({r.get()}); }).contains(QLatin1String(c.Reason)))
            << c.Name;
    }
    std::vector<std::unique_ptr<DATableRequest>> many;
    std::vector<const DATableRequest*> pointers;
    // The loop runs to kMaxRequests inclusive and so makes one request more than the limit. The
    // vector `many` keeps them alive; the raw pointers stay valid while it grows, because only the
    // unique_ptrs move.
    for (int i = 0; i <= TDataTableStore::kMaxRequests; ++i) {
        many.push_back(Request("HorizontalCells"));
        pointers.push_back(many.back().get());
    }
    EXPECT_TRUE(ErrorOf([&] { structure_.Fetch(pointers); }).contains(QStringLiteral("at most")));
}

TEST_F(DataTables, ChangesAreAppliedAllOrNone) {
    const TDARowSet before = structure_.Fetch({Request("HorizontalCategories").get()})[0];
    TDADelta delta{QStringLiteral("HorizontalCategories"), before.Fields, {}};
    TDARowValues added = before.Rows[0];
    added[0] = V::FromInt(-1); // a new row's temporary key
    added[2] = V::FromText("Added");
    delta.Changes.push_back({TDAChangeKind::Insert, {}, added});
    TDARowValues renamed = before.Rows[1];
    renamed[2] = V::FromText("Renamed");
    delta.Changes.push_back({TDAChangeKind::Update, before.Rows[1], renamed});
    // Copied before the bad change is added, so `delta` keeps its two good changes for the second
    // half of the test.
    TDADelta failing = delta;
    TDARowValues ghost = before.Rows[0];
    // A key that no row has. The delete comes last, after an insert and an update that are good by
    // themselves, so the comparison below would show either of them if it had stayed applied.
    ghost[0] = V::FromInt(424242);
    failing.Changes.push_back({TDAChangeKind::Delete, ghost, {}});
    EXPECT_TRUE(
        ErrorOf([&] { structure_.Apply({failing}); }).contains(QStringLiteral("not in table")));
    EXPECT_EQ(structure_.Fetch({Request("HorizontalCategories").get()})[0].Rows, before.Rows)
        << "nothing of a failed call is applied";

    const auto applied = structure_.Apply({delta});
    ASSERT_EQ(applied[0].Changes.size(), 2u);
    // The applied delta comes back with the server's key in place of the temporary -1, at the same
    // position in the list of changes.
    const std::int64_t key = applied[0].Changes[0].NewValues[0].Int();
    // One more than the largest key from before: if that was 7, the new row gets 8. Since the
    // failed call ran first with the same insert, this also shows that it used up no key.
    EXPECT_EQ(key, *Column(before, "CategoryId").rbegin() + 1) << "the server gives the key";
    const TDARowSet after = structure_.Fetch({Request("HorizontalCategories").get()})[0];
    EXPECT_EQ(after.Rows.size(), before.Rows.size() + 1);
    // The updated row is still the second one, so neither the update nor the insert moved it.
    EXPECT_EQ(after.Rows[1][2], V::FromText("Renamed"));
}

TEST(DataServices, ACallWhoseClientIdIsNoLiveSessionIsRefused) {
    TServerUnderTest& server = SharedServer(TServerKind::InProcess);
    // The server is shared between tests, so it is reset before its journal is read.
    server.Reset();
    FreeServiceObjects();
    TDARemoteService service(QStringLiteral("ovStructureDAServices"));
    auto message = std::make_shared<TROBinMessage>();
    auto envelope = std::make_shared<TROAESEncryptionEnvelope>();
    envelope->SetPassword(GetEnvelopePassword());
    message->Envelopes.push_back({envelope});
    service.Message = message;
    service.Channel = GetServiceChannel(server.Location());
    DATableRequestArray requests;
    requests.Add(Request("HorizontalCategories"));
    // No ClientID has been assigned to the message yet, so this call goes out without a session.
    // The same requests are sent again after the login, which leaves the client id as what differs
    // between refusal and success.
    const QString error = ErrorOf([&] { service.CreateService()->FetchTables(&requests); });
    EXPECT_TRUE(error.contains(QStringLiteral("Session is invalid"))) << S(error);
    // The last journal entry has to be the refused call, so this check stands before the login and
    // the second fetch.
    EXPECT_EQ(S(server.Journal().last().toObject().value(QLatin1String("outcome")).toString()),
              "dead session");

    TovSessionManager manager;
    manager.SetLocation(server.Location());
    ASSERT_TRUE(manager.Login(QString::fromLatin1(kAppId), QString::fromLatin1(kInstaller),
                              QString::fromLatin1(kInstallerPassword)));
    // The service shares this message object, so setting the id here is enough for its next call
    // to carry the live session.
    message->ClientID = StringToGuid(manager.LoginResult()->GetSessionId());
    const auto reply = service.CreateService()->FetchTables(&requests);
    EXPECT_EQ(TDABinDataStreamer::ReadRowSets(reply->Data()).size(), 1u);
    FreeServiceObjects();
}

} // namespace
