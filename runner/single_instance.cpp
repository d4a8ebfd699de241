#include "single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : m_socketPath(QDir(folder).filePath(name + QStringLiteral(".socket")))
    , m_lock(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    // A lock is stale only when its process is gone, never by age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("tavrix-") + qEnvironmentVariable("USER"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

bool SingleInstance::acquire(std::chrono::milliseconds patience)
{
    if (m_lock.tryLock(0))
        return listen();
    return !askFirstToComeForward(patience) && m_lock.tryLock(0) && listen();
}

bool SingleInstance::listen()
{
    // A socket file left by a crashed first instance would block the name.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        qWarning("single instance: cannot listen on %s", qPrintable(m_socketPath));
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // One line, "activate"; anything else is ignored.
            const auto read = [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kActivate)
                    emit activationRequested();
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, this, read);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            read();
        }
    });
    return true;
}

// Retries while the first instance is still starting its server; false when the lock's owner
// went away meanwhile (so this start may take over).
bool SingleInstance::askFirstToComeForward(std::chrono::milliseconds patience)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < patience.count()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(200)) {
            socket.write(kActivate);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        if (m_lock.tryLock(0)) {
            m_lock.unlock();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}
