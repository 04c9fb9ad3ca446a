#pragma once

#include "shell/mainwindow/uShowVehicleMessage.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Where other programs of the same user send the message: $SELFIX_SHOW_VEHICLE_SOCKET, else
// "selfix-guide/show-vehicle" in the user's runtime folder (readable by the user only).
QString ShowVehicleSocketPath();

// Listens for the message on the user's socket. One message per connection, ended by "\n"; a
// message that is not exactly of the form above, too long or too slow to arrive is dropped. When
// another running copy already listens, this one does not.
class TShowVehicleServer : public QObject {
    Q_OBJECT
public:
    explicit TShowVehicleServer(QObject* parent = nullptr);
    ~TShowVehicleServer() override;

    bool Listen(const QString& path);

    static constexpr int kMaxMessageBytes = 32;
    static constexpr int kReadTimeoutMs = 2000;

signals:
    void ShowVehicleRequested(const TShowVehicleRequest& request);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* server_;
};
