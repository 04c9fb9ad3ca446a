#pragma once

// The HTTP face of the test server: POST bodies at locations ending "/BIN" are binary messages,
// at other locations SOAP messages; "/control/<request>" takes control requests, from loopback
// peers only. It listens on 127.0.0.1 and nowhere else.

#include <memory>

class TTestServer;
namespace httplib {
class Server;
}

class THttpFrontEnd {
public:
    explicit THttpFrontEnd(TTestServer& server);
    ~THttpFrontEnd();

    // Binds to 127.0.0.1:`port` (0: a free port) and returns the port; raises Exception.
    int Bind(int port);
    // Serves until Stop; returns false when the server could not run.
    bool Run();
    void Stop();
    int Port() const { return port_; }

private:
    TTestServer& server_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
};
