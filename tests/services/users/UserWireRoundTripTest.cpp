// Every user-service record and array through the binary and the SOAP message, with a value in
// every field; the login reply as the generated invoker writes it and the generated proxy reads
// it; and replies that name a class the reader must refuse.

#include "tests/services/users/UserWireSupport.h"

#include "services/users/ovUsers_Intf.h"
#include "services/users/ovUsers_Invk.h"

#include <gtest/gtest.h>

namespace {

// Puts one difference on each line. No differences give an empty string, so comparing with "" both
// tests for equality and prints the differing fields when it fails.
std::string Joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// One test case: a class and the message format it travels in. The pointer refers to a description
// owned by the library, so copying a case is cheap.
struct ClassAndMessage {
    const TROClassInfo* Class;
    MessageKind Kind;
};

// GoogleTest finds this through the argument's namespace, so it has to stay next to the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ClassAndMessage& c, std::ostream* os) {
    *os << c.Class->Name << " / " << MessageKindName(c.Kind);
}

// Pairs each class with both formats, binary first: 107 records and 47 arrays give 308 cases. The
// cases are built before the tests run, so the library's static list is used and not the registry.
std::vector<ClassAndMessage> AllUserClasses() {
    std::vector<ClassAndMessage> all;
    for (const TROClassInfo* const* c = ovUsers_Intf_Classes; *c; ++c)
        for (MessageKind kind : {MessageKind::Binary, MessageKind::Soap})
            all.push_back({*c, kind});
    return all;
}

class EveryUserClass : public ::testing::TestWithParam<ClassAndMessage> {};

TEST_P(EveryUserClass, TravelsWithEveryValue) {
    const TROClassInfo& cls = *GetParam().Class;
    // Nested levels take the next seed, so two seeds of different parity give every Boolean of
    // every level a true value once.
    for (int seed : {1, 2}) {
        SCOPED_TRACE(seed);
        // A new object for each seed, so a value left over from seed 1 cannot hide a field that
        // seed 2 failed to carry.
        std::unique_ptr<TROComplexType> value = cls.Create();
        if (cls.IsArray()) {
            // IsArray makes the first cast valid. The cast to a record array further down also
            // needs the items to be records, which holds for the arrays of this library; an array
            // of simple values would need a branch of its own.
            auto& array = static_cast<TROArray&>(*value);
            FillArray(array, seed);
            // An absent item stays absent, in its place.
            static_cast<TRORecordArray&>(array).AddItem(nullptr);
            // Adding 4 keeps the parity (1 becomes 5, 2 becomes 6) while changing the values.
            // Items after the absent one show that a null does not end the list or shift what
            // follows.
            FillArray(array, seed + 4);
            // Two items from each fill and the absent one between them make five.
            ASSERT_EQ(array.Count(), 5);
        } else {
            FillRecord(*value, seed);
        }
        std::unique_ptr<TROPersistent> read = RoundTrip(GetParam().Kind, cls, value.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Joined(Differences(value.get(), read.get())), "");
    }
}

// Covers the opposite extreme to the test above: nothing is set, so fields must come back empty
// and not be missing or hold leftovers.
TEST_P(EveryUserClass, NewInstanceTravelsAsEmptyValuesWithItsNestedObjectsPresent) {
    const TROClassInfo& cls = *GetParam().Class;
    std::unique_ptr<TROComplexType> value = cls.Create();
    std::unique_ptr<TROPersistent> read = RoundTrip(GetParam().Kind, cls, value.get());
    ASSERT_NE(read, nullptr);
    // Writing went through the getters: the record now holds an empty object in every object
    // field, and so does the record read back.
    const TROClassLayout& layout = cls.Layout();
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        // StoredObjectAt shows what the field holds at this moment. Going through the getter would
        // create the missing object, and the check could not fail.
        if (IsObjectKind(layout.Fields[i]->Type.Kind)) {
            EXPECT_NE(value->StoredObjectAt(i), nullptr) << layout.Fields[i]->Name;
        }
    }
    // This instance has not been through a write, so it gives an expectation that the getters
    // called while writing value cannot have altered.
    std::unique_ptr<TROComplexType> fresh = cls.Create();
    EXPECT_EQ(Joined(Differences(value.get(), read.get())), "");
    EXPECT_TRUE(SameValue(fresh.get(), read.get()));
}

