// The remote data adapter against a data service in the same process: what a fill asks for
// (parameters, where clauses, all-in-one details, the link of a detail opened alone), how the
// answer is loaded, and how changes go out and come back.

#include "TableFixtures.h"

#include "platform/remotedata/DARemoteDataAdapter.h"
#include "platform/remotedata/DAServices_Invk.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Dispatcher.h"

namespace {

using V = TDAValue;

// The name ties the two sides together: the fake is registered under it, and the fixture's remote
// service is built with the same "ovTestDAServices". If the two differ, the dispatcher answers
// "Unknown operation", as the last test shows.
const TROInterfaceInfo kTestDAServices{"test", "ovTestDAServices",
                                       "{B6D0D7F4-1E0A-4C55-9B1E-1C2B3A4D5E6F}"};

// A copy of one requested table in plain Qt types, so that a test can still examine it after the
// call, when the request array may be gone. MasterTable and the two field lists are filled for a
// detail that travels with its master; Where and Params carry restrictions.
struct AskedTable {
    QString Table, Where, MasterTable;
    QStringList MasterFields, DetailFields, Params; // "Name=value" or "Name=null"
};

// Answers each fetch with the rows the test keeps per table (every row: the service applies no
// restriction), and each apply-updates with what the test says.
class FakeDataService : public TDataAbstractService_Handler {
public:
    // Keyed by the name the request uses. A name without an entry makes at() throw inside the
    // fetch, so a test that asks for a new table has to add its rows here first.
    std::map<QString, TDARowSet> Tables;
    // The outer index is the request, the inner one the table within it: Fetches[1][0] is the
    // first table of the second request. Tests count the outer vector to tell one combined request
    // from several.
    std::vector<std::vector<AskedTable>> Fetches;
    std::vector<std::vector<TDADelta>> Updates;
    // By default the deltas go back as they came. A replacement may edit its argument freely,
    // because it gets a copy of what was recorded.
    std::function<std::vector<TDADelta>(std::vector<TDADelta>)> AnswerUpdates = [](auto d) {
        return d;
    };
    // Runs on the copied row sets just before they are streamed, so a test can spoil an answer
    // without touching Tables or the recorded request.
    std::function<std::vector<TDARowSet>(std::vector<TDARowSet>)> Tamper = [](auto s) { return s; };

    // Records the request and builds the answer in the same pass, one row set per request in the
    // order asked, which keeps answer i lined up with request i until Tamper changes it.
    std::unique_ptr<TROBinaryMemoryStream>
    FetchTables(const DATableRequestArray* Requests) override {
        std::vector<AskedTable> asked;
        std::vector<TDARowSet> sets;
        for (int i = 0; i < Requests->Count(); ++i) {
            DATableRequest& r = *Requests->Items(i);
            AskedTable a{r.GetTableName(), r.GetWhere(), r.GetMasterTable(), {}, {}, {}};
            for (int k = 0; k < r.GetMasterFields()->Count(); ++k)
                a.MasterFields << r.GetMasterFields()->Items(k);
            for (int k = 0; k < r.GetDetailFields()->Count(); ++k)
                a.DetailFields << r.GetDetailFields()->Items(k);
            for (int k = 0; k < r.GetParameters()->Count(); ++k) {
                DAParameter& p = *r.GetParameters()->Items(k);
                // Null is tested first so that an unset parameter reads "Other=null" rather than
                // some number. Other values are read as integers, so only integer parameters are
                // recorded faithfully.
                a.Params << p.GetName() + QLatin1Char('=') +
                                (p.GetIsNull() ? QStringLiteral("null")
                                               : QString::number(p.GetIntegerValue()));
            }
            asked.push_back(a);
            sets.push_back(Tables.at(a.Table));
        }
        Fetches.push_back(asked);
        sets = Tamper(sets);
        // The writer takes pointers, and these point into sets. The loop variable must stay a
        // reference, and sets must not grow or be reassigned between here and the write, or the
        // pointers would dangle.
        std::vector<const TDARowSet*> out;
        for (const TDARowSet& s : sets)
            out.push_back(&s);
        return std::make_unique<TROBinaryMemoryStream>(TDABinDataStreamer::WriteRowSets(out));
    }

