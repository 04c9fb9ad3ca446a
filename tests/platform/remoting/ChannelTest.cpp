/*
 * Runs remoting calls end to end against real peers and checks both the answers and the failure
 * texts. A call on tTestService_Proxy is packed by a message, carried by a channel to a loopback
 * HTTP server, a raw socket server or a library loaded into the test process, and unpacked on the
 * way back. The channel's call deadline comes from a settings file named by an environment
 * variable, so a test that needs its own value must create SiteFile before the channel. Servers
 * are declared before their clients, so the clients are destroyed first.
 */
#include "TestService.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLChannel.h"
#include "platform/remoting/Envelope.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/SOAPMessage.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The test service behind a loopback HTTP server; /bin and /soap choose the message, /big answers
// more than a channel accepts.
class HttpServer {
public:
    // Routes are added first, then the port is bound, then a thread starts listening. When the
    // constructor returns, the port is known and the server is running, so a test can use Url()
    // and call at once.
    HttpServer() {
        RegisterTestService(dispatcher_);
        // handle(soap) builds one route handler. Every request gets a fresh message of the chosen
        // kind, while the dispatcher with the registered service is shared by all requests.
        const auto handle = [this](bool soap) {
            return [this, soap](const httplib::Request& req, httplib::Response& res) {
                std::unique_ptr<TROMessage> message;
                if (soap)
                    message = std::make_unique<TROSOAPMessage>();
                else
                    message = std::make_unique<TROBinMessage>();
                // This is the same envelope object that the clients push onto their own messages,
                // so both ends work with one password.
                message->Envelopes.push_back({envelope});
                try {
                    const QByteArray reply =
                        dispatcher_.Dispatch(*message, QByteArray::fromStdString(req.body));
                    res.set_content(reply.toStdString(), "application/octet-stream");
                } catch (const std::exception&) {
                    // Only an exception that escapes Dispatch ends here, as a bare status without
                    // a message body. An error raised by the service itself, such as the one from
                    // Fail(1), travels back inside the reply instead.
                    res.status = 400;
                }
            };
        };
        server_.Post("/bin", handle(false));
        server_.Post("/soap", handle(true));
        server_.Post("/big", [](const httplib::Request&, httplib::Response& res) {
            // Ten bytes above the limit, so the reply is refused for its size before its content,
            // which is no message either, can matter.
            res.set_content(std::string(kMaxReplySize + 10, 'x'), "application/octet-stream");
        });
        server_.Post("/error-page", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html><body><h1>Internal Server Error</h1></body></html>",
                            "text/html");
        });
        // 444 bytes, two every half second: far too slow to finish in a test's deadline.
        server_.Post("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // The full length is announced at once, but each run of the provider sleeps half a
            // second and adds two bytes: 444 / 2 = 222 runs, about 111 seconds. Data keeps
            // arriving all the time, so a limit on silence between reads would not end the call;
            // only a limit on the whole call does.
            res.set_content_provider(444, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(
                                             std::chrono::milliseconds(500));
                                         // Returning false ends the transfer. Because stopping_ is
                                         // tested after each sleep, a transfer still running when
                                         // the server is destroyed gives up within about half a
                                         // second instead of holding up the join.
                                         return !stopping_ && offset < 444 && sink.write("xx", 2);
                                     });
        });
        // Any free port will do, which keeps test runs side by side from colliding. Binding
        // happens on this thread so that port_ is set before anyone asks for a URL.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Without this wait a short test could reach the destructor and call stop() before the
        // listen loop has begun, and the join would then wait for a loop that nobody stops.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The order matters: the flag releases a slow transfer, stop() ends the listen loop, and only
    // then can the join return. The join itself is required, since destroying a std::thread that
    // is still joinable terminates the program.
    ~HttpServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    // Public because clients add it to their own messages. As a default member initializer it is
    // ready before the constructor body registers the handlers that use it.
    std::shared_ptr<TROAESEncryptionEnvelope> envelope = [] {
        auto e = std::make_shared<TROAESEncryptionEnvelope>();
        e->SetPassword(QString(64, 'p'));
        return e;
    }();

private:
    TROServerDispatcher dispatcher_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Written by the test's thread and read by the server's threads, hence atomic.
    std::atomic<bool> stopping_{false};
};

