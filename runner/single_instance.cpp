#include "single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : m_socketPath(QDir(folder).filePath(name + QStringLiteral(".socket")))
    , m_lockPath(QDir(folder).filePath(name + QStringLiteral(".lock")))
    , m_lock(m_lockPath)
{
    // A lock is stale only when its process is gone, never by age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

std::optional<QString> SingleInstance::defaultFolder(QString* problem)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt checks the runtime folder's owner and mode itself.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!folder.isEmpty())
            return folder;
    }
    return privateFolderIn(QDir::tempPath(), problem);
}

std::optional<QString> SingleInstance::privateFolderIn(const QString& root, QString* problem)
{
    const QString folder = QDir(root).filePath(QStringLiteral("tavrix-%1").arg(::getuid()));
    const QByteArray path = QFile::encodeName(folder);
    const auto refuse = [&](const QString& why) -> std::optional<QString> {
        if (problem)
            *problem = folder + QStringLiteral(" ") + why;
        return std::nullopt;
    };
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("不是目录（或是符号链接）"));
    if (st.st_uid != ::getuid())
        return refuse(QStringLiteral("属于其他用户"));
    if ((st.st_mode & 07777) != 0700)
        return refuse(QStringLiteral("权限不是 0700"));
    return folder;
}

bool SingleInstance::acquire(std::chrono::milliseconds patience)
{
    if (!m_lock.tryLock(0) && (askFirstToComeForward(patience) || !m_lock.tryLock(0)))
        return false;
    // The lock names this process and the host: the user's own, like the folder it is in.
    QFile::setPermissions(m_lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return listen();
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
