// Every common record and array survives a trip through the binary and the SOAP message with a
// value in every field, and Assign between versions copies exactly the levels both share.

#include "services/common/ovCommon_Intf.h"
#include "tests/services/common/WireValues.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"

#include <gtest/gtest.h>

namespace {

// Only these two kinds are told apart, so the class must be a record or an array. The result keeps
// a pointer to `cls`, which has to outlive it.
TROType TypeOf(const TROClassInfo& cls) {
    return TROType{cls.IsArray() ? TROTypeKind::Array : TROTypeKind::Record, &cls};
}

// Writes `value` as the one value of a request and reads it back from the bytes with a new
// message of the same kind.
template <class M>
std::unique_ptr<TROPersistent> RoundTrip(const TROClassInfo& declared,
                                         std::unique_ptr<TROPersistent> value) {
    M out;
    out.InitializeRequestMessage(nullptr, QStringLiteral("ovCommon"), QStringLiteral("Test"),
                                 QStringLiteral("RoundTrip"));
    // Ownership of the object moves into the slot, which keeps it alive until the function
    // returns.
    TROValue slot = std::move(value);
    out.Write(QStringLiteral("Value"), TypeOf(declared), slot);
    out.Finalize();
    const QByteArray bytes = out.WriteToStream();
    M in;
    in.ReadFromStream(bytes);
    // The slot starts out with the initial value of the declared kind. The `std::get` below throws
    // `std::bad_variant_access` unless the slot holds an object pointer after the read.
    TROValue read = InitialValue(TypeOf(declared).Kind);
    in.Read(QStringLiteral("Value"), TypeOf(declared), read);
    return std::move(std::get<std::unique_ptr<TROPersistent>>(read));
}

// Equal seeds give equal objects, so a test can keep one as the expectation while a second one is
// moved into the message.
std::unique_ptr<TROPersistent> Filled(const TROClassInfo& cls, int seed) {
    std::unique_ptr<TROComplexType> value = cls.Create();
    if (cls.IsArray())
        FillArray(static_cast<TROArray&>(*value), seed);
    else
        FillRecord(*value, seed);
    return value;
}

// Carries no state. It makes each typed test below run twice, with the binary and then the SOAP
// message as `TypeParam`.
template <class M> class CommonRoundTrip : public ::testing::Test {};
using MessageKinds = ::testing::Types<TROBinMessage, TROSOAPMessage>;
TYPED_TEST_SUITE(CommonRoundTrip, MessageKinds);

TYPED_TEST(CommonRoundTrip, EveryRecordAndArrayWithAValueInEveryField) {
    int classes = 0;
    // The class table ends with a null pointer; `classes` counts its entries for the check after
    // the loop.
    for (const TROClassInfo* const* c = ovCommon_Intf_Classes; *c; ++c, ++classes) {
        SCOPED_TRACE((*c)->Name);
        std::unique_ptr<TROPersistent> expected = Filled(**c, 1);
        std::unique_ptr<TROPersistent> read = RoundTrip<TypeParam>(**c, Filled(**c, 1));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->ClassName(), QString::fromUtf8((*c)->Name));
        EXPECT_TRUE(SameValue(expected.get(), read.get()));
        // The comparison must see a difference where there is one.
        EXPECT_FALSE(SameValue(Filled(**c, 2).get(), read.get()));
    }
    // Keeps an empty or shortened table from passing unnoticed. The number has to change with
    // every class added to the table or removed from it.
    EXPECT_EQ(classes, 113);
}

// The value is declared as `ovVehicle2` but sent as an `ovVehicle3`. The cast below succeeds only
// if the reader creates the class that was sent, not the declared one.
TYPED_TEST(CommonRoundTrip, ADerivedClassInADeclaredFieldArrivesAsItself) {
    auto vehicle = std::make_unique<ovVehicle3>();
    vehicle->SetDefaultTrimLevel(true);
    vehicle->SetTrim(QStringLiteral("LX"));
    std::unique_ptr<TROPersistent> read =
        RoundTrip<TypeParam>(ovVehicle2::ClassInfo, std::move(vehicle));
    auto* back = dynamic_cast<ovVehicle3*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->GetDefaultTrimLevel());
    EXPECT_EQ(back->GetTrim(), QStringLiteral("LX"));
}

// Both names are looked up with `FindROClass`; a name that yields no class stops the test.
struct AssignCase {
    const char* Target;
    const char* Source;
    int Copied; // fields of the target that take the source's value
};

