// The classes the generator writes for the test schemas: field tables and orders, accessors,
// nested objects, arrays, exceptions and the registration at start-up.

#include "tests/tools/wiregen/RecordingSerializer.h"
#include "tests/tools/wiregen/wgTest_Intf.h"

#include "platform/remoting/Registry.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns "can Add be called with nothing" into a value known at compile time: where no such
// overload exists the concept is false instead of the build failing, so a test can assert its
// absence as well as its presence.
template <class A>
concept HasAddWithoutArguments = requires(A a) {
    a.Add();
};

// Empty parts are kept, so a doubled comma in an expected list becomes an empty name and fails the
// comparison.
QStringList Split(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(','));
}

// One record class with the two name lists expected of it: Binary for a serializer that is not
// strict, Strict for one that is, where each level opens with its "class X" entry.
struct OrderCase {
    const char* Name;
    // A maker and not a finished record: the cases are copied into the parameter list, which a
    // unique_ptr would not allow, and each test gets a record of its own.
    std::function<std::unique_ptr<TROComplexType>()> Make;
    const char* Binary;
    const char* Strict;
};

// Binary merges the fields of all levels and sorts them without regard to case: "aLower" leads and
// "Count" precedes "COUNTER", where a sort by character code would put "aLower" last. Strict goes
// level by level, base class first: wgPart2 gives PartID, Name and Colour of wgPart, then its own
// Weight.
const OrderCase kOrderCases[] = {
    {"wgItem3", [] { return std::make_unique<wgItem3>(); },
     "aLower,Big,Colour,Count,COUNTER,Data,Extra,Flag,Part,Parts,Price,Ratio,Text,When,Wide,Zed",
     "class wgItem,Text,Wide,Count,Big,Ratio,Price,Flag,When,Colour,Data,Part,Parts,"
     "class wgItem2,aLower,Extra,class wgItem3,Zed,COUNTER"},
    {"wgItem4", [] { return std::make_unique<wgItem4>(); }, "Count,Text",
     "class wgItem4,Text,Count"},
    {"wgLogin", [] { return std::make_unique<wgLogin>(); },
     "LoginDateTime,Member,VAVILevel,VaviMember,VaviMemberNumber",
     "class wgLogin,VaviMemberNumber,Member,VAVILevel,VaviMember,LoginDateTime"},
    {"wgPart2", [] { return std::make_unique<wgPart2>(); }, "Colour,Name,PartID,Weight",
     "class wgPart,PartID,Name,Colour,class wgPart2,Weight"},
};

// Found by googletest through the namespace of the type; without it a failing case would be shown
// as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.Name;
}

class FieldOrder : public ::testing::TestWithParam<OrderCase> {};

// One record serves all four passes, which works because the recording serializer takes down names
// and leaves the values it is asked to read as they are.
TEST_P(FieldOrder, WritesAndReadsInTheOrderOfTheMessageKind) {
    const OrderCase& c = GetParam();
    auto record = c.Make();
    EXPECT_EQ(WrittenNames(*record, false), Split(c.Binary));
    EXPECT_EQ(WrittenNames(*record, true), Split(c.Strict));
    EXPECT_EQ(ReadNames(*record, false), Split(c.Binary));
    // Reading announces no classes, so the expected list is the strict one without its "class "
    // entries. For wgPart2 that leaves PartID, Name, Colour, Weight.
    QStringList strictRead =
        Split(c.Strict).filter(QRegularExpression(QStringLiteral("^(?!class )")));
    EXPECT_EQ(ReadNames(*record, true), strictRead);
}

