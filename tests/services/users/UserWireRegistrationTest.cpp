// Registration of the user-service types: the order of the library's lists against the order the
// service defines and the schema's file order, lookups that ignore letter case, the two proxies,
// and a shut-down after which nothing of the library is found.

#include "tests/services/users/UserWireSupport.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Proxy.h"
#include "platform/remoting/Registry.h"
#include "services/users/ovUsers_Intf.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The order in which the service registers its records, then its arrays.
const char* const kRecordOrder[] = {"ovCompany2",
                                    "ovCompany4",
                                    "ovCompany5",
                                    "ovCompany6",
                                    "ovCompany8",
                                    "ovCompany",
                                    "ovCompanyBrowse",
                                    "ovCompany3",
                                    "ovCompany9",
                                    "ovCompany10",
                                    "ovCompany11",
                                    "ovUser2",
                                    "ovUser3",
                                    "ovUser",
                                    "ovUserBrowse",
                                    "ovUserApplication",
                                    "ovApplication",
                                    "ovCompany7",
                                    "ovCompanySizeLink",
                                    "ovLTemplate",
                                    "ovCompanyStructRequest",
                                    "ovCompanyStructResponse",
                                    "ovLoginInfo",
                                    "ovLogoutInfo",
                                    "ovUser4",
                                    "ovLoginResult",
                                    "ovLoginResult2",
                                    "ovLoginResult3",
                                    "ovLoginInfo2",
                                    "ovVehicleSubscriptionInfo",
                                    "ovLoginResult4",
                                    "ovLoginResult5",
                                    "ovLoginResult6",
                                    "ovStructureDates",
                                    "ovLoginResult7",
                                    "ovLoginResult8",
                                    "ovEmail",
                                    "ovSchedulingInfo",
                                    "ovEmail2",
                                    "ovEmailAttachment",
                                    "ovCompany12",
                                    "ovCompanyLead",
                                    "ovLoginResult9",
                                    "ovCompany13",
                                    "ovCompany14",
                                    "ovCompanyLead2",
                                    "ovUser5",
                                    "ovCompany15",
                                    "ovCompany16",
                                    "ovCompany17",
                                    "ovCompanyLead3",
                                    "ovLoginResult10",
                                    "ovCompany18",
                                    "ovEmailException",
                                    "ovLoginResult11",
                                    "ovCompany19",
                                    "ovCompany20",
                                    "ovLoginInfo3",
                                    "ovNews",
                                    "ovWebLink",
                                    "ovLoginResult12",
                                    "ovRequestCompanies2",
                                    "ovLeadRequest",
                                    "ovLoginResult13",
                                    "ovFitGuideOptions",
                                    "ovFitGuideOptions2",
                                    "ovCompany21",
                                    "ovLoginResult14",
                                    "ovCompany22",
                                    "ovWebsiteSettings",
                                    "ovPressRelease",
                                    "ovWebsiteSettings2",
                                    "ovAuthorizeNetSettings",
                                    "ovWebsiteSettings3",
                                    "ovStructureDates2",
                                    "ovLoginResult15",
                                    "ovLoginResult16",
                                    "ovLoginResult17",
                                    "ovWebsiteSettings4",
                                    "ovWebsiteSettings5",
                                    "ovWebsiteSettings6",
                                    "ovWebsiteSettings7",
                                    "ovCompany23",
                                    "ovUser6",
                                    "ovLoginInfo4",
                                    "ovWebsiteSettings8",
                                    "ovWebsiteSettings9",
                                    "ovWebsiteSettings10",
                                    "ovWebsiteSettings11",
                                    "ovHyperLink",
                                    "ovWebsiteSettings12",
                                    "ovWebsiteSettings13",
                                    "ovWebsiteSettings14",
                                    "ovRequestCompanies3",
                                    "ovStructureDates3",
                                    "ovRequestCompany",
                                    "ovFitGuideOptions3",
                                    "ovFitGuideOptions4",
                                    "ovWebsiteSettings15",
                                    "ovLoginResult18",
                                    "ovLoginInfo5",
                                    "ovWebsiteSettings16",
                                    "ovLoginResult19",
                                    "ovFitGuideOptions5",
                                    "ovWebsiteSettings17",
                                    "ovFitGuideProductAttribute",
                                    "ovWebsiteSettings18"};