// A site settings file of the test's own, for the channel's call deadline.
class SiteFile {
public:
    // Writes the content to a file in a temporary folder and points the process environment at it.
    // The setting is process-wide, so it affects each channel created while this object lives, and
    // two such objects must not overlap.
    explicit SiteFile(const QByteArray& content) {
        QFile file(dir_.filePath("site.conf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        qputenv("SELFIX_SITE_CONFIG", file.fileName().toUtf8());
    }
    // The destructor body runs before dir_ is destroyed, so the variable is gone before the file
    // it names. An earlier value is not restored; the variable is simply unset.
    ~SiteFile() { qunsetenv("SELFIX_SITE_CONFIG"); }

private:
    QTemporaryDir dir_;
};

// A proxy over a new HTTP channel and binary message to the loopback server.
struct HttpClient {
    // The body runs after the members below are initialized, so the message already exists here.
    // The channel has no address yet: a test sets the target URL before its first call.
    explicit HttpClient(HttpServer& server) { message->Envelopes.push_back({server.envelope}); }
    std::shared_ptr<TROWinInetHTTPChannel> channel = std::make_shared<TROWinInetHTTPChannel>();
    std::shared_ptr<TROBinMessage> message = std::make_shared<TROBinMessage>();
    // Must stay below message and channel, because members are initialized in the order of
    // declaration and the proxy is built from both.
    tTestService_Proxy proxy{message, channel};
};

// Turns a failure into its text so that a test can compare it in one line. A call that succeeds
// gives a marker text rather than an empty one, which makes the mismatch readable. Exceptions not
// derived from Exception pass through and fail the test.
QString FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no failure>");
}

class ChannelTest : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so in one process the same classes are registered
    // again and again.
    void SetUp() override { RegisterFixtures(); }
};

TEST_F(ChannelTest, TargetUrlMustBeAnHttpAddress) {
    TROWinInetHTTPChannel channel;
    // One example for each way to be wrong: a file path, another scheme, a scheme without a host,
    // and plain text.
    for (const char* bad : {"/opt/service/missing.dll", "ftp://host/x", "http://", "nonsense"}) {
        try {
            channel.SetTargetURL(bad);
            ADD_FAILURE() << bad;
        } catch (const EROException& e) {
            EXPECT_EQ(e.Message(), "Invalid URL format");
        }
    }
    channel.SetTargetURL("");
    // The scheme is accepted in capitals, and the address is handed back exactly as given, without
    // changing the case of any part.
    channel.SetTargetURL("HTTPS://Example.com/svc/BIN");
    EXPECT_EQ(channel.TargetURL(), "HTTPS://Example.com/svc/BIN");
}

TEST_F(ChannelTest, CallsRoundTripOverLoopbackHttpInBothMessageKinds) {
    HttpServer server;
    for (const char* path : {"/bin", "/soap"}) {
        auto channel = std::make_shared<TROWinInetHTTPChannel>();
        channel->SetTargetURL(server.Url(path));
        std::shared_ptr<TROMessage> message;
        if (QByteArray(path) == "/bin")
            message = std::make_shared<TROBinMessage>();
        else
            message = std::make_shared<TROSOAPMessage>();
        message->Envelopes.push_back({server.envelope});
        tTestService_Proxy proxy(message, channel);
        // Echo takes number and list by reference: 1 goes out and 2 comes back. The list starts as
        // a null pointer, so the call also covers an absent array as an argument.
        std::int32_t number = 1;
        std::unique_ptr<tVehicleArray> list;
        EXPECT_EQ(proxy.Echo("over http", number, list), "echo: over http") << path;
        EXPECT_EQ(number, 2);
        auto many = proxy.Many(2000); // large enough to be compressed
        // These two are ASSERTs because the line after them reads item 1999, which needs a list
        // that exists and is complete. Checking the last item shows that nothing was cut off on
        // the way.
        ASSERT_NE(many, nullptr);
        ASSERT_EQ(many->Count(), 2000);
        EXPECT_EQ(many->Items(1999)->GetMake()->Make(), "Make 49");
        // The failure raised in the service has to arrive as its own class, not as a general
        // transport error.
        EXPECT_THROW(proxy.Fail(1), tInvalidSession);
    }
}

