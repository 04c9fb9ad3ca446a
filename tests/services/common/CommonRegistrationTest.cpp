// The common library registers exactly its records, arrays, exceptions and enumeration, in the
// order the server registers them, and a server error reaches the caller as the registered class.

#include "services/common/ovCommon_Intf.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"

#include <gtest/gtest.h>

namespace {

// The order is part of the expectation and follows neither the alphabet nor inheritance:
// ovProduct4 stands before ovProduct3, ovProduct2 and ovProduct. Do not sort this list; a new
// record goes where the registration table has it.
const char* const kRecords[] = {"ovVehicle",
                                "ovVehicleMake",
                                "ovVehicleBodyType",
                                "ovVehicleModel",
                                "ovVehicle2",
                                "ovAttributeValue",
                                "ovProductSize",
                                "ovProduct4",
                                "ovProduct3",
                                "ovProduct2",
                                "ovProduct",
                                "ovProductCategory2",
                                "ovProduct5",
                                "ovProduct6",
                                "ovAttributeCategory",
                                "ovAttribute",
                                "ovAttributeGroup",
                                "ovDocumentCategory2",
                                "ovDocument2",
                                "ovDocument",
                                "ovDocumentCategory",
                                "ovForumTopic",
                                "ovProductManufacturer2",
                                "ovProductManufacturer",
                                "ovCall",
                                "ovContact",
                                "ovCall2",
                                "ovAppService",
                                "ovAppService2",
                                "ovDocument3",
                                "ovRequestCompanies",
                                "ovLocale",
                                "ovProduct7",
                                "ovDealerLocator",
                                "ovDealerLocator2",
                                "ovIntegerIntegerArray",
                                "ovProduct8",
                                "ovProductSpec",
                                "ovFitGuideAttribute",
                                "ovProductAttributeValue",
                                "ovProduct9",
                                "ovFitGuideAttribute2",
                                "ovProduct10",
                                "ovFitGuideAttribute3",
                                "ovProduct11",
                                "ovOrderedPair",
                                "ovDocument4",
                                "ovDocumentAppService",
                                "ovDocumentRequest",
                                "ovProductCategory4",
                                "ovDocument5",
                                "ovVehicle3",
                                "ovProduct12",
                                "ovProductFeature",
                                "ovDocument6",
                                "ovProduct13",
                                "ovProduct14",
                                "ovProduct15",
                                "ovProduct16",
                                "ovContact2"};

// This order is independent of kRecords and cannot be derived from it: ovProduct6Array comes
// before ovProduct3Array here. Nor do the two lists pair up, since ovVehicleMake has no array and
// ovStringArray has no record.
const char* const kArrays[] = {"ovStringArray",
                               "ovIntegerArray",
                               "ovVehicleArray",
                               "ovAttributeValueArray",
                               "ovProductSizeArray",
                               "ovProductCategory2Array",
                               "ovProduct4Array",
                               "ovProduct6Array",
                               "ovProduct3Array",
                               "ovAttributeCategoryArray",
                               "ovAttributeArray",
                               "ovAttributeGroupArray",
                               "ovDocumentCategory2Array",
                               "ovDocument2Array",
                               "ovDocumentArray",
                               "ovForumTopicArray",
                               "ovDocumentCategoryArray",
                               "ovProductManufacturerArray",
                               "ovProductManufacturer2Array",
                               "ovCallArray",
                               "ovContactArray",
                               "ovCall2Array",
                               "ovAppServiceArray",
                               "ovAppService2Array",
                               "ovVehicle2Array",
                               "ovDocument3Array",
                               "ovLocaleArray",
                               "ovProduct7Array",
                               "ovDealerLocatorArray",
                               "ovDealerLocator2Array",
                               "ovIntegerIntegerArrayArray",
                               "ovProduct8Array",
                               "ovProductSpecArray",
                               "ovProductAttributeValueArray",
                               "ovProduct9Array",
                               "ovFitGuideAttributeArray",
                               "ovFitGuideAttribute2Array",
                               "ovProduct10Array",
                               "ovFitGuideAttribute3Array",
                               "ovProduct11Array",
                               "ovOrderedPairArray",
                               "ovDocument4Array",
                               "ovDocumentAppServiceArray",
                               "ovProductCategory4Array",
                               "ovDocument5Array",
                               "ovProductFeatureArray",
                               "ovProduct12Array",
                               "ovDocument6Array",
                               "ovProduct13Array",
                               "ovProduct15Array",
                               "ovProduct14Array",
                               "ovProduct16Array",
                               "ovContact2Array"};

const char* const kExceptions[] = {"ovInsufficientPrivileges", "ovModuleNotFound",
                                   "ovInvalidSession"};

// Takes the array by reference so that its length N is deduced from the type; the lists therefore
// need no end marker, unlike the registration tables, which end with a null pointer.
template <class T, size_t N> QStringList Names(const T* const (&list)[N]) {
    QStringList names;
    for (const T* item : list)
        names << QString::fromUtf8(item);
    return names;
}

TEST(CommonRegistration, RecordsThenArraysInTheServersOrder) {
    // The loops below use 60 and 113 (60 + 53) as plain numbers; this stops the build if a list
    // changes length without them.
    static_assert(std::size(kRecords) == 60 && std::size(kArrays) == 53);
    QStringList registered;
    // The table has no stored length: the walk ends at its null entry.
    for (const TROClassInfo* const* c = ovCommon_Intf_Classes; *c; ++c) {
        const QString name = QString::fromUtf8((*c)->Name);
        registered << name;
        // The pointers are compared, not just the names, so the registry has to answer the very
        // object in the table. The lower-case lookup must lead to that same object.
        EXPECT_EQ(FindROClass(name), *c) << name.toStdString();
        EXPECT_EQ(FindROClass(name.toLower()), *c) << name.toStdString();
    }
    // Comparing whole lists catches a missing, an extra and a misplaced class alike.
    EXPECT_EQ(registered, Names(kRecords) + Names(kArrays));
    for (int i = 0; i < 60; ++i)
        EXPECT_FALSE(ovCommon_Intf_Classes[i]->IsArray()) << kRecords[i];
    // Table index 60 is the first array, ovStringArray, and 112 the last, ovContact2Array;
    // subtracting 60 gives the index in kArrays for the message.
    for (int i = 60; i < 113; ++i)
        EXPECT_TRUE(ovCommon_Intf_Classes[i]->IsArray()) << kArrays[i - 60];
}

TEST(CommonRegistration, ExceptionsAndTheEnumeration) {
    QStringList registered;
    for (const TROExceptionClassInfo* const* e = ovCommon_Intf_Exceptions; *e; ++e) {
        registered << QString::fromUtf8((*e)->Name);
        // An exception class has to be found by name as well, since that name is how an error in a
        // reply is matched to a class.
        EXPECT_EQ(FindExceptionClass(QString::fromUtf8((*e)->Name)), *e);
    }
    EXPECT_EQ(registered, Names(kExceptions));

    ASSERT_EQ(ovCommon_Intf_Enums[0], &ovDocumentType_EnumInfo);
    // The null in second place ends the table, so there is exactly one enumeration.
    EXPECT_EQ(ovCommon_Intf_Enums[1], nullptr);
    EXPECT_EQ(FindROEnum(QStringLiteral("ovDocumentType")), &ovDocumentType_EnumInfo);
    const QStringList values{QStringLiteral("dtProductImage"), QStringLiteral("dtVehicleImage"),
                             QStringLiteral("dtProductDocument"),
                             QStringLiteral("dtVehicleDocument")};
    // The loop below indexes Values up to 3, so a different count stops the test here.
    ASSERT_EQ(ovDocumentType_EnumInfo.Count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(QString::fromUtf8(ovDocumentType_EnumInfo.Values[i]), values[i]);
        // The name sent in messages is the same as the declared value name; no other spelling is
        // mapped.
        EXPECT_EQ(ROEnumWireName(ovDocumentType_EnumInfo, i), values[i]);
    }
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("ovDocumentType")), 4);
    // Values count from 0, so the last of the four is 3. Inserting one before it would change the
    // numbers of those that follow.
    EXPECT_EQ(int(dtVehicleDocument), 3);
}

