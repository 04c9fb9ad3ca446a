// The field orders of the common records: binary messages take every field, inherited ones
// included, by name without regard to case; SOAP messages go level by level in declaration order,
// each level announcing its class.

#include "services/common/ovCommon_Intf.h"
#include "tests/tools/wiregen/RecordingSerializer.h"

#include "platform/remoting/Registry.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One record with the names expected from the recorder. Strict mixes two kinds of entry: "class X"
// where a level begins, and plain field names. An empty string in Binary or Strict skips that
// check, so a record can be listed with one order only.
struct OrderCase {
    const char* Record;
    const char* Binary; // comma-separated; empty: not spelled out
    const char* Strict;
};

const OrderCase kOrders[] = {
    {"ovVehicle",
     "BodyType,CreateDate,Deleted,Make,Model,Publish,Trim,UpdateDate,VehicleID,VideoBodyType,Year",
     ""},
    {"ovVehicle2",
     "BodyType,CreateDate,Deleted,Make,Model,Publish,RightHandDrive,Trim,UpdateDate,VehicleID,"
     "VideoBodyType,Year",
     "class ovVehicle,VehicleID,Publish,Make,Model,Year,BodyType,Trim,Deleted,VideoBodyType,"
     "CreateDate,UpdateDate,class ovVehicle2,RightHandDrive"},
    {"ovLocale", "Default,Deleted,Locale,LocaleId",
     "class ovLocale,LocaleId,Locale,Default,Deleted"},
    {"ovDocument6",
     "AppServices,CategoryID,CompanyId,CreateDate,DocumentID,DocumentName,FileName,Publish,"
     "Universal,UpdateDate,VehicleImage,Vehicles",
     "class ovDocument,DocumentID,CategoryID,Publish,DocumentName,FileName,CreateDate,UpdateDate,"
     "class ovDocument2,Universal,class ovDocument3,Vehicles,class ovDocument4,AppServices,"
     "class ovDocument5,CompanyId,class ovDocument6,VehicleImage"},
    {"ovDocumentCategory2",
     "Categories,Category,CategoryId,CreateDate,Deleted,HasCategories,HasDocuments,"
     "ParentCategoryId,UpdateDate",
     ""},
    {"ovDocumentCategory", "Categories,Category,CategoryID,Deleted,HasCategories,ParentCategoryID",
     ""},
    {"ovForumTopic",
     "Author,CreateDate,Forum,ForumId,LastPostDate,Locked,Moved,NumReplies,NumViews,PollId,"
     "Priority,Sticky,Subject,TopicId",
     ""},
    {"ovDocumentRequest", "AppServices,Vehicles", "class ovDocumentRequest,Vehicles,AppServices"},
    {"ovDocumentAppService", "AppServiceId,Deleted",
     "class ovDocumentAppService,AppServiceId,Deleted"},
    {"ovCall2",
     "Application,ApplicationId,CallerEmail,CallerName,CallId,CallNotes,CallSolution,CloseDate,"
     "CompanyId,CompanyName,EndTime,PhoneNumber,ProductId,ProductModel,Startdate,StartTime,"
     "Subject,Tasks,TotalTime,UserId,UserName,VehicleId,VehicleModel,VehicleName",
     "class ovCall,CallId,UserId,UserName,Startdate,CompanyId,CompanyName,CallerName,PhoneNumber,"
     "VehicleId,ProductId,ApplicationId,Application,CloseDate,TotalTime,ProductModel,VehicleName,"
     "VehicleModel,CallerEmail,CallNotes,CallSolution,StartTime,EndTime,Tasks,class ovCall2,"
     "Subject"},
    {"ovAppService", "AppServiceId,AppServiceName,Price",
     "class ovAppService,AppServiceId,AppServiceName,Price"},
    {"ovProduct16",
     "Active,ApplicationNotes,AttributeGroups,AttributeValues,AvailableInStore,AvailableOnline,"
     "CategoryID,CategoryIds,CreateDate,CustomCategory,DeletedCategoryIds,Description,"
     "DynamicProductDetails,EndYear,FitGuides,Image,Instructions,LargeDescription,Link,ListPrice,"
     "Manufacturer,ManufacturerID,MAPPrice,MSRPPrice,OnLanding,OnlinePrice,OrderForms,PartNumber,"
     "ProductAttributeValues,ProductFeatures,ProductID,RequiredAccessory,Sizes,SKU,SpecialOrder,"
     "SpecialPrice,Specs,StartYear,StorePrice,Universal,UPC,Updatedate,VehicleGuides",
     ""},
    {"ovProduct4",
     "ApplicationNotes,AttributeGroups,CategoryID,CreateDate,Description,Image,Instructions,Link,"
     "Manufacturer,ManufacturerID,PartNumber,ProductID,Universal,Updatedate",
     ""},
    {"ovProduct6",
     "ApplicationNotes,AttributeGroups,CategoryID,CreateDate,Description,FitGuides,Image,"
     "Instructions,Link,Manufacturer,ManufacturerID,PartNumber,ProductID,Sizes,Universal,"
     "Updatedate,VehicleGuides",
     ""},
    {"ovProduct10",
     "Active,ApplicationNotes,AttributeGroups,AttributeValues,CategoryID,CategoryIds,CreateDate,"
     "DeletedCategoryIds,Description,DynamicProductDetails,EndYear,FitGuides,Image,Instructions,"
     "LargeDescription,Link,Manufacturer,ManufacturerID,MAPPrice,MSRPPrice,OnLanding,OnlinePrice,"
     "OrderForms,PartNumber,ProductID,Sizes,SpecialPrice,Specs,StartYear,StorePrice,Universal,"
     "Updatedate,VehicleGuides",
     ""},
    {"ovProductManufacturer2",
     "Address1,Address2,City,Country,Deleted,Email,Fax,FitGuide,Manufacturer,ManufacturerID,"
     "Phone,PostalCode,Region,Website",
     "class ovProductManufacturer,ManufacturerID,Manufacturer,Website,Address1,Address2,City,"
     "Region,Country,PostalCode,Phone,Fax,Email,Deleted,class ovProductManufacturer2,FitGuide"},
    {"ovFitGuideAttribute3", "AttributeId,Caption,Divider,FitGuideAttributeId,Order,Value",
     "class ovFitGuideAttribute,Caption,AttributeId,Order,class ovFitGuideAttribute2,Value,"
     "class ovFitGuideAttribute3,Divider,FitGuideAttributeId"},
    {"ovProductCategory4",
     "Categories,Category,CategoryId,CreateDate,Deleted,FlattenedName,HasCategories,"
     "HasNonUniversalProducts,HasProducts,ParentCategoryId,UpdateDate",
     ""},
    {"ovProductFeature", "ProductFeature,ProductFeatureId,value", ""},
    {"ovProductSize", "Deleted,Depth,Size,SizeType", ""},
    {"ovProductSpec", "Deleted,Order,ProductSpec,ProductSpecId", ""},
    {"ovProductAttributeValue", "AnyValue,AttributeId,AttributeValue,Deleted", ""},
};

