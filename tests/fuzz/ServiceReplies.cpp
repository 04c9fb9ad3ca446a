/*
 * Keeps one table of reply types and uses it in both directions: to build sample messages and to
 * parse fuzz input. An index into the table chooses the type, and writer and reader share it, so a
 * seed's two selector bytes lead back to the type it was written for. Sample values come from
 * SampleValue and Fill, which call each other down to a depth limit. The table, the envelope and
 * the schema registration are each set up once, on first use.
 */
#include "tests/fuzz/ServiceReplies.h"
#include "tests/fuzz/Seeds.h"

#include "services/common/ovCommon_Intf.h"
#include "services/users/ovUsers_Intf.h"
#include "services/vehicles/ovDocuments_Intf.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include "platform/remoting/Array.h"
#include "platform/remoting/ComplexType.h"
#include "platform/remoting/Envelope.h"
#include "platform/remoting/Message.h"
#include "platform/remoting/Persistent.h"

#include <vector>

namespace {

// One reply type: an operation's reply values, or a single value of one class.
struct TReplyType {
    // Either Interface and Operation are set and Class is null, or Class alone is set. The code
    // below tests Operation to tell the two apart.
    const TROInterfaceInfo* Interface = nullptr;
    const TROOperationInfo* Operation = nullptr;
    const TROClassInfo* Class = nullptr;
};

// Operations come first, service by service, then the classes. The position in this list is what
// the selector bytes store, so reordering or inserting entries changes the type an existing input
// selects.
const std::vector<TReplyType>& ReplyTypes() {
    static const std::vector<TReplyType> types = [] {
        std::vector<TReplyType> all;
        const struct {
            const TROInterfaceInfo* Interface;
            const TROOperationInfo* Operations;
            int Count;
        } services[] = {
            {&ovUserServices_Interface, ovUserServices_Operations, ovUserServices_OperationCount},
            {&ovVehicleServices_Interface, ovVehicleServices_Operations,
             ovVehicleServices_OperationCount},
            {&ovDocumentServices_Interface, ovDocumentServices_Operations,
             ovDocumentServices_OperationCount},
        };
        for (const auto& service : services)
            for (int i = 0; i < service.Count; ++i)
                all.push_back({service.Interface, &service.Operations[i], nullptr});
        // The class lists carry no count; a null pointer ends each one.
        for (const TROClassInfo* const* list : {ovCommon_Intf_Classes, ovUsers_Intf_Classes,
                                                ovVehicles_Intf_Classes, ovDocuments_Intf_Classes})
            for (int i = 0; list[i] != nullptr; ++i)
                all.push_back({nullptr, nullptr, list[i]});
        return all;
    }();
    return types;
}

// A single class belongs to no service, so this supplies the library and interface names its
// request needs.
const TROInterfaceInfo kClassReply{"ovFuzz", "ovFuzzReplies",
                                   "{00000000-0000-0000-0000-000000000000}"};

TROType ClassType(const TROClassInfo* info) {
    return TROType{info->IsArray() ? TROTypeKind::Array : TROTypeKind::Record, info, nullptr};
}

// A value of every kind that is not its empty one, so the writer puts every part on the wire.
TROValue SampleValue(const TROType& type, int depth);

// Arrays get two items: "item 0" and "item 1", or 7 and 8. Records in an array are added only
// while depth is above 0, so at depth 0 such an array stays empty. This limit is what ends the
// recursion for classes that contain themselves.
void Fill(TROComplexType& object, int depth) {
    const TROClassInfo* info = object.Info();
    if (info->IsArray()) {
        auto& array = static_cast<TROArray&>(object);
        for (int n = 0; n < 2; ++n) {
            if (info->ItemKind == TROItemKind::String)
                static_cast<TROStringArray&>(array).Add(QStringLiteral("item %1").arg(n));
            else if (info->ItemKind == TROItemKind::Integer)
                static_cast<TROIntegerArray&>(array).Add(n + 7);
            else if (depth > 0)
                Fill(*static_cast<TRORecordArray&>(array).AddNew(), depth - 1);
        }
        return;
    }
    const TROClassLayout& layout = info->Layout();
    for (int i = 0; i < int(layout.Fields.size()); ++i) {
        const TROType& type = layout.Fields[size_t(i)]->Type;
        // Object fields cost one level of depth and are left unset at 0. Binary is exempt because
        // its sample does not recurse. Starting at 3, directly nested records are filled at depths
        // 3, 2, 1 and 0.
        if (IsObjectKind(type.Kind)) {
            if (depth > 0 || type.Kind == TROTypeKind::Binary)
                object.SetObjectAt(i, std::move(std::get<std::unique_ptr<TROPersistent>>(
                                          SampleValue(type, depth - 1))));
        } else {
            object.SetValueAt(i, SampleValue(type, depth));
        }
    }
}

TROValue SampleValue(const TROType& type, int depth) {
    switch (type.Kind) {
    case TROTypeKind::String:
    case TROTypeKind::WideString:
        return QStringLiteral("Sample \u00e9 text");
    case TROTypeKind::Integer:
    case TROTypeKind::Int64:
    case TROTypeKind::Currency:
        return std::int64_t(42);
    case TROTypeKind::Boolean:
        return std::int64_t(1);
    case TROTypeKind::Enumeration:
        // Ordinal 1 differs from the zero value, but is used only if the enumeration has a second
        // member.
        return std::int64_t(type.Enum && type.Enum->Count > 1 ? 1 : 0);
    case TROTypeKind::Double:
    case TROTypeKind::DateTime:
        return 45291.75;
    case TROTypeKind::Binary:
        return std::unique_ptr<TROPersistent>(
            std::make_unique<TROBinaryMemoryStream>(QByteArray("%PDF-1.4 sample", 15)));
    case TROTypeKind::Record:
    case TROTypeKind::Array: {
        std::unique_ptr<TROComplexType> object = type.Class->Create();
        Fill(*object, depth);
        return std::unique_ptr<TROPersistent>(std::move(object));
    }
    }
    return std::int64_t(0);
}

// Plays both ends of a call: a client message writes a request, and a server message from the same
// maker reads it and then writes the response.
QByteArray SampleReply(const TMessageMaker& make, const TReplyType& reply) {
    const TROInterfaceInfo& iface = reply.Interface ? *reply.Interface : kClassReply;
    const QString operation =
        reply.Operation ? QString::fromUtf8(reply.Operation->Name) : QStringLiteral("Read");
    std::unique_ptr<TROMessage> client = make();
    client->InitializeRequestMessage(nullptr, QString::fromUtf8(iface.LibraryName),
                                     QString::fromUtf8(iface.InterfaceName), operation);
    client->Finalize();
    std::unique_ptr<TROMessage> server = make();
    // The request is read before the response is started, because InitializeResponseMessage is
    // given no names of its own.
    server->ReadFromStream(client->WriteToStream());
    server->InitializeResponseMessage();
    if (reply.Operation) {
        for (int i = 0; i < reply.Operation->ReplyCount; ++i) {
            const TROValueInfo& value = reply.Operation->Reply[i];
            server->Write(QString::fromUtf8(value.Name), value.Type, SampleValue(value.Type, 3));
        }
    } else {
        // ReadServiceReply asks for the same name "Value", so the two must change together.
        server->Write(QStringLiteral("Value"), ClassType(reply.Class),
                      SampleValue(ClassType(reply.Class), 3));
    }
    server->Finalize();
    return server->WriteToStream();
}

} // namespace