TEST_F(ChannelTest, TransportFailuresRaiseAndReachTheFailureEvent) {
    HttpServer server;
    HttpClient client(server);
    auto& channel = client.channel;
    auto& proxy = client.proxy;
    int failures = 0;
    // The bool is left as it was passed in, so the handler only counts and the exception still
    // reaches the caller.
    channel->OnFailure = [&](TROTransportChannel*, Exception&, bool&) { ++failures; };

    channel->SetTargetURL(server.Url("/big"));
    EXPECT_EQ(
        [&] {
            // If the call does not fail, the empty result differs from the expected text and the
            // check reports it.
            try {
                proxy.Fail(0);
            } catch (const EROException& e) {
                return e.Message();
            }
            return QString();
        }(),
        "The reply is larger than 64 MiB.");
    // No route has this path, so the server answers 404.
    channel->SetTargetURL(server.Url("/nothing-here"));
    EXPECT_THROW(proxy.Fail(0), EROException);
    // Relies on nothing listening on port 1 of the loopback address, so the connection itself
    // fails and no HTTP status exists.
    channel->SetTargetURL("http://127.0.0.1:1/");
    EXPECT_THROW(proxy.Fail(0), EROException);
    // Three failing calls, three events: each failure is announced once, whether it arose from
    // size, status or connection.
    EXPECT_EQ(failures, 3);
}

TEST_F(ChannelTest, AnErrorPageInsteadOfAMessageIsReportedByItsStatus) {
    HttpServer server;
    HttpClient client(server);
    auto& channel = client.channel;
    auto& proxy = client.proxy;
    channel->SetTargetURL(server.Url("/error-page"));
    EXPECT_EQ(FailureOf([&] { proxy.Fail(0); }),
              QStringLiteral("The server at %1 answered with HTTP status 500 (Internal Server "
                             "Error) instead of a message.")
                  .arg(server.Url("/error-page")));
    channel->SetTargetURL(server.Url("/nothing-here"));
    EXPECT_EQ(FailureOf([&] { proxy.Fail(0); }),
              QStringLiteral("The server at %1 answered with HTTP status 404 (Not Found) instead "
                             "of a message.")
                  .arg(server.Url("/nothing-here")));
    // An error the server reports in a message still arrives as that error.
    channel->SetTargetURL(server.Url("/bin"));
    EXPECT_THROW(proxy.Fail(1), tInvalidSession);
}