// The arrays have an order of their own: ovUser3Array comes before ovUser2Array, and ovUserArray
// follows ovUserBrowseArray, so this table cannot be derived from the record table. Only 47 of the
// 107 records have an array. ovHyperlinkArray is spelt with a lower-case l, unlike its record
// ovHyperLink.
const char* const kArrayOrder[] = {"ovUser3Array",
                                   "ovUser2Array",
                                   "ovUserApplicationArray",
                                   "ovApplicationArray",
                                   "ovCompanyArray",
                                   "ovCompany2Array",
                                   "ovCompany3Array",
                                   "ovCompany4Array",
                                   "ovCompany5Array",
                                   "ovCompany6Array",
                                   "ovCompany7Array",
                                   "ovCompany8Array",
                                   "ovCompany9Array",
                                   "ovCompany10Array",
                                   "ovCompany11Array",
                                   "ovCompanyBrowseArray",
                                   "ovCompanySizeLinkArray",
                                   "ovLTemplateArray",
                                   "ovUserBrowseArray",
                                   "ovUserArray",
                                   "ovUser4Array",
                                   "ovEmailAttachmentArray",
                                   "ovEmailArray",
                                   "ovEmail2Array",
                                   "ovCompany12Array",
                                   "ovCompanyLeadArray",
                                   "ovCompany13Array",
                                   "ovCompany14Array",
                                   "ovCompanyLead2Array",
                                   "ovUser5Array",
                                   "ovCompany15Array",
                                   "ovCompany16Array",
                                   "ovCompany17Array",
                                   "ovCompanyLead3Array",
                                   "ovCompany18Array",
                                   "ovEmailExceptionArray",
                                   "ovCompany19Array",
                                   "ovCompany20Array",
                                   "ovNewsArray",
                                   "ovWebLinkArray",
                                   "ovCompany21Array",
                                   "ovCompany22Array",
                                   "ovPressReleaseArray",
                                   "ovCompany23Array",
                                   "ovUser6Array",
                                   "ovHyperlinkArray",
                                   "ovFitGuideProductAttributeArray"};

// Puts the two tables end to end, which gives 107 + 47 = 154 names with the first array at index
// 107. An array registered among the records therefore breaks the comparison even when no name is
// lacking.
QStringList Expected() {
    QStringList names;
    for (const char* n : kRecordOrder)
        names << QString::fromUtf8(n);
    for (const char* n : kArrayOrder)
        names << QString::fromUtf8(n);
    return names;
}

// Walks the library's own list up to the null pointer that ends it. The registry is not asked, so
// the result does not depend on whether the library is started up at the time.
QStringList Registered() {
    QStringList names;
    for (const TROClassInfo* const* c = ovUsers_Intf_Classes; *c; ++c)
        names << QString::fromUtf8((*c)->Name);
    return names;
}

// One std::string per list lets a failed comparison print both orders as readable text, so the
// first name out of place can be found by eye. An empty list gives an empty string.
std::string Joined(const QStringList& names) {
    return names.join(QStringLiteral(", ")).toStdString();
}

// The tables are the common side of both order comparisons below. If only one of the two fails, it
// tells whether the library's list or the schema has moved away from the agreed order.
TEST(UserRegistration, ClassesGoInTheServicesOrderRecordsFirst) {
    // The counts are fixed as numbers because a record removed from the table, the library and the
    // schema together would still compare equal. Adding a type means changing the table and its
    // count as well.
    ASSERT_EQ(std::size(kRecordOrder), 107u);
    ASSERT_EQ(std::size(kArrayOrder), 47u);
    EXPECT_EQ(Joined(Registered()), Joined(Expected()));

    // The schema declares them in the same order, so the generated lists follow the file.
    QStringList schemaOrder;
    for (const SchemaRecord& record : ReadUserSchema().Records)
        schemaOrder << record.Name;
    // The schema reader keeps records and arrays in separate lists, so appending one to the other
    // reproduces the records-first order. How the two kinds are interleaved in the schema file
    // itself is not tested here.
    schemaOrder << ReadUserSchema().Arrays;
    EXPECT_EQ(Joined(schemaOrder), Joined(Expected()));

    // Exceptions have a list of their own, also ended by a null pointer, and so do not count among
    // the 154 classes.
    QStringList exceptions;
    for (const TROExceptionClassInfo* const* e = ovUsers_Intf_Exceptions; *e; ++e)
        exceptions << QString::fromUtf8((*e)->Name);
    // The library's list and the schema's are both held against the same literal, so the order of
    // the two exceptions is fixed too and not just their presence.
    EXPECT_EQ(Joined(exceptions), "LoginException, ovBulkEmailException");
    EXPECT_EQ(Joined(ReadUserSchema().Exceptions), "LoginException, ovBulkEmailException");
}

