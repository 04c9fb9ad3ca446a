#pragma once

// The HTTP face of the test server: POST bodies at locations ending "/BIN" are binary messages,
// at other locations SOAP messages; "/control/<request>" takes control requests, from loopback
// peers only. Besides, the site routes: GET of the download site's files, and POST of the outside
// translation service at "/Translation/Translate.asmx". It listens on 127.0.0.1 and nowhere
// else.

#include <QString>

#include <atomic>
#include <memory>

class TTestServer;
struct TServerAnswer;
namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// True for a peer address of this machine (127.0.0.0/8, ::1, and IPv4 loopback mapped into IPv6).
bool IsLoopbackPeerAddress(const QString& address);

class THttpFrontEnd {
public:
    enum class TRoutes {
        All,      // messages, control requests and the site
        SiteOnly, // the site alone (the in-process library's loopback port)
    };
    explicit THttpFrontEnd(TTestServer& server, TRoutes routes = TRoutes::All);
    ~THttpFrontEnd();

    // Binds to 127.0.0.1:`port` (0: a free port) and returns the port; raises Exception.
    int Bind(int port);
    // Serves until Stop; returns false when the server could not run.
    bool Run();
    void Stop();
    // True while Run serves.
    bool Running() const;
    int Port() const { return port_; }

    // The largest request body taken, as the client's channel bounds its replies.
    static constexpr size_t kMaxRequestSize = 64u * 1024u * 1024u;

    // How the trickle switch sends: two bytes after each pause of this many steps.
    static constexpr int kTrickleSteps = 20;
    static constexpr int kTrickleStepMs = 50;

private:
    // Sends the answer as its kind says; `routeType` is the route's content type.
    void Answer(const httplib::Request& req, httplib::Response& res, const TServerAnswer& answer,
                const char* routeType);

    TTestServer& server_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    // Held and trickled answers end when the server stops.
    std::atomic<bool> stopping_{false};
};
