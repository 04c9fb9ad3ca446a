// The test server as an in-process service library: the client's in-process channel loads it and
// calls SelfixDispatch with the request bytes of a binary message. One server serves the whole
// process; SelfixTestServerControl takes the same control requests as the HTTP server's
// "/control/<request>" (see TTestServer::Control).
//
// With no server process there is still a download site (documents, images, the update package,
// the home page) and the translation service: the library answers their routes on a loopback
// port it picks when the server starts, and the replies name that port.
//
// The data folder is $SELFIX_TESTSERVER_DATA, else the one of the source tree; with
// $SELFIX_TESTSERVER_KEEP_CHANGES=1 the changes are written into it (a copy of the demo data, as
// the demo profile's). The envelope password comes from the site settings file.
// $SELFIX_TESTSERVER_SITE_PORT names the site's port, else it takes a free one.
//
// Beside the server's control requests the library takes "restart": the server stops and the
// next call starts a new one from the data folder, as the next run of a program would.
// SelfixShutdown stops it for good (the program's end): later calls fail and start nothing.

#include "platform/base/Exception.h"
#include "platform/base/SiteSettings.h"
#include "platform/remoting/DLLEntry.h"
#include "platform/remoting/DLLReply.h"
#include "testserver/tsHttpFrontEnd.h"
#include "testserver/tsTestServer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#define SELFIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The server with the site's loopback listener. The program stops it with SelfixShutdown before
// its main returns: the site's threads and the server's loaders are then joined while everything
// they read still exists. The destructor, run when the library is unloaded, is only a last
// resort.
struct TInProcessServer {
    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<THttpFrontEnd> Site;
    std::thread Listener;
    bool ShutDown = false; // for good: no server starts again

    ~TInProcessServer() { Stop(); }
    void Stop() {
        if (Site)
            Site->Stop();
        if (Listener.joinable())
            Listener.join();
        Site.reset();
        Server.reset();
    }
};

std::mutex gMutex;
TInProcessServer gInstance;

TTestServer& Server() {
    std::lock_guard lock(gMutex);
    if (gInstance.ShutDown)
        throw Exception(QStringLiteral("The in-process test server has been shut down."));
    if (!gInstance.Server) {
        TTestServerOptions options;
        options.DataDir = qEnvironmentVariable("SELFIX_TESTSERVER_DATA",
                                               QStringLiteral(SELFIX_TESTSERVER_DATA_DIR));
        options.EnvelopePassword = SiteSettings::Value(QStringLiteral("Security/EnvelopePassword"));
        options.KeepChanges = qEnvironmentVariableIntValue("SELFIX_TESTSERVER_KEEP_CHANGES") == 1;
        auto server = std::make_unique<TTestServer>(options);
        auto site = std::make_unique<THttpFrontEnd>(*server, THttpFrontEnd::TRoutes::SiteOnly);
        // $SELFIX_TESTSERVER_SITE_PORT fixes the site's port, so that a profile can name it
        // before the program runs (the demo); otherwise any free one.
        const int port = site->Bind(qEnvironmentVariableIntValue("SELFIX_TESTSERVER_SITE_PORT"));
        server->Site().SetBase(QStringLiteral("http://127.0.0.1:%1").arg(port));
        THttpFrontEnd* listening = site.get();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        gInstance.Listener = std::thread([listening, ended] {
            listening->Run();
            *ended = true;
        });
        // A stop that came before the listener runs would not reach it.
        while (!listening->Running() && !*ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gInstance.Server = std::move(server);
        gInstance.Site = std::move(site);
    }
    return *gInstance.Server;
}

void StopServer(bool forGood) {
    std::lock_guard lock(gMutex);
    gInstance.Stop();
    gInstance.ShutDown = gInstance.ShutDown || forGood;
}

} // namespace

SELFIX_EXPORT int SelfixDispatch(const unsigned char* request, size_t requestSize,
                                 unsigned char** reply, size_t* replySize) {
    *reply = nullptr;
    *replySize = 0;
    try {
        const TServerAnswer answer = Server().Handle(
            QByteArray(reinterpret_cast<const char*>(request), qsizetype(requestSize)),
            TMessageFormat::Binary);
        switch (answer.Action) {
        case TServerAnswer::Kind::Reply:
        // A call of the library has no pace: a trickled reply arrives whole.
        case TServerAnswer::Kind::Trickle:
            *reply = CopyReply(answer.Body, replySize);
            return 0;
        case TServerAnswer::Kind::CutShort:
        case TServerAnswer::Kind::Reset:
            *reply = CopyReply(answer.Body.left(answer.Body.size() / 2), replySize);
            return 0;
        // Nor can it hold the caller's thread for ever: the call fails as one no one answers.
        case TServerAnswer::Kind::Hold:
            *reply = CopyReply(QByteArrayLiteral("The service did not answer."), replySize);
            return 1;
        case TServerAnswer::Kind::Close:
            *reply = CopyReply(
                QByteArrayLiteral("The service closed the connection without a reply."), replySize);
            return 1;
        case TServerAnswer::Kind::Rejected:
            *reply = CopyReply(answer.Body, replySize);
            return 1;
        }
    } catch (const Exception& error) {
        *reply = CopyReply(error.Message().toUtf8(), replySize);
    } catch (const std::exception& error) {
        *reply = CopyReply(QByteArray(error.what()), replySize);
    }
    return 1;
}

SELFIX_EXPORT void SelfixFreeReply(unsigned char* reply) {
    std::free(reply);
}

// Answers the JSON text of a control request (0), or the error text (1); free with
// SelfixFreeReply.
SELFIX_EXPORT int SelfixTestServerControl(const char* request, unsigned char** reply,
                                          size_t* replySize) {
    *reply = nullptr;
    *replySize = 0;
    try {
        if (QByteArray(request) == "restart") {
            StopServer(false);
            *reply = CopyReply(QByteArrayLiteral("{}"), replySize);
            return 0;
        }
        *reply = CopyReply(Server().Control(QString::fromUtf8(request)), replySize);
        return 0;
    } catch (const Exception& error) {
        *reply = CopyReply(error.Message().toUtf8(), replySize);
    } catch (const std::exception& error) {
        *reply = CopyReply(QByteArray(error.what()), replySize);
    }
    return 1;
}

SELFIX_EXPORT void SelfixShutdown() {
    StopServer(true);
}
