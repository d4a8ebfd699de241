// The open connections of one network manager: a socket per exchange, plain or TLS, and the idle
// ones kept alive for the next request to the same origin. Owned by BoundedNetworkManager; lives
// on its thread.
#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

class QAbstractSocket;
class QUrl;

class ConnectionPool {
public:
    struct Taken {
        QAbstractSocket* socket = nullptr; // connected when `reused`, connecting otherwise
        bool reused = false;
    };

    ConnectionPool() = default;
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // An idle connection to `url`'s origin (unless `fresh`), else a new one (TLS for https, with
    // `ssl`), a child of `owner`.
    Taken take(const QUrl& url, const QSslConfiguration& ssl, QObject* owner, bool fresh);
    // A connection whose last answer was read whole and that may carry another request.
    void giveBack(const QUrl& url, QAbstractSocket* socket);

    // How much a socket reads ahead of its reader: beyond it the kernel holds the sender back.
    static constexpr qint64 kSocketBufferBytes = 256 << 10;
    static constexpr int kIdleMs = 30000;
    static constexpr int kIdlePerOrigin = 6;

private:
    struct Idle {
        QAbstractSocket* socket;
        QDeadlineTimer expiry;
    };
    static QString originKey(const QUrl& url);
    void forget(QAbstractSocket* socket);

    QObject m_holder; // parent of the idle sockets
    QHash<QString, QList<Idle>> m_idle;
};
