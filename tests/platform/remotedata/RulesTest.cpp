// The rules registries and the binding of a table (and a business processor) to its rules by
// identifier; the stream of a Blob field; the table operations of a business processor's rules.

#include "TableFixtures.h"

#include "platform/remotedata/DARules.h"

namespace {

using V = TDAValue;

// One counter for every instantiation of CountedRules, whatever its N, so it shows how many rules
// objects are alive in total.
int liveRules = 0;

// N turns one body into distinct classes, each with its own TDACreateDataTableRules instantiation.
// The tests can therefore tell registrations apart by comparing function addresses, or by asking a
// table for the class through RulesAs.
template <int N> class CountedRules : public TDADataTableRules {
public:
    explicit CountedRules(TDADataTable& table) : TDADataTableRules(table) { ++liveRules; }
    ~CountedRules() override { --liveRules; }
    static constexpr int Kind = N;
};

// The hexadecimal letters matter: the lower-case registration in the first test differs from this
// text only through them.
constexpr char kFirst[] = "{A1B2C3D4-0000-4000-8000-000000000001}";
constexpr char kSecond[] = "{A1B2C3D4-0000-4000-8000-000000000002}";

TEST(RulesRegistry, ReRegisteringReplacesTheClass) {
    // The difference is 1 only while kFirst has no entry yet, so this test has to run before the
    // others here that register it. The same holds for the check below that kSecond is not found.
    const int before = DataTableRulesCount();
    RegisterDataTableRules(QLatin1String(kFirst), &TDACreateDataTableRules<CountedRules<1>>);
    // The lower-case spelling must land on the entry made just above. Two calls then add one
    // entry, and the later class, the one with N = 2, is what a lookup returns.
    RegisterDataTableRules(QString::fromLatin1(kFirst).toLower(),
                           &TDACreateDataTableRules<CountedRules<2>>);
    EXPECT_EQ(DataTableRulesCount(), before + 1);
    // Lookup ignores the spaces around an identifier as well as its case.
    EXPECT_EQ(
        FindDataTableRules(QStringLiteral("  ") + QLatin1String(kFirst) + QStringLiteral(" ")),
        &TDACreateDataTableRules<CountedRules<2>>);
    EXPECT_EQ(FindDataTableRules(QLatin1String(kSecond)), nullptr);
    EXPECT_EQ(FindBusinessProcessorRules(QLatin1String(kFirst)), nullptr)
        << "the two registries are apart";
}

TEST(RulesBinding, FollowsTheIdentifier) {
    RegisterDataTableRules(QLatin1String(kFirst), &TDACreateDataTableRules<CountedRules<1>>);
    RegisterDataTableRules(QLatin1String(kSecond), &TDACreateDataTableRules<CountedRules<2>>);
    liveRules = 0;
    {
        // The table lives in an inner block so that its destructor has run by the time the last
        // check reads liveRules.
        TDADataTable table(QStringLiteral("T"));
        table.SetBusinessRulesID(QLatin1String(kFirst));
        // The table owns this object. The pointer is good only until the identifier changes to
        // kSecond below, and must not be used after that.
        TDADataTableRules* first = table.Rules();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(&first->Table(), &table);
        table.SetBusinessRulesID(QLatin1String(kFirst));
        EXPECT_EQ(table.Rules(), first) << "the same identifier keeps the object";
        table.SetBusinessRulesID(QStringLiteral(" ") + QLatin1String(kSecond));
        // One object created and one destroyed leave 1; a count of 2 would mean that the former
        // object outlived the switch.
        EXPECT_EQ(liveRules, 1) << "the old object is freed first";
        EXPECT_NE(table.RulesAs<CountedRules<2>>(), nullptr);
        EXPECT_EQ(S(table.BusinessRulesID()), kSecond) << "kept trimmed";
        // An empty identifier is no error: it unbinds the table and frees the rules object.
        table.SetBusinessRulesID(QString());
        EXPECT_EQ(table.Rules(), nullptr);
        EXPECT_EQ(liveRules, 0);
        const QString error =
            ErrorOf([&] { table.SetBusinessRulesID(QStringLiteral("{NOT-REGISTERED}")); });
        EXPECT_EQ(S(error), "Invalid BusinessRulesID \"{NOT-REGISTERED}\"");
        EXPECT_EQ(table.Rules(), nullptr);
        // Binds once more so that an object exists when the table is destroyed. Without this line
        // liveRules would already be 0 and the check after the block would prove nothing.
        table.SetBusinessRulesID(QLatin1String(kFirst));
    }
    EXPECT_EQ(liveRules, 0) << "the table frees its rules object";
}

TEST(RulesBinding, TheTableOperationsReachTheTable) {
    RegisterDataTableRules(QLatin1String(kFirst), &TDACreateDataTableRules<CountedRules<1>>);
    MasterDetail t;
    t.Master.SetBusinessRulesID(QLatin1String(kFirst));
    // From here the test acts through the interface and checks some of the effects on t.Master
    // itself.
    IDAStronglyTypedDataTable& typed = *t.Master.Rules();
    EXPECT_FALSE(typed.Active());
    t.Load();
    EXPECT_EQ(typed.RecordCount(), 3);
    typed.SetFilter(QStringLiteral("ParentId = 1"));
    typed.SetFiltered(true);
    // Only category 3 has ParentId 1, so the count drops from 3 to 1; RecordCount counts the rows
    // that pass the filter.
    EXPECT_EQ(typed.RecordCount(), 1);
    typed.SetFiltered(false);
    // The filter has to be off by now: category 2 has a null ParentId and would be hidden.
    EXPECT_TRUE(typed.Locate(QStringLiteral("CategoryId"), V::FromInt(2)));
    const TDABookmark two = typed.GetBookmark();
    typed.First();
    typed.GotoBookmark(two);
    // RecNo counts from 0: category 2 is the second row loaded, hence 1. First has moved to row 0
    // in between, so only the bookmark can have brought the position back.
    EXPECT_EQ(t.Master.RecNo(), 1);
    typed.Close();
    EXPECT_FALSE(t.Master.Active());
}

TEST(BlobStream, ReportsItsContentOnceTheLastUpdateEnds) {
    TDABlobStream stream;
    QList<QByteArray> reported;
    stream.OnChange = [&](const QByteArray& content) { reported << content; };
    stream.BeginUpdate();
    // Updates nest, so it takes two calls of EndUpdate before the content set in between is
    // reported, and then it is reported once.
    stream.BeginUpdate();
    stream.SetData("abc");
    stream.EndUpdate();
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(stream.Updating());
    stream.EndUpdate();
    EXPECT_EQ(reported, QList<QByteArray>{"abc"});
    stream.EndUpdate(); // unbalanced: nothing
    EXPECT_EQ(reported.size(), 1);
}

// Business-processor rules over a two-field delta, by name.
class ProcessorRules : public TDABusinessProcessorRules {
public:
    using TDABusinessProcessorRules::TDABusinessProcessorRules;
    std::int32_t NewId() const { return NewInteger(QStringLiteral("Id")); }
    std::int32_t OldId() const { return OldInteger(QStringLiteral("Id")); }
    // The field is declared as "Note"; the lower-case name here shows that fields are found
    // regardless of case.
    void SetNote(const QString& text) { SetNew(QStringLiteral("note"), V::FromText(text)); }
    // The delta has no such field, so this raises instead of answering true or false.
    bool Missing() const { return NewIsNull(QStringLiteral("Nope")); }
};

TEST(BusinessProcessor, WalksTheChangesAndReadsThemByName) {
    constexpr char kId[] = "{A1B2C3D4-0000-4000-8000-0000000000B9}";
    RegisterBusinessProcessorRules(QLatin1String(kId),
                                   &TDACreateBusinessProcessorRules<ProcessorRules>);
    // The processor works on this very object, not on a copy: SetNote is checked by reading
    // delta.Changes. The delta must therefore outlive the processor.
    TDADelta delta;
    delta.Name = QStringLiteral("T");
    delta.Fields.Add(Field("Id", TDADataType::Integer));
    delta.Fields.Add(Field("Note", TDADataType::String, 0, 10));
    // Old values come before new ones: Id goes from 1 to 2 and Note is null in both.
    delta.Changes.push_back({TDAChangeKind::Update, {V::FromInt(1), V()}, {V::FromInt(2), V()}});
    // A deletion carries old values only; its empty new list is what SetNote runs into below.
    delta.Changes.push_back({TDAChangeKind::Delete, {V::FromInt(5), V()}, {}});
    TDABusinessProcessor processor(delta);
    EXPECT_EQ(S(ErrorOf([&] { processor.SetBusinessRulesID(QLatin1String(kFirst)); })),
              std::string("Invalid BusinessRulesID \"") + kFirst + "\"")
        << "a data-table identifier is not a processor's";
    processor.SetBusinessRulesID(QLatin1String(kId));
    auto* rules = dynamic_cast<ProcessorRules*>(processor.Rules());
    ASSERT_NE(rules, nullptr);
    rules->First();
    EXPECT_EQ(rules->NewId(), 2);
    EXPECT_EQ(rules->OldId(), 1);
    rules->SetNote(QStringLiteral("changed"));
    EXPECT_EQ(delta.Changes[0].NewValues[1], V::FromText("changed"));
    EXPECT_EQ(S(ErrorOf([&] { rules->Missing(); })), "Cannot find field Nope");
    // Steps from the update to the deletion, which is still a current change, so Eof stays false
    // until the next step.
    rules->Next();
    EXPECT_FALSE(rules->Eof());
    EXPECT_EQ(S(ErrorOf([&] { rules->SetNote(QStringLiteral("x")); })),
              "A deleted row has no new values");
    rules->Next();
    EXPECT_TRUE(rules->Eof());
    EXPECT_EQ(S(ErrorOf([&] { rules->NewId(); })), "The business processor has no current change");
    // The count covers both changes and does not depend on the position, which is past the end
    // here.
    EXPECT_EQ(rules->RecordCount(), 2);
    EXPECT_EQ(S(ErrorOf([&] { rules->Open(); })),
              "The operation is not available on a business processor");
}

} // namespace
