// The two exceptions of the user service: raised from a reply by the class name it carries (any
// letter case), LoginException with nothing but its text, ovBulkEmailException with its list of
// failures; how the list is copied, read and written.

#include "tests/services/users/UserWireSupport.h"

#include "services/users/ovUsers_Intf.h"
#include "services/users/ovUsers_Invk.h"
#include "tests/tools/wiregen/RecordingSerializer.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Exceptions take the full route through a reply: a handler or a hand-written ForeignException is
// serialized on the server side, and reading the bytes on the client side raises the typed
// exception. The remaining tests skip the transport and work on the exception objects directly,
// with a recording serializer for field order and with Assign and Raise for copying. Failures
// supplies a fresh, equal list on each call, so expected and actual values never share objects.
// Calling GetErrors creates a missing list, so HoldsErrors has to be asked first wherever absence
// or presence is the point.
std::string Joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The second entry sets only the address and the error code, so unset text and number fields also
// have to survive writing, reading and copying. The caller owns the returned list.
std::unique_ptr<ovEmailExceptionArray> Failures() {
    auto errors = std::make_unique<ovEmailExceptionArray>();
    auto first = std::make_unique<ovEmailException>();
    first->SetEmailAddress(QStringLiteral("shop@example.invalid"));
    first->SetExceptionClass(QStringLiteral("ESMTPError"));
    first->SetMessage(QStringLiteral("Mailbox unavailable"));
    first->SetHelpContext(12);
    first->SetErrorCode(550);
    errors->Add(std::move(first));
    auto second = std::make_unique<ovEmailException>();
    second->SetEmailAddress(QStringLiteral("dealer@example.invalid"));
    second->SetErrorCode(421);
    errors->Add(std::move(second));
    return errors;
}

ovBulkEmailException BulkFailure() {
    ovBulkEmailException e(QStringLiteral("2 of 5 e-mails failed"));
    // SetErrors receives the list as a unique_ptr, so the exception owns it from here on.
    e.FieldValues()->SetErrors(Failures());
    return e;
}

// Looking the position up by name in the layout avoids fixing the number here. The descendant
// class further down inherits this level, so its list is found the same way.
int ErrorsSlot() {
    return ovBulkEmailException_Fields::ClassInfo.Layout().IndexOf(QStringLiteral("Errors"));
}

bool HoldsErrors(const ovBulkEmailException& e) {
    // StoredObjectAt reports what is held without creating anything. GetErrors would create an
    // empty list and make this function answer true from then on.
    return e.FieldValues()->StoredObjectAt(ErrorsSlot()) != nullptr;
}

// Only the two calls under test are overridden. Both throw before producing a result, so the
// client gets an exception reply in place of an answer.
class FailingHandler : public TovUserServices_Handler {
public:
    bool Login25(const ovLoginInfo5*, std::unique_ptr<ovLoginResult19>&) override {
        throw LoginException(QStringLiteral("Invalid user name or password"));
    }
    // The temporary may die during unwinding, because what Raise throws is a copy of it with the
    // list included.
    void SendEmails(const QString&, const ovEmailArray*) override { BulkFailure().Raise(); }
};

class ServerException : public ::testing::TestWithParam<MessageKind> {
protected:
    // Client message and loopback must be of the same kind, or neither side could read the other's
    // bytes. GetParam can be used in a member initializer because gtest sets the parameter before
    // it constructs the fixture, and each test gets a service of its own.
    std::shared_ptr<IovUserServices> service = CoovUserServices::Create(
        NewMessage(GetParam()),
        std::make_shared<UserServiceLoopback>(GetParam(), std::make_shared<FailingHandler>()));
};

TEST_P(ServerException, RefusedLoginArrivesAsLoginExceptionWithItsText) {
    ovLoginInfo5 request;
    std::unique_ptr<ovLoginResult19> result;
    try {
        service->Login25(&request, result);
        FAIL() << "no exception";
    } catch (const LoginException& e) {
        // The handler threw only "Invalid user name or password"; the sentence in front of it is
        // added on the way to the caller, so code comparing texts must expect the prefix.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("An exception was raised on the server: Invalid user name or "
                                 "password"));
        // This exception has no field object at all, so callers must check Fields for null before
        // using it.
        EXPECT_EQ(e.Fields(), nullptr);
    }
    EXPECT_EQ(result, nullptr);
}