// GoogleTest finds this function by the argument's type and prints the record's name for a case
// instead of its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.Record;
}

// Splitting an empty string would give a list with one empty entry, so empty text is answered with
// an empty list. "a,b" gives two entries.
QStringList Split(const char* text) {
    return *text ? QString::fromUtf8(text).split(QLatin1Char(',')) : QStringList();
}

// Makes a record from its registered name, the way a message reader has to. An unknown name gives
// null, which the test checks before using the record.
std::unique_ptr<TROComplexType> Create(const char* name) {
    const TROClassInfo* info = FindROClass(QString::fromUtf8(name));
    return info ? info->Create() : nullptr;
}

// Holds no state of its own; it only ties the cases of kOrders to the test below.
class CommonFieldOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CommonFieldOrder, BinaryAndStrictOrders) {
    const OrderCase& c = GetParam();
    auto record = Create(c.Record);
    ASSERT_NE(record, nullptr);
    // Writing and reading are checked separately against the same list, because both sides have to
    // walk the fields in the same order for a message to be understood.
    if (*c.Binary) {
        EXPECT_EQ(WrittenNames(*record, false), Split(c.Binary));
        EXPECT_EQ(ReadNames(*record, false), Split(c.Binary));
    }
    if (*c.Strict) {
        EXPECT_EQ(WrittenNames(*record, true), Split(c.Strict));
        QStringList fields = Split(c.Strict);
        // Reading reports fields only, so the class entries are taken out of the expected list.
        // For ovLocale five entries become four: LocaleId, Locale, Default and Deleted.
        fields.removeIf([](const QString& n) { return n.startsWith(QStringLiteral("class ")); });
        EXPECT_EQ(ReadNames(*record, true), fields);
    }
}

// The last argument names each test after its record, so a failure shows, say, ovLocale instead of
// a bare index.
INSTANTIATE_TEST_SUITE_P(Records, CommonFieldOrder, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.Record); });

TEST(CommonFieldOrder, Product16InStrictOrderAnnouncesSixteenLevels) {
    ovProduct16 product;
    const QStringList names = WrittenNames(product, true);
    // Each of the 16 levels adds one class entry to the 43 fields, which makes 59 entries.
    ASSERT_EQ(names.size(), 16 + 43);
    // The first ten entries are the class entry of ovProduct, its eight fields and the class entry
    // of ovProduct2, which shows that a base level is finished before the next one begins.
    EXPECT_EQ(names.mid(0, 10),
              Split("class ovProduct,ProductID,CategoryID,ManufacturerID,Manufacturer,PartNumber,"
                    "Description,CreateDate,Updatedate,class ovProduct2"));
    // ovProduct2 has four fields at 10 to 13, so ovProduct3 begins at 14 with AttributeGroups as
    // its single field, and ovProduct4 follows at 16.
    EXPECT_EQ(names.mid(14, 3), Split("class ovProduct3,AttributeGroups,class ovProduct4"));
    // With 59 entries the last two are 57 and 58. A new field on any level shifts these positions
    // and the totals.
    EXPECT_EQ(names.mid(57), Split("class ovProduct16,RequiredAccessory"));
    QStringList levels = names.filter(QRegularExpression(QStringLiteral("^class ")));
    QStringList expected;
    expected << QStringLiteral("class ovProduct");
    // The first level has no number in its name, so it is added by itself and the loop starts at
    // 2.
    for (int i = 2; i <= 16; ++i)
        expected << QStringLiteral("class ovProduct%1").arg(i);
    EXPECT_EQ(levels, expected);
    // Reading meets the same 43 fields but none of the 16 class entries.
    EXPECT_EQ(ReadNames(product, true).size(), 43);
}

} // namespace
