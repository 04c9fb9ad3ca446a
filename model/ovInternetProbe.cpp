/*
 * Probes by opening a connection and dropping it at once, without sending any data.
 */
#include "model/ovInternetProbe.h"

#include <QTcpSocket>

bool CanReachHost(const QString& host, quint16 port, int timeoutMs) {
    if (host.isEmpty())
        return false;
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}
