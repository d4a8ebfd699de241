// For test servers on their own thread: listens on 127.0.0.1, hands the port over, and takes the
// first connection with its request head (up to the blank line).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>

// Null when no one connected within 10 s.
inline QTcpSocket* acceptRequest(QTcpServer& server, std::promise<quint16>& port, QByteArray& head)
{
    server.listen(QHostAddress::LocalHost);
    port.set_value(server.serverPort());
    if (!server.waitForNewConnection(10'000))
        return nullptr;
    QTcpSocket* socket = server.nextPendingConnection();
    while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(5'000))
        head += socket->readAll();
    return socket;
}
