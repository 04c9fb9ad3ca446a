/*
 * Checks what records do with their fields: the order in which they hand them to a serializer, how
 * they copy, how they own nested objects, and which accesses and class tables they refuse. The
 * order tests pass a record a serializer that logs the calls it gets, then compare the log with
 * the expected names. The later tests send a filled record through a real message, once binary and
 * once SOAP, and compare what comes back. The fixture registers the test classes before each of
 * its tests.
 */
#include "Fixtures.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/SOAPMessage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Notes every call a record makes of its serializer.
class Recorder : public TROSerializer {
public:
    // The flag picks the order a record uses: false gives one list sorted by name across the
    // inherited levels, true gives class after class from the base down.
    explicit Recorder(bool strict) : strict_(strict) {}
    // One entry per call, in call order. Class announcements carry the prefix "class " and null
    // objects the suffix " absent", so comparing one list checks order and presence together.
    QStringList Calls;

    bool IsStrictOrder() const override { return strict_; }
    void AnnounceClass(const TROClassInfo& cls) override { Calls << "class " + QString(cls.Name); }
    QString ItemElementName(const TROArray&, int) const override { return "item"; }
    void WriteInteger(const QString& n, std::int32_t, int) override { Calls << n; }
    void WriteInt64(const QString& n, std::int64_t, int) override { Calls << n; }
    void WriteEnumerated(const QString& n, const TROEnumInfo*, int, int) override { Calls << n; }
    void WriteUTF8String(const QString& n, const QString&, int) override { Calls << n; }
    void WriteWideString(const QString& n, const QString&, int) override { Calls << n; }
    void WriteDateTime(const QString& n, double, int) override { Calls << n; }
    void WriteDouble(const QString& n, double, int) override { Calls << n; }
    void WriteCurrency(const QString& n, std::int64_t, int) override { Calls << n; }
    void WriteBinary(const QString& n, const TROBinaryMemoryStream* v, int) override {
        Calls << n + (v ? "" : " absent");
    }
    void WriteStruct(const QString& n, const TROClassInfo&, const TROComplexType* v, int) override {
        Calls << n + (v ? "" : " absent");
    }
    void WriteArray(const QString& n, const TROClassInfo&, const TROArray* v, int) override {
        Calls << n + (v ? "" : " absent");
    }
    // Reading hands nothing back: the references stay as they came, so a record read through this
    // serializer keeps its plain values.
    void ReadInteger(const QString& n, std::int32_t&, int) override { Calls << n; }
    void ReadInt64(const QString& n, std::int64_t&, int) override { Calls << n; }
    void ReadEnumerated(const QString& n, const TROEnumInfo*, int&, int) override { Calls << n; }
    void ReadUTF8String(const QString& n, QString&, int) override { Calls << n; }
    void ReadWideString(const QString& n, QString&, int) override { Calls << n; }
    void ReadDateTime(const QString& n, double&, int) override { Calls << n; }
    void ReadDouble(const QString& n, double&, int) override { Calls << n; }
    void ReadCurrency(const QString& n, std::int64_t&, int) override { Calls << n; }
    void ReadBinary(const QString& n, std::unique_ptr<TROPersistent>&, int) override { Calls << n; }
    void ReadStruct(const QString& n, const TROClassInfo&, std::unique_ptr<TROPersistent>& v,
                    int) override {
        // The suffix tells whether the record passed in an existing object, so it has to be logged
        // before the pointer may be emptied below.
        Calls << n + (v ? "" : " absent");
        if (ReturnAbsent)
            v.reset();
    }
    void ReadArray(const QString& n, const TROClassInfo&, std::unique_ptr<TROPersistent>&,
                   int) override {
        Calls << n;
    }
    // Set this before ReadComplex. ReadStruct then empties the pointer it is given, which is how a
    // nested record marked absent looks to the record being read.
    bool ReturnAbsent = false;

private:
    bool strict_;
};

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFixtures(); }
};

