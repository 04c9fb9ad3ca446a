// Asking the running program for a vehicle: the message's strict form, the "/ShowVehicle"
// switches, and the user's socket.

#include "shell/mainwindow/uShowVehicle.h"
#include "tests/support/TestApplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Request = TShowVehicleRequest;

TEST(ShowVehicleTest, MessageTakesExactlyTwoWholeNumbers) {
    struct Case {
        const char* line;
        std::optional<Request> expected;
    };
    // The third field tells whether a second number was given. In a message, zero or a negative
    // second number means none, so "123 -7" gives 0 and false. The first number may be -1.
    // 2147483647 is the largest 32-bit int, and one more is refused instead of wrapping round. One
    // single space has to stand between the numbers, with nothing before or after them.
    const Case cases[] = {
        {"123 0", Request{123, 0, false}},
        {"123 45", Request{123, 45, true}},
        {"123 -7", Request{123, 0, false}},
        {"-1 0", Request{-1, 0, false}},
        {"2147483647 2147483647", Request{2147483647, 2147483647, true}},
        {"2147483648 0", std::nullopt},
        {"99999999999 0", std::nullopt},
        {"123", std::nullopt},
        {"123  0", std::nullopt},
        {" 123 0", std::nullopt},
        {"123 0 ", std::nullopt},
        {"+123 0", std::nullopt},
        {"0x7B 0", std::nullopt},
        {"12a 0", std::nullopt},
        {"123 4.5", std::nullopt},
        {"- 0", std::nullopt},
        {"123\t0", std::nullopt},
        {"", std::nullopt},
    };
    // The quotes round the line make leading and trailing spaces visible in a failure.
    for (const Case& c : cases)
        EXPECT_EQ(ParseShowVehicleMessage(QByteArray(c.line)), c.expected) << '"' << c.line << '"';
}

TEST(ShowVehicleTest, CommandLineSwitches) {
    struct Case {
        QStringList arguments;
        std::vector<Request> expected;
    };
    // The program's name goes first, as it does in a real argument list.
    const auto args = [](std::initializer_list<const char*> list) {
        QStringList out{QStringLiteral("selfix-guide")};
        for (const char* a : list)
            out << QString::fromLatin1(a);
        return out;
    };
    // The switches are more lenient than the message. An explicit "0" counts as a second number
    // here, while "Harbor" or "-4" in that position is ignored and the vehicle is still asked for.
    // A first argument that is no number gives -1, and a missing one gives no request. Each switch
    // makes its own request, in order; the case of its letters doesn't matter, but the whole word
    // must match.
    const Case cases[] = {
        {args({"/ShowVehicle", "123"}), {Request{123, 0, false}}},
        {args({"/showvehicle", "123", "45"}), {Request{123, 45, true}}},
        {args({"/ShowVehicle", "123", "0"}), {Request{123, 0, true}}},
        {args({"/ShowVehicle", "123", "Harbor"}), {Request{123, 0, false}}},
        {args({"/ShowVehicle", "123", "-4"}), {Request{123, 0, false}}},
        {args({"/ShowVehicle", "Harbor"}), {Request{-1, 0, false}}},
        {args({"/ShowVehicle"}), {}},
        {args({"/NoInternetCheck", "/ShowVehicle", "5", "/ShowVehicle", "6"}),
         {Request{5, 0, false}, Request{6, 0, false}}},
        {args({"/ShowVehicleNow", "5"}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowVehicleSwitchRequests(c.arguments), c.expected)
            << c.arguments.join(' ').toStdString();
}

class ShowVehicleServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The local sockets and the waits below need the application object, so it is made first.
        TestApplication();
        ASSERT_TRUE(dir_.isValid());
        // The "run" folder is not made here, so Listen has to create it.
        path_ = dir_.filePath(QStringLiteral("run/show-vehicle"));
    }
    // Sends the bytes as another program would; answers the requests the server made of them.
    QList<Request> Send(TShowVehicleServer& server, const QByteArray& bytes) {
        // The spy is attached before the connection is made, so that no request can slip past it.
        QSignalSpy spy(&server, &TShowVehicleServer::ShowVehicleRequested);
        QLocalSocket socket;
        socket.connectToServer(path_);
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
        (void)QTest::qWaitFor(
            [&] { return spy.count() > 0 || socket.state() == QLocalSocket::UnconnectedState; },
            3000);
        // The wait above ends at the first request or when the server hangs up, which is how a
        // dropped message shows. These further 20 ms let a surplus request turn up, so that
        // callers can compare the exact list.
        QTest::qWait(20);
        QList<Request> requests;
        for (const QList<QVariant>& args : spy)
            requests << args.at(0).value<Request>();
        return requests;
    }

    QTemporaryDir dir_;
    QString path_;
};

TEST_F(ShowVehicleServerTest, ReceivesOneMessagePerConnectionAndDropsBadOnes) {
    TShowVehicleServer server;
    ASSERT_TRUE(server.Listen(path_));
    EXPECT_EQ(Send(server, "4711 45\n"), (QList<Request>{Request{4711, 45, true}}));
    EXPECT_EQ(Send(server, "4711 0\n"), (QList<Request>{Request{4711, 0, false}}));
    EXPECT_TRUE(Send(server, "4711 x\n").isEmpty());
    EXPECT_TRUE(Send(server, QByteArray(100, '1') + "\n").isEmpty()) << "too long";
    // Only the user may reach the socket.
    const QFile::Permissions folder = QFile::permissions(QFileInfo(path_).absolutePath());
    // The folder round the socket is examined, not the socket file, and any one of these three
    // bits fails the check.
    EXPECT_FALSE(folder & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup));
}

TEST_F(ShowVehicleServerTest, ARunningCopyKeepsItsSocketAndAStaleOneIsTakenOver) {
    TShowVehicleServer first;
    ASSERT_TRUE(first.Listen(path_));
    TShowVehicleServer second;
    EXPECT_FALSE(second.Listen(path_));
    // The refused second server must not have removed or replaced the first one's socket file, so
    // a message still has to arrive.
    EXPECT_EQ(Send(first, "1 0\n").size(), 1);

    // A socket file left by a copy that ended without removing it.
    QTemporaryDir other;
    const QString stale = other.filePath(QStringLiteral("stale"));
    // A plain system socket is used because bind creates the file and close leaves it behind, as a
    // crash would. Nothing listens on it, so a connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field is copied into the zeroed address, so the name always ends in a
    // null.
    std::strncpy(address.sun_path, QFile::encodeName(stale).constData(),
                 sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(stale));
    TShowVehicleServer third;
    EXPECT_TRUE(third.Listen(stale));
    QSignalSpy spy(&third, &TShowVehicleServer::ShowVehicleRequested);
    QLocalSocket socket;
    socket.connectToServer(stale);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("7 0\n");
    socket.flush();
    // The message lies unread until this wait runs the event loop, so its signal can't come too
    // early to be counted.
    EXPECT_TRUE(spy.wait(3000));
}

} // namespace
