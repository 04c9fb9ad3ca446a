/*
 * Answers encoded service calls, translation requests and text control requests, with scripted
 * faults on the way. Handle decodes a message, asks for a fault that replaces the answer, checks
 * the session, dispatches, and last lets a fault spoil the delivery; Translate takes a similar
 * path around the translation service. Both carry one journal entry along, which gathers the
 * outcome and is stored just before the answer is returned. The context shares the faults,
 * sessions and download site with the services, and Control reads and changes those same objects.
 */
#include "testserver/tsTestServer.h"

#include "BuildConfig.h"
#include "platform/remoting/Array.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Envelope.h"
#include "platform/remoting/SOAPMessage.h"
#include "services/common/ovCommon_Intf.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <chrono>
#include <thread>

namespace {

// Puts a missing entry first into every record array reachable from `value`, so that a client
// shows what it does with a reply that lacks one.
void PutNilEntries(TROPersistent* value) {
    // Nested objects are visited before the first entry is replaced. An array of three keeps its
    // length with entry 0 null, and an empty one gains a single null. A null value matches neither
    // cast, which ends the recursion.
    if (auto* array = dynamic_cast<TRORecordArray*>(value)) {
        for (int i = 0; i < array->Count(); ++i)
            PutNilEntries(array->ItemAt(i));
        if (array->Count() > 0)
            array->SetItemAt(0, nullptr);
        else
            array->AddItem(nullptr);
    } else if (auto* record = dynamic_cast<TROComplexType*>(value)) {
        const TROClassLayout& layout = record->Info()->Layout();
        for (int i = 0; i < int(layout.Fields.size()); ++i)
            if (IsObjectKind(layout.Fields[size_t(i)]->Type.Kind))
                PutNilEntries(record->StoredObjectAt(i));
    }
}

} // namespace

// Members are initialised in the order of their declaration, so options_ must stay declared ahead
// of sessions_, site_, context_ and translation_, which read it.
TTestServer::TTestServer(TTestServerOptions options)
    : options_(std::move(options)),
      sessions_(std::chrono::seconds(options_.SessionLifetimeSeconds)), site_(options_.DataDir),
      context_{
          options_.DataDir, options_.KeepChanges, sessions_, faults_, site_, controls_, reads_},
      translation_(options_.DataDir, QStringLiteral(SELFIX_TRANSLATION_NAMESPACE)) {
    // Canonical paths resolve links and relative parts, so another spelling of the source folder
    // is caught too. The check comes before the services are registered with a context that lets
    // them write.
    if (options_.KeepChanges &&
        QFileInfo(options_.DataDir).canonicalFilePath() ==
            QFileInfo(QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)).canonicalFilePath())
        throw Exception(QStringLiteral("The test server keeps its changes only in a copy of the "
                                       "demo data, never in \"%1\".")
                            .arg(options_.DataDir));
    auto envelope = std::make_shared<TROAESEncryptionEnvelope>();
    envelope->SetPassword(options_.EnvelopePassword);
    envelope_ = std::move(envelope);
    AddAllServices(registry_);
    for (const TServiceEntry& entry : registry_.Entries())
        entry.Register(dispatcher_, context_);
}

TTestServer::~TTestServer() {
    // A read still running ends at its next step rather than after the whole data set.
    reads_.Stop();
}

std::unique_ptr<TROMessage> TTestServer::NewMessage(TMessageFormat format) const {
    std::unique_ptr<TROMessage> message;
    if (format == TMessageFormat::Binary)
        message = std::make_unique<TROBinMessage>();
    else
        message = std::make_unique<TROSOAPMessage>();
    // Both formats get the envelope, for the request read and the reply written through this
    // message.
    message->Envelopes.push_back(TROMessageEnvelopeItem{envelope_});
    return message;
}