TEST_F(RecordTest, BinaryOrderSortsNamesIgnoringCaseWithPrefixesFirst) {
    tProduct product;
    Recorder binary(false);
    product.WriteComplex(binary);
    // Ordinal order would put MAPPrice and MSRPPrice before Manufacturer.
    EXPECT_EQ(binary.Calls,
              QStringList({"Big", "Color", "Counts", "Manufacturer", "ManufacturerID", "MAPPrice",
                           "MSRPPrice", "Picture", "Tags", "Updated", "Wide"}));
}

TEST(FieldNameOrder, ComparesAsUpperCaseTextWithPrefixesFirst) {
    struct Case {
        const char* Before;
        const char* After;
    };
    // The third letter decides Manufacturer against MAPPrice: N comes before P once case is
    // ignored. The pair AB and A_B pins the folding to upper case, because the underscore sorts
    // after 'B' but before 'b'.
    for (Case c : {Case{"Category", "CategoryID"}, Case{"Manufacturer", "MAPPrice"},
                   Case{"ManufacturerID", "MAPPrice"}, Case{"MAPPrice", "MSRPPrice"},
                   Case{"VAVILevel", "VaviMember"}, Case{"VaviMember", "VaviMemberNumber"},
                   Case{"LoginDateTime", "Member"}, Case{"AB", "A_B"}}) {
        EXPECT_LT(CompareFieldNames(c.Before, c.After), 0) << c.Before << " " << c.After;
        EXPECT_GT(CompareFieldNames(c.After, c.Before), 0) << c.Before << " " << c.After;
    }
    // Names that differ in case alone compare as equal, not merely as neighbours.
    EXPECT_EQ(CompareFieldNames("updatedate", "UpdateDate"), 0);
}

TEST_F(RecordTest, BinaryOrderIncludesInheritedFieldsWithoutClassAnnouncements) {
    tVehicle3 vehicle;
    Recorder binary(false);
    vehicle.WriteComplex(binary);
    EXPECT_EQ(binary.Calls, QStringList({"DefaultTrimLevel", "Make", "Publish", "RightHandDrive",
                                         "Trim", "VehicleID", "Year"}));
    // Reading has to ask for the fields in the order they were written. The logs can match exactly
    // because the write has already created Make, so the reader is given an object and logs no "
    // absent".
    Recorder reader(false);
    vehicle.ReadComplex(reader);
    EXPECT_EQ(reader.Calls, binary.Calls);
}

TEST_F(RecordTest, StrictOrderGoesLevelByLevelAnnouncingEachClass) {
    tVehicle3 vehicle;
    Recorder soap(true);
    vehicle.WriteComplex(soap);
    EXPECT_EQ(soap.Calls, QStringList({"class tVehicle", "VehicleID", "Publish", "Make", "Trim",
                                       "Year", "class tVehicle2", "RightHandDrive",
                                       "class tVehicle3", "DefaultTrimLevel"}));
    // In strict order the levels still run from the base down, but reading announces no classes,
    // so the log holds field names alone.
    Recorder reader(true);
    vehicle.ReadComplex(reader);
    EXPECT_EQ(reader.Calls, QStringList({"VehicleID", "Publish", "Make", "Trim", "Year",
                                         "RightHandDrive", "DefaultTrimLevel"}));
}

TEST_F(RecordTest, UntouchedNestedObjectsAreWrittenEmptyNeverAbsent) {
    tProduct product;
    Recorder binary(false);
    product.WriteComplex(binary);
    // Joining the entries lets the search find the suffix inside any of them; contains() on the
    // list itself would match whole entries only.
    EXPECT_FALSE(binary.Calls.join(',').contains("absent"));
    tVehicle vehicle;
    Recorder soap(true);
    vehicle.WriteComplex(soap);
    // Here the whole-entry match is wanted: "Make absent" would not count as "Make".
    EXPECT_TRUE(soap.Calls.contains("Make"));
    ASSERT_NE(vehicle.MakeOrNull(), nullptr);
    EXPECT_EQ(vehicle.MakeOrNull()->MakeID(), 0);
}

