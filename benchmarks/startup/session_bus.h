// A private session bus for the programs under test, as a desktop has one: a `dbus-daemon
// --session` with an unlocked secret service (gnome-keyring) on it, so that the client's read of
// its stored login goes over the bus to a real service. Both end with the object.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // The bus is up and the secret service answers on it.
    bool isOpen() const { return !m_address.isEmpty(); }
    // For DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }

private:
    bool startSecretService(const QString& address);

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QProcess m_secrets;
    QString m_address;
};