// The class name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, FieldOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Sets fields of all three levels through their setters and reads them back by name through the
// layout, past the getters, so a setter bound to a neighbouring field shows up.
TEST(GeneratedRecord, EveryAccessorReachesTheFieldOfItsName) {
    wgItem3 r;
    r.SetText(QStringLiteral("text"));
    r.SetWide(QStringLiteral("wide \u00e9"));
    r.SetCount(-7);
    // Needs more than 32 bits, so a cut to a plain int anywhere on the way would change it.
    r.SetBig(std::int64_t(1) << 40);
    r.SetRatio(2.5);
    // A currency travels as a whole 64-bit number; the same 123456 is expected back, with no
    // scaling.
    r.SetPrice(123456);
    r.SetFlag(true);
    // Like 2.5 above, this has an exact binary form, so the comparison below can be for equality.
    r.SetWhen(45000.25);
    r.SetColour(wcBlue);
    r.SetaLower(3);
    r.SetExtra(QStringLiteral("extra"));
    r.SetZed(true);
    r.SetCOUNTER(99);
    const TROClassLayout& layout = wgItem3::ClassInfo.Layout();
    // The layout of wgItem3 also covers the inherited fields, so one lookup serves "Text" of
    // wgItem and "Zed" of wgItem3 alike.
    auto value = [&](const char* name) {
        return r.FieldValue(layout.IndexOf(QString::fromUtf8(name)));
    };
    EXPECT_EQ(value("Text").toString(), QStringLiteral("text"));
    EXPECT_EQ(value("Wide").toString(), QStringLiteral("wide \u00e9"));
    EXPECT_EQ(value("Count").toInt(), -7);
    EXPECT_EQ(value("Big").toLongLong(), std::int64_t(1) << 40);
    EXPECT_EQ(value("Ratio").toDouble(), 2.5);
    EXPECT_EQ(value("Price").toLongLong(), 123456);
    EXPECT_TRUE(value("Flag").toBool());
    EXPECT_EQ(value("When").toDouble(), 45000.25);
    EXPECT_EQ(value("Colour").toInt(), int(wcBlue));
    EXPECT_EQ(value("aLower").toInt(), 3);
    EXPECT_EQ(value("Extra").toString(), QStringLiteral("extra"));
    EXPECT_TRUE(value("Zed").toBool());
    EXPECT_EQ(value("COUNTER").toInt(), 99);
    // The getters are checked on their own here, for the two names that begin alike and for the
    // enumeration.
    EXPECT_EQ(r.GetCount(), -7);
    EXPECT_EQ(r.GetCOUNTER(), 99);
    EXPECT_EQ(r.GetColour(), wcBlue);
}

TEST(GeneratedRecord, NewRecordHoldsInitialValuesAndNoObjects) {
    wgItem r;
    EXPECT_TRUE(r.GetText().isEmpty());
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_FALSE(r.GetFlag());
    EXPECT_EQ(r.GetColour(), wcRed);
    // The stored slots are looked at directly, since a getter such as GetPart would create the
    // object whose absence is to be shown.
    const TROClassLayout& layout = wgItem::ClassInfo.Layout();
    for (const char* name : {"Data", "Part", "Parts"})
        EXPECT_EQ(r.StoredObjectAt(layout.IndexOf(QString::fromUtf8(name))), nullptr) << name;
}

TEST(GeneratedRecord, ObjectFieldsAreCreatedOnFirstAccessAndKept) {
    wgItem r;
    wgPart* part = r.GetPart();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(r.GetPart(), part);
    EXPECT_EQ(part->ClassName(), QStringLiteral("wgPart"));
    EXPECT_EQ(r.GetParts()->Count(), 0);
    EXPECT_EQ(r.GetData()->Size(), 0);
    auto replacement = std::make_unique<wgPart>();
    // Taken before the move, which leaves the unique_ptr empty; the record owns the object from
    // then on.
    wgPart* raw = replacement.get();
    r.SetPart(std::move(replacement));
    EXPECT_EQ(r.GetPart(), raw);
}

// Copying goes by class level, not by field name: from a wgItem to a wgItem3 only the wgItem level
// is shared, so Extra and Zed of the target must survive.
TEST(GeneratedRecord, AssignCopiesOnlyTheLevelsBothShare) {
    wgItem source;
    source.SetText(QStringLiteral("from base"));
    source.GetPart()->SetName(QStringLiteral("part"));
    wgItem3 target;
    target.SetExtra(QStringLiteral("kept"));
    target.SetZed(true);
    target.Assign(&source);
    EXPECT_EQ(target.GetText(), QStringLiteral("from base"));
    EXPECT_EQ(target.GetPart()->GetName(), QStringLiteral("part"));
    // The nested part is copied, not shared; otherwise two records would own one object.
    EXPECT_NE(target.GetPart(), source.GetPart());
    EXPECT_EQ(target.GetExtra(), QStringLiteral("kept"));
    EXPECT_TRUE(target.GetZed());

    // wgItem4 has a Text of its own but does not descend from wgItem, so equal field names alone
    // must copy nothing.
    wgItem4 unrelated;
    unrelated.SetText(QStringLiteral("untouched"));
    unrelated.Assign(&source);
    EXPECT_EQ(unrelated.GetText(), QStringLiteral("untouched"));
}