TEST_F(RecordTest, NestedRecordMarkedAbsentLeavesTheFieldEmptyUntilTheGetterRuns) {
    tVehicle vehicle;
    vehicle.GetMake()->SetMakeID(7);
    Recorder reader(false);
    reader.ReturnAbsent = true;
    vehicle.ReadComplex(reader);
    // The read drops the Make that held 7. The getter then creates a fresh one, which is why the
    // next line sees 0 and not the old value.
    EXPECT_EQ(vehicle.MakeOrNull(), nullptr);
    EXPECT_EQ(vehicle.GetMake()->MakeID(), 0);
}

TEST_F(RecordTest, AssignCopiesTheLevelsTheSourceReaches) {
    tVehicle parent;
    parent.SetVehicleID(11);
    parent.SetTrim("LX");
    parent.GetMake()->SetMake("Make A");
    tVehicle2 target;
    target.SetRightHandDrive(true);
    // The source is a tVehicle and the target a tVehicle2, so the tVehicle level is copied and
    // RightHandDrive is left alone.
    target.Assign(&parent);
    EXPECT_EQ(target.VehicleID(), 11);
    EXPECT_EQ(target.Trim(), "LX");
    EXPECT_EQ(target.GetMake()->Make(), "Make A");
    EXPECT_NE(target.GetMake(), parent.GetMake()); // a deep copy
    EXPECT_TRUE(target.RightHandDrive());          // the level the source lacks keeps its value

    tVehicle3 derived;
    derived.SetVehicleID(5);
    derived.SetRightHandDrive(false);
    derived.SetDefaultTrimLevel(true);
    // Now the source is the more derived one. The target takes the levels it shares with
    // tVehicle3, and the Make copied from the first source goes away because this source has none.
    target.Assign(&derived);
    EXPECT_EQ(target.VehicleID(), 5);
    EXPECT_FALSE(target.RightHandDrive());
    EXPECT_EQ(target.MakeOrNull(), nullptr); // the source never created its Make
}

TEST_F(RecordTest, AssignFromAnotherLineageCopiesNothing) {
    tOther other;
    // Field 0 takes a whole number in both classes, so a copy that went by index without comparing
    // the classes would turn the 3 below into 99.
    other.SetIntegerAt(0, 99);
    tVehicle vehicle;
    vehicle.SetVehicleID(3);
    vehicle.Assign(&other);
    EXPECT_EQ(vehicle.VehicleID(), 3);
}

TEST_F(RecordTest, AssignFromNothingOrANonRecordFails) {
    tVehicle vehicle;
    // FAIL() is reached when Assign returns normally, so a missing exception fails the test as
    // surely as a wrong message does.
    try {
        vehicle.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a tVehicle");
    }
    TROBinaryMemoryStream stream;
    try {
        vehicle.Assign(&stream);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TROBinaryMemoryStream to a tVehicle");
    }
}