bool TTestServer::SessionRefused(TROMessage& message, TJournalEntry& entry) {
    const TServiceEntry* service = registry_.FindService(entry.Interface);
    const bool inClientId = service && service->SessionInClientId;
    bool needsLive = inClientId;
    QString parameter;
    if (!inClientId) {
        parameter = registry_.SessionParameter(entry.Interface, entry.Operation, needsLive);
        // An operation without a session id leaves before the fault is asked for, so it does not
        // take an InvalidSession switch meant for another call.
        if (parameter.isEmpty())
            return false;
    }
    if (faults_.Take(TFault::InvalidSession)) {
        entry.Outcome = TFaultSwitches::Name(TFault::InvalidSession);
        return true;
    }
    // This comes after the fault, so that an operation that accepts a dead session can still be
    // hit by it.
    if (!needsLive)
        return false;
    // The client id stands as the session id unless the named parameter is read over it below.
    TROValue sessionId = entry.ClientId;
    if (!inClientId) {
        try {
            message.Read(parameter, TROType{TROTypeKind::String}, sessionId);
        } catch (const Exception&) {
            return false; // the dispatch reports the malformed request
        }
    }
    // For a live session this lookup also restarts the idle time.
    if (sessions_.UserOf(std::get<QString>(sessionId)) >= 0)
        return false;
    entry.Outcome = QStringLiteral("dead session");
    return true;
}

TServerAnswer TTestServer::Handle(const QByteArray& request, TMessageFormat format) {
    // The delay comes before decoding, so it holds up unreadable requests as well.
    if (faults_.Take(TFault::Delay))
        std::this_thread::sleep_for(std::chrono::milliseconds(faults_.DelayMs()));

    std::unique_ptr<TROMessage> message = NewMessage(format);
    TJournalEntry entry;
    entry.Digest =
        QString::fromLatin1(QCryptographicHash::hash(request, QCryptographicHash::Sha256).toHex());
    entry.Format =
        format == TMessageFormat::Binary ? QStringLiteral("bin") : QStringLiteral("soap");
    try {
        message->ReadFromStream(request);
    } catch (const Exception& error) {
        // An unreadable request leaves no journal entry and takes no switch but the delay.
        return TServerAnswer{TServerAnswer::Kind::Rejected, error.Message().toUtf8()};
    }
    entry.Interface = message->InterfaceName();
    entry.Operation = message->OperationName();
    // This is the braced upper-case form that Open gives session ids, so SessionRefused can look
    // it up as one.
    entry.ClientId = message->ClientID.toString(QUuid::WithBraces).toUpper();
    // For an unknown operation the parameter list stays empty and the request still goes on.
    if (const TROOperationInfo* op = registry_.FindOperation(entry.Interface, entry.Operation))
        for (int i = 0; i < op->RequestCount; ++i)
            entry.Parameters << QString::fromUtf8(op->Request[i].Name);

    // Asked after decoding, so that the journal entry names the call, and before dispatch, so that
    // no service runs for it.
    if (std::optional<TServerAnswer> fault = FaultInsteadOfAnswer(entry)) {
        journal_.Add(std::move(entry));
        return *fault;
    }
    TServerAnswer answer;
    if (SessionRefused(*message, entry)) {
        // The refusal is written through the request's own message, so the client gets it as an
        // exception in the format it used.
        message->InitializeExceptionMessage(ovInvalidSession(QStringLiteral("Session is invalid")));
        answer.Body = message->WriteToStream();
    } else {
        std::function<void(TROCallArgs&)> beforeReply;
        if (faults_.Take(TFault::NilEntries)) {
            // The trailing space separates the switch name from the "exception" or "reply"
            // appended after the dispatch.
            entry.Outcome = TFaultSwitches::Name(TFault::NilEntries) + QLatin1Char(' ');
            beforeReply = [](TROCallArgs& args) {
                // The objects are changed in place; slots that hold plain values are passed over.
                for (int i = 0; i < args.Count(); ++i)
                    if (auto* object = std::get_if<std::unique_ptr<TROPersistent>>(&args[i]))
                        PutNilEntries(object->get());
            };
        }
        answer.Body = dispatcher_.Dispatch(*message, request, beforeReply);
        entry.Outcome += message->Kind() == TROMessageKind::Exception ? QStringLiteral("exception")
                                                                      : QStringLiteral("reply");
    }
    // Refusals pass through here too, so the answer to a dead session can also be spoiled.
    FaultOnTheWay(answer, entry);
    journal_.Add(std::move(entry));
    return answer;
}

