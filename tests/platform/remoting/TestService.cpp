/*
 * Defines a small service with both of its ends: the tables describing each operation, the proxy
 * methods a client calls, and the handlers a dispatcher runs. A proxy method passes its arguments
 * to Call together with the operation's table, and the handler reaches the same arguments by index
 * through TROCallArgs. The tables tie the two together, so a changed parameter has to be changed
 * in the table, the proxy and the handler alike.
 */
#include "TestService.h"

#include "platform/remoting/Message.h"

namespace {

// The last number of a row is the argument's index in the call. Echo uses 0 for Text, 1 for
// Number, 2 for List and 3 for Result.
const TROValueInfo kEchoRequest[] = {
    {"Text", {TROTypeKind::String}, 0},
    {"Number", {TROTypeKind::Integer}, 1},
    {"List", {TROTypeKind::Array, &tVehicleArray::ClassInfo}, 2},
};
// Number and List return in the slots they were sent in, so the caller's variables are
// overwritten. Result comes first in the reply although its index is the highest.
const TROValueInfo kEchoReply[] = {
    {"Result", {TROTypeKind::String}, 3},
    {"Number", {TROTypeKind::Integer}, 1},
    {"List", {TROTypeKind::Array, &tVehicleArray::ClassInfo}, 2},
};
const TROValueInfo kFailRequest[] = {{"Kind", {TROTypeKind::Integer}, 0}};
const TROValueInfo kGetVehicleReply[] = {
    {"Result", {TROTypeKind::Boolean}, 1},
    {"Vehicle", {TROTypeKind::Record, &tVehicle2::ClassInfo}, 0},
};
const TROValueInfo kManyRequest[] = {{"Count", {TROTypeKind::Integer}, 0}};
const TROValueInfo kManyReply[] = {{"Result", {TROTypeKind::Array, &tVehicleArray::ClassInfo}, 1}};

class tUnknownToClient : public EROException {
public:
    using EROException::EROException;
    // Whatever goes by ClassName() sees tServerOnly and not the C++ name.
    QString ClassName() const override { return QStringLiteral("tServerOnly"); }
};

} // namespace

const TROInterfaceInfo kTestService = {"tTestLibrary", "tTestService",
                                       "{0E0A3E64-1D4B-4D59-9E39-6C3F0B7C2A11}"};
// The numbers are the row counts of the tables and must follow them when rows are added. An
// operation without request or reply values has a null table and 0.
const TROOperationInfo kEcho = {"Echo", kEchoRequest, 3, kEchoReply, 3};
const TROOperationInfo kFail = {"Fail", kFailRequest, 1, nullptr, 0};
const TROOperationInfo kGetVehicle = {"GetVehicle", nullptr, 0, kGetVehicleReply, 2};
const TROOperationInfo kMany = {"Many", kManyRequest, 1, kManyReply, 1};

QString tTestService_Proxy::Echo(const QString& Text, std::int32_t& Number,
                                 std::unique_ptr<tVehicleArray>& List) {
    QString Result;
    // The order in the braces is the index order of the tables, with Result last.
    Call(kEcho, {TROArg(Text), TROArg(Number), TROArg(List), TROArg(Result)});
    return Result;
}

void tTestService_Proxy::Fail(std::int32_t Kind) {
    Call(kFail, {TROArg(Kind)});
}

bool tTestService_Proxy::GetVehicle(std::unique_ptr<tVehicle2>& Vehicle) {
    bool Result = false;
    Call(kGetVehicle, {TROArg(Vehicle), TROArg(Result)});
    return Result;
}

std::unique_ptr<tVehicleArray> tTestService_Proxy::Many(std::int32_t Count) {
    std::unique_ptr<tVehicleArray> Result;
    Call(kMany, {TROArg(Count), TROArg(Result)});
    return Result;
}

// Every value follows from the index, so a test can work out what to expect: vehicle 1999 has
// "Trim 1999", year 2009 and "Make 49". The list owns the vehicles that Add() returns, and a count
// of 0 gives an empty list.
std::unique_ptr<tVehicleArray> MakeVehicles(int count) {
    auto list = std::make_unique<tVehicleArray>();
    for (int i = 0; i < count; ++i) {
        tVehicle* v = list->Add();
        v->SetVehicleID(i);
        v->SetYear(1990 + i % 30);
        v->SetTrim(QStringLiteral("Trim %1").arg(i));
        v->GetMake()->SetMakeID(i % 50);
        v->GetMake()->SetMake(QStringLiteral("Make %1").arg(i % 50));
    }
    return list;
}

void RegisterTestService(TROServerDispatcher& d) {
    d.Register(kTestService, kEcho, [](TROCallArgs& a) {
        a.SetString(3, QStringLiteral("echo: ") + a.String(0));
        a.SetInteger(1, a.Integer(1) + 1);
        auto* list = dynamic_cast<tVehicleArray*>(a.Object(2));
        // The reply is built apart because the loop still reads the list in slot 2, which
        // SetObject replaces afterwards. IDs come back times ten, so 7 gives 70, and an empty item
        // gives -1. Without a list the reply is an empty one, not null.
        auto reply = std::make_unique<tVehicleArray>();
        if (list)
            for (int i = 0; i < list->Count(); ++i)
                reply->Add()->SetVehicleID(list->Items(i) ? list->Items(i)->VehicleID() * 10 : -1);
        a.SetObject(2, std::move(reply));
    });
    d.Register(kTestService, kFail, [](TROCallArgs& a) {
        // Each branch throws, which fits an operation with no reply values. Kinds other than 1 to
        // 4 end in the plain Exception.
        switch (a.Integer(0)) {
        case 1:
            throw tInvalidSession(QStringLiteral("Session expired"));
        case 2:
            throw EROSessionExpired(QStringLiteral("Session gone"));
        case 3:
            throw tUnknownToClient(QStringLiteral("Only the server knows"));
        case 4: {
            tBulkException e(QStringLiteral("Some mails failed"));
            e.SetCode(3);
            e.GetErrors()->Add(QStringLiteral("a@example.com"));
            throw e;
        }
        default:
            throw Exception(QStringLiteral("Plain failure"));
        }
    });
    d.Register(kTestService, kGetVehicle, [](TROCallArgs& a) {
        // A tVehicle3 goes into a slot declared as tVehicle2, so a derived class has to make the
        // trip.
        auto v = std::make_unique<tVehicle3>();
        v->SetVehicleID(77);
        v->SetDefaultTrimLevel(true);
        a.SetObject(0, std::move(v));
        a.SetBoolean(1, true);
    });
    d.Register(kTestService, kMany,
               [](TROCallArgs& a) { a.SetObject(1, MakeVehicles(a.Integer(0))); });
}
