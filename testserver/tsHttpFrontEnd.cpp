#include "testserver/tsHttpFrontEnd.h"

#include "platform/base/Exception.h"
#include "testserver/tsTestServer.h"

#include <QDir>
#include <QHostAddress>

#include <httplib.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

bool IsLoopbackPeer(const httplib::Request& req) {
    return QHostAddress(QString::fromStdString(req.remote_addr)).isLoopback();
}

// The port of a socket address (IPv4 or IPv6), or -1.
int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

// Shuts down the accepted connection of `req` so that the peer gets no reply at all. The HTTP
// library does not hand out its sockets, so the connection is found by its two ports among the
// process's open sockets.
bool ShutDownConnection(const httplib::Request& req, int localPort) {
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString& name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        struct stat info {};
        if (!ok || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_storage local {}, peer {};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue;
        if (PortOf(local) == localPort && PortOf(peer) == req.remote_port) {
            shutdown(fd, SHUT_RDWR);
            return true;
        }
    }
    return false;
}

} // namespace

THttpFrontEnd::THttpFrontEnd(TTestServer& server)
    : server_(server), http_(std::make_unique<httplib::Server>()) {
    auto control = [this](const httplib::Request& req, httplib::Response& res) {
        if (!IsLoopbackPeer(req)) {
            res.status = 403;
            res.set_content("Control requests are taken from this machine only.", "text/plain");
            return;
        }
        QString request = QString::fromStdString(req.matches[1].str());
        QStringList pairs;
        for (const auto& [key, value] : req.params)
            pairs << QString::fromStdString(key) + QLatin1Char('=') +
                         QString::fromUtf8(QByteArray::fromStdString(value).toPercentEncoding());
        if (!pairs.isEmpty())
            request += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
        try {
            res.set_content(server_.Control(request).toStdString(), "application/json");
        } catch (const Exception& error) {
            res.status = 400;
            res.set_content(error.Message().toStdString(), "text/plain");
        }
    };
    http_->Get(R"(/control/([A-Za-z-]+))", control);
    http_->Post(R"(/control/([A-Za-z-]+))", control);

    http_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const bool binary = QString::fromStdString(req.path).toUpper().endsWith(QLatin1String("/BIN"));
        const TServerAnswer answer = server_.Handle(QByteArray::fromStdString(req.body),
                                                    binary ? TMessageFormat::Binary : TMessageFormat::Soap);
        const char* type = binary ? "application/octet-stream" : "text/xml; charset=utf-8";
        switch (answer.Action) {
        case TServerAnswer::Kind::Reply:
            res.set_content(answer.Body.toStdString(), type);
            break;
        case TServerAnswer::Kind::Rejected:
            res.status = 400;
            res.set_content(answer.Body.toStdString(), "text/plain");
            break;
        case TServerAnswer::Kind::CutShort: {
            // The header announces the whole reply; the connection closes after half of it.
            const std::string body = answer.Body.toStdString();
            const size_t half = body.size() / 2;
            res.set_content_provider(body.size(), type,
                                     [body, half](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= half)
                                             return false;
                                         sink.write(body.data() + offset, std::min(length, half - offset));
                                         return true;
                                     });
            break;
        }
        case TServerAnswer::Kind::Close:
            if (!ShutDownConnection(req, port_)) {
                // Not found: at least send nothing of the body.
                res.set_content_provider(1, type, [](size_t, size_t, httplib::DataSink&) { return false; });
            }
            break;
        }
    });
}

THttpFrontEnd::~THttpFrontEnd() = default;

int THttpFrontEnd::Bind(int port) {
    const char* host = "127.0.0.1";
    if (port == 0)
        port_ = http_->bind_to_any_port(host);
    else
        port_ = http_->bind_to_port(host, port) ? port : -1;
    if (port_ <= 0)
        throw Exception(QStringLiteral("Cannot listen on 127.0.0.1:%1.").arg(port));
    return port_;
}

bool THttpFrontEnd::Run() { return http_->listen_after_bind(); }

void THttpFrontEnd::Stop() { http_->stop(); }
