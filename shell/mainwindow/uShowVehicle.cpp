/*
 * Receives requests to show a vehicle from other programs over a local socket and passes them on
 * as a signal. Listen claims the path, Accept sets up each waiting connection, and Read gathers
 * bytes until a line end, then has the message parsed. The bytes so far are kept in a property of
 * the socket, so several connections can be open at once without mixing.
 */
#include "shell/mainwindow/uShowVehicle.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

QString ShowVehicleSocketPath() {
    const QString own = qEnvironmentVariable("SELFIX_SHOW_VEHICLE_SOCKET");
    if (!own.isEmpty())
        return own;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/selfix-guide/show-vehicle");
}

TShowVehicleServer::TShowVehicleServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    // Must be set before listen, which applies it to the socket it makes.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TShowVehicleServer::Accept);
}

TShowVehicleServer::~TShowVehicleServer() = default;

bool TShowVehicleServer::Listen(const QString& path) {
    // A folder made here is the user's alone, whatever the socket's own mode.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Listening puts a new socket in the path's place: first ask whether a running copy answers
    // on it, and leave it to that copy when one does.
    if (QFileInfo::exists(path)) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500))
            return false;
        // Nothing answered within 500 ms, so the path is taken as left behind by a copy that has
        // ended.
        QLocalServer::removeServer(path);
    }
    return server_->listen(path);
}

void TShowVehicleServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // The socket is the timer's context, so the call lapses if the socket is deleted first.
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes may have arrived before readyRead was connected, and no signal would come for
        // them.
        Read(socket);
    }
}

void TShowVehicleServer::Read(QLocalSocket* socket) {
    // After a message is taken or the connection aborted, further readyRead signals end here,
    // which keeps it to one message per connection.
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    QByteArray buffered = socket->property("buffer").toByteArray();
    // The one byte beyond the limit leaves room for the line end: 32 bytes and "\n" make 33 and
    // pass, while 33 bytes without "\n" are refused below.
    buffered += socket->read(kMaxMessageBytes + 1 - buffered.size());
    const qsizetype end = buffered.indexOf('\n');
    if (end < 0) {
        if (buffered.size() > kMaxMessageBytes)
            socket->abort();
        else
            socket->setProperty("buffer", buffered);
        return;
    }
    const std::optional<TShowVehicleRequest> request = ParseShowVehicleMessage(buffered.left(end));
    socket->disconnectFromServer();
    if (request)
        emit ShowVehicleRequested(*request);
}
