#include "testserver/tsHttpFrontEnd.h"

#include "platform/base/Exception.h"
#include "testserver/tsTestServer.h"

#include <QFile>
#include <QHostAddress>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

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
            const THttpReply reply =
                server_.Translate(QByteArray::fromStdString(req.body),
                                  QString::fromStdString(req.get_header_value("SOAPAction")));
            res.status = reply.Status;
            res.set_content(reply.Body.toStdString(), reply.ContentType.toStdString());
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

bool THttpFrontEnd::Running() const {
    return http_->is_running();
}
