/*
 * Turns one operation call into a request and its answer back into the caller's variables. The
 * operation's tables list the request and reply values, each naming its argument by index, and
 * each argument is a typed pointer to a variable or object of the caller. Call checks every
 * argument against its table entry before the untyped pointer is cast, writes the request values,
 * dispatches the message and reads the reply values from that same message. Whatever the outcome,
 * the channel's attributes and the message's memory are released at the end.
 */
#include "platform/remoting/Proxy.h"

#include "platform/remoting/Array.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Message.h"

namespace {

// Several wire kinds share one storage, so the check in ArgFor compares storage and not kind: a
// Currency and an Int64 value both need a 64-bit integer variable. The default covers the object
// kinds Binary, Record and Array.
TROArg::Storage StorageOf(TROTypeKind kind) {
    switch (kind) {
    case TROTypeKind::String:
    case TROTypeKind::WideString:
        return TROArg::Storage::Text;
    case TROTypeKind::Integer:
    case TROTypeKind::Enumeration:
        return TROArg::Storage::Int32;
    case TROTypeKind::Int64:
    case TROTypeKind::Currency:
        return TROArg::Storage::Int64;
    case TROTypeKind::Double:
    case TROTypeKind::DateTime:
        return TROArg::Storage::Float;
    case TROTypeKind::Boolean:
        return TROArg::Storage::Bool;
    default:
        return TROArg::Storage::ObjectVar;
    }
}

// Finds the argument of a value and proves that WriteArg or ReadArg may cast its pointer. With two
// arguments, an index of -1 or 2 is refused.
const TROArg& ArgFor(const TROOperationInfo& op, const TROValueInfo& v, const TROArg* args,
                     int argCount, bool forWriting) {
    if (v.Arg < 0 || v.Arg >= argCount)
        throw Exception(QStringLiteral("Operation %1: value \"%2\" has no argument")
                            .arg(QString::fromUtf8(op.Name), QString::fromUtf8(v.Name)));
    const TROArg& arg = args[v.Arg];
    const TROArg::Storage expected = StorageOf(v.Type.Kind);
    // An input-only object fits a request value but not a reply value, since there is no variable
    // to put the received object in.
    const bool objectOk = expected == TROArg::Storage::ObjectVar &&
                          (arg.StorageKind() == TROArg::Storage::ObjectVar ||
                           (forWriting && arg.StorageKind() == TROArg::Storage::ObjectIn));
    if (arg.StorageKind() != expected && !objectOk)
        throw Exception(QStringLiteral("Operation %1: argument \"%2\" has the wrong type")
                            .arg(QString::fromUtf8(op.Name), QString::fromUtf8(v.Name)));
    if (!forWriting && arg.IsConst())
        throw Exception(QStringLiteral("Operation %1: argument \"%2\" cannot receive a value")
                            .arg(QString::fromUtf8(op.Name), QString::fromUtf8(v.Name)));
    return arg;
}

// Tells an argument that also carries a value to the server from one that only receives; Call
// empties object variables of the second sort alone.
bool IsInRequest(const TROOperationInfo& op, int arg) {
    for (int i = 0; i < op.RequestCount; ++i)
        if (op.Request[i].Arg == arg)
            return true;
    return false;
}

// The casts rely on ArgFor having matched the storage to the kind. Index -1 marks a named value
// rather than an array element.
void WriteArg(TROSerializer& s, const TROValueInfo& v, const TROArg& arg) {
    const QString name = QString::fromUtf8(v.Name);
    void* p = arg.Pointer();
    switch (v.Type.Kind) {
    case TROTypeKind::String:
        s.WriteUTF8String(name, *static_cast<QString*>(p), -1);
        break;
    case TROTypeKind::WideString:
        s.WriteWideString(name, *static_cast<QString*>(p), -1);
        break;
    case TROTypeKind::Integer:
        s.WriteInteger(name, *static_cast<std::int32_t*>(p), -1);
        break;
    case TROTypeKind::Enumeration:
        s.WriteEnumerated(name, v.Type.Enum, *static_cast<std::int32_t*>(p), -1);
        break;
    case TROTypeKind::Int64:
        s.WriteInt64(name, *static_cast<std::int64_t*>(p), -1);
        break;
    case TROTypeKind::Currency:
        s.WriteCurrency(name, *static_cast<std::int64_t*>(p), -1);
        break;
    case TROTypeKind::Double:
        s.WriteDouble(name, *static_cast<double*>(p), -1);
        break;
    case TROTypeKind::DateTime:
        s.WriteDateTime(name, *static_cast<double*>(p), -1);
        break;
    case TROTypeKind::Boolean:
        // A Boolean travels as an enumerated value without type information, ordinal 1 for true
        // and 0 for false.
        s.WriteEnumerated(name, nullptr, *static_cast<bool*>(p) ? 1 : 0, -1);
        break;
    case TROTypeKind::Binary:
        // The cast gives null both for an absent object and for one of another class, and the
        // serializer receives that null.
        s.WriteBinary(name, dynamic_cast<const TROBinaryMemoryStream*>(arg.Object()), -1);
        break;
    case TROTypeKind::Record:
        s.WriteStruct(name, *v.Type.Class, dynamic_cast<const TROComplexType*>(arg.Object()), -1);
        break;
    case TROTypeKind::Array:
        s.WriteArray(name, *v.Type.Class, dynamic_cast<const TROArray*>(arg.Object()), -1);
        break;
    }
}

// Mirrors WriteArg kind by kind. Plain values are read straight into the caller's variable;
// objects arrive in a local owner first and are handed over only after the read has succeeded.
void ReadArg(TROSerializer& s, const TROValueInfo& v, const TROArg& arg) {
    const QString name = QString::fromUtf8(v.Name);
    void* p = arg.Pointer();
    switch (v.Type.Kind) {
    case TROTypeKind::String:
        s.ReadUTF8String(name, *static_cast<QString*>(p), -1);
        break;
    case TROTypeKind::WideString:
        s.ReadWideString(name, *static_cast<QString*>(p), -1);
        break;
    case TROTypeKind::Integer:
        s.ReadInteger(name, *static_cast<std::int32_t*>(p), -1);
        break;
    case TROTypeKind::Enumeration:
        s.ReadEnumerated(name, v.Type.Enum, *static_cast<std::int32_t*>(p), -1);
        break;
    case TROTypeKind::Int64:
        s.ReadInt64(name, *static_cast<std::int64_t*>(p), -1);
        break;
    case TROTypeKind::Currency:
        s.ReadCurrency(name, *static_cast<std::int64_t*>(p), -1);
        break;
    case TROTypeKind::Double:
        s.ReadDouble(name, *static_cast<double*>(p), -1);
        break;
    case TROTypeKind::DateTime:
        s.ReadDateTime(name, *static_cast<double*>(p), -1);
        break;
    case TROTypeKind::Boolean: {
        // Starts from the variable's present value, so it is unchanged if the serializer leaves
        // the ordinal alone.
        int ordinal = *static_cast<bool*>(p) ? 1 : 0;
        s.ReadEnumerated(name, nullptr, ordinal, -1);
        *static_cast<bool*>(p) = ordinal != 0;
        break;
    }
    case TROTypeKind::Binary: {
        std::unique_ptr<TROPersistent> fresh;
        s.ReadBinary(name, fresh, -1);
        // A stream the variable already holds is refilled rather than replaced.
        auto* held = dynamic_cast<TROBinaryMemoryStream*>(const_cast<TROPersistent*>(arg.Object()));
        auto* read = dynamic_cast<TROBinaryMemoryStream*>(fresh.get());
        // Refilling keeps the caller's other pointers to the held stream valid. With no stream
        // held, the new object moves into the variable; with nothing read, the variable stays as
        // it is.
        if (held && read)
            held->SetData(read->Data());
        else if (fresh)
            arg.SetObject(std::move(fresh));
        break;
    }
    case TROTypeKind::Record: {
        std::unique_ptr<TROPersistent> fresh;
        s.ReadStruct(name, *v.Type.Class, fresh, -1);
        // A null result leaves the variable alone. One that only receives was already emptied by
        // Call, while one also sent in the request keeps its object.
        if (fresh)
            arg.SetObject(std::move(fresh));
        break;
    }
    case TROTypeKind::Array: {
        std::unique_ptr<TROPersistent> fresh;
        s.ReadArray(name, *v.Type.Class, fresh, -1);
        if (fresh)
            arg.SetObject(std::move(fresh));
        break;
    }
    }
}

} // namespace

