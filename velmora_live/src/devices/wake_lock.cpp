/*
 * Holds off the session's screen saver over D-Bus. m_cookie records a granted request: enable()
 * stores it, and disable() or the destructor hands it back.
 */
#include "devices/wake_lock.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

DBusWakeLock::~DBusWakeLock()
{
    disable();
}

void DBusWakeLock::enable()
{
    // A second request would replace the cookie and leave the first with nothing to release it by.
    if (m_cookie || !QDBusConnection::sessionBus().isConnected())
        return;
    QDBusInterface screenSaver(kScreenSaverService, kScreenSaverPath, kScreenSaverService);
    const QDBusReply<uint> reply
        = screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("Tavrix"), QStringLiteral("通话中"));
    // A failed call leaves the cookie empty, so a later enable() asks again.
    if (reply.isValid())
        m_cookie = reply.value();
}

void DBusWakeLock::disable()
{
    if (!m_cookie)
        return;
    if (QDBusConnection::sessionBus().isConnected()) {
        QDBusInterface screenSaver(kScreenSaverService, kScreenSaverPath, kScreenSaverService);
        screenSaver.call(QStringLiteral("UnInhibit"), *m_cookie);
    }
    m_cookie.reset();
}