TEST_P(ServerException, BulkEmailFailureArrivesWithItsListOfFailures) {
    // The list can stay empty because the handler ignores its arguments; the "2 of 5" in the
    // message is plain text and not a count of these e-mails.
    ovEmailArray emails;
    try {
        service->SendEmails(QStringLiteral("S"), &emails);
        FAIL() << "no exception";
    } catch (const ovBulkEmailException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("An exception was raised on the server: 2 of 5 e-mails failed"));
        std::unique_ptr<ovEmailExceptionArray> expected = Failures();
        EXPECT_EQ(Joined(Differences(expected.get(), e.FieldValues()->GetErrors())), "");
    }
}

// A server exception under any class name, with fields written as `writeFields` does.
class ForeignException : public EROException {
public:
    ForeignException(QString className, std::function<void(TROSerializer&)> writeFields = {})
        : EROException(QStringLiteral("server text")), className_(std::move(className)),
          writeFields_(std::move(writeFields)) {}
    // The reply carries this name, so a test can pretend that the server raised any class,
    // including one the client does not know.
    QString ClassName() const override { return className_; }
    void WriteException(TROSerializer& serializer) const override {
        // Calling an empty std::function would throw std::bad_function_call, so the default
        // argument has to mean that no fields are written.
        if (writeFields_)
            writeFields_(serializer);
    }

private:
    QString className_;
    std::function<void(TROSerializer&)> writeFields_;
};

// Reads an exception reply written for `exception` and returns what the reader raises.
std::unique_ptr<EROException> RaisedFrom(MessageKind kind, const EROException& exception) {
    // Two separate messages are used so that the reply bytes are the only thing passed from server
    // to client.
    std::unique_ptr<TROMessage> server = NewMessage(kind);
    server->InitializeExceptionMessage(exception);
    const QByteArray reply = server->WriteToStream();
    std::unique_ptr<TROMessage> client = NewMessage(kind);
    try {
        client->ReadFromStream(reply);
    } catch (const EROException& e) {
        // The caught object ends with the handler, so a clone is returned. Clone is virtual and
        // keeps the concrete class, which the callers then test with dynamic_cast.
        return e.Clone();
    }
    // FAIL cannot be used here because it returns without a value, which does not compile in a
    // function that returns one. Callers receive null and stop at their own assertion.
    ADD_FAILURE() << "the reply raised nothing";
    return nullptr;
}

TEST_P(ServerException, ClassNameIsMatchedWithoutRegardToCase) {
    for (const char* name : {"LOGINEXCEPTION", "loginexception", "LoginException"}) {
        std::unique_ptr<EROException> e =
            RaisedFrom(GetParam(), ForeignException(QString::fromUtf8(name)));
        ASSERT_NE(e, nullptr);
        EXPECT_NE(dynamic_cast<LoginException*>(e.get()), nullptr) << name;
        EXPECT_EQ(e->Message(),
                  QStringLiteral("An exception was raised on the server: server text"));
    }
    const auto writeList = [](TROSerializer& s) {
        std::unique_ptr<ovEmailExceptionArray> errors = Failures();
        s.WriteArray(QStringLiteral("Errors"), ovEmailExceptionArray::ClassInfo, errors.get(), -1);
    };
    std::unique_ptr<EROException> bulk =
        RaisedFrom(GetParam(), ForeignException(QStringLiteral("OVBULKEMAILEXCEPTION"), writeList));
    // A null from RaisedFrom stays null through the cast, so the assertion below covers both a
    // missing exception and one of the wrong class.
    auto* typed = dynamic_cast<ovBulkEmailException*>(bulk.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->FieldValues()->GetErrors()->Count(), 2);
}

TEST_P(ServerException, AnUnregisteredNameGivesTheGenericServerException) {
    std::unique_ptr<EROException> e =
        RaisedFrom(GetParam(), ForeignException(QStringLiteral("ovNoSuchException")));
    auto* generic = dynamic_cast<EROUnregisteredServerException*>(e.get());
    ASSERT_NE(generic, nullptr);
    // The name from the reply is kept in the generic exception, so a caller can still tell what
    // the server raised.
    EXPECT_EQ(generic->ServerClassName(), QStringLiteral("ovNoSuchException"));
}