// The result is borrowed: the argument or the caller's variable still holds the object. Plain
// values have none and give null.
const TROPersistent* TROArg::Object() const {
    if (storage_ == Storage::ObjectIn)
        return object_;
    if (storage_ == Storage::ObjectVar)
        return get_(ptr_);
    return nullptr;
}

void TROArg::SetObject(std::unique_ptr<TROPersistent> object) const {
    if (storage_ != Storage::ObjectVar)
        throw Exception(QStringLiteral("The argument cannot receive an object"));
    // Ownership leaves the smart pointer here, so the setter must store or delete the object, and
    // a null empties the variable.
    set_(ptr_, object.release());
}

// Takes ownership of the rejected object. Its name is copied before the deletion because the error
// text still needs it.
void TROArg::WrongClass(TROPersistent* object) {
    const QString name = object->ClassName();
    delete object;
    throw EROException(QStringLiteral("A %1 cannot be stored in this argument").arg(name));
}

TROProxy::TROProxy(const TROInterfaceInfo& iface, std::shared_ptr<TROMessage> message,
                   std::shared_ptr<TROTransportChannel> channel)
    : iface_(iface), message_(std::move(message)),
      channel_(std::move(channel)), attributeNames_{QStringLiteral(
                                        "SerializeInitializedStructValues")},
      attributeValues_{QStringLiteral("1")} {}

