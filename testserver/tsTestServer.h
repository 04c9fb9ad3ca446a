#pragma once

// The core of the test server, shared by the HTTP executable and the in-process library: it
// decodes a request, notes it in the journal, applies the scripted faults and lets the dispatcher
// of the registered services answer it. Safe to call from several threads at once.

// Dispatcher.h needs the complete TROPersistent for its argument slots.
#include "platform/remoting/Dispatcher.h"
#include "platform/remoting/Persistent.h"
#include "testserver/tsDownloadSite.h"
#include "testserver/tsFaultSwitches.h"
#include "testserver/tsJournal.h"
#include "testserver/tsServiceRegistry.h"
#include "testserver/tsSessionStore.h"
#include "testserver/tsTranslationService.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class TROMessage;
class TROMessageEnvelope;

enum class TMessageFormat { Binary, Soap };

// What the front end sends back for one request.
struct TServerAnswer {
    enum class Kind {
        Reply,    // Body is the complete reply
        CutShort, // Body is the complete reply, of which only the first half may be sent
        Close,    // close the connection before any of the reply's body
        Rejected, // the request could not be read; Body is the error text
        Hold,     // send nothing, and keep the connection until the client goes
        Trickle,  // Body is the complete reply, sent two bytes a second
        Reset,    // Body is the complete reply; reset the connection after half of it
    };
    Kind Action = Kind::Reply;
    QByteArray Body;
    // The HTTP status and content type; an empty type: the front end's for the route.
    int Status = 200;
    QByteArray ContentType;
};

struct TTestServerOptions {
    QString DataDir;                   // the folder of the data files
    QString EnvelopePassword;          // of the messages' encryption envelope
    int SessionLifetimeSeconds = 1200; // idle time after which a session ends
    // Write the changes the services take (attribute values, forum posts) into DataDir, so that
    // the next server on the folder starts with them. Only a copy of the demo data may be so
    // written: the constructor refuses the source tree's folder.
    bool KeepChanges = false;
};

class TTestServer {
public:
    // Raises Exception when a data file cannot be read, or changes are to be kept in the source
    // tree's data folder. The vehicle catalogue, the forums and the data tables are read behind the
    // start: a call that needs them fails with the reason instead.
    explicit TTestServer(TTestServerOptions options);
    ~TTestServer();

    TServerAnswer Handle(const QByteArray& request, TMessageFormat format);

    // A control request: "name" or "name?key=value&...". Answers a JSON text; raises Exception
    // with the reason for an unknown or malformed request.
    //   journal                        the requests received so far
    //   clear-journal                  forget them
    //   fault?name=N[&count=C][&ms=M]  arm a fault switch (count -1: until cleared, 0: off)
    //   clear-faults                   disarm every switch
    //   expire-sessions                end every session now
    //   status                         armed switches, the number of live sessions and the
    //                                  address of the download site
    //   downloads                      the latest downloads of the site
    //   clear-downloads                forget them
    // and those the services add (update-reply).
    QByteArray Control(const QString& request);

    // One request of the outside translation service, noted in the journal; the switches that
    // act on the transport (delay, hold, trickle, web page, cut, reset, close, garbage) hit it as
    // they hit a message.
    TServerAnswer Translate(const QByteArray& body, const QString& soapAction);

    TFaultSwitches& Faults() { return faults_; }
    TJournal& Journal() { return journal_; }
    TSessionStore& Sessions() { return sessions_; }
    TDownloadSite& Site() { return site_; }
    const TServiceRegistry& Services() const { return registry_; }

private:
    std::unique_ptr<TROMessage> NewMessage(TMessageFormat format) const;
    // True when the request carries a session id and a fault answers it, or when it needs a live
    // session and has none; reads the session id from the request that `message` holds (or, for
    // the data services, takes its client id).
    bool SessionRefused(TROMessage& message, TJournalEntry& entry);
    // The armed switches that answer instead of the services (close, garbage, hold, web page),
    // noted in the entry; nothing when none is armed.
    std::optional<TServerAnswer> FaultInsteadOfAnswer(TJournalEntry& entry);
    // The armed switches that spoil a served answer on its way (cut short, trickle, reset).
    void FaultOnTheWay(TServerAnswer& answer, TJournalEntry& entry);

    TTestServerOptions options_;
    // One envelope for every message: deriving its key is the costly part, and wrapping and
    // unwrapping keep no state between calls.
    std::shared_ptr<TROMessageEnvelope> envelope_;
    TFaultSwitches faults_;
    TJournal journal_;
    TSessionStore sessions_;
    TDownloadSite site_;
    TServerControls controls_;
    TBackgroundReads reads_; // stopped first when the server goes
    TServerContext context_;
    TServiceRegistry registry_;
    TROServerDispatcher dispatcher_;
    TTranslationService translation_;
};

// Reads the server's command-line switches that arm faults and set the delay ("--fault NAME" or
// "--fault NAME=COUNT", "--delay-ms MS"). Raises Exception on an unknown switch name.
void ArmFaultFromSpec(TFaultSwitches& faults, const QString& spec);