TEST_P(ServerException, BulkReplyWithoutAListLeavesTheFieldEmpty) {
    const auto writeAbsent = [](TROSerializer& s) {
        // Passing null writes the list as absent, which is a different state from a list with no
        // items.
        s.WriteArray(QStringLiteral("Errors"), ovEmailExceptionArray::ClassInfo, nullptr, -1);
    };
    std::unique_ptr<EROException> e = RaisedFrom(
        GetParam(), ForeignException(QStringLiteral("ovBulkEmailException"), writeAbsent));
    auto* bulk = dynamic_cast<ovBulkEmailException*>(e.get());
    ASSERT_NE(bulk, nullptr);
    // This check must come before GetErrors on the next line, which would create the empty list
    // and turn the answer into true.
    EXPECT_FALSE(HoldsErrors(*bulk));
    EXPECT_EQ(bulk->FieldValues()->GetErrors()->Count(), 0);
}

TEST_P(ServerException, BulkExceptionThatNeverReadItsListSendsAnEmptyOne) {
    // GetErrors is never called on this exception, yet writing it goes through the getter and
    // creates an empty list. The client therefore sees a present list with 0 items, unlike in the
    // preceding test, where null was written on purpose.
    ovBulkEmailException untouched(QStringLiteral("none failed"));
    std::unique_ptr<EROException> e = RaisedFrom(GetParam(), untouched);
    auto* bulk = dynamic_cast<ovBulkEmailException*>(e.get());
    ASSERT_NE(bulk, nullptr);
    EXPECT_TRUE(HoldsErrors(*bulk)) << "the list arrives present";
    EXPECT_EQ(bulk->FieldValues()->GetErrors()->Count(), 0);
}

// Every TEST_P of the fixture runs once for each message kind, so its 6 tests give 12 cases.
INSTANTIATE_TEST_SUITE_P(Messages, ServerException,
                         ::testing::Values(MessageKind::Binary, MessageKind::Soap),
                         [](const auto& info) { return std::string(MessageKindName(info.param)); });

TEST(BulkEmailException, WritesItsClassThenTheListInStrictOrderAndOnlyTheListOtherwise) {
    ovBulkEmailException strict(QStringLiteral("x"));
    // The constructor argument selects strict order. With true the class name is recorded ahead of
    // the field, with false further down the field stands alone.
    RecordingSerializer soap(true);
    strict.WriteException(soap);
    EXPECT_EQ(soap.Names.join(QStringLiteral(", ")),
              QStringLiteral("class ovBulkEmailException, Errors"));
    EXPECT_TRUE(HoldsErrors(strict)) << "writing goes through the getter";

    ovBulkEmailException binary(QStringLiteral("x"));
    RecordingSerializer bin(false);
    binary.WriteException(bin);
    EXPECT_EQ(bin.Names.join(QStringLiteral(", ")), QStringLiteral("Errors"));

    // Reading in strict order asks for the field only: the class name that WriteException puts
    // first is not requested by ReadException.
    RecordingSerializer read(true);
    ovBulkEmailException target(QStringLiteral("x"));
    target.ReadException(read);
    EXPECT_EQ(read.Names.join(QStringLiteral(", ")), QStringLiteral("Errors"));

    // Even in strict order LoginException records nothing, not even its class name, so the
    // class-name entry belongs to the bulk exception's own writing.
    LoginException login(QStringLiteral("x"));
    RecordingSerializer nothing(true);
    login.WriteException(nothing);
    login.ReadException(nothing);
    EXPECT_TRUE(nothing.Names.isEmpty());
}

TEST(BulkEmailException, CopyFromLoginExceptionTakesTheTextOnly) {
    ovBulkEmailException target = BulkFailure();
    // The address is kept to show that the very same list remains. A list that had been freed and
    // rebuilt with equal content would fail the comparison below.
    ovEmailExceptionArray* held = target.FieldValues()->GetErrors();
    target.Assign(LoginException(QStringLiteral("refused")));
    EXPECT_EQ(target.Message(), QStringLiteral("refused"));
    EXPECT_EQ(target.FieldValues()->GetErrors(), held);
    EXPECT_EQ(held->Count(), 2);
}

TEST(BulkEmailException, CopyFromOneWithoutAListFreesTheTargetsList) {
    ovBulkEmailException target = BulkFailure();
    // The source belongs to the same family, so its missing list counts as a value and is copied
    // as such. A LoginException has no such field and leaves the target's list in place.
    ovBulkEmailException empty(QStringLiteral("no list"));
    target.Assign(empty);
    EXPECT_EQ(target.Message(), QStringLiteral("no list"));
    EXPECT_FALSE(HoldsErrors(target));
    // Assign has to look at the stored object of the source; going through its getter would leave
    // an empty list behind in it.
    EXPECT_FALSE(HoldsErrors(empty)) << "the source gains no list";
}