TROProxy::~TROProxy() = default;

QString TROProxy::GetInterfaceName() const {
    return QString::fromUtf8(iface_.InterfaceName);
}

// Takes effect at the next Call, which is also where lists of unequal length are refused.
void TROProxy::SetCallAttributes(const QStringList& names, const QStringList& values) {
    attributeNames_ = names;
    attributeValues_ = values;
}

void TROProxy::Call(const TROOperationInfo& op, std::initializer_list<TROArg> args) {
    Call(op, args.begin(), static_cast<int>(args.size()));
}

// Runs the whole exchange in a fixed order, as the message holds only one request or reply at a
// time.
void TROProxy::Call(const TROOperationInfo& op, const TROArg* args, int argCount) {
    if (!message_ || !channel_)
        throw EROException(QStringLiteral("The proxy has no message or no channel."));
    TROMessage& message = *message_;
    TROTransportChannel* channel = channel_.get();
    // Stands before the request is started, because InitializeRequestMessage copies the attributes
    // registered for this channel at that moment.
    message.SetAttributes(channel, attributeNames_, attributeValues_);
    auto cleanUp = [&] {
        message.UnsetAttributes(channel);
        message.FreeStream();
    };
    try {
        // Empties object variables that only receive, so a failed call cannot leave an old result
        // looking like a new one. An object that is also in the request is spared, since it has
        // yet to be written.
        for (int i = 0; i < op.ReplyCount; ++i) {
            const TROValueInfo& v = op.Reply[i];
            if (IsObjectKind(v.Type.Kind) && !IsInRequest(op, v.Arg))
                ArgFor(op, v, args, argCount, false).SetObject(nullptr);
        }
        message.InitializeRequestMessage(channel, QString::fromUtf8(iface_.LibraryName),
                                         GetInterfaceName(), QString::fromUtf8(op.Name));
        for (int i = 0; i < op.RequestCount; ++i)
            WriteArg(message.Serializer(), op.Request[i],
                     ArgFor(op, op.Request[i], args, argCount, true));
        message.Finalize();
        channel->Dispatch(message);
        // After Dispatch the serializer stands on the reply, and its values are read in the order
        // of the reply table.
        for (int i = 0; i < op.ReplyCount; ++i)
            ReadArg(message.Serializer(), op.Reply[i],
                    ArgFor(op, op.Reply[i], args, argCount, false));
    } catch (...) {
        // The message may be shared and outlives the call, so a failure must release its memory
        // and attributes as well before the same exception travels on.
        cleanUp();
        throw;
    }
    cleanUp();
}