// GoogleTest requires unique case names made of letters, digits and underscores. The class name
// alone would occur twice, once per format, so the format is appended.
INSTANTIATE_TEST_SUITE_P(UserTypes, EveryUserClass, ::testing::ValuesIn(AllUserClasses()),
                         [](const auto& info) {
                             return std::string(info.param.Class->Name) + "_" +
                                    MessageKindName(info.param.Kind);
                         });

// The login reply as a server fills it: nested structure dates of the newest version, a list of
// subscribed vehicles, scheduling info and three services of which the middle one is absent.
std::unique_ptr<ovLoginResult19> CannedLoginResult() {
    // Builds a new record on each call, so a test can compare the reply with a second copy, or
    // alter one, without affecting the others.
    auto r = std::make_unique<ovLoginResult19>();
    r->SetSessionId(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    // The flags are mixed, so a reader that gave one value to them all would be noticed.
    r->SetCanAdmin(false);
    r->SetCanEdit(true);
    r->SetCanSelect(true);
    r->SetCanSynch(false);
    r->SetCanLocal(true);
    r->SetCanCall(true);
    r->SetCanTask(false);
    r->SetCanWebAdmin(true);
    r->SetVAVILevel(3);
    r->SetForumAuthorId(4711);
    r->SetCompanyId(88);
    // The getter hands out an object that the record owns, so it is filled in place and needs no
    // setter afterwards.
    r->GetVehicleSubscriptionInfo()->SetAllowedVehicles(5);
    r->GetVehicleSubscriptionInfo()->SetAvailableVehicles(2);
    for (int id : {101, 202, 303})
        r->GetVehicleSubscriptionInfo()->GetSubscribedVehicleIds()->Add(id);
    r->SetBillingRate(125000);
    r->SetAppBillingRate(-2500);
    r->SetSerialPrefix(QStringLiteral("SGX"));
    ovStructureDates3* dates = r->GetStructureDates();
    // The fractions .25, .5, .75 and .125 are exact in binary floating point, which lets the tests
    // compare these values with plain equality.
    dates->SetAttributes(45000.25);
    dates->SetDocuments(45001.5);
    dates->SetProducts(45002.75);
    dates->SetCommonInstalls(45003.125);
    dates->SetHorizontalStructure(45004.0);
    r->GetSchedulingInfo()->SetSchedulingEnabled(true);
    r->GetSchedulingInfo()->SetSchedulingSetup(false);
    r->SetLoginDateTime(46000.5);
    auto service = std::make_unique<ovAppService2>();
    service->SetAppServiceId(QStringLiteral("SCHED"));
    service->SetAppServiceName(QStringLiteral("Scheduling"));
    service->SetPrice(99900);
    r->GetServices()->Add(std::move(service));
    // The moved-from pointer above is reused for the third service; this null takes index 1
    // between the two.
    r->GetServices()->Add(nullptr);
    service = std::make_unique<ovAppService2>();
    service->SetAppServiceId(QStringLiteral("LOCAL"));
    service->SetDeleted(true);
    r->GetServices()->Add(std::move(service));
    r->SetTopTierApp(true);
    r->SetMember(true);
    r->SetLastNPDSubmission(45999.0);
    r->SetHomepagePath(QStringLiteral("installer/home"));
    r->SetAuthorizedUse(true);
    r->SetAssocDistributorId(QStringLiteral("D-17"));
    return r;
}

// The server side of the tests: the generated invoker over a handler, reached through a channel
// that hands the request bytes straight to the dispatcher.
class LoginHandler : public TovUserServices_Handler {
public:
    // The request is only lent for the duration of the call, so a copy is kept for the test to
    // inspect afterwards.
    bool Login25(const ovLoginInfo5* request, std::unique_ptr<ovLoginResult19>& result) override {
        // Created before the null check, so a non-null received shows that the call arrived even
        // if it carried no request.
        received = std::make_unique<ovLoginInfo5>();
        if (request)
            received->Assign(request);
        // A prepared reply is used once: moving it out leaves reply null, and a further call gets
        // the canned result again.
        result = reply ? std::move(reply) : CannedLoginResult();
        return true;
    }

    std::unique_ptr<ovLoginInfo5> received;
    std::unique_ptr<ovLoginResult19> reply; // the next reply, when not the canned one
};

// Members are initialised in the order of their declaration, and service is built from the other
// two, so it must stay last. The handler is shared with the loopback so that the test can see what
// the server received.
class LoginReply : public ::testing::TestWithParam<MessageKind> {
protected:
    std::shared_ptr<LoginHandler> handler = std::make_shared<LoginHandler>();
    std::shared_ptr<TROMessage> message = NewMessage(GetParam());
    std::shared_ptr<IovUserServices> service = CoovUserServices::Create(
        message, std::make_shared<UserServiceLoopback>(GetParam(), handler));

    static std::unique_ptr<ovLoginInfo5> Request() {
        auto request = std::make_unique<ovLoginInfo5>();
        request->SetApplicationID(QStringLiteral("{6B0E2C53-71A4-4C1B-9A3E-5F2D8C0A41E7}"));
        // The blanks around the name and password are deliberate: they would be lost if either
        // side trimmed the text.
        request->SetUsername(QStringLiteral("  Installer "));
        request->SetPassword(QStringLiteral(" Tweeter#2024  "));
        request->SetApplicationVersion(QStringLiteral("25.0.0"));
        return request;
    }
};

TEST_P(LoginReply, ReadsIntoTheNewestLoginResultWithItsNestedValues) {
    std::unique_ptr<ovLoginInfo5> request = Request();
    std::unique_ptr<ovLoginResult19> result;
    ASSERT_TRUE(service->Login25(request.get(), result));
    ASSERT_NE(result, nullptr);

    // What the server got is what was sent, blanks included; the untouched fields went out empty.
    ASSERT_NE(handler->received, nullptr);
    EXPECT_EQ(Joined(Differences(request.get(), handler->received.get())), "");
    // IPAddress was left unset in the request. Qt treats a null and an empty string as equal, so
    // either passes here.
    EXPECT_EQ(handler->received->GetIPAddress(), QString());

    std::unique_ptr<ovLoginResult19> expected = CannedLoginResult();
    EXPECT_EQ(Joined(Differences(expected.get(), result.get())), "");
    EXPECT_EQ(result->GetSessionId(), QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    // Checked before the getter is used, because GetStructureDates would create an empty object if
    // the reply had brought none.
    ASSERT_NE(
        result->StoredObjectAt(result->Info()->Layout().IndexOf(QStringLiteral("StructureDates"))),
        nullptr);
    EXPECT_EQ(result->GetStructureDates()->ClassName(), QStringLiteral("ovStructureDates3"));
    EXPECT_EQ(result->GetStructureDates()->GetCommonInstalls(), 45003.125);
    ovIntegerArray* ids = result->GetVehicleSubscriptionInfo()->GetSubscribedVehicleIds();
    ASSERT_EQ(ids->Count(), 3);
    EXPECT_EQ(ids->Items(2), 303);
    EXPECT_TRUE(result->GetSchedulingInfo()->GetSchedulingEnabled());
    ASSERT_EQ(result->GetServices()->Count(), 3);
    EXPECT_EQ(result->GetServices()->Items(0)->GetPrice(), 99900);
    EXPECT_EQ(result->GetServices()->Items(1), nullptr);
    EXPECT_TRUE(result->GetServices()->Items(2)->GetDeleted());
}

// Shows that Assign copies nested objects and list items instead of sharing them with the source.
TEST_P(LoginReply, SessionStateCopiesTheReplyAndOutlivesIt) {
    std::unique_ptr<ovLoginInfo5> request = Request();
    std::unique_ptr<ovLoginResult19> result;
    ASSERT_TRUE(service->Login25(request.get(), result));
    ovLoginResult19 session;
    session.GetStructureDates()->SetAttributes(1.0); // a stale state that the copy replaces
    session.Assign(result.get());
    EXPECT_EQ(Joined(Differences(result.get(), &session)), "");
    // The source is destroyed before the copy is read, so a shared nested object would now be
    // dangling. The first value must be 45000.25 from the reply, not the stale 1.0.
    result.reset();
    EXPECT_EQ(session.GetStructureDates()->GetAttributes(), 45000.25);
    EXPECT_EQ(session.GetServices()->Count(), 3);
    EXPECT_EQ(session.GetServices()->Items(1), nullptr);
    EXPECT_EQ(session.GetVehicleSubscriptionInfo()->GetSubscribedVehicleIds()->Items(0), 101);
}

// A record whose class the client never registered.
class StrayDates : public ovStructureDates3 {
public:
    static const TROClassInfo ClassInfo;
    // Passing its own description to the base makes the record travel under the name ovStrayDates.
    StrayDates() : ovStructureDates3(&ClassInfo) {}
};
// The parent is the class the field expects, so the refusal can only come from the name being
// unknown and not from the ancestry.
const TROClassInfo StrayDates::ClassInfo{
    .Name = "ovStrayDates", .Parent = &ovStructureDates3::ClassInfo, .Size = sizeof(StrayDates)};

// Case becomes part of the test's name and is limited to letters, digits and underscores. Tamper
// changes a canned reply before it is sent, and Message is the complete text expected.
struct RefusedReply {
    const char* Case;
    std::function<void(ovLoginResult19&)> Tamper;
    const char* Message;
};

// Sets the field by index through the general object setter, which accepts a class that the
// field's declared type would not. The record takes over the object.
void PutIntoStructureDates(ovLoginResult19& r, std::unique_ptr<TROPersistent> object) {
    r.SetObjectAt(r.Info()->Layout().IndexOf(QStringLiteral("StructureDates")), std::move(object));
}

// A class in the stream must be known and must be, or descend from, the declared one. An earlier
// version fails this: ovStructureDates2 is no descendant of ovStructureDates3. The stray array
// item is added behind the three canned services, so the reader meets it last.
const RefusedReply kRefusedReplies[] = {
    {"UnregisteredNestedClass",
     [](ovLoginResult19& r) { PutIntoStructureDates(r, std::make_unique<StrayDates>()); },
     "Unknown class \"ovStrayDates\" found in stream."},
    {"UnrelatedNestedClass",
     [](ovLoginResult19& r) { PutIntoStructureDates(r, std::make_unique<ovSchedulingInfo>()); },
     "Unexpected class found in stream; class \"ovSchedulingInfo\" does not descend from "
     "\"ovStructureDates3\"."},
    {"EarlierVersionOfTheNestedClass",
     [](ovLoginResult19& r) { PutIntoStructureDates(r, std::make_unique<ovStructureDates2>()); },
     "Unexpected class found in stream; class \"ovStructureDates2\" does not descend from "
     "\"ovStructureDates3\"."},
    {"UnrelatedArrayItem",
     [](ovLoginResult19& r) { r.GetServices()->AddItem(std::make_unique<ovLocale>()); },
     "Unexpected class found in stream; class \"ovLocale\" does not descend from "
     "\"ovAppService2\"."},
};

struct RefusedCase {
    RefusedReply Reply;
    MessageKind Kind;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.Reply.Case << " / " << MessageKindName(c.Kind);
}

class RefusedLoginReply : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLoginReply, FailsWithTheReadersMessage) {
    auto handler = std::make_shared<LoginHandler>();
    // Setting reply makes the handler send this altered record instead of the canned one.
    handler->reply = CannedLoginResult();
    GetParam().Reply.Tamper(*handler->reply);
    auto message = NewMessage(GetParam().Kind);
    std::shared_ptr<IovUserServices> service = CoovUserServices::Create(
        std::move(message), std::make_shared<UserServiceLoopback>(GetParam().Kind, handler));
    auto request = std::make_unique<ovLoginInfo5>();
    std::unique_ptr<ovLoginResult19> result;
    try {
        // The server side writes the altered reply without complaint; the error is raised when the
        // proxy reads it, and so reaches the caller here.
        service->Login25(request.get(), result);
        FAIL() << "the reply was accepted";
    } catch (const EROException& e) {
        EXPECT_EQ(e.Message().toStdString(), GetParam().Reply.Message);
    }
    // A refused reply must not leave a partly read record with the caller.
    EXPECT_EQ(result, nullptr);
}

// Four replies in two formats give eight cases, and the expected message is the same for both
// formats.
std::vector<RefusedCase> RefusedCases() {
    std::vector<RefusedCase> cases;
    for (const RefusedReply& reply : kRefusedReplies)
        for (MessageKind kind : {MessageKind::Binary, MessageKind::Soap})
            cases.push_back({reply, kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Messages, LoginReply,
                         ::testing::Values(MessageKind::Binary, MessageKind::Soap),
                         [](const auto& info) { return std::string(MessageKindName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Replies, RefusedLoginReply, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& info) {
                             return std::string(info.param.Reply.Case) + "_" +
                                    MessageKindName(info.param.Kind);
                         });

} // namespace