std::optional<TServerAnswer> TTestServer::FaultInsteadOfAnswer(TJournalEntry& entry) {
    // The order matters when several switches are armed: the first one taken answers, and the rest
    // are not asked.
    if (faults_.Take(TFault::CloseConnection)) {
        entry.Outcome = TFaultSwitches::Name(TFault::CloseConnection);
        return TServerAnswer{TServerAnswer::Kind::Close, {}};
    }
    if (faults_.Take(TFault::Garbage)) {
        entry.Outcome = TFaultSwitches::Name(TFault::Garbage);
        // The length is 96 to 255 bytes, as bounded(160) gives 0 to 159. The array starts
        // uninitialised, so the loop must fill every byte.
        QByteArray noise(96 + QRandomGenerator::global()->bounded(160), Qt::Uninitialized);
        for (char& c : noise)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        return TServerAnswer{TServerAnswer::Kind::Reply, noise};
    }
    if (faults_.Take(TFault::Hold)) {
        entry.Outcome = TFaultSwitches::Name(TFault::Hold);
        return TServerAnswer{TServerAnswer::Kind::Hold, {}};
    }
    if (faults_.Take(TFault::HtmlPage)) {
        entry.Outcome = TFaultSwitches::Name(TFault::HtmlPage);
        TServerAnswer page{
            TServerAnswer::Kind::Reply,
            QByteArrayLiteral("<!DOCTYPE html>\n<html><head><title>Sign in to the network</title>"
                              "</head><body><h1>Welcome to the guest network</h1><p>Accept the "
                              "terms of use to continue.</p></body></html>\n")};
        // An empty type would let the front end use the route's own. The status stays 200, so the
        // client sees a successful reply with the wrong content.
        page.ContentType = "text/html; charset=utf-8";
        return page;
    }
    return std::nullopt;
}

void TTestServer::FaultOnTheWay(TServerAnswer& answer, TJournalEntry& entry) {
    // At most one spoiler acts on an answer, tried in this order. The body stays whole; Action
    // alone tells the front end how to send it.
    const std::pair<TFault, TServerAnswer::Kind> spoilers[] = {
        {TFault::CutShort, TServerAnswer::Kind::CutShort},
        {TFault::Trickle, TServerAnswer::Kind::Trickle},
        {TFault::ResetMidBody, TServerAnswer::Kind::Reset},
    };
    for (const auto& [fault, kind] : spoilers)
        if (faults_.Take(fault)) {
            // Translate passes an empty outcome, which must not gain a leading space.
            if (!entry.Outcome.isEmpty())
                entry.Outcome += QLatin1Char(' ');
            entry.Outcome += TFaultSwitches::Name(fault);
            answer.Action = kind;
            return;
        }
}

namespace {

QByteArray JsonText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A missing key gives the fallback, but a key with an empty or non-numeric value raises, so
// "count=" is an error rather than the default.
int IntArgument(const QUrlQuery& query, const QString& key, int fallback) {
    if (!query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const int value = query.queryItemValue(key).toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("The value of \"%1\" is not a number.").arg(key));
    return value;
}

} // namespace

