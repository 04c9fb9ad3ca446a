#pragma once

// The process-wide registries of wire classes, enumerations, exception classes and proxy classes.
// Entries are the generated static tables themselves; names are kept as written, every lookup
// ignores letter case and the first match in registration order wins. The registries are filled
// at start-up and emptied at shut-down; lookups may come from any thread.

#include "platform/remoting/TypeInfo.h"

#include <functional>
#include <memory>

struct TROExceptionClassInfo;
class TROMessage;
class TROProxy;
class TROTransportChannel;

// Record and array classes. Registering a class already present does nothing.
void RegisterROClass(const TROClassInfo& cls);
void UnregisterROClass(const TROClassInfo& cls);
const TROClassInfo* FindROClass(const QString& name);
bool IsROClassRegistered(const TROClassInfo& cls);

// Enumerations and the wire name of each value (a value without mapping goes under its own name).
void RegisterROEnum(const TROEnumInfo& info);
void UnregisterROEnum(const TROEnumInfo& info);
const TROEnumInfo* FindROEnum(const QString& name);
// Maps `valueName` of `enumName` to `wireName`; a mapping equal to one present is not added again.
void AddROEnumMapping(const QString& enumName, const QString& valueName, const QString& wireName);
void RemoveROEnumMappings(const QString& enumName);
// The wire name of a value, and the ordinal of a wire name (-1 when unknown).
QString ROEnumWireName(const TROEnumInfo& info, int ordinal);
int ROEnumOrdinalOfWireName(const TROEnumInfo& info, const QString& wireName);
int ROEnumMappingCount(const QString& enumName);

// Exception classes. EROSessionNotFound, EROSessionExpired and SessionNotFoundException are
// registered from the start.
void RegisterExceptionClass(const TROExceptionClassInfo& info);
void UnregisterExceptionClass(const TROExceptionClassInfo& info);
const TROExceptionClassInfo* FindExceptionClass(const QString& name);

// Proxy classes by interface identifier (a braced GUID or a name). A second registration under
// the same identifier is ignored; removing an absent one does nothing.
using TROProxyFactory = std::shared_ptr<TROProxy> (*)(std::shared_ptr<TROMessage> message,
                                                      std::shared_ptr<TROTransportChannel> channel);
void RegisterProxyClass(const QString& interfaceId, TROProxyFactory factory);
void UnregisterProxyClass(const QString& interfaceId);
bool IsProxyClassRegistered(const QString& interfaceId);
// Raises "Unknown proxy interface "%s"" when nothing is registered under `interfaceId`.
std::shared_ptr<TROProxy> CreateProxy(const QString& interfaceId,
                                      std::shared_ptr<TROMessage> message,
                                      std::shared_ptr<TROTransportChannel> channel);
