#include "testserver/tsHttpFrontEnd.h"

#include "platform/base/Exception.h"
#include "testserver/tsTestServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket of this process that joins the local port and the peer's port; -1 when none does.
// The server keeps its sockets to itself, and a fault that must act on the connection itself
// finds it so.
int ConnectionSocket(int localPort, int peerPort) {
    const auto portOf = [](const sockaddr_storage& address) {
        if (address.ss_family == AF_INET)
            return int(ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port));
        if (address.ss_family == AF_INET6)
            return int(ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port));
        return -1;
    };
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files)) {
        bool number = false;
        const int fd = name.toInt(&number);
        if (!number)
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
            portOf(local) == localPort &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
            portOf(peer) == peerPort)
            return fd;
    }
    return -1;
}

// True once the client has closed its end (or the connection is gone).
bool PeerClosed(int localPort, int peerPort) {
    const int fd = ConnectionSocket(localPort, peerPort);
    if (fd < 0)
        return true;
    char byte = 0;
    const ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// Resets the connection: an abortive close of the socket, which the front end's own close then
// finds already replaced by an unconnected one (so no descriptor number is ever closed twice).
void ResetConnection(int localPort, int peerPort) {
    const int fd = ConnectionSocket(localPort, peerPort);
    if (fd < 0)
        return;
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    const int stand_in = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (stand_in < 0)
        return;
    dup2(stand_in, fd);
    close(stand_in);
}

bool IsLoopbackPeer(const httplib::Request& req) {
    return IsLoopbackPeerAddress(QString::fromStdString(req.remote_addr));
}

// One GET of the download site: the file with its Content-Length, sent in small pieces with
// pauses while the slow-download switch is armed, cut off after half its bytes while the
// short-download switch is, and a signature with one byte changed while the bad-signature switch
// is.
void ServeFile(TTestServer& server, const httplib::Request& req, httplib::Response& res) {
    TDownloadSite& site = server.Site();
    const QString path = QString::fromStdString(req.path);
    const std::optional<QString> file = site.Resolve(path);
    QFile input(file.value_or(QString()));
    if (!file || !input.open(QIODevice::ReadOnly)) {
        res.status = 404;
        res.set_content("The site has no such file.", "text/plain");
        site.Note(path, 404, 0, false);
        return;
    }
    QByteArray bytes = input.readAll();
    const bool get = req.method == "GET";
    if (get && !bytes.isEmpty() && file->endsWith(QLatin1String(".sig"), Qt::CaseInsensitive) &&
        server.Faults().Take(TFault::BadSignature))
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
    auto data = std::make_shared<const QByteArray>(std::move(bytes));
    auto sent = std::make_shared<std::atomic<qint64>>(0);
    const bool slow = get && server.Faults().Take(TFault::SlowDownload);
    const size_t end = get && server.Faults().Take(TFault::ShortDownload)
                           ? static_cast<size_t>(data->size() / 2)
                           : static_cast<size_t>(data->size());
    res.set_content_provider(
        static_cast<size_t>(data->size()), TDownloadSite::ContentType(*file).toStdString(),
        [data, sent, slow, end](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset >= end)
                return false; // the connection closes short of the announced size
            size_t piece = std::min(length, end - offset);
            if (slow) {
                std::this_thread::sleep_for(std::chrono::milliseconds(TDownloadSite::kSlowPauseMs));
                piece = std::min<size_t>(piece, TDownloadSite::kSlowChunkBytes);
            }
            if (!sink.write(data->constData() + offset, piece))
                return false;
            *sent += static_cast<qint64>(piece);
            return true;
        },
        [&site, path, data, sent](bool success) {
            site.Note(path, 200, *sent, success && *sent == data->size());
        });
}

} // namespace

bool IsLoopbackPeerAddress(const QString& address) {
    QHostAddress host;
    if (address.isEmpty() || !host.setAddress(address))
        return false;
    bool mapped = false;
    const quint32 ipv4 = host.toIPv4Address(&mapped);
    if (mapped)
        return (ipv4 >> 24) == 127;
    return host.isLoopback();
}