// Several pairs run in both directions and expect the same count, such as 11 for `ovVehicle2` and
// `ovVehicle`. A count of 0 means that the target keeps all its values and that nothing is raised.
const AssignCase kAssigns[] = {
    {"ovVehicle2", "ovVehicle3", 12},
    {"ovVehicle2", "ovVehicle", 11},
    {"ovVehicle", "ovVehicle2", 11},
    {"ovCall2", "ovCall", 23},
    {"ovCall", "ovCall2", 23},
    {"ovProductManufacturer", "ovProductManufacturer2", 13},
    {"ovProductManufacturer2", "ovProductManufacturer", 13},
    {"ovProduct10", "ovProduct4", 14},
    {"ovProduct4", "ovProduct10", 14},
    {"ovProduct16", "ovProduct16", 43},
    {"ovFitGuideAttribute3", "ovFitGuideAttribute", 3},
    {"ovDocument6", "ovDocument2", 8},
    {"ovVehicle", "ovLocale", 0},
    {"ovProductCategory2", "ovProductCategory4", 0},
};

// googletest finds this overload by itself and prints a failing case as "ovVehicle2 <- ovVehicle3"
// instead of raw bytes.
void PrintTo(const AssignCase& c, std::ostream* os) {
    *os << c.Target << " <- " << c.Source;
}

class CommonAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(CommonAssign, CopiesExactlyTheSharedLevels) {
    const AssignCase& c = GetParam();
    const TROClassInfo* target = FindROClass(QString::fromUtf8(c.Target));
    const TROClassInfo* source = FindROClass(QString::fromUtf8(c.Source));
    ASSERT_TRUE(target && source);
    std::unique_ptr<TROComplexType> from = source->Create();
    FillRecord(*from, 1);
    std::unique_ptr<TROComplexType> to = target->Create();
    FillRecord(*to, 2);
    // A second copy of the target's starting state. With it each field can be traced to the source
    // (seed 1) or to the old target (seed 2): an integer at index 0 is 1001 in the one and 2001 in
    // the other.
    std::unique_ptr<TROComplexType> before = target->Create();
    FillRecord(*before, 2);

    to->Assign(from.get());

    const TROClassLayout& layout = target->Layout();
    const TROClassLayout& sourceLayout = source->Layout();
    int copied = 0;
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        const QString name = QString::fromUtf8(layout.Fields[i]->Name);
        const int j = sourceLayout.IndexOf(name);
        // `j == i` has to be tested first: `SameField` reads both records at index `i`, which in
        // the source may be another field or lie past its end.
        if (j == i && SameField(*to, *from, i) && !SameField(*to, *before, i)) {
            ++copied;
            if (IsObjectKind(layout.Fields[i]->Type.Kind)) {
                // Equal content must sit in two separate objects, so that a later change to one
                // record does not show in the other.
                EXPECT_NE(to->StoredObjectAt(i), from->StoredObjectAt(i)) << name.toStdString();
            }
        } else {
            // Every other field must be untouched, which also catches a field that Assign resets
            // instead of copying.
            EXPECT_TRUE(SameField(*to, *before, i)) << name.toStdString();
        }
    }
    EXPECT_EQ(copied, c.Copied);
}

INSTANTIATE_TEST_SUITE_P(Versions, CommonAssign, ::testing::ValuesIn(kAssigns));

TEST(CommonAssign, ASourceWithoutTheNestedArrayFreesTheTargets) {
    ovProductCategory4 source;
    ovProductCategory4 target;
    auto old = std::make_unique<ovProductCategory4>();
    old->SetCategory(QStringLiteral("old"));
    target.GetCategories()->Add(std::move(old));
    target.Assign(&source);
    const int index = ovProductCategory4::ClassInfo.Layout().IndexOf(QStringLiteral("Categories"));
    // The slot is looked at before `GetCategories` is called, because that getter hands out a
    // usable array even when nothing is stored.
    EXPECT_EQ(target.StoredObjectAt(index), nullptr);
    EXPECT_EQ(target.GetCategories()->Count(), 0);
}

// Unrelated records copy nothing and stay silent, but arrays of different classes raise, even
// though their item classes share 13 fields.
TEST(CommonAssign, UnrelatedArrayClassesCannotBeAssigned) {
    ovProductManufacturerArray first;
    ovProductManufacturer2Array second;
    EXPECT_THROW(second.Assign(&first), EConvertError);
}

} // namespace
