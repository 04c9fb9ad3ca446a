/*
 * Exercises the arrays of integers, strings and records: how their storage grows and shrinks, how
 * indexes are checked, who owns the records, and how arrays are copied, searched and sent through
 * a binary message. The fixture registers the sample classes before each test, and expected
 * failures are mostly compared by their message text. A record array may hold null as a missing
 * item, which is not the same as an empty record; copying, searching and streaming all have to
 * keep that difference.
 */
#include "Fixtures.h"

#include "platform/remoting/BinMessage.h"

#include <gtest/gtest.h>

namespace {

class ArrayTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration must tolerate being repeated within one process.
    void SetUp() override { RegisterFixtures(); }
};

// When nothing is raised, the returned "no error" makes the comparison fail with a readable text.
// Exceptions not derived from EROException pass through to the test framework.
template <class F> QString ErrorOf(F&& f) {
    try {
        f();
    } catch (const EROException& e) {
        return e.Message();
    }
    return "no error";
}

TEST_F(ArrayTest, CapacityGrowsByFourThenSixteenThenAQuarter) {
    struct Case {
        int Adds;
        int Capacity;
    };
    // The step depends on the capacity at the moment the array is full. It is 4 up to capacity 8,
    // so 9 adds give 12; then 16, so 13 adds give 12 + 16 = 28, and later 44, 60 and 76. After
    // that it is a quarter, rounded down: 76 + 19 = 95, and 95 + 23 = 118.
    for (Case c : {Case{1, 4}, Case{8, 8}, Case{9, 12}, Case{12, 12}, Case{13, 28}, Case{61, 76},
                   Case{77, 95}, Case{96, 118}}) {
        tIntegerArray array;
        for (int i = 0; i < c.Adds; ++i)
            EXPECT_EQ(array.Add(i), i);
        EXPECT_EQ(array.Count(), c.Adds);
        EXPECT_EQ(array.Capacity(), c.Capacity) << c.Adds << " adds";
    }
}

TEST_F(ArrayTest, DeleteShrinksTheStorageAndChecksTheIndex) {
    tStringArray array;
    for (int i = 0; i < 9; ++i)
        array.Add(QString::number(i));
    ASSERT_EQ(array.Capacity(), 12);
    // With 8 items left the storage drops from 12 to 8, so deleting gives memory back as well as
    // lowering the count.
    array.Delete(8);
    EXPECT_EQ(array.Count(), 8);
    EXPECT_EQ(array.Capacity(), 8);
    array.Delete(0);
    // The items behind the deleted one move down, so "1" is now at index 0.
    EXPECT_EQ(array.Items(0), "1");
    EXPECT_EQ(ErrorOf([&] { array.Delete(-1); }), "Invalid index -1");
    // Seven items are left, so 7 is the first index past the end. Both refused calls leave the
    // count as it was.
    EXPECT_EQ(ErrorOf([&] { array.Delete(7); }), "Invalid index 7");
    EXPECT_EQ(array.Count(), 7);
}

TEST_F(ArrayTest, ItemsAreBoundsChecked) {
    tVehicleArray records;
    records.Add();
    EXPECT_EQ(ErrorOf([&] { records.Items(1); }), "Array index out of bounds (1).");
    EXPECT_EQ(ErrorOf([&] { records.Items(-1); }), "Array index out of bounds (-1).");
    // Storing past the end raises too; it does not extend the array.
    EXPECT_EQ(ErrorOf([&] { records.SetItemAt(3, nullptr); }), "Array index out of bounds (3).");
    tStringArray strings;
    EXPECT_EQ(ErrorOf([&] { strings.SetItems(0, "x"); }), "Array index out of bounds (0).");
}

TEST_F(ArrayTest, ResizeCreatesEmptyRecordsAndFreesCutOnes) {
    tVehicleArray array;
    // Fills the new places with empty records, unlike Add(nullptr), which leaves a missing item.
    array.Resize(3);
    ASSERT_EQ(array.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(array.Items(i), nullptr);
        EXPECT_STREQ(array.Items(i)->Info()->Name, "tVehicle");
    }
    array.Resize(1);
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.Capacity(), 1);
}

TEST_F(ArrayTest, StoringTheHeldRecordKeepsItStoringAnotherReplacesIt) {
    tVehicleArray array;
    tVehicle* first = array.Add();
    first->SetVehicleID(1);
    // This pointer already belongs to the array. SetItemAt must notice that and keep the record;
    // freeing the old item first would leave the array with a dangling pointer.
    array.SetItemAt(0, std::unique_ptr<TROComplexType>(first));
    EXPECT_EQ(array.Items(0), first);
    EXPECT_EQ(array.Items(0)->VehicleID(), 1);
    auto second = std::make_unique<tVehicle>();
    // The address is kept because second is empty once it has been moved into the array.
    tVehicle* raw = second.get();
    array.SetItemAt(0, std::move(second));
    EXPECT_EQ(array.Items(0), raw);
}