TEST(CommonRegistration, ASecondStartUpRegistersNothingTwice) {
    // The library is already registered when the test starts. If a second call added its mappings
    // again, the count would rise above 4.
    ovCommon_Intf_Initialization();
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("ovDocumentType")), 4);
    // This balances the extra start-up call above. The registrations must survive it, as other
    // tests in the same process look up the same classes.
    ovCommon_Intf_Finalization();
    EXPECT_NE(FindROClass(QStringLiteral("ovVehicle")), nullptr);
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("ovDocumentType")), 4);
}

// A server-side error under any class name.
class NamedServerError : public EROException {
public:
    NamedServerError(QString name, QString text)
        : EROException(std::move(text)), name_(std::move(name)) {}
    // Overriding this lets a test send an error under a name of its choice, including one that
    // belongs to no registered class, without declaring a C++ class for each.
    QString ClassName() const override { return name_; }

private:
    QString name_;
};

// Plays both ends of a failed call: one message object writes the error to bytes, and a second,
// separate one reads them. Nothing but the bytes passes between them, so the client has to rebuild
// the exception from the reply alone.
template <class M> void RaiseReplyOf(const EROException& error) {
    M server;
    server.InitializeExceptionMessage(error);
    const QByteArray reply = server.WriteToStream();
    M client;
    // Reading an error reply throws, so this function is not expected to return normally; the
    // callers put FAIL right after it.
    client.ReadFromStream(reply);
}

// An empty fixture that carries the message type M, so each test below runs once with the binary
// and once with the SOAP message and both have to behave alike.
template <class M> class ServerError : public ::testing::Test {};
using MessageKinds = ::testing::Types<TROBinMessage, TROSOAPMessage>;
TYPED_TEST_SUITE(ServerError, MessageKinds);

TYPED_TEST(ServerError, NamedInLowerCaseArrivesAsTheRegisteredClass) {
    try {
        RaiseReplyOf<TypeParam>(NamedServerError(QStringLiteral("ovinvalidsession"),
                                                 QStringLiteral("Session expired")));
        // Reached only if the reply was read without throwing. An exception of some other class
        // passes the handler below and fails the test too.
        FAIL() << "no exception";
    } catch (const ovInvalidSession& e) {
        // The name comes from the registered class and not from the reply, so it has its proper
        // capitals although ovinvalidsession was sent.
        EXPECT_EQ(e.ClassName(), QStringLiteral("ovInvalidSession"));
        // The client puts a fixed sentence in front of the server's text; code that compares
        // messages has to allow for it.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("An exception was raised on the server: Session expired"));
    }
}

TYPED_TEST(ServerError, UnknownNameArrivesAsTheGenericServerException) {
    try {
        RaiseReplyOf<TypeParam>(
            NamedServerError(QStringLiteral("ovNoSuchError"), QStringLiteral("Disk full")));
        // This handler takes the fallback class, so the test also fails if an unknown name ends up
        // as one of the registered exceptions.
        FAIL() << "no exception";
    } catch (const EROUnregisteredServerException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("An exception was raised on the server: Disk full"));
        // The name from the server is kept as it was sent, so a caller can still tell which error
        // it was although no class matches.
        EXPECT_EQ(e.ServerClassName(), QStringLiteral("ovNoSuchError"));
    }
}

} // namespace