TEST(BulkEmailException, CopyAndRaiseTakeADeepCopyOfTheList) {
    ovBulkEmailException source = BulkFailure();
    ovBulkEmailException target(QStringLiteral("before"));
    target.Assign(source);
    EXPECT_EQ(target.Message(), QStringLiteral("2 of 5 e-mails failed"));
    EXPECT_EQ(
        Joined(Differences(source.FieldValues()->GetErrors(), target.FieldValues()->GetErrors())),
        "");
    // The source's list is read again inside the handler, so raising must copy the list and not
    // move it into the thrown object.
    try {
        source.Raise();
    } catch (const ovBulkEmailException& raised) {
        EXPECT_EQ(Joined(Differences(source.FieldValues()->GetErrors(),
                                     raised.FieldValues()->GetErrors())),
                  "");
    }
}

// A later exception of the bulk family, with a field of its own.
class LaterBulkFields : public ovBulkEmailException_Fields {
public:
    static const TROClassInfo ClassInfo;
    // Passing its own ClassInfo up to the base makes the object report the extended layout. With
    // the parent's description, BatchId could not be reached by index.
    LaterBulkFields() : ovBulkEmailException_Fields(&ClassInfo) {}

private:
    static const TROFieldInfo kFieldTable[];
    std::int32_t BatchId_ = 0;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// offsetof on a class that is not standard-layout is only conditionally supported and GCC warns
// about it, so the warning is switched off around this table alone. The recorded offset is how the
// field is found inside an object.
const TROFieldInfo LaterBulkFields::kFieldTable[] = {
    {"BatchId", {TROTypeKind::Integer}, offsetof(LaterBulkFields, BatchId_)}};
#pragma GCC diagnostic pop
// FieldCount covers only the fields this level adds, hence 1. The list comes in through Parent and
// takes index 0, which puts BatchId at index 1. Name has to agree with the ClassName of the
// exception below.
const TROClassInfo LaterBulkFields::ClassInfo{.Name = "ovBulkEmailException2",
                                              .Parent = &ovBulkEmailException_Fields::ClassInfo,
                                              .Create = &TROCreate<LaterBulkFields>,
                                              .Fields = kFieldTable,
                                              .FieldCount = 1,
                                              .Size = sizeof(LaterBulkFields)};

// The second constructor argument chooses the description of the field object, which is what gives
// this exception a slot for BatchId.
class LaterBulkException : public ovBulkEmailException {
public:
    explicit LaterBulkException(QString message)
        : ovBulkEmailException(std::move(message), &LaterBulkFields::ClassInfo) {}
    QString ClassName() const override { return QStringLiteral("ovBulkEmailException2"); }
    // A throw expression uses the static type, so without this override the inherited Raise would
    // throw an object sliced to ovBulkEmailException. Clone is overridden for the same reason.
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override {
        return std::make_unique<LaterBulkException>(*this);
    }
};

TEST(BulkEmailException, CopyFromADescendantTakesTheList) {
    LaterBulkException later(QStringLiteral("later"));
    later.FieldValues()->SetErrors(Failures());
    // Index 1 is BatchId, after the inherited list at 0. The value 77 belongs to a level the
    // target does not have, so Assign must pass over it and still copy the list.
    later.Fields()->SetIntegerAt(1, 77);
    ovBulkEmailException target(QStringLiteral("before"));
    target.Assign(later);
    ASSERT_TRUE(HoldsErrors(target));
    EXPECT_EQ(target.FieldValues()->GetErrors()->Count(), 2);

    // The other way round the shared level is copied and the descendant's own field kept.
    LaterBulkException back(QStringLiteral("back"));
    // The 5 is set before the assignment so that its survival can be checked: the source ends at
    // index 0, and nothing may reset the field at index 1.
    back.Fields()->SetIntegerAt(1, 5);
    back.Assign(BulkFailure());
    EXPECT_EQ(back.FieldValues()->GetErrors()->Count(), 2);
    EXPECT_EQ(back.Fields()->IntegerAt(1), 5);
}

} // namespace