TEST_F(ArrayTest, AssignCopiesDeeplyKeepingMissingItemsAndItemClasses) {
    tVehicleArray source;
    source.Add()->SetVehicleID(1);
    // An untouched record, to be told apart from the missing item that follows.
    source.Add(std::make_unique<tVehicle>());
    source.Add(nullptr); // item 2 is missing
    auto derived = std::make_unique<tVehicle2>();
    derived->SetRightHandDrive(true);
    source.Add(std::move(derived));

    tVehicleArray copy;
    // Gives the target an item of its own, so that the count of 4 shows that Assign replaces the
    // content and does not append to it.
    copy.Add();
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Items(0)->VehicleID(), 1);
    EXPECT_NE(copy.Items(0), source.Items(0));
    EXPECT_EQ(copy.Items(2), nullptr);
    // The copy is made with the class of the item, not that of the array; otherwise the part added
    // by tVehicle2 would be lost.
    auto* item3 = dynamic_cast<tVehicle2*>(copy.Items(3));
    ASSERT_NE(item3, nullptr);
    EXPECT_TRUE(item3->RightHandDrive());
    EXPECT_EQ(copy.Capacity(), 4);

    tStringArray strings, otherStrings;
    strings.Add("x");
    otherStrings.Assign(&strings);
    EXPECT_EQ(otherStrings.Items(0), "x");
}

TEST_F(ArrayTest, AssignFromAnotherArrayClassOrNothingFails) {
    tVehicleArray vehicles;
    tVehicle2Array others;
    // The classes of the arrays must agree, even though a tVehicle2 can be an item of a
    // tVehicleArray.
    EXPECT_THROW(vehicles.Assign(&others), EConvertError);
    EXPECT_THROW(vehicles.Assign(nullptr), EConvertError);
    tStringArray strings;
    try {
        strings.Assign(&vehicles);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a tVehicleArray to a tStringArray");
    }
}

TEST_F(ArrayTest, FindItemSearchesRecordFieldsOnly) {
    tVehicleArray vehicles;
    vehicles.Add()->SetTrim("Base");
    vehicles.Add(nullptr);
    vehicles.Add()->SetTrim("Sport");
    vehicles.Add()->SetVehicleID(42);
    // The last argument 1 ignores case and 0 compares exactly; the one before it is the index to
    // start from. The missing item at index 1 is passed over.
    EXPECT_EQ(vehicles.FindItem("Trim", "sport", 0, 1), 2);
    EXPECT_EQ(vehicles.FindItem("Trim", "sport", 0, 0), -1);
    EXPECT_EQ(vehicles.FindItem("VehicleID", 42), 3);
    EXPECT_EQ(vehicles.FindItem("Trim", "Base", 1, 0), -1);
    tStringArray strings;
    strings.Add("present");
    // Strings have no fields to search, so the result is -1 although the text is there.
    EXPECT_EQ(strings.FindItem("", "present"), -1);
}

TEST_F(ArrayTest, ArraysTravelItemByItemWithMissingItems) {
    tVehicleArray vehicles;
    vehicles.Add()->SetVehicleID(1);
    vehicles.Add(nullptr);
    vehicles.Add(std::make_unique<tVehicle3>());
    TROBinMessage out, in;
    out.InitializeRequestMessage(nullptr, "lib", "iface", "op");
    out.Serializer().WriteArray("List", tVehicleArray::ClassInfo, &vehicles, -1);
    out.Serializer().WriteArray("Empty", tVehicleArray::ClassInfo, nullptr, -1);
    // An array without items must come back as an object with count 0, while the null array
    // written above comes back as null.
    tIntegerArray none;
    out.Serializer().WriteArray("None", tIntegerArray::ClassInfo, &none, -1);
    out.Finalize();
    in.ReadFromStream(out.WriteToStream());
    std::unique_ptr<TROPersistent> list, empty, zero;
    // The arrays are read in the order in which they were written.
    in.Serializer().ReadArray("List", tVehicleArray::ClassInfo, list, -1);
    in.Serializer().ReadArray("Empty", tVehicleArray::ClassInfo, empty, -1);
    in.Serializer().ReadArray("None", tIntegerArray::ClassInfo, zero, -1);
    auto* read = dynamic_cast<tVehicleArray*>(list.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Count(), 3);
    EXPECT_EQ(read->Items(0)->VehicleID(), 1);
    EXPECT_EQ(read->Items(1), nullptr);
    // The class of each item travels with it, so a tVehicle3 is recreated as such.
    EXPECT_NE(dynamic_cast<tVehicle3*>(read->Items(2)), nullptr);
    EXPECT_EQ(empty, nullptr);
    auto* zeroRead = dynamic_cast<tIntegerArray*>(zero.get());
    ASSERT_NE(zeroRead, nullptr);
    EXPECT_EQ(zeroRead->Count(), 0);
    EXPECT_EQ(zeroRead->Capacity(), 0);
}

} // namespace
