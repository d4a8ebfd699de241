// A server on a thread of its own (so it answers while the test blocks the UI thread): answers one
// request with the bytes it is given, then closes the connection (`Then::Close`) or holds it open,
// silent, until the client closes it.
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

class OneAnswerServer {
public:
    enum class Then { Close, Hold };

    OneAnswerServer(QByteArray answer, Then then)
    {
        std::promise<quint16> port;
        m_thread = std::thread([this, answer = std::move(answer), then, &port] { serve(answer, then, port); });
        m_port = port.get_future().get();
    }
    ~OneAnswerServer()
    {
        m_stop = true;
        m_thread.join();
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
    // Blocks the calling thread until the answer went out whole (and, held, the client closed);
    // false after `timeout` (stretched on a slow machine, as every wait is).
    bool waitUntilDone(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, testing_support::stretched(timeout), [this] { return m_done; });
    }

private:
    void serve(const QByteArray& answer, Then then, std::promise<quint16>& port)
    {
        QTcpServer server;
        QByteArray head;
        QTcpSocket* socket = acceptRequest(server, port, head);
        if (!socket)
            return;
        socket->write(answer);
        while (socket->bytesToWrite() > 0 && !m_stop)
            socket->waitForBytesWritten(20);
        if (then == Then::Close)
            socket->disconnectFromHost();
        while (socket->state() == QAbstractSocket::ConnectedState && !m_stop)
            socket->waitForDisconnected(20);
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }

    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
};
