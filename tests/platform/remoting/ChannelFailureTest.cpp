// The HTTP channel against servers that fail as real ones do (no answer, a trickle, a captive
// portal's page, a connection cut or reset mid-body): each call ends in the channel's own words
// with the library's text as detail, within the transfer floor; a call that waits hands the
// waiting to the program's wait, and Cancel, or a request to stop from elsewhere, ends it.

#include "TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/CallWait.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/HTTPChannel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

enum class TStall { Hold, Trickle, Portal, Cut, Reset };

// A loopback server that reads each request whole and then fails in the way it was made for.
class StallingServer {
public:
    explicit StallingServer(TStall stall) : stall_(stall) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listen_, 4);
        socklen_t length = sizeof address;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~StallingServer() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/bin").arg(port_); }
    // Requests read whole so far: the client is waiting for the answer to the last of them.
    int Requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            const int connection = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            if (ReadRequest(connection)) {
                ++requests_;
                Fail(connection);
            }
            close(connection);
        }
    }

    void Fail(int connection) {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                 "Content-Length: 400\r\n\r\n";
        switch (stall_) {
        case TStall::Hold: {
            // Not a byte, until the client gives up.
            char byte = 0;
            while (!stop_ && recv(connection, &byte, 1, MSG_DONTWAIT) != 0)
                std::this_thread::sleep_for(20ms);
            return;
        }
        case TStall::Trickle:
            if (!Write(connection, head))
                return;
            while (!stop_ && Write(connection, "xx"))
                std::this_thread::sleep_for(500ms);
            return;
        case TStall::Portal:
            Write(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                              "Content-Length: 60\r\n\r\n"
                              "<html><body><h1>Sign in to the network</h1></body></html>\n\n\n");
            return;
        case TStall::Cut:
            Write(connection, head + std::string(200, 'x'));
            return;
        case TStall::Reset: {
            Write(connection, head + std::string(200, 'x'));
            const linger abortive{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            return;
        }
        }
    }

    static bool Write(int connection, const std::string& data) {
        return send(connection, data.data(), data.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(data.size());
    }

    static bool ReadRequest(int connection) {
        std::string data;
        char buffer[4096];
        size_t bodyStart = std::string::npos;
        size_t wanted = 0;
        while (bodyStart == std::string::npos || data.size() < bodyStart + wanted) {
            const ssize_t n = read(connection, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            data.append(buffer, size_t(n));
            if (bodyStart == std::string::npos &&
                (bodyStart = data.find("\r\n\r\n")) != std::string::npos) {
                bodyStart += 4;
                const qsizetype field =
                    QByteArray::fromStdString(data).toLower().indexOf("content-length:");
                wanted = field < 0 ? 0 : std::stoul(data.substr(size_t(field) + 15));
            }
        }
        return true;
    }

    TStall stall_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// A site settings file of the test's own: a transfer floor of 1024 bytes in 2 seconds.
class ShortFloor {
public:
    ShortFloor() {
        QFile file(dir_.filePath("site.conf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Network]\nTransferFloorBytes=1024\nTransferFloorSeconds=2\n");
        file.close();
        qputenv("SELFIX_SITE_CONFIG", file.fileName().toUtf8());
    }
    ~ShortFloor() { qunsetenv("SELFIX_SITE_CONFIG"); }

private:
    QTemporaryDir dir_;
};

struct Client {
    explicit Client(const QString& url) { channel->SetTargetURL(url); }
    std::shared_ptr<TROWinInetHTTPChannel> channel = std::make_shared<TROWinInetHTTPChannel>();
    tTestService_Proxy proxy{std::make_shared<TROBinMessage>(), channel};
};

// The program's wait as a test sees it: what it was told, and when it answers Cancel.
class RecordingWait : public IROCallWait {
public:
    RecordingWait() { ROCallWait::SetWait(this); }
    ~RecordingWait() override { ROCallWait::SetWait(nullptr); }
    void BeginWait(const QString& operation) override {
        ++Begun;
        Operation = operation;
    }
    bool WaitStep() override {
        ++Steps;
        return Step ? Step() : false;
    }
    void EndWait() override { ++Ended; }

    int Begun = 0;
    int Steps = 0;
    int Ended = 0;
    QString Operation;
    std::function<bool()> Step;
};

class ChannelFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFixtures();
        ROCallWait::ClearCancelRequest();
    }
};

TEST_F(ChannelFailureTest, EachFailureOfTheServerIsNamedInPlainWordsWithTheLibrarysAsDetail) {
    ShortFloor floor;
    struct Case {
        TStall Stall;
        const char* Text;   // after "The server 127.0.0.1 "
        const char* Detail; // a part of the library's words
    };
    const Case cases[] = {
        {TStall::Hold, "did not answer within 2 seconds.", "Operation too slow"},
        {TStall::Trickle, "did not answer within 2 seconds.", "Operation too slow"},
        {TStall::Portal, "answered with a web page instead of a message (HTTP 200).", "text/html"},
        {TStall::Cut, "closed the connection before its answer was complete.", "transfer closed"},
        {TStall::Reset, "closed the connection before its answer was complete.", "reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        StallingServer server(c.Stall);
        Client client(server.Url());
        EXPECT_EQ(client.channel->FloorSeconds(), 2);
        const auto start = std::chrono::steady_clock::now();
        try {
            client.proxy.Fail(0);
            ADD_FAILURE() << "the call should have failed";
        } catch (const EROException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The server 127.0.0.1 ") + c.Text);
            EXPECT_TRUE(e.Detail().contains(QLatin1String(c.Detail), Qt::CaseInsensitive))
                << e.Detail().toStdString();
        }
        // Within the floor's time (and the library's few seconds of measuring), never the
        // deadline's half hour.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
        EXPECT_EQ(server.Requests(), 1);
    }
}

TEST_F(ChannelFailureTest, TheFloorIsOfTheSiteSettingsAndMustBeWholeNumbers) {
    {
        qunsetenv("SELFIX_SITE_CONFIG");
        TROWinInetHTTPChannel channel;
        EXPECT_EQ(channel.FloorBytes(), 1024);
        EXPECT_EQ(channel.FloorSeconds(), 30);
        EXPECT_EQ(channel.CallTimeoutSeconds(), 1800);
    }
    for (const char* line : {"TransferFloorBytes=lots", "TransferFloorSeconds=0",
                             "TransferFloorSeconds=-3", "TransferFloorBytes=1.5"}) {
        SCOPED_TRACE(line);
        QTemporaryDir dir;
        QFile file(dir.filePath("site.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Network]\n") + line + "\n");
        file.close();
        qputenv("SELFIX_SITE_CONFIG", file.fileName().toUtf8());
        try {
            TROWinInetHTTPChannel channel;
            ADD_FAILURE() << "accepted";
        } catch (const EROException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("must be a whole number of")))
                << e.what();
        }
        qunsetenv("SELFIX_SITE_CONFIG");
    }
}

TEST_F(ChannelFailureTest, ACallThatWaitsHandsTheWaitingToTheProgramsWaitUntilCancel) {
    StallingServer server(TStall::Hold);
    RecordingWait wait;
    // The user presses Cancel a few steps into the wait.
    wait.Step = [&wait] { return wait.Steps >= 5; };
    Client client(server.Url());
    const auto start = std::chrono::steady_clock::now();
    try {
        client.proxy.Fail(0);
        ADD_FAILURE() << "the call should have failed";
    } catch (const EROCallCancelled& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cancelled by the user."));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s) << "no wait before its second";
    EXPECT_EQ(wait.Begun, 1);
    EXPECT_EQ(wait.Operation, QStringLiteral("Fail"));
    EXPECT_EQ(wait.Steps, 5);
    EXPECT_EQ(wait.Ended, 1);
    // The request the user stopped is over: the next call runs, and ends in its own failure.
    wait.Step = nullptr;
    ShortFloor floor;
    Client next(server.Url());
    EXPECT_THROW(next.proxy.Fail(0), EROException);
    EXPECT_FALSE(ROCallWait::CancelRequested());
    EXPECT_EQ(wait.Ended, 2);
}

TEST_F(ChannelFailureTest, ARequestToStopFromElsewhereEndsTheCallThatWaitsOrElseTheNextOne) {
    StallingServer server(TStall::Hold);
    Client client(server.Url());
    // As a signal handler would, from another thread, once the server holds the request.
    std::thread stopper([&server] {
        while (server.Requests() == 0)
            std::this_thread::sleep_for(5ms);
        ROCallWait::RequestCancel();
    });
    EXPECT_THROW(client.proxy.Fail(0), EROCallCancelled);
    stopper.join();
    EXPECT_FALSE(ROCallWait::CancelRequested());

    // Made while no call runs, it stops the next call before anything is sent.
    ROCallWait::RequestCancel();
    EXPECT_THROW(client.proxy.Fail(0), EROCallCancelled);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_FALSE(ROCallWait::CancelRequested());
}

TEST_F(ChannelFailureTest, ACallStartedWhileAnotherWaitsForItsAnswerIsRefused) {
    StallingServer server(TStall::Hold);
    StallingServer other(TStall::Portal);
    RecordingWait wait;
    QString refused;
    wait.Step = [&] {
        // What the wait's painting might start: a call on another channel.
        Client nested(other.Url());
        try {
            nested.proxy.Fail(0);
        } catch (const EROException& e) {
            refused = e.Message();
        }
        return true;
    };
    Client client(server.Url());
    EXPECT_THROW(client.proxy.Fail(0), EROCallCancelled);
    EXPECT_EQ(refused, QStringLiteral("A call to the server was started while another one was "
                                      "waiting for its answer."));
    EXPECT_EQ(other.Requests(), 0);
    EXPECT_FALSE(ROCallWait::InTransfer());
}

} // namespace
