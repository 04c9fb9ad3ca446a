#pragma once

// The cached channel and message through which every remote call for a service location travels,
// and the one encryption envelope on every message.

#include <QString>

#include <memory>

class TROMessage;
class TROTransportChannel;
struct TROEncryption;

// The DLL channel for an existing service library, else the HTTP channel with the location as its
// target URL (which raises "Invalid URL format" for a non-empty location that is no http or https
// address). A cached channel for another location (case ignored) is replaced.
std::shared_ptr<TROTransportChannel> GetServiceChannel(const QString& location);
// The binary message for a service library or a location ending "/BIN" (any case), else the SOAP
// message; both carry the envelope.
std::shared_ptr<TROMessage> GetServiceMessage(const QString& location);
QString GetEnvelopePassword();
void ResetChannelEncryption(TROEncryption& encryption);

// Kinds of location.
bool IsDLLLocation(const QString& location);
bool IsBinaryLocation(const QString& location);

// Frees the channels, the messages and the envelope, in that order (shut-down; tests).
void FreeServiceObjects();
