/*
 * Turns an encoded request into a handler call and the outcome into an encoded reply. The
 * interface and operation names in the request select a registered entry, whose tables say which
 * argument slots to fill from the request and which to write back. One message object serves both
 * directions: it is read first, then reinitialised as a response or an exception. The slots are
 * variants, so the accessors a handler uses must match the kinds given in the tables.
 */
#include "platform/remoting/Dispatcher.h"

#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Message.h"
#include "platform/remoting/Persistent.h"

namespace {

// Registration and lookup both build their key here, which is what makes case irrelevant:
// "Session.Logoff" and "session.LOGOFF" both become "SESSION.LOGOFF".
QString EntryKey(const QString& iface, const QString& op) {
    return (iface + QLatin1Char('.') + op).toUpper();
}

} // namespace

QString TROCallArgs::String(int index) const {
    // A getter that does not match the slot's kind throws std::bad_variant_access, and an index
    // out of range throws std::out_of_range. Inside a handler both end in the fixed-text exception
    // reply of Dispatch.
    return std::get<QString>(values_.at(index));
}
void TROCallArgs::SetString(int index, const QString& value) {
    values_.at(index) = value;
}
std::int32_t TROCallArgs::Integer(int index) const {
    // 32-bit integers, booleans and enum ordinals share the 64-bit alternative of the variant, so
    // their setters widen and their getters convert back.
    return static_cast<std::int32_t>(std::get<std::int64_t>(values_.at(index)));
}
void TROCallArgs::SetInteger(int index, std::int32_t value) {
    values_.at(index) = std::int64_t(value);
}
std::int64_t TROCallArgs::Int64(int index) const {
    return std::get<std::int64_t>(values_.at(index));
}
void TROCallArgs::SetInt64(int index, std::int64_t value) {
    values_.at(index) = value;
}
double TROCallArgs::Double(int index) const {
    return std::get<double>(values_.at(index));
}
void TROCallArgs::SetDouble(int index, double value) {
    values_.at(index) = value;
}
bool TROCallArgs::Boolean(int index) const {
    return std::get<std::int64_t>(values_.at(index)) != 0;
}
void TROCallArgs::SetBoolean(int index, bool value) {
    values_.at(index) = std::int64_t(value ? 1 : 0);
}
int TROCallArgs::Enum(int index) const {
    return static_cast<int>(std::get<std::int64_t>(values_.at(index)));
}
void TROCallArgs::SetEnum(int index, int ordinal) {
    values_.at(index) = std::int64_t(ordinal);
}
TROPersistent* TROCallArgs::Object(int index) const {
    return std::get<std::unique_ptr<TROPersistent>>(values_.at(index)).get();
}
std::unique_ptr<TROPersistent> TROCallArgs::TakeObject(int index) {
    // The slot keeps its object kind and is left holding a null pointer, so SetObject can still
    // fill it for the reply.
    return std::move(std::get<std::unique_ptr<TROPersistent>>(values_.at(index)));
}
void TROCallArgs::SetObject(int index, std::unique_ptr<TROPersistent> value) {
    // Unlike the other setters, this one needs a slot that already holds an object pointer, null
    // or not. The object stored before is destroyed.
    std::get<std::unique_ptr<TROPersistent>>(values_.at(index)) = std::move(value);
}

void TROServerDispatcher::Register(const TROInterfaceInfo& iface, const TROOperationInfo& op,
                                   TROOperationHandler handler) {
    // The entry keeps the addresses of both tables, so they must outlive the dispatcher.
    // Registering the same names again replaces the earlier handler.
    entries_[EntryKey(QString::fromUtf8(iface.InterfaceName), QString::fromUtf8(op.Name))] =
        Entry{&iface, &op, std::move(handler)};
}

QByteArray
TROServerDispatcher::Dispatch(TROMessage& message, const QByteArray& request,
                              const std::function<void(TROCallArgs&)>& beforeReply) const {
    // Reading and the kind check stay outside the try block, so their failures reach the caller
    // instead of becoming a reply.
    message.ReadFromStream(request);
    if (message.Kind() != TROMessageKind::Request)
        throw EROException(QStringLiteral("The message is not a request."));
    try {
        auto it = entries_.find(EntryKey(message.InterfaceName(), message.OperationName()));
        if (it == entries_.end())
            throw EROException(QStringLiteral("Unknown operation \"%1.%2\"")
                                   .arg(message.InterfaceName(), message.OperationName()));
        const TROOperationInfo& op = *it->second.Op;
        // The slot count is the highest argument index in either table plus one. A request value
        // at 0 and a reply value at 1 give two slots.
        int count = 0;
        for (int i = 0; i < op.RequestCount; ++i)
            count = std::max(count, op.Request[i].Arg + 1);
        for (int i = 0; i < op.ReplyCount; ++i)
            count = std::max(count, op.Reply[i].Arg + 1);
        std::vector<TROValue> values(count);
        for (int i = 0; i < op.ReplyCount; ++i)
            values[op.Reply[i].Arg] = InitialValue(op.Reply[i].Type.Kind);
        // Reply slots were prepared first, so that a handler finds them with their kind set. An
        // argument present in both tables takes the request's kind, because this loop runs second.
        for (int i = 0; i < op.RequestCount; ++i)
            values[op.Request[i].Arg] = InitialValue(op.Request[i].Type.Kind);
        for (int i = 0; i < op.RequestCount; ++i)
            message.Read(QString::fromUtf8(op.Request[i].Name), op.Request[i].Type,
                         values[op.Request[i].Arg]);
        TROCallArgs args(std::move(values));
        it->second.Handler(args);
        if (beforeReply)
            beforeReply(args);
        message.InitializeResponseMessage();
        for (int i = 0; i < op.ReplyCount; ++i)
            message.Write(QString::fromUtf8(op.Reply[i].Name), op.Reply[i].Type,
                          args[op.Reply[i].Arg]);
        message.Finalize();
    } catch (const EROException& error) {
        // The most derived type is caught first; after the Exception handler, its class name and
        // fields would be lost.
        message.InitializeExceptionMessage(error);
    } catch (const Exception& error) {
        message.InitializeExceptionMessage(EROException(error.Message()));
    } catch (const std::exception&) {
        message.InitializeExceptionMessage(
            EROException(QStringLiteral("The server could not complete the call.")));
    }
    return message.WriteToStream();
}