    // The deltas are recorded before AnswerUpdates sees them, so Updates holds what the client
    // sent even when the answer carries other values, such as a new key.
    std::unique_ptr<TROBinaryMemoryStream>
    ApplyTableChanges(const TROBinaryMemoryStream* Changes) override {
        auto deltas = TDABinDataStreamer::ReadDeltas(Changes->Data());
        Updates.push_back(deltas);
        const auto answer = AnswerUpdates(deltas);
        std::vector<const TDADelta*> out;
        for (const TDADelta& d : answer)
            out.push_back(&d);
        return std::make_unique<TROBinaryMemoryStream>(TDABinDataStreamer::WriteDeltas(out));
    }
};

// Stands in for a network: the request bytes go straight to a dispatcher owned by the channel, and
// the reply is the return value. Client and service still meet only through serialized messages,
// so the streaming code is exercised too.
class InProcessChannel : public TROTransportChannel {
public:
    explicit InProcessChannel(std::shared_ptr<FakeDataService> service) {
        TDataAbstractService_Invoker::Register(dispatcher_, std::move(service), kTestDAServices);
    }

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString&) override {
        // A new message for each request keeps the server's reading and writing state apart from
        // the client's message and from earlier calls.
        TROBinMessage server;
        return dispatcher_.Dispatch(server, request);
    }

private:
    TROServerDispatcher dispatcher_;
};

class AdapterTest : public ::testing::Test {
protected:
    // Leaves both tables closed and attached to the adapter, with their rows held only by the
    // fake. A test therefore sees rows only after a fetch has brought them.
    void SetUp() override {
        service_->Message = std::make_shared<TROBinMessage>();
        service_->Channel = std::make_shared<InProcessChannel>(fake_);
        tables_.Master.SetAdapter(&adapter_);
        tables_.Detail.SetAdapter(&adapter_);
        // The server's rows: the fixture's content.
        MasterDetail rows;
        rows.Load();
        fake_->Tables[QStringLiteral("Categories")] = rows.Master.SaveRows();
        fake_->Tables[QStringLiteral("Attributes")] = rows.Detail.SaveRows();
    }

    std::shared_ptr<FakeDataService> fake_ = std::make_shared<FakeDataService>();
    std::unique_ptr<TDARemoteService> service_ =
        std::make_unique<TDARemoteService>(QStringLiteral("ovTestDAServices"));
    // Declaration order matters here: the adapter is built on *service_ and the tables are given
    // its address, so the service must exist before it and the tables must be destroyed before it.
    TDARemoteDataAdapter adapter_{*service_};
    MasterDetail tables_{kDACascadeOpen | kDACascadeClose};
};

TEST_F(AdapterTest, AFillSendsParametersAndTheWhereClauseUnderTheServicesName) {
    tables_.Master.Params().Add(TDAParam{QStringLiteral("ParentId"), TDADataType::Integer, {}});
    tables_.Master.ParamByName(QStringLiteral("ParentId")).SetValue(V::FromInt(7));
    // This parameter never gets a value, so it must reach the service as an explicit null instead
    // of being left out.
    tables_.Master.Params().Add(TDAParam{QStringLiteral("Other"), TDADataType::Integer, {}});
    tables_.Master.SetDynamicWhere(
        TDAWhereExpression::Equal(QStringLiteral("Caption"), V::FromText("Radio")));
    int beforeCalls = 0;
    adapter_.BeforeGetDataCall = [&](TDARemoteDataAdapter& sender, DATableRequestArray& requests) {
        EXPECT_EQ(&sender, &adapter_);
        EXPECT_EQ(requests.Count(), 1);
        ++beforeCalls;
    };
    adapter_.Fill({&tables_.Master});
    EXPECT_EQ(beforeCalls, 1);
    ASSERT_EQ(fake_->Fetches.size(), 1u);
    ASSERT_EQ(fake_->Fetches[0].size(), 1u);
    const AskedTable& asked = fake_->Fetches[0][0];
    EXPECT_EQ(S(asked.Table), "Categories");
    EXPECT_EQ(S(asked.Where), "Caption = 'Radio'");
    EXPECT_EQ(asked.Params,
              (QStringList{QStringLiteral("ParentId=7"), QStringLiteral("Other=null")}));
    EXPECT_TRUE(asked.MasterTable.isEmpty());
    // All three rows arrive despite the where clause, since the fake does not filter; the clause
    // is checked only as text.
    EXPECT_EQ(tables_.Master.RecordCount(), 3);
    EXPECT_FALSE(tables_.Detail.Active()) << "a fill opens only what it was given";
}