QByteArray TTestServer::Control(const QString& request) {
    // In "fault?name=N&count=2" the mark is at 5, which gives the name "fault" and the query
    // "name=N&count=2". Only the name is lower-cased.
    const qsizetype mark = request.indexOf(QLatin1Char('?'));
    const QString name = (mark < 0 ? request : request.left(mark)).trimmed().toLower();
    const QUrlQuery query(mark < 0 ? QString() : request.mid(mark + 1));
    QJsonObject reply{{QStringLiteral("ok"), true}};
    if (name == QLatin1String("journal")) {
        reply[QStringLiteral("journal")] = journal_.ToJson();
    } else if (name == QLatin1String("clear-journal")) {
        journal_.Clear();
    } else if (name == QLatin1String("fault")) {
        TFault fault;
        const QString switchName = query.queryItemValue(QStringLiteral("name"));
        if (!TFaultSwitches::FromName(switchName, fault))
            throw Exception(
                QStringLiteral("Unknown fault switch \"%1\"; known are: %2.")
                    .arg(switchName, TFaultSwitches::Names().join(QStringLiteral(", "))));
        // The delay is set before the switch is armed, so a request on another thread that takes
        // the switch finds the new length.
        if (query.hasQueryItem(QStringLiteral("ms")))
            faults_.SetDelayMs(IntArgument(query, QStringLiteral("ms"), 0));
        // Without a count the switch is armed for 1, whereas ArmFaultFromSpec then arms it until
        // cleared.
        faults_.Arm(fault, IntArgument(query, QStringLiteral("count"), 1));
    } else if (name == QLatin1String("clear-faults")) {
        faults_.Clear();
    } else if (name == QLatin1String("expire-sessions")) {
        sessions_.ExpireAll();
    } else if (name == QLatin1String("downloads")) {
        reply[QStringLiteral("downloads")] = site_.Downloads();
    } else if (name == QLatin1String("clear-downloads")) {
        site_.ClearDownloads();
    } else if (name == QLatin1String("status")) {
        QJsonObject armed;
        for (const QString& switchName : TFaultSwitches::Names()) {
            TFault fault;
            TFaultSwitches::FromName(switchName, fault);
            // A switch with 0 remaining is left out; a negative figure is listed as armed.
            if (const int remaining = faults_.Remaining(fault))
                armed[switchName] = remaining;
        }
        reply[QStringLiteral("faults")] = armed;
        reply[QStringLiteral("delayMs")] = faults_.DelayMs();
        reply[QStringLiteral("sessions")] = sessions_.Count();
        reply[QStringLiteral("downloadBase")] = site_.Base();
    } else if (const TControlHandler handler = controls_.Find(name)) {
        const QJsonObject answer = handler(query);
        // A member named like one already in the reply, even "ok", replaces it.
        for (auto it = answer.begin(); it != answer.end(); ++it)
            reply[it.key()] = it.value();
    } else {
        throw Exception(QStringLiteral("Unknown control request \"%1\".").arg(name));
    }
    return JsonText(reply);
}

TServerAnswer TTestServer::Translate(const QByteArray& body, const QString& soapAction) {
    if (faults_.Take(TFault::Delay))
        std::this_thread::sleep_for(std::chrono::milliseconds(faults_.DelayMs()));
    TJournalEntry entry;
    if (std::optional<TServerAnswer> fault = FaultInsteadOfAnswer(entry)) {
        // The translation service does not see this request, so the entry gets its interface and
        // format here.
        entry.Interface = QStringLiteral("Translate");
        entry.Format = QStringLiteral("soap");
        journal_.Add(std::move(entry));
        return *fault;
    }
    const THttpReply reply = translation_.Handle(body, soapAction, entry);
    TServerAnswer answer{TServerAnswer::Kind::Reply, reply.Body};
    answer.Status = reply.Status;
    answer.ContentType = reply.ContentType;
    // The service's outcome is set aside so that FaultOnTheWay writes only its own switch name,
    // which is then put after it. With no such fault the service's outcome is stored unchanged.
    const QString served = entry.Outcome;
    entry.Outcome.clear();
    FaultOnTheWay(answer, entry);
    entry.Outcome = entry.Outcome.isEmpty() ? served : served + QLatin1Char(' ') + entry.Outcome;
    journal_.Add(std::move(entry));
    return answer;
}

// "N=3" arms N with count 3, and "N" alone with -1, which lasts until cleared. "N=" raises,
// because an empty count is not a number. The count is read before the name is looked up, so a
// spec with both wrong reports the count.
void ArmFaultFromSpec(TFaultSwitches& faults, const QString& spec) {
    const qsizetype eq = spec.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? spec : spec.left(eq);
    int count = -1;
    if (eq >= 0) {
        bool ok = false;
        count = spec.mid(eq + 1).toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("The count of fault \"%1\" is not a number.").arg(name));
    }
    TFault fault;
    if (!TFaultSwitches::FromName(name, fault))
        throw Exception(QStringLiteral("Unknown fault switch \"%1\"; known are: %2.")
                            .arg(name, TFaultSwitches::Names().join(QStringLiteral(", "))));
    faults.Arm(fault, count);
}