TEST_F(RecordTest, AnAccessorOfAnotherKindThanTheFieldRaises) {
    tVehicle vehicle;
    vehicle.SetVehicleID(7);
    // Fields are addressed by index, base level first: 0 is VehicleID, 1 Publish, 2 Make, 3 Trim
    // and 4 Year. Index 5 is therefore the first one past the end of a tVehicle.
    vehicle.SetPublish(true);
    // Whole numbers reach each other's fields, as the wire kinds they stand for do.
    EXPECT_EQ(vehicle.Int64At(0), 7);
    // A true Boolean reads as the integer 1, and in the next line the nonzero VehicleID 7 reads as
    // true.
    EXPECT_EQ(vehicle.IntegerAt(1), 1);
    EXPECT_TRUE(vehicle.BooleanAt(0));
    // The accesses are wrapped in functions so that they run inside EXPECT_THROW and not while the
    // table is built.
    const struct {
        const char* Case;
        std::function<void()> Access;
    } cases[] = {
        {"text of an integer", [&] { vehicle.StringAt(0); }},
        {"integer of a text", [&] { vehicle.SetIntegerAt(3, 1); }},
        {"float of an integer", [&] { vehicle.DoubleAt(4); }},
        {"object of a text", [&] { vehicle.ObjectAt(3); }},
        {"integer of an object", [&] { vehicle.IntegerAt(2); }},
        {"beyond the last field", [&] { vehicle.StringAt(5); }},
        {"before the first field", [&] { vehicle.FieldValue(-1); }},
        {"value of another kind", [&] { vehicle.SetValueAt(3, std::int64_t(5)); }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.Access(), std::exception) << c.Case;
    // Two of the refused calls were setters aimed at Trim. A refusal must come before anything is
    // stored, so both values are still what they were.
    EXPECT_EQ(vehicle.VehicleID(), 7);
    EXPECT_EQ(vehicle.Trim(), QString());
}

// A class table that would have the runtime reach outside the record is refused the first time
// the class is used.
TEST(ClassTable, FieldsThatDoNotLieInsideTheirClassAreRefused) {
    struct Case {
        const char* Problem;
        TROFieldInfo Field;
        std::uint32_t Size;
    };
    // The last number of a field is its offset, the last number of a case the size of the class.
    // Beyond starts at 64, just past a class of 64 bytes; Partly starts inside, but a string needs
    // more than the 16 bytes left. A double cannot sit at 20, which is no multiple of 8, and
    // offset 8 runs into the part that comes before the fields.
    const Case cases[] = {
        {"lies outside its class", {"Beyond", {TROTypeKind::Integer}, 64}, 64},
        {"lies outside its class", {"Partly", {TROTypeKind::String}, 48}, 64},
        {"lies outside its class", {"NoSize", {TROTypeKind::Boolean}, 16}, 0},
        {"has a misplaced member", {"Unaligned", {TROTypeKind::Double}, 20}, 64},
        {"has a misplaced member", {"OnTheBase", {TROTypeKind::Integer}, 8}, 64},
    };
    for (const Case& c : cases) {
        const TROClassInfo info{
            .Name = "tBroken", .Fields = &c.Field, .FieldCount = 1, .Size = c.Size};
        try {
            info.Layout();
            ADD_FAILURE() << c.Field.Name << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("The table of class tBroken is wrong: field %1 %2.")
                          .arg(QString::fromUtf8(c.Field.Name), QString::fromUtf8(c.Problem)));
        }
    }
    // A layout, once made, lives as long as the program, as the tables do.
    static const TROFieldInfo fine{"Fine", {TROTypeKind::Integer}, 16};
    // The smallest shape that passes: a four-byte integer at 16 ends at 20, within the 24 bytes of
    // the class.
    static const TROClassInfo info{.Name = "tFine", .Fields = &fine, .FieldCount = 1, .Size = 24};
    EXPECT_EQ(info.Layout().Fields.size(), 1u);
}

TEST_F(RecordTest, SetterTakesOwnershipAndFreesTheReplacedObject) {
    tVehicle vehicle;
    auto make = std::make_unique<tVehicleMake>();
    // The plain pointer remembers the address after ownership has moved into the record, so the
    // test can tell the same object from a copy.
    tVehicleMake* raw = make.get();
    vehicle.SetMake(std::move(make));
    EXPECT_EQ(vehicle.GetMake(), raw);
    // For a moment the argument and the field own the same object. The setter has to notice this,
    // since freeing the old value first would leave the field pointing at freed memory.
    vehicle.SetMake(std::unique_ptr<tVehicleMake>(raw)); // storing the held object keeps it
    EXPECT_EQ(vehicle.GetMake(), raw);
    vehicle.SetMake(nullptr);
    EXPECT_EQ(vehicle.MakeOrNull(), nullptr);
}