TEST_F(AdapterTest, AnAllInOneMasterBringsItsDetailsInTheSameRequest) {
    tables_.Master.SetMasterOptions(kDAAllInOneFetch);
    TDADataTable other(QStringLiteral("Other"));
    other.Fields().Add(Field("CategoryId", TDADataType::Integer));
    other.SetMasterLink(tables_.Master, {QStringLiteral("CategoryId")},
                        {QStringLiteral("CategoryId")}, TDADetailMapping::WhereClause,
                        kDACascadeOpen);
    // "Other" has no adapter: it is opened (empty) by the cascade, not asked for.
    tables_.Master.Open();
    ASSERT_EQ(fake_->Fetches.size(), 1u);
    ASSERT_EQ(fake_->Fetches[0].size(), 2u);
    const AskedTable& detail = fake_->Fetches[0][1];
    EXPECT_EQ(S(detail.Table), "Attributes");
    EXPECT_EQ(S(detail.MasterTable), "Categories");
    EXPECT_EQ(detail.MasterFields, QStringList{QStringLiteral("CategoryId")});
    EXPECT_EQ(detail.DetailFields, QStringList{QStringLiteral("CategoryId")});
    // The link travels as MasterTable and the field lists, so no where clause is built from the
    // master's rows, which are not known yet when the request goes out.
    EXPECT_TRUE(detail.Where.isEmpty());
    EXPECT_TRUE(tables_.Detail.Active());
    EXPECT_TRUE(other.Active());
    tables_.Master.First();
    EXPECT_EQ(Column(tables_.Detail, "AttributeId"), (std::vector<std::int64_t>{10, 11, 12}));
}

TEST_F(AdapterTest, ADetailOpenedAloneAsksForTheRowsOfItsMastersRows) {
    tables_.Master.Open(); // without all-in-one: the cascade opens the detail in a second request
    ASSERT_EQ(fake_->Fetches.size(), 2u);
    const AskedTable& detail = fake_->Fetches[1][0];
    EXPECT_TRUE(detail.MasterTable.isEmpty());
    // One comparison for each of the three master rows just loaded, so a single request covers the
    // detail rows of every category.
    EXPECT_EQ(S(detail.Where), "CategoryId = 1 or CategoryId = 2 or CategoryId = 3");

    tables_.Detail.Close();
    tables_.Detail.SetDynamicWhere(
        TDAWhereExpression::Equal(QStringLiteral("Note"), V::FromText("a")));
    tables_.Detail.Open();
    // The brackets are needed because "and" binds tighter than "or": without them, Note = 'a'
    // would restrict category 1 only, and every row of categories 2 and 3 would match.
    EXPECT_EQ(S(fake_->Fetches[2][0].Where),
              "Note = 'a' and (CategoryId = 1 or CategoryId = 2 or CategoryId = 3)");

    // A master without rows: nothing to ask, the detail opens empty.
    tables_.Master.Close();
    // Only the rows go; the entry and its table name stay, so the master's fetch still succeeds.
    // It is the fourth request, and the detail adds no fifth.
    fake_->Tables[QStringLiteral("Categories")].Rows.clear();
    tables_.Master.Open();
    EXPECT_EQ(fake_->Fetches.size(), 4u);
    EXPECT_TRUE(tables_.Detail.Active());
    EXPECT_TRUE(tables_.Detail.IsEmpty());
}

TEST_F(AdapterTest, AParameterDetailFetchesAgainWhenTheMasterMovesOn) {
    // Shares the name "Attributes" with the fixture's detail so that the fake serves it the same
    // rows. Its link has no cascade options, so it must be opened explicitly, after the master.
    TDADataTable cells(QStringLiteral("Attributes"));
    cells.Fields().Add(Field("CategoryId", TDADataType::Integer));
    cells.Fields().Add(Field("AttributeId", TDADataType::Integer));
    cells.Fields().Add(Field("Note", TDADataType::String, 0, 20));
    cells.Params().Add(TDAParam{QStringLiteral("CategoryId"), TDADataType::Integer, {}});
    cells.SetAdapter(&adapter_);
    cells.SetMasterLink(tables_.Master, {QStringLiteral("CategoryId")},
                        {QStringLiteral("CategoryId")}, TDADetailMapping::Parameters, 0);
    // Without an adapter the fixture's own detail sends nothing when the master's cascade opens
    // it; otherwise its request would take index 1 and upset the counts below.
    tables_.Detail.SetAdapter(nullptr);
    tables_.Master.Open();
    cells.Open();
    ASSERT_EQ(fake_->Fetches.size(), 2u);
    EXPECT_EQ(fake_->Fetches[1][0].Params, QStringList{QStringLiteral("CategoryId=1")});
    // The fake sends all attributes whatever the parameter says, so the link must also narrow the
    // shown rows on the client to category 1.
    EXPECT_EQ(Column(cells, "AttributeId"), (std::vector<std::int64_t>{10, 11, 12}));
    tables_.Master.Next();
    ASSERT_EQ(fake_->Fetches.size(), 3u);
    EXPECT_EQ(fake_->Fetches[2][0].Params, QStringList{QStringLiteral("CategoryId=2")});
    EXPECT_EQ(Column(cells, "AttributeId"), (std::vector<std::int64_t>{20}));
    // Record numbers start at 0, so after Next() the master already stands on 1.
    tables_.Master.SetRecNo(1); // the same row: no new request
    EXPECT_EQ(fake_->Fetches.size(), 3u);
}

