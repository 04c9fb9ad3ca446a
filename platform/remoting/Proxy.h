#pragma once

// Operation tables and the proxy base. A generated proxy method packs its parameters (and its
// result variable) into TROArg references and calls Call with the operation's table; the base
// runs the whole call: attributes, nulling object out-parameters, request, dispatch, reply,
// and always removing the attributes and releasing the stream.
//
//   static const TROValueInfo kLogoffRequest[] = {{"SessionID", {TROTypeKind::String}, 0}};
//   static const TROValueInfo kLogoffReply[] = {{"Result", {TROTypeKind::Boolean}, 1}};
//   static const TROOperationInfo kLogoff = {"Logoff", kLogoffRequest, 1, kLogoffReply, 1};
//
//   bool TovUserServices_Proxy::Logoff(const QString& SessionID) {
//       bool Result = false;
//       Call(kLogoff, {TROArg(SessionID), TROArg(Result)});
//       return Result;
//   }
//
// Arg is the index of the method's argument in the list given to Call; a value that appears in
// both lists is in-out, only in Request is in, only in Reply is out.

#include "platform/remoting/TypeInfo.h"

#include <initializer_list>
#include <memory>

class TROMessage;
class TROPersistent;
class TROTransportChannel;

struct TROValueInfo {
    const char* Name;
    TROType Type;
    int Arg;
};

struct TROOperationInfo {
    const char* Name;
    const TROValueInfo* Request = nullptr; // written in this order
    int RequestCount = 0;
    const TROValueInfo* Reply = nullptr; // read in this order ("Result" first where present)
    int ReplyCount = 0;
};

struct TROInterfaceInfo {
    const char* LibraryName;
    const char* InterfaceName;
    const char* InterfaceId; // braced GUID
};

// A reference to one argument variable of a proxy method. Scalars: QString (String,
// WideString), std::int32_t (Integer), int (Enumeration ordinal), std::int64_t (Int64, Currency),
// double (Double, DateTime), bool (Boolean); const references are in-only. Objects: a const
// pointer for an in parameter, a std::unique_ptr<T>& variable for out and in-out ones.
class TROArg {
public:
    enum class Storage : std::uint8_t { Text, Int32, Int64, Float, Bool, ObjectIn, ObjectVar };

    TROArg(const QString& value)
        : ptr_(const_cast<QString*>(&value)), storage_(Storage::Text), const_(true) {}
    TROArg(QString& value) : ptr_(&value), storage_(Storage::Text) {}
    TROArg(const std::int32_t& value)
        : ptr_(const_cast<std::int32_t*>(&value)), storage_(Storage::Int32), const_(true) {}
    TROArg(std::int32_t& value) : ptr_(&value), storage_(Storage::Int32) {}
    TROArg(const std::int64_t& value)
        : ptr_(const_cast<std::int64_t*>(&value)), storage_(Storage::Int64), const_(true) {}
    TROArg(std::int64_t& value) : ptr_(&value), storage_(Storage::Int64) {}
    TROArg(const double& value)
        : ptr_(const_cast<double*>(&value)), storage_(Storage::Float), const_(true) {}
    TROArg(double& value) : ptr_(&value), storage_(Storage::Float) {}
    TROArg(const bool& value)
        : ptr_(const_cast<bool*>(&value)), storage_(Storage::Bool), const_(true) {}
    TROArg(bool& value) : ptr_(&value), storage_(Storage::Bool) {}
    TROArg(const TROPersistent* value)
        : object_(value), storage_(Storage::ObjectIn), const_(true) {}
    template <class T>
    TROArg(std::unique_ptr<T>& variable)
        : ptr_(&variable), storage_(Storage::ObjectVar), get_(&GetVar<T>), set_(&SetVar<T>) {}

    Storage StorageKind() const { return storage_; }
    bool IsConst() const { return const_; }
    void* Pointer() const { return ptr_; }
    // Object arguments: the current object, and replacing it (ObjectVar only).
    const TROPersistent* Object() const;
    void SetObject(std::unique_ptr<TROPersistent> object) const;

private:
    template <class T> static TROPersistent* GetVar(void* p) {
        return static_cast<std::unique_ptr<T>*>(p)->get();
    }
    template <class T> static void SetVar(void* p, TROPersistent* object) {
        T* typed = dynamic_cast<T*>(object);
        if (object && !typed)
            WrongClass(object);
        static_cast<std::unique_ptr<T>*>(p)->reset(typed);
    }
    // Frees `object` and raises: the value read is not of the variable's class.
    [[noreturn]] static void WrongClass(TROPersistent* object);

    void* ptr_ = nullptr;
    const TROPersistent* object_ = nullptr;
    Storage storage_;
    bool const_ = false;
    TROPersistent* (*get_)(void*) = nullptr;
    void (*set_)(void*, TROPersistent*) = nullptr;
};

class TROProxy {
public:
    TROProxy(const TROInterfaceInfo& iface, std::shared_ptr<TROMessage> message,
             std::shared_ptr<TROTransportChannel> channel);
    virtual ~TROProxy();

    virtual QString GetInterfaceName() const;
    const TROInterfaceInfo& Interface() const { return iface_; }
    const std::shared_ptr<TROMessage>& Message() const { return message_; }
    const std::shared_ptr<TROTransportChannel>& Channel() const { return channel_; }

    // The call attributes of step one; "SerializeInitializedStructValues" = "1" unless changed.
    void SetCallAttributes(const QStringList& names, const QStringList& values);

protected:
    void Call(const TROOperationInfo& op, std::initializer_list<TROArg> args);
    void Call(const TROOperationInfo& op, const TROArg* args, int argCount);

private:
    const TROInterfaceInfo& iface_;
    std::shared_ptr<TROMessage> message_;
    std::shared_ptr<TROTransportChannel> channel_;
    QStringList attributeNames_;
    QStringList attributeValues_;
};