THttpFrontEnd::THttpFrontEnd(TTestServer& server, TRoutes routes)
    : server_(server), http_(std::make_unique<httplib::Server>()) {
    // Replies go out as headers and body in two writes; without this the second waits for the
    // peer's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(kMaxRequestSize);
    http_->Post(
        TTranslationService::kPath, [this](const httplib::Request& req, httplib::Response& res) {
            Answer(req, res,
                   server_.Translate(QByteArray::fromStdString(req.body),
                                     QString::fromStdString(req.get_header_value("SOAPAction"))),
                   "text/xml; charset=utf-8");
        });
    const auto files = [this](const httplib::Request& req, httplib::Response& res) {
        ServeFile(server_, req, res);
    };
    if (routes == TRoutes::SiteOnly) {
        http_->Get(R"(/.*)", files);
        return;
    }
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
    http_->Get(R"(/.*)", files);

    http_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        const bool binary =
            QString::fromStdString(req.path).toUpper().endsWith(QLatin1String("/BIN"));
        const TServerAnswer answer =
            server_.Handle(QByteArray::fromStdString(req.body),
                           binary ? TMessageFormat::Binary : TMessageFormat::Soap);
        Answer(req, res, answer, binary ? "application/octet-stream" : "text/xml; charset=utf-8");
    });
}

void THttpFrontEnd::Answer(const httplib::Request& req, httplib::Response& res,
                           const TServerAnswer& answer, const char* routeType) {
    const std::string type =
        answer.ContentType.isEmpty() ? std::string(routeType) : answer.ContentType.toStdString();
    res.status = answer.Status;
    auto body = std::make_shared<const std::string>(answer.Body.toStdString());
    const size_t half = body->size() / 2;
    switch (answer.Action) {
    case TServerAnswer::Kind::Reply:
        res.set_content(*body, type);
        break;
    case TServerAnswer::Kind::Rejected:
        res.status = 400;
        res.set_content(*body, "text/plain");
        break;
    case TServerAnswer::Kind::CutShort:
        // The header announces the whole reply; the connection closes after half of it.
        res.set_content_provider(
            body->size(), type,
            [body, half](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset >= half)
                    return false;
                sink.write(body->data() + offset, std::min(length, half - offset));
                return true;
            });
        break;
    case TServerAnswer::Kind::Reset: {
        // Half the reply, then the connection is reset (an abortive close) instead of closed.
        const int peerPort = req.remote_port;
        const int localPort = req.local_port;
        res.set_content_provider(body->size(), type,
                                 [body, half, peerPort, localPort](size_t offset, size_t length,
                                                                   httplib::DataSink& sink) {
                                     if (offset >= half) {
                                         ResetConnection(localPort, peerPort);
                                         return false;
                                     }
                                     sink.write(body->data() + offset,
                                                std::min(length, half - offset));
                                     return true;
                                 });
        break;
    }
    case TServerAnswer::Kind::Trickle:
        // The whole reply is announced and goes out two bytes a second, until the client gives up
        // or the server stops.
        res.set_content_provider(
            body->size(), type,
            [this, body](size_t offset, size_t length, httplib::DataSink& sink) {
                for (int i = 0; i < kTrickleSteps && !stopping_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kTrickleStepMs));
                if (stopping_ || offset >= body->size())
                    return false;
                return sink.write(body->data() + offset, std::min<size_t>(length, 2));
            });
        break;
    case TServerAnswer::Kind::Hold:
        // Nothing at all goes out, not even the status line, while the client waits.
        while (!stopping_ && !PeerClosed(req.local_port, req.remote_port))
            std::this_thread::sleep_for(std::chrono::milliseconds(kTrickleStepMs));
        res.status = 500;
        break;
    case TServerAnswer::Kind::Close:
        // The status line and the headers go out, then the connection closes. Closing before
        // them would let an HTTP client silently send the request again on a new connection.
        res.set_content_provider(body->size() + 1, type,
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        break;
    }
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

bool THttpFrontEnd::Run() {
    return http_->listen_after_bind();
}

void THttpFrontEnd::Stop() {
    // A held or trickled request ends first: its thread is one the server waits for.
    stopping_ = true;
    http_->stop();
}

bool THttpFrontEnd::Running() const {
    return http_->is_running();
}