QByteArray SampleServiceReply(const TMessageMaker& make, int index) {
    RegisterServiceSchemas();
    // The modulo keeps any index inside the table: with 100 types, 205 would choose entry 5.
    return SampleReply(make, ReplyTypes()[size_t(index) % ReplyTypes().size()]);
}

QByteArray SampleServiceRequest(const TMessageMaker& make, int index) {
    RegisterServiceSchemas();
    const TReplyType& type = ReplyTypes()[size_t(index) % ReplyTypes().size()];
    if (!type.Operation)
        return {};
    std::unique_ptr<TROMessage> client = make();
    client->InitializeRequestMessage(nullptr, QString::fromUtf8(type.Interface->LibraryName),
                                     QString::fromUtf8(type.Interface->InterfaceName),
                                     QString::fromUtf8(type.Operation->Name));
    for (int i = 0; i < type.Operation->RequestCount; ++i) {
        const TROValueInfo& value = type.Operation->Request[i];
        // Nested one level less deep than the reply samples, which start at 3.
        client->Write(QString::fromUtf8(value.Name), value.Type, SampleValue(value.Type, 2));
    }
    client->Finalize();
    return client->WriteToStream();
}

QString FuzzEnvelopePassword() {
    return QString(64, QLatin1Char('k'));
}