// Writes `record` as a request value with one message and reads it back with another.
template <class Message>
std::unique_ptr<TROPersistent> RoundTrip(TROComplexType& record, const TROClassInfo& declared) {
    Message out, in;
    out.InitializeRequestMessage(nullptr, "lib", "iface", "op");
    // The caller keeps ownership of the record, which may live on the stack. It is lent to a
    // unique_ptr because a value holds objects that way, and the release after the write keeps it
    // from being deleted here.
    std::unique_ptr<TROPersistent> held(&record);
    TROValue value = std::move(held);
    out.Write("Value", {TROTypeKind::Record, &declared}, value);
    (void)std::get<std::unique_ptr<TROPersistent>>(value).release();
    out.Finalize();
    in.ReadFromStream(out.WriteToStream());
    // The value starts as an empty object pointer, the alternative that std::get asks for at the
    // end.
    TROValue read = std::unique_ptr<TROPersistent>();
    in.Read("Value", {TROTypeKind::Record, &declared}, read);
    return std::move(std::get<std::unique_ptr<TROPersistent>>(read));
}

template <class Message> void CheckEveryKindRoundTrips() {
    tProduct product;
    product.SetMSRPPrice(19.95);
    product.SetManufacturer(QString::fromUtf8("Ünïcode Audio"));
    product.SetMAPPrice(1234567);
    product.SetManufacturerID(-42);
    // The length is given because the data begins with a zero byte; without it the text
    // constructor would stop there and store nothing.
    product.GetPicture()->SetData(QByteArray("\x00\x01\xff", 3));
    product.GetTags()->Add("a");
    product.GetTags()->Add("");
    product.SetColor(tColor::clBlue);
    product.SetUpdated(45000.5);
    // This is -1099511627776, which does not fit in 32 bits, so a kind that is narrowed on the way
    // shows up.
    product.SetBig(-(std::int64_t(1) << 40));
    product.SetWide(QString::fromUtf8("wide \u20ac"));
    product.GetCounts()->Add(7);
    std::unique_ptr<TROPersistent> read = RoundTrip<Message>(product, tProduct::ClassInfo);
    auto* copy = dynamic_cast<tProduct*>(read.get());
    // ASSERT_NE leaves the function it stands in, which is possible because this helper returns
    // void. The checks below would otherwise use a null pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->MSRPPrice(), 19.95);
    EXPECT_EQ(copy->Manufacturer(), product.Manufacturer());
    EXPECT_EQ(copy->MAPPrice(), 1234567);
    EXPECT_EQ(copy->ManufacturerID(), -42);
    EXPECT_EQ(copy->GetPicture()->Data(), QByteArray("\x00\x01\xff", 3));
    // The count of 2 shows that the empty second text was kept and not dropped.
    ASSERT_EQ(copy->GetTags()->Count(), 2);
    EXPECT_EQ(copy->GetTags()->Items(0), "a");
    EXPECT_EQ(copy->Color(), tColor::clBlue);
    EXPECT_DOUBLE_EQ(copy->Updated(), 45000.5);
    EXPECT_EQ(copy->Big(), product.Big());
    EXPECT_EQ(copy->Wide(), product.Wide());
    EXPECT_EQ(copy->GetCounts()->Items(0), 7);
}

TEST_F(RecordTest, EveryKindRoundTripsThroughTheBinaryMessage) {
    CheckEveryKindRoundTrips<TROBinMessage>();
}

TEST_F(RecordTest, EveryKindRoundTripsThroughTheSOAPMessage) {
    CheckEveryKindRoundTrips<TROSOAPMessage>();
}

TEST_F(RecordTest, ADerivedClassNamedInTheMessageIsCreated) {
    tVehicle3 vehicle;
    vehicle.SetDefaultTrimLevel(true);
    // The value is declared as tVehicle2 on both sides while the object is a tVehicle3. The cast
    // succeeds only if the reader creates the class named in the message and not the declared one.
    auto read = RoundTrip<TROBinMessage>(vehicle, tVehicle2::ClassInfo);
    auto* copy = dynamic_cast<tVehicle3*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->DefaultTrimLevel());
}

} // namespace
