/*
 * Checks the host probe against a listening socket on a free local port, then against the same
 * port once closed, and with an empty host name.
 */
#include "model/ovInternetProbe.h"
#include "tests/model/ModelFixture.h"

#include <QTcpServer>

TEST(InternetProbeTest, ConnectsOrAnswersFalse) {
    ModelTestApplication();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    EXPECT_TRUE(CanReachHost(QStringLiteral("127.0.0.1"), port, 3000));
    server.close();
    EXPECT_FALSE(CanReachHost(QStringLiteral("127.0.0.1"), port, 3000));
    EXPECT_FALSE(CanReachHost(QString(), 80, 3000));
}