TEST(GeneratedArray, ItemTypesAndTheAddWithoutArguments) {
    wgPartArray parts;
    wgPart* added = parts.Add();
    ASSERT_EQ(parts.Count(), 1);
    EXPECT_EQ(parts.Items(0), added);
    EXPECT_EQ(parts.GetItemClass(), &wgPart::ClassInfo);
    // An array of wgPart can make its own entries; one of wgItem must be handed a finished object,
    // as the next lines do with a descendant.
    static_assert(HasAddWithoutArguments<wgPartArray>);
    static_assert(!HasAddWithoutArguments<wgItemArray>);

    wgItemArray items;
    // Add answers the index of the new entry. The entry keeps its real class wgItem3, while the
    // array goes on naming wgItem as its declared item class.
    EXPECT_EQ(items.Add(std::make_unique<wgItem3>()), 0);
    EXPECT_EQ(items.Items(0)->ClassName(), QStringLiteral("wgItem3"));
    EXPECT_EQ(items.GetItemClass(), &wgItem::ClassInfo);

    wgWords words;
    words.Add(QStringLiteral("one"));
    EXPECT_EQ(words.Items(0), QStringLiteral("one"));
    EXPECT_EQ(words.GetItemType().Kind, TROTypeKind::String);
    wgNumbers numbers;
    numbers.Add(5);
    EXPECT_EQ(numbers.Items(0), 5);
    EXPECT_EQ(numbers.GetItemType().Kind, TROTypeKind::Integer);
}

TEST(GeneratedException, CarriesItsFieldsAndRaisesItsOwnClass) {
    wgDetailedFailure failure(QStringLiteral("went wrong"));
    // The typed accessors take the fields as their generated class: they must be one, in a copy
    // too.
    EXPECT_NE(dynamic_cast<wgDetailedFailure_Fields*>(failure.Fields()), nullptr);
    // The copy constructor is tried on a temporary, apart from Clone, which is used further down.
    EXPECT_NE(dynamic_cast<wgDetailedFailure_Fields*>(wgDetailedFailure(failure).Fields()),
              nullptr);
    failure.FieldValues()->SetCode(42);
    failure.FieldValues()->GetDetails()->Add(QStringLiteral("first"));
    failure.FieldValues()->SetHint(QStringLiteral("try again"));
    // From here on the exception is known only by its base type, so both the copy and the raise
    // must find the real class by themselves.
    std::unique_ptr<EROException> copy = failure.Clone();
    try {
        copy->Raise();
        FAIL() << "Raise returned";
    } catch (const wgFailure& e) {
        // Caught as the parent class by reference, the object still names its own class, so
        // nothing was sliced off when it was thrown.
        EXPECT_EQ(e.ClassName(), QStringLiteral("wgDetailedFailure"));
        EXPECT_EQ(e.Message(), QStringLiteral("went wrong"));
        auto* fields = dynamic_cast<const wgDetailedFailure*>(&e)->FieldValues();
        EXPECT_EQ(fields->GetCode(), 42);
        EXPECT_EQ(fields->GetDetails()->Items(0), QStringLiteral("first"));
        EXPECT_EQ(fields->GetHint(), QStringLiteral("try again"));
    }
    // An exception class without fields has no fields object at all, so callers must expect null
    // from Fields.
    wgPlainError plain(QStringLiteral("plain"));
    EXPECT_EQ(plain.Fields(), nullptr);
}

TEST(GeneratedRegistration, EverythingIsRegisteredOnceAtStartUp) {
    for (const char* name :
         {"wgItem", "wgItem3", "wgItem2", "wgItem4", "wgLogin", "wgPart2", "wgItemArray",
          "wgItem2Array", "wgWords", "wgNumbers", "wgPart", "wgPartArray"})
        EXPECT_NE(FindROClass(QString::fromUtf8(name)), nullptr) << name;
    // Class and exception names are found in any case; each lookup must answer the very same
    // static object, hence the comparison of addresses.
    EXPECT_EQ(FindROClass(QStringLiteral("WGITEM3")), &wgItem3::ClassInfo);
    EXPECT_EQ(FindROClass(QStringLiteral("wgFailure")), nullptr); // its fields are no wire class
    EXPECT_EQ(FindExceptionClass(QStringLiteral("wgdetailedfailure")),
              &wgDetailedFailure::ClassInfo);
    EXPECT_EQ(FindROEnum(QStringLiteral("wgMode")), &wgMode_EnumInfo);
    EXPECT_EQ(FindROEnum(QStringLiteral("wgColour")), &wgColour_EnumInfo);
    // The number of mappings is checked since a plain lookup would succeed with doubled entries
    // too.
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("wgMode")), 2);
    EXPECT_TRUE(IsProxyClassRegistered(QString::fromUtf8(IwgTestServices::InterfaceId)));
    EXPECT_TRUE(IsProxyClassRegistered(QString::fromUtf8(wgTestDAServices_Interface.InterfaceId)));

    // A second start-up registers nothing twice, and its shut-down leaves the first in place.
    wgTest_Intf_Initialization();
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("wgMode")), 2);
    // Pairs with the one extra start-up call above; the registrations made at program start must
    // outlast it.
    wgTest_Intf_Finalization();
    EXPECT_NE(FindROClass(QStringLiteral("wgItem")), nullptr);
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("wgMode")), 2);
}

} // namespace