TEST_F(ChannelTest, EveryCallHasAnOverallDeadlineFromTheSiteSettings) {
    {
        // The built-in value must be checked before SiteFile sets the variable below.
        qunsetenv("SELFIX_SITE_CONFIG");
        EXPECT_EQ(TROWinInetHTTPChannel().CallTimeoutSeconds(), 1800);
    }
    HttpServer server;
    // Comes before the client because the channel takes the deadline from the settings when it is
    // constructed; a file written later would not change it.
    SiteFile site("[Network]\nCallTimeoutSeconds=2\n");
    HttpClient client(server);
    auto& channel = client.channel;
    auto& proxy = client.proxy;
    EXPECT_EQ(channel->CallTimeoutSeconds(), 2);
    channel->SetTargetURL(server.Url("/trickle"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf([&] { proxy.Fail(0); }),
              QStringLiteral("The server at %1 did not complete its answer within 2 seconds.")
                  .arg(server.Url("/trickle")));
    // A generous bound for slow machines that is still far below the 111 seconds the full answer
    // would take, so waiting for the end of the transfer cannot pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(ChannelTest, ACallDeadlineThatIsNoNumberOfSecondsIsAClearError) {
    // Text, zero and a negative number stand for the three kinds of unusable value. Each round has
    // its own SiteFile, destroyed before the next one sets the variable again, and constructing
    // the channel is enough to raise the error.
    for (const char* value : {"soon", "0", "-5"}) {
        SiteFile site(QByteArray("[Network]\nCallTimeoutSeconds=") + value + "\n");
        EXPECT_TRUE(FailureOf([] {
                        TROWinInetHTTPChannel channel;
                    }).contains("must be a whole number of seconds above 0"))
            << value;
    }
}

// A raw loopback server that answers the first request it reads with a kept-alive reply and then
// drops every connection on the next request without a word, counting the requests it got.
class DroppingServer {
public:
    // The address is zeroed, so its port is 0 and the system picks a free one; getsockname then
    // tells which. The socket is listening before the thread starts, so a client that connects
    // early waits in the queue instead of being refused.
    DroppingServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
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
    // Closing alone need not wake a thread blocked in accept; the shutdown makes accept fail,
    // Serve returns, and the join can finish. A thread waiting in ReadRequest is released only
    // when the client closes its end.
    ~DroppingServer() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        thread_.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/bin").arg(port_); }
    int Requests() const { return requests_; }

private:
    // Handles one connection at a time. The count runs across connections: request 1 gets the
    // reply, request 2 makes it 2 and the connection is closed unanswered. A repeat over a new
    // connection would be counted as 3 before being dropped too, which is how the test would
    // notice it.
    void Serve() {
        while (!stop_) {
            const int connection = accept(listen_, nullptr, nullptr);
            if (connection < 0)
                return;
            while (ReadRequest(connection)) {
                if (++requests_ > 1)
                    break;
                const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"
                                     "Connection: keep-alive\r\n\r\nok";
                // The - 1 leaves out the string's terminating zero, which would otherwise follow
                // the announced two bytes of body as a stray byte.
                if (write(connection, reply, sizeof reply - 1) < 0)
                    break;
            }
            close(connection);
        }
    }
    // Reads until the whole request is in, headers and body, and returns false when the peer
    // closes or the read fails first. With headers of 120 bytes including the blank line and a
    // Content-Length of 30, bodyStart is 120, wanted is 30, and reading goes on until 150 bytes
    // are there.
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
            // The search covers everything received so far, so a blank line split between two
            // reads is still found.
            if (bodyStart == std::string::npos &&
                (bodyStart = data.find("\r\n\r\n")) != std::string::npos) {
                bodyStart += 4;
                // Lowering the case finds the header however the client writes it. 15 is the
                // length of "content-length:"; stoul skips the space after it and stops at the
                // line end. Without the header, indexOf gives -1, which becomes size_t(-1), and
                // the body counts as empty.
                const size_t field =
                    QByteArray::fromStdString(data).toLower().indexOf("content-length:");
                wanted = field == size_t(-1) ? 0 : std::stoul(data.substr(field + 15));
            }
        }
        return true;
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

TEST_F(ChannelTest, ADroppedConnectionIsReportedAndNeverSentAgainBehindTheCallersBack) {
    DroppingServer server;
    auto channel = std::make_shared<TROWinInetHTTPChannel>();
    channel->SetTargetURL(server.Url());
    auto message = std::make_shared<TROBinMessage>();
    tTestService_Proxy proxy(message, channel);
    EXPECT_THROW(proxy.Fail(0), EROException); // "ok" is no message
    EXPECT_THROW(proxy.Fail(0), EROException); // dropped without a reply
    // Two calls must mean two requests. A silent resend could run a call twice on a server that
    // had already acted on it.
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(ChannelTest, CallsRoundTripThroughTheInProcessLibrary) {
    auto channel = std::make_shared<TRODLLChannel>();
    channel->SetDLLName(QStringLiteral(SELFIX_TEST_SERVICE_LIBRARY));
    auto message = std::make_shared<TROBinMessage>();
    tTestService_Proxy proxy(message, channel);
    std::int32_t number = 9;
    auto list = std::make_unique<tVehicleArray>();
    list->Add()->SetVehicleID(4);
    // Both reference arguments come back changed: number goes from 9 to 10, and the vehicle sent
    // with ID 4 returns with ID 40.
    EXPECT_EQ(proxy.Echo("in process", number, list), "echo: in process");
    EXPECT_EQ(number, 10);
    EXPECT_EQ(list->Items(0)->VehicleID(), 40);
    EXPECT_THROW(proxy.Fail(1), tInvalidSession);
    auto many = proxy.Many(3000);
    EXPECT_EQ(many->Count(), 3000);

    // The channel has already loaded a library by now, so this also shows that a new name takes
    // effect and the earlier library does not go on answering.
    channel->SetDLLName("/nonexistent/library.so");
    EXPECT_THROW(proxy.Fail(0), EROException);
}

TEST_F(ChannelTest, ALibraryNamedWithoutAFolderIsTheFileInTheFolderCurrentWhenItWasNamed) {
    // The library is copied only into dir. If the name were looked up at load time, the search
    // would happen in elsewhere, which is empty, and the call would fail.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(SELFIX_TEST_SERVICE_LIBRARY),
                            dir.filePath("ovLocalService.so")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    auto channel = std::make_shared<TRODLLChannel>();
    channel->SetDLLName("ovLocalService.so");
    // The working folder changes before the library loads: the file named is still the one.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    tTestService_Proxy proxy(std::make_shared<TROBinMessage>(), channel);
    std::int32_t number = 1;
    std::unique_ptr<tVehicleArray> list;
    // Failures are turned into text here so that the working folder, which belongs to the whole
    // process, is put back before the result is checked.
    const QString answer = [&] {
        try {
            return proxy.Echo("local", number, list);
        } catch (const Exception& e) {
            return e.Message();
        }
    }();
    QDir::setCurrent(previous);
    EXPECT_EQ(answer, "echo: local");
    EXPECT_EQ(channel->LibraryPath(), dir.filePath("ovLocalService.so"));
}

// Loading a library runs its code: only a regular file of the user or of root that nobody else
// may change is loaded, and each refusal names the file.
TEST_F(ChannelTest, OnlyALibraryNobodyElseMayChangeIsLoaded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("good.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SELFIX_TEST_SERVICE_LIBRARY), good));
    // The permissions are set explicitly because a copy takes over those of its source; the files
    // copied from this one below start from the same state.
    ASSERT_TRUE(QFile::setPermissions(good, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    const QString link = dir.filePath("link.so");
    // A link to an acceptable file is expected to load.
    ASSERT_TRUE(QFile::link(good, link));
    const QString shared = dir.filePath("shared.so");
    ASSERT_TRUE(QFile::copy(good, shared));
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::WriteGroup));
    const QString open = dir.filePath("open.so");
    ASSERT_TRUE(QFile::copy(good, open));
    ASSERT_TRUE(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadOther | QFile::WriteOther));
    const QString folder = dir.filePath("folder.so");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString foreign = dir.filePath("foreign.so");
    ASSERT_TRUE(QFile::copy(good, foreign));
    // Giving a file away normally needs root. Where it fails, the foreign case is left out below
    // instead of failing the test. The copy keeps the permissions of good, so its owner is the
    // only thing wrong with it.
    const bool canGiveAway = ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;

    struct Case {
        QString Name;
        QString Error; // empty: the call goes through
    };
    std::vector<Case> cases = {
        {good, {}},
        {link, {}},
        {shared, "\"" + shared + "\" may be changed by users other than its owner"},
        {open, "\"" + open + "\" may be changed by users other than its owner"},
        {folder, "\"" + folder + "\" is not a regular file"},
        {dir.filePath("missing.so"), "\"" + dir.filePath("missing.so") + "\" was not found"},
    };
    if (canGiveAway)
        cases.push_back({foreign, "\"" + foreign + "\" belongs to another user"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        auto channel = std::make_shared<TRODLLChannel>();
        channel->SetDLLName(c.Name);
        tTestService_Proxy proxy(std::make_shared<TROBinMessage>(), channel);
        std::int32_t number = 1;
        std::unique_ptr<tVehicleArray> list;
        try {
            // A library that should be refused but loads is caught by the second check; an error
            // for one that should load is caught in the handler, where an empty Error fails.
            EXPECT_EQ(proxy.Echo("checked", number, list), "echo: checked");
            EXPECT_TRUE(c.Error.isEmpty()) << "loaded";
        } catch (const EROException& e) {
            EXPECT_TRUE(!c.Error.isEmpty() && e.Message().contains(c.Error)) << e.what();
        }
    }
}

// A library that runs a thread of its own stays loaded when the channels that loaded it go (its
// thread would run on in unloaded code), until StopServiceLibraries shuts it down, once.
TEST(ServiceLibraryStop, AThreadedLibraryStaysLoadedUntilItIsStoppedOnce) {
    const QByteArray path = QByteArrayLiteral(SELFIX_THREADED_SERVICE_LIBRARY);
    // Two channels load the library and go in turn, so the single shutdown expected below also
    // shows that loading it twice does not stop it twice.
    for (int channels = 0; channels < 2; ++channels) {
        auto channel = std::make_shared<TRODLLChannel>();
        channel->SetDLLName(QString::fromUtf8(path));
        tTestService_Proxy proxy(std::make_shared<TROBinMessage>(), channel);
        // The call fails, but it has made the channel load the library, which is all this test
        // needs from it.
        EXPECT_THROW(proxy.Fail(0), EROException);
    }
    // RTLD_NOLOAD never loads anything: it gives a handle only if the library is still in memory.
    // The handle also holds a reference, so state can still be called after StopServiceLibraries
    // has let go of the library; the dlclose at the end gives it back.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "unloaded with its thread running";
    using StateFunc = void (*)(int*, int*);
    auto state = reinterpret_cast<StateFunc>(dlsym(handle, "ThreadedServiceState"));
    ASSERT_NE(state, nullptr);
    int running = 0, shutdowns = 0;
    state(&running, &shutdowns);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(shutdowns, 0);

    StopServiceLibraries();
    state(&running, &shutdowns);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(shutdowns, 1);
    StopServiceLibraries(); // nothing is kept any more
    state(&running, &shutdowns);
    EXPECT_EQ(shutdowns, 1);
    dlclose(handle);
}

} // namespace