// The item class is derived from the array's name: "ovUser3Array" without its last five characters
// is "ovUser3", and that must be the name of the class the array holds.
TEST(UserRegistration, EachArrayHoldsTheRecordItIsNamedAfter) {
    for (const char* name : kArrayOrder) {
        const TROClassInfo& array = ClassNamed(QString::fromUtf8(name));
        // This has to be a fatal check, because ItemClass is dereferenced below and is only relied
        // on for arrays of records. A failure here ends the whole test, so the arrays after it are
        // not looked at.
        ASSERT_EQ(array.ItemKind, TROItemKind::Record) << name;
        // chopped returns a shortened copy, and 5 is the length of "Array". A name in the table
        // with another ending would give a wrong item name here.
        QString item = QString::fromUtf8(name).chopped(5);
        if (item == QLatin1String("ovHyperlink"))
            item = QStringLiteral("ovHyperLink"); // the record's name has an upper-case L
        // This comparison respects letter case, unlike the registry's lookups, which is why the
        // hyperlink array needs its own spelling above.
        EXPECT_EQ(QString::fromUtf8(array.ItemClass->Name), item) << name;
        // Arrays stand alone in the class descriptions: an array has no parent class, whatever the
        // parent of its item may be.
        EXPECT_EQ(array.Parent, nullptr) << name;
    }
}

// Nothing here starts the library up, so the test relies on finding it registered. That is why the
// shut-down fixture further down has to put the registration back when it is done.
TEST(UserRegistration, EveryClassIsFoundUnderItsNameAndNoNameRepeatsIgnoringCase) {
    std::set<QString> upper;
    for (const TROClassInfo* const* c = ovUsers_Intf_Classes; *c; ++c) {
        const QString name = QString::fromUtf8((*c)->Name);
        // The pointers are compared, not the names, so a second description registered under the
        // same name would be noticed.
        EXPECT_EQ(FindROClass(name), *c) << name.toStdString();
        // insert reports false when the name is already in the set. Since lookups ignore case, two
        // names that differ only in case would compete for one entry, and one of the classes could
        // not be found by its name.
        EXPECT_TRUE(upper.insert(name.toUpper()).second) << name.toStdString();
    }
}

// Uses upper-case, lower-case and mixed spellings, and compares the result with the address of the
// class's own description. Exceptions are looked up through a separate function, so they get their
// own checks.
TEST(UserRegistration, LookupsIgnoreLetterCase) {
    EXPECT_EQ(FindROClass(QStringLiteral("OVLOGINRESULT19")), &ovLoginResult19::ClassInfo);
    EXPECT_EQ(FindROClass(QStringLiteral("ovloginresult19")), &ovLoginResult19::ClassInfo);
    EXPECT_EQ(FindROClass(QStringLiteral("ovhyperlink")), &ovHyperLink::ClassInfo);
    // This is the spelling that the array's name uses. Ignoring case makes it lead to the record
    // ovHyperLink although the two differ in one letter's case.
    EXPECT_EQ(FindROClass(QStringLiteral("ovHyperlink")), &ovHyperLink::ClassInfo);
    EXPECT_EQ(FindROClass(QStringLiteral("OVHYPERLINKARRAY")), &ovHyperlinkArray::ClassInfo);
    EXPECT_EQ(FindExceptionClass(QStringLiteral("loginexception")), &LoginException::ClassInfo);
    EXPECT_EQ(FindExceptionClass(QStringLiteral("OVBULKEMAILEXCEPTION")),
              &ovBulkEmailException::ClassInfo);
}

// The channel is null because no remote call is made: the proxies are only created and asked for
// their interface name. Both share one message object.
TEST(UserRegistration, ProxiesAreFoundUnderTheirInterfaceIds) {
    std::shared_ptr<TROMessage> message = std::make_shared<TROBinMessage>();
    auto proxy = CreateProxy(QString::fromUtf8(IovUserServices::InterfaceId), message, nullptr);
    // Fatal, since the next line calls through the pointer.
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetInterfaceName(), QStringLiteral("ovUserServices"));
    // Finding the right name is not enough for a caller, who needs the C++ interface; the cast
    // shows that the proxy created from the id really implements it.
    EXPECT_NE(std::dynamic_pointer_cast<IovUserServices>(proxy), nullptr);
    // The second interface id comes from an interface description instead of a static member of
    // the interface class, and this proxy is checked by its name only.
    auto twin =
        CreateProxy(QString::fromUtf8(ovUserDAServices_Interface.InterfaceId), message, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetInterfaceName(), QStringLiteral("ovUserDAServices"));
}