std::shared_ptr<TROAESEncryptionEnvelope> FuzzEnvelope() {
    // All callers share this one object, so wrapping and unwrapping use the same password.
    static const std::shared_ptr<TROAESEncryptionEnvelope> envelope = [] {
        auto e = std::make_shared<TROAESEncryptionEnvelope>();
        e->SetPassword(FuzzEnvelopePassword());
        return e;
    }();
    return envelope;
}

void RegisterServiceSchemas() {
    static const bool done = [] {
        ovCommon_Intf_Initialization();
        ovUsers_Intf_Initialization();
        ovVehicles_Intf_Initialization();
        ovDocuments_Intf_Initialization();
        return true;
    }();
    (void)done;
}

int ServiceReplyCount() {
    return int(ReplyTypes().size());
}

void ReadServiceReply(TROMessage& message, const std::uint8_t* data, std::size_t size) {
    RegisterServiceSchemas();
    // Without both selector bytes there is no type to choose, so the message stays untouched.
    // Exactly two bytes give an empty message body.
    if (size < 2)
        return;
    // Low byte first: bytes 5 and 1 make 261, which with 100 types would choose entry 61.
    const TReplyType& reply = ReplyTypes()[size_t(data[0] | (data[1] << 8)) % ReplyTypes().size()];
    message.ReadFromStream(
        QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2)));
    if (reply.Operation) {
        for (int i = 0; i < reply.Operation->ReplyCount; ++i) {
            const TROValueInfo& value = reply.Operation->Reply[i];
            // The value read is dropped at the end of each pass; only the parsing matters here.
            TROValue read = InitialValue(value.Type.Kind);
            message.Read(QString::fromUtf8(value.Name), value.Type, read);
        }
    } else {
        TROValue read = InitialValue(ClassType(reply.Class).Kind);
        message.Read(QStringLiteral("Value"), ClassType(reply.Class), read);
    }
}

void WriteServiceReplySeeds(const TMessageMaker& make, const QString& folder) {
    RegisterServiceSchemas();
    for (int i = 0; i < ServiceReplyCount(); ++i) {
        const TReplyType& reply = ReplyTypes()[size_t(i)];
        QByteArray seed;
        // Same byte order as ReadServiceReply expects: 300 is stored as 44, then 1. Two bytes can
        // tell 65536 types apart.
        seed.append(char(i & 0xFF));
        seed.append(char(i >> 8));
        seed.append(SampleServiceReply(make, i));
        const QString name = reply.Operation ? QString::fromUtf8(reply.Operation->Name)
                                             : QString::fromUtf8(reply.Class->Name);
        // The index, padded to four digits, keeps file names distinct even where two services have
        // an operation of the same name.
        WriteSeed(folder, QStringLiteral("%1-%2.seed").arg(i, 4, 10, QChar('0')).arg(name), seed);
    }
}

void WriteServiceSeedsWhenAsked(const TMessageMaker& make) {
    // Capturing make by reference is enough, since the callback runs before WriteSeedsWhenAsked
    // returns or not at all.
    WriteSeedsWhenAsked([&](const QString& folder) { WriteServiceReplySeeds(make, folder); });
}
