#pragma once

// Helpers of the user-service wire tests (records are filled by the common tests' helpers): a
// deep comparison that names every difference, a round trip of one value through a real
// message, the expected field orders of tests/services/users/field_orders.txt and the record
// declarations of services/users/ovUsers.wire, both read at test time.

#include "platform/remoting/Array.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Dispatcher.h"
#include "platform/remoting/Message.h"
#include "tests/services/common/WireValues.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

enum class MessageKind { Binary, Soap };

class IovUserServices;

std::unique_ptr<TROMessage> NewMessage(MessageKind kind);
const char* MessageKindName(MessageKind kind);

// The differences between `a` and `b` ("Path: a-value != b-value"); empty when the two have the
// same classes and values everywhere. Nested objects that are the very same instance count as a
// difference: copies must never share them.
QStringList Differences(const TROPersistent* a, const TROPersistent* b,
                        const QString& path = QStringLiteral("value"));

// Writes `value` as the only value of a request in a message of `kind`, reads the bytes back
// with a second message and returns the object read.
std::unique_ptr<TROPersistent> RoundTrip(MessageKind kind, const TROClassInfo& declared,
                                         const TROComplexType* value);

// One record of field_orders.txt: the binary list, and the strict list with "class X" entries
// where the record announces a level.
struct ExpectedOrder {
    QString Record;
    QStringList Binary;
    QStringList Strict;
};
inline void PrintTo(const ExpectedOrder& order, std::ostream* os) {
    *os << order.Record.toStdString();
}
std::vector<ExpectedOrder> ReadFieldOrders();

// The records of ovUsers.wire in file order, with their parents ("-" for the record base) and
// their own fields; and the arrays in file order.
struct SchemaRecord {
    QString Name;
    QString Parent;
    QStringList Fields;
};
struct UserSchema {
    std::vector<SchemaRecord> Records;
    QStringList Arrays;
    QStringList Exceptions;
};
const UserSchema& ReadUserSchema();

// The class table registered under `name` (the test fails when there is none).
const TROClassInfo& ClassNamed(const QString& name);
std::unique_ptr<TROComplexType> NewRecord(const QString& className);

// A channel that hands the request bytes straight to the generated invoker of the user service
// over `handler`, and returns the reply bytes it writes.
class UserServiceLoopback : public TROTransportChannel {
public:
    UserServiceLoopback(MessageKind kind, std::shared_ptr<IovUserServices> handler);

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString& contentType) override;

private:
    TROServerDispatcher dispatcher_;
    std::unique_ptr<TROMessage> server_;
};