// The library stays registered while any start-up is unmatched; the test ends with it
// registered again, whatever happens in between.
class UserShutDown : public ::testing::Test {
protected:
    // Runs even when a fatal check leaves the test body early. A positive balance means too many
    // shut-downs and is made good by start-ups; a negative one is made good by shut-downs. The
    // test below ends at +1, so one start-up is made here. Without it, later tests in the same
    // process would find no user types.
    void TearDown() override {
        for (; balance_ > 0; --balance_)
            ovUsers_Intf_Initialization();
        for (; balance_ < 0; ++balance_)
            ovUsers_Intf_Finalization();
    }
    // The balance changes only after the call has returned, so a start-up that throws is not
    // counted and TearDown does not try to undo it.
    void StartUp() {
        ovUsers_Intf_Initialization();
        --balance_;
    }
    // The counterpart of StartUp, counting upwards. Tests must go through these two methods,
    // because a direct call to the library would leave the balance wrong and the registration
    // unrestored.
    void ShutDown() {
        ovUsers_Intf_Finalization();
        ++balance_;
    }

private:
    int balance_ = 0; // shut-downs minus start-ups made by the test
};

// Expects the last start-up to have been matched. The library's static list still names the
// classes after shut-down, so it can serve as the list of names that the registry must no longer
// know.
void ExpectNothingFound() {
    for (const TROClassInfo* const* c = ovUsers_Intf_Classes; *c; ++c)
        EXPECT_EQ(FindROClass(QString::fromUtf8((*c)->Name)), nullptr) << (*c)->Name;
    EXPECT_EQ(FindExceptionClass(QStringLiteral("LoginException")), nullptr);
    EXPECT_EQ(FindExceptionClass(QStringLiteral("ovBulkEmailException")), nullptr);
    // Both interfaces are tried in turn, and a failure for the first is recorded without keeping
    // the second from being checked.
    for (const char* id : {IovUserServices::InterfaceId, ovUserDAServices_Interface.InterfaceId}) {
        try {
            // An unknown interface is reported by an exception, not by a null result, so reaching
            // the next line already means that a proxy was still registered.
            CreateProxy(QString::fromUtf8(id), std::make_shared<TROBinMessage>(), nullptr);
            ADD_FAILURE() << "a proxy was found for " << id;
        } catch (const Exception& e) {
            // The message must quote the id exactly as it was passed in.
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown proxy interface \"%1\"").arg(id));
        }
    }
}

// With one start-up outstanding on entry, the number goes 1, 2, 1, 2, 1, 0. The types must still
// be found at the first return to 1 and be gone at 0.
TEST_F(UserShutDown, ASecondStartUpRegistersNothingTwiceAndShutDownLeavesNothing) {
    StartUp();  // a second start-up
    ShutDown(); // matches it: the library is still in use
    // Had the inner shut-down removed the types at once, or the second start-up replaced their
    // descriptions, these pointer comparisons would fail.
    EXPECT_EQ(FindROClass(QStringLiteral("ovLoginResult19")), &ovLoginResult19::ClassInfo);
    EXPECT_EQ(FindExceptionClass(QStringLiteral("LoginException")), &LoginException::ClassInfo);
    // A second matched pair comes before the last shut-down, so that a registration left over from
    // repeated start-ups would still be found at the end.
    StartUp();
    ShutDown();
    ShutDown(); // the last one
    ExpectNothingFound();

    // A reply naming the service's exception now gives the generic server exception.
    TROBinMessage server;
    // The exception can still be written after shut-down. Only the reading side has to get from
    // the name in the message to a class, and that is where the missing registration shows.
    server.InitializeExceptionMessage(LoginException(QStringLiteral("refused")));
    TROBinMessage client;
    try {
        // Reading a message that carries an exception raises it here instead of returning, so the
        // line after it is reached only if nothing was raised.
        client.ReadFromStream(server.WriteToStream());
        ADD_FAILURE() << "nothing raised";
    } catch (const EROUnregisteredServerException& e) {
        // The generic exception keeps the name from the message, so a caller can still tell which
        // exception the server meant.
        EXPECT_EQ(e.ServerClassName(), QStringLiteral("LoginException"));
    }
    // The common types the user types build on stay with their own library.
    EXPECT_NE(FindROClass(QStringLiteral("ovLocaleArray")), nullptr);
}

} // namespace
