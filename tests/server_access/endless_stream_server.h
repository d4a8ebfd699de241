// A hostile streamed answer: on a thread of its own (so it keeps sending while the test blocks the
// UI thread), answers one request with "data: " events without end, until the client closes the
// connection or `limit` bytes have gone out (then it holds the connection open, silent).
#pragma once

#include "loopback_accept.h"

#include <QUrl>
#include <atomic>
#include <await.h>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

class EndlessStreamServer {
public:
    explicit EndlessStreamServer(qint64 limit)
    {
        std::promise<quint16> port;
        m_thread = std::thread([this, limit, &port] { serve(limit, port); });
        m_port = port.get_future().get();
    }
    ~EndlessStreamServer()
    {
        m_stop = true;
        m_thread.join();
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    // Blocks the calling thread until the client has closed the connection; false after `timeout`
    // (stretched on a slow machine, as every wait is).
    bool waitUntilClosed(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, testing_support::stretched(timeout), [this] { return m_closed; });
    }
    // Body bytes handed to the connection so far.
    qint64 sent() const { return m_sent; }

private:
    void serve(qint64 limit, std::promise<quint16>& port)
    {
        QTcpServer server;
        QByteArray head;
        QTcpSocket* socket = acceptRequest(server, port, head);
        if (!socket)
            return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
        const QByteArray event = R"(data: {"event":"message","data":")" + QByteArray(1000, 'x') + "\"}\n\n";
        const QByteArray chunk = event.repeated(64);
        qint64 written = 0;
        auto connected = [&] { return socket->state() == QAbstractSocket::ConnectedState; };
        while (connected() && !m_stop) {
            if (written < limit) {
                socket->write(chunk);
                written += chunk.size();
            }
            socket->waitForBytesWritten(20);
            m_sent = written - socket->bytesToWrite();
            if (written >= limit && socket->bytesToWrite() == 0)
                socket->waitForDisconnected(20);
        }
        std::lock_guard lock(m_mutex);
        m_closed = !connected();
        m_changed.notify_all();
    }

    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
};
