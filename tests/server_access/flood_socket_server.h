// A WebSocket server that sends faster than any client handles, on a thread of its own at full
// loopback speed: after the handshake it writes text messages numbered from 0 ("<n> xxx…", about
// `messageBytes` each) as fast as its socket takes them, for `span` or until `limitBytes` have
// gone, then "end <count>" and a close frame, and closes the connection without waiting for the
// client's answer. Its socket's send buffer is fixed (kSendBuffer), so what its kernel holds is
// known.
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
    // The send buffer asked for (the kernel books twice this).
    static constexpr qint64 kSendBuffer = 256 << 10;

    FloodServer(std::chrono::milliseconds span, qint64 limitBytes, int messageBytes = 1000)
    {
        std::promise<quint16> port;
        m_thread = std::thread(
            [this, span, limitBytes, messageBytes, &port] { serve(span, limitBytes, messageBytes, port); });
        m_port = port.get_future().get();
    }
    ~FloodServer()
    {
        m_stop = true;
        m_thread.join();
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/app/base/ws?t=1").arg(m_port)); }
    // Bytes of the flood's frames the kernel has taken so far.
    qint64 sent() const { return m_sent; }

private:
    void serve(std::chrono::milliseconds span, qint64 limitBytes, int messageBytes, std::promise<quint16>& port)
    {
        QTcpServer server;
        QByteArray request;
        QTcpSocket* socket = acceptRequest(server, port, request);
        if (!socket)
            return;
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSendBuffer);
        socket->write(handshakeAnswer(request));
        auto going = [&] { return !m_stop && socket->state() == QAbstractSocket::ConnectedState; };
        const QByteArray padding(messageBytes, 'x');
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
            m_sent = written - socket->bytesToWrite();
        }
        socket->write(frame(0x1, "end " + QByteArray::number(count)) + frame(0x8, closePayload(1000)));
        while (going() && socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(50);
        socket->disconnectFromHost();
    }

    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
};

} // namespace raw_socket