TEST_F(AdapterTest, ChangesGoOutInOneRequestAndTheAnswerIsMerged) {
    tables_.Master.SetMasterOptions(kDAAllInOneFetch);
    // Links the detail again to add the cascade of updates, which lets one ApplyUpdates on the
    // master send the changes of both tables.
    tables_.Detail.SetMasterLink(tables_.Master, {QStringLiteral("CategoryId")},
                                 {QStringLiteral("CategoryId")}, TDADetailMapping::WhereClause,
                                 kDACascadeOpen | kDACascadeApplyUpdates);
    tables_.Master.Open();
    tables_.Master.ApplyUpdates();
    EXPECT_TRUE(fake_->Updates.empty()) << "nothing changed, nothing sent";

    tables_.Master.Append();
    tables_.Master.SetValue(1, V::FromText("Security"));
    tables_.Master.Post();
    // The master still stands on its new row, so the new detail row belongs to that category,
    // whose key is so far the temporary -1.
    tables_.Detail.Append();
    tables_.Detail.SetValue(1, V::FromInt(99));
    tables_.Detail.Post();
    fake_->AnswerUpdates = [](std::vector<TDADelta> d) {
        // Plays a server that assigns the real key: field 0 is CategoryId in both tables, and the
        // master's delta comes first. Both must change from -1 to 4, or the detail row would lose
        // its master.
        d[0].Changes[0].NewValues[0] = V::FromInt(4);
        d[1].Changes[0].NewValues[0] = V::FromInt(4);
        return d;
    };
    tables_.Master.ApplyUpdates();
    ASSERT_EQ(fake_->Updates.size(), 1u);
    ASSERT_EQ(fake_->Updates[0].size(), 2u);
    EXPECT_EQ(S(fake_->Updates[0][1].Name), "Attributes");
    EXPECT_EQ(fake_->Updates[0][0].Changes[0].NewValues[0], V::FromInt(-1));
    EXPECT_FALSE(tables_.Master.HasChanges());
    EXPECT_FALSE(tables_.Detail.HasChanges());
    EXPECT_TRUE(tables_.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(4)));
    // Attribute 99 shows under category 4 only if the merge put the new key into the detail row as
    // well as the master row.
    EXPECT_EQ(Column(tables_.Detail, "AttributeId"), (std::vector<std::int64_t>{99}));
}

TEST_F(AdapterTest, AnAnswerThatDoesNotMatchTheRequestIsRefused) {
    fake_->Tamper = [](std::vector<TDARowSet> s) {
        // The duplicate makes two sets for one request, so the count is refused before names come
        // into question.
        s.push_back(s[0]);
        return s;
    };
    EXPECT_EQ(S(ErrorOf([&] { adapter_.Fill({&tables_.Master}); })),
              "The server answered 2 tables for 1 asked");
    fake_->Tamper = [](std::vector<TDARowSet> s) {
        s[0].Name = QStringLiteral("Elsewhere");
        return s;
    };
    EXPECT_EQ(S(ErrorOf([&] { adapter_.Fill({&tables_.Master}); })),
              "The server answered table \"Elsewhere\" for \"Categories\"");
    // Both refused answers must leave the table closed rather than open with wrong or partial
    // rows.
    EXPECT_FALSE(tables_.Master.Active());
    // A service under another name is not reached at all.
    TDARemoteService elsewhere(QStringLiteral("ovOtherDAServices"));
    // Message and channel are shared with the working service, so the name is the only difference
    // and must be the cause of the failure.
    elsewhere.Message = service_->Message;
    elsewhere.Channel = service_->Channel;
    TDARemoteDataAdapter lost(elsewhere);
    EXPECT_TRUE(ErrorOf([&] {
                    lost.Fill({&tables_.Master});
                }).contains(QStringLiteral("Unknown operation")));
    // Given neither a message nor a channel, so the fill must stop with a clear error of its own
    // instead of using a null pointer.
    TDARemoteService none(QStringLiteral("x"));
    TDARemoteDataAdapter unready(none);
    EXPECT_EQ(S(ErrorOf([&] { unready.Fill({&tables_.Master}); })),
              "The remote service \"x\" has no message or no channel");
}

} // namespace
