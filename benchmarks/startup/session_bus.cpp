/*
 * Brings up two child processes in order: the bus daemon, whose address is read from its output,
 * then the keyring daemon, started with that address. The address is stored only after the secret
 * service has registered its name, so a failure at an earlier step leaves the object not open.
 * Start-up blocks in the constructor, in steps bounded by one time limit apiece.
 */
#include "session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

constexpr int kStartLimitMs = 10000;

// Asks first and kills after five seconds; a process that never started is passed over.
void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
}

} // namespace

SessionBus::SessionBus()
{
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Staying in the foreground keeps the daemon a direct child that end() can stop. The address
    // goes to descriptor 1, the channel read below, while errors are forwarded and stay out of it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartLimitMs))
        return;
    QElapsedTimer clock;
    clock.start();
    while (!m_daemon.canReadLine() && clock.elapsed() < kStartLimitMs)
        m_daemon.waitForReadyRead(100);
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (!address.isEmpty() && startSecretService(address))
        m_address = address;
}

SessionBus::~SessionBus()
{
    // The connection goes first, then the secret service, and last the bus both of them use.
    QDBusConnection::disconnectFromBus(QStringLiteral("tavrix-bench"));
    end(m_secrets);
    end(m_daemon);
}

// The keyrings live in the object's folder; the login keyring is made with a password given on
// standard input and left unlocked.
bool SessionBus::startSecretService(const QString& address)
{
    const QString home = m_folder.path();
    QDir(home).mkpath(QStringLiteral("data"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(
        home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    m_secrets.setProcessEnvironment(environment);
    m_secrets.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_secrets.setStandardOutputFile(QProcess::nullDevice());
    m_secrets.start(QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_secrets.waitForStarted(kStartLimitMs))
        return false;
    m_secrets.write("tavrix-bench");
    m_secrets.waitForBytesWritten(kStartLimitMs); // no event loop runs here to write it
    // End of input tells the daemon that the password is complete; no newline is sent.
    m_secrets.closeWriteChannel();

    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("tavrix-bench"));
    QElapsedTimer clock;
    clock.start();
    // A started process may not have claimed its name yet, hence the polling, which stops early if
    // the daemon exits. The connection is tested first because interface() is null without one.
    while (clock.elapsed() < kStartLimitMs && m_secrets.state() == QProcess::Running) {
        if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            return true;
        QThread::msleep(20);
    }
    return false;
}
