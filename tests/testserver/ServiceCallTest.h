#pragma once

// A test of one service's generated proxy against the shared test server of the test's kind, as
// the client calls it: a new proxy over the cached message and channel of the session's location
// for every call, the session id asked for right before it. It reads what the server saw from
// its journal and fetches files from its download site.

#include "tests/testserver/TestServerSession.h"

#include <QJsonArray>
#include <QStringList>
#include <QUrl>

#include <httplib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ServiceCallTest : public TestServerSessionTest {
public:
    void SetUp() override {
        TestServerSessionTest::SetUp();
        LogIn(kInstaller, kInstallerPassword);
    }

    template <class Factory> auto Proxy() {
        const QString location = manager_->Location();
        return Factory::Create(GetServiceMessage(location), GetServiceChannel(location));
    }
    QString Session() { return manager_->GetSessionId(); }

    QJsonObject LastRequest() {
        const QJsonArray journal = server_->Journal();
        return journal.isEmpty() ? QJsonObject() : journal.last().toObject();
    }
    // The interface, the operation and the parameter names of the last request, as one line.
    QString LastCall() {
        const QJsonObject entry = LastRequest();
        QStringList names;
        for (const QJsonValue& p : entry[QStringLiteral("parameters")].toArray())
            names << p.toString();
        return QStringLiteral("%1.%2(%3)")
            .arg(entry[QStringLiteral("interface")].toString(),
                 entry[QStringLiteral("operation")].toString(), names.join(QStringLiteral(", ")));
    }

    // Makes each call on a fresh journal and expects the server to have seen the interface,
    // the operation and the parameters the case names ("ovForumServices.GetTopics(SessionId,
    // ForumId)") and to have answered it.
    using CallCase = std::pair<const char*, std::function<void()>>;
    void ExpectCallsGoOutAsNamed(const std::vector<CallCase>& cases) {
        for (const auto& [call, run] : cases) {
            SCOPED_TRACE(call);
            Session(); // a login, if one is due, before the journal is cleared
            server_->ClearJournal();
            run();
            EXPECT_EQ(LastCall().toStdString(), call);
            EXPECT_EQ(LastRequest()[QStringLiteral("outcome")].toString().toStdString(), "reply");
        }
    }

    // "http://127.0.0.1:PORT" of the server's download site.
    QString SiteBase() {
        return server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")]
            .toString();
    }

    struct Fetched {
        int Status = 0;
        QByteArray Body;
        std::string ContentLength;
        std::string ContentType;
    };
    // A GET of an address of the download site.
    static Fetched Fetch(const QString& url) {
        const QUrl parsed(url);
        httplib::Client client(parsed.host().toStdString(), parsed.port());
        Fetched fetched;
        const auto res = client.Get(parsed.path(QUrl::FullyEncoded).toUtf8().toStdString().c_str());
        if (!res)
            return fetched;
        fetched.Status = res->status;
        fetched.Body = QByteArray::fromStdString(res->body);
        fetched.ContentLength = res->get_header_value("Content-Length");
        fetched.ContentType = res->get_header_value("Content-Type");
        return fetched;
    }
};
