/*
 * Keeps finished connections for reuse, grouped by scheme, host and port. giveBack() parks a
 * socket with a time limit, and take() hands out the newest one still usable or starts a new
 * connection. A parked socket that closes or receives data is dropped at once, while expiry is
 * noticed when take() reaches the entry, as no timer runs for it.
 */
#include "utils/http/connection_pool.h"

#include "utils/http/socket_buffers.h"

#include <QSslSocket>
#include <QUrl>

// m_idle is destroyed before m_holder, which deletes the sockets. With the signals cut first, a
// closing socket cannot reach forget() and a list that is gone.
ConnectionPool::~ConnectionPool()
{
    for (const QList<Idle>& idle : std::as_const(m_idle))
        for (const Idle& entry : idle)
            entry.socket->disconnect();
}

QString ConnectionPool::originKey(const QUrl& url)
{
    const bool secure = url.scheme() == QLatin1String("https");
    return url.scheme() + QLatin1String("://") + url.host() + QLatin1Char(':')
        + QString::number(url.port(secure ? 443 : 80));
}

ConnectionPool::Taken ConnectionPool::take(const QUrl& url, const QSslConfiguration& ssl, QObject* owner, bool fresh)
{
    QList<Idle>& idle = m_idle[originKey(url)];
    while (!fresh && !idle.isEmpty()) {
        const Idle entry = idle.takeLast();
        QAbstractSocket* socket = entry.socket;
        // Removes the drop handlers of giveBack(). Otherwise the next answer's first bytes would
        // drop the socket under its new owner.
        socket->disconnect(&m_holder);
        // Bytes already waiting would be read as the start of the next answer.
        const bool usable = !entry.expiry.hasExpired() && socket->state() == QAbstractSocket::ConnectedState
            && socket->bytesAvailable() == 0;
        if (usable) {
            socket->setParent(owner);
            return {socket, true};
        }
        socket->abort();
        socket->deleteLater();
    }

    const bool secure = url.scheme() == QLatin1String("https");
    QAbstractSocket* socket = secure ? new QSslSocket(owner) : new QTcpSocket(owner);
    // Bounded before connecting, so the limit holds from the first byte.
    socket_buffers::bound(*socket, kSocketBufferBytes);
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        tls->setSslConfiguration(ssl);
        tls->connectToHostEncrypted(url.host(), port);
    } else {
        socket->connectToHost(url.host(), port);
    }
    return {socket, false};
}

void ConnectionPool::giveBack(const QUrl& url, QAbstractSocket* socket)
{
    socket->disconnect();
    QList<Idle>& idle = m_idle[originKey(url)];
    if (idle.size() >= kIdlePerOrigin) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The socket leaves its former owner, or it would be deleted along with it.
    socket->setParent(&m_holder);
    idle.append({socket, QDeadlineTimer(kIdleMs)});
    // A connection the server closes, or that talks out of turn, is of no further use.
    const auto drop = [this, socket] {
        // The entry goes first, because abort() can emit disconnected() and enter this handler
        // again.
        forget(socket);
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(socket, &QAbstractSocket::disconnected, &m_holder, drop);
    QObject::connect(socket, &QAbstractSocket::readyRead, &m_holder, drop);
}

void ConnectionPool::forget(QAbstractSocket* socket)
{
    for (QList<Idle>& idle : m_idle)
        idle.removeIf([socket](const Idle& entry) { return entry.socket == socket; });
}
