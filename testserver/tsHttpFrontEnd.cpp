#include "testserver/tsHttpFrontEnd.h"

#include "platform/base/Exception.h"
#include "testserver/tsTestServer.h"

#include <QHostAddress>

#include <httplib.h>

namespace {

bool IsLoopbackPeer(const httplib::Request& req) {
    return IsLoopbackPeerAddress(QString::fromStdString(req.remote_addr));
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

THttpFrontEnd::THttpFrontEnd(TTestServer& server)
    : server_(server), http_(std::make_unique<httplib::Server>()) {
    // Replies go out as headers and body in two writes; without this the second waits for the
    // peer's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(kMaxRequestSize);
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
        const bool binary =
            QString::fromStdString(req.path).toUpper().endsWith(QLatin1String("/BIN"));
        const TServerAnswer answer =
            server_.Handle(QByteArray::fromStdString(req.body),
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
            res.set_content_provider(
                body.size(), type,
                [body, half](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset >= half)
                        return false;
                    sink.write(body.data() + offset, std::min(length, half - offset));
                    return true;
                });
            break;
        }
        case TServerAnswer::Kind::Close:
            // The status line and the headers go out, then the connection closes. Closing before
            // them would let an HTTP client silently send the request again on a new connection.
            res.set_content_provider(answer.Body.size() + 1, type,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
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

bool THttpFrontEnd::Run() {
    return http_->listen_after_bind();
}

void THttpFrontEnd::Stop() {
    http_->stop();
}
