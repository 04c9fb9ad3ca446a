#pragma once

// Every reply type the client reads from the four service schemas (common, users, vehicles,
// documents), for the message fuzzers: the reply values of each generated operation, and each
// generated record and array class on its own. The first two bytes of an input choose one of
// them; the rest is the message.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TROAESEncryptionEnvelope;
class TROMessage;

using TMessageMaker = std::function<std::unique_ptr<TROMessage>()>;

// The envelope password of the fuzz targets, and one envelope keyed with it (made once).
QString FuzzEnvelopePassword();
std::shared_ptr<TROAESEncryptionEnvelope> FuzzEnvelope();

// Registers the four schemas' classes, exceptions and enumerations (once).
void RegisterServiceSchemas();
// How many reply types there are.
int ServiceReplyCount();
// Reads the input as the reply type its first two bytes choose. Throws what the reader raises.
void ReadServiceReply(TROMessage& message, const std::uint8_t* data, std::size_t size);
// A well-formed reply of reply type `index` whose every field, record and array holds a value.
QByteArray SampleServiceReply(const TMessageMaker& make, int index);
// A well-formed request of the operation behind reply type `index` (no request for the types of
// a single class: empty), with every value set.
QByteArray SampleServiceRequest(const TMessageMaker& make, int index);
// Writes one seed per reply type to the folder: its two selector bytes and a well-formed reply
// (through messages of `make`) whose every field, record and array holds a value.
void WriteServiceReplySeeds(const TMessageMaker& make, const QString& folder);

// For a target's LLVMFuzzerInitialize: when SELFIX_FUZZ_WRITE_SEEDS names a folder, writes the
// seeds there and ends the program; the fuzz build runs each message target so once after linking,
// so the corpus always matches the schemas.
void WriteServiceSeedsWhenAsked(const TMessageMaker& make);
