#pragma once

// The server side of a call: reads a request for a registered operation into generic argument
// slots, runs the operation's handler and writes the reply, or the exception the handler raised.
// Generated _Invk units register one handler per operation that unpacks TROCallArgs, calls the
// service implementation and stores the out values:
//
//   dispatcher.Register(kovUserServices, kLogoff, [&impl](TROCallArgs& a) {
//       a.SetBoolean(1, impl.Logoff(a.String(0)));
//   });

#include "platform/remoting/Persistent.h"
#include "platform/remoting/Proxy.h"

#include <functional>
#include <map>
#include <vector>

class TROMessage;
class TROComplexType;

// The argument values of one call, indexed like TROValueInfo::Arg. Object slots hold objects the
// request carried (or none); a handler may take them or store new ones for the reply.
class TROCallArgs {
public:
    explicit TROCallArgs(std::vector<TROValue> values) : values_(std::move(values)) {}

    int Count() const { return static_cast<int>(values_.size()); }
    TROValue& operator[](int index) { return values_.at(index); }

    QString String(int index) const;
    void SetString(int index, const QString& value);
    std::int32_t Integer(int index) const;
    void SetInteger(int index, std::int32_t value);
    std::int64_t Int64(int index) const; // Int64 and Currency
    void SetInt64(int index, std::int64_t value);
    double Double(int index) const; // Double and DateTime
    void SetDouble(int index, double value);
    bool Boolean(int index) const;
    void SetBoolean(int index, bool value);
    int Enum(int index) const;
    void SetEnum(int index, int ordinal);
    TROPersistent* Object(int index) const;
    std::unique_ptr<TROPersistent> TakeObject(int index);
    void SetObject(int index, std::unique_ptr<TROPersistent> value);

private:
    std::vector<TROValue> values_;
};

using TROOperationHandler = std::function<void(TROCallArgs& args)>;

class TROServerDispatcher {
public:
    // Registers `handler` for `op` of `iface`; names are matched ignoring case.
    void Register(const TROInterfaceInfo& iface, const TROOperationInfo& op,
                  TROOperationHandler handler);

    // Reads `request` with `message`, runs the handler and returns the encoded reply. Every
    // failure after the request header was read becomes an exception reply: an EROException
    // under its class name, any other Exception as "EROException", anything else as
    // "EROException" with a fixed text. A request that cannot be read at all raises.
    // `beforeReply`, when given, sees the values of the reply before they are written.
    QByteArray Dispatch(TROMessage& message, const QByteArray& request,
                        const std::function<void(TROCallArgs&)>& beforeReply = {}) const;

private:
    struct Entry {
        const TROInterfaceInfo* Iface;
        const TROOperationInfo* Op;
        TROOperationHandler Handler;
    };
    std::map<QString, Entry> entries_; // key: "INTERFACE.OPERATION" upper-cased
};
