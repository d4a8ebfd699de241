// A WebSocket server that sends faster than any client handles, on a thread of its own at full
// loopback speed: after the handshake it writes small text messages numbered from 0 ("<n> xxx…")
// as fast as its socket takes them, for `span` or until `limitBytes` have gone, then "end <count>"
// and a close frame, and closes the connection without waiting for the client's answer.
#pragma once

#include "loopback_accept.h"
#include "raw_socket_server.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace raw_socket {

class FloodServer {
public:
    FloodServer(std::chrono::milliseconds span, qint64 limitBytes)
    {
        std::promise<quint16> port;
        m_thread = std::thread([this, span, limitBytes, &port] { serve(span, limitBytes, port); });
        m_port = port.get_future().get();
    }
    ~FloodServer()
    {
        m_stop = true;
        m_thread.join();
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/app/base/ws?t=1").arg(m_port)); }

private:
    void serve(std::chrono::milliseconds span, qint64 limitBytes, std::promise<quint16>& port)
    {
        QTcpServer server;
        QByteArray request;
        QTcpSocket* socket = acceptRequest(server, port, request);
        if (!socket)
            return;
        socket->write(handshakeAnswer(request));
        auto going = [&] { return !m_stop && socket->state() == QAbstractSocket::ConnectedState; };
        const QByteArray padding(1000, 'x');
        QElapsedTimer clock;
        clock.start();
        qint64 count = 0;
        qint64 written = 0;
        while (going() && clock.elapsed() < span.count() && written < limitBytes) {
            if (socket->bytesToWrite() < (64 << 10)) {
                QByteArray batch;
                for (int i = 0; i < 256; ++i)
                    batch += frame(0x1, QByteArray::number(count++) + ' ' + padding);
                written += socket->write(batch);
            }
            socket->waitForBytesWritten(10);
        }
        socket->write(frame(0x1, "end " + QByteArray::number(count)) + frame(0x8, closePayload(1000)));
        while (going() && socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(50);
        socket->disconnectFromHost();
    }

    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
};

} // namespace raw_socket
