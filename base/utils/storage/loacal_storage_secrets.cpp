// The store's credentials in the desktop's secret service (LoacalStorage::loadSecrets and the
// writes of those keys); every other value stays in the file.
#include "utils/log/logger.h"
#include "utils/storage/loacal_storage.h"
#include "utils/storage/secret_keychain.h"

#include <sqlite3.h>

QCoro::Task<void> LoacalStorage::loadSecrets(QStringList keys)
{
    m_secretKeys = QSet<QString>(keys.cbegin(), keys.cend());
    m_keychainService.clear();
    if (!secret_keychain::sessionBusAvailable()) {
        logger::info(QStringLiteral("secret service: no session bus, the login record stays in the owner-only store"));
        co_return;
    }
    const quint64 generation = s_generation;
    const QString service = QStringLiteral("Tavrix %1").arg(m_path);
    QHash<QString, QString> kept;
    for (const QString& key : keys) {
        const auto stored = co_await secret_keychain::read(service, key);
        if (generation != s_generation)
            co_return;
        if (stored.outcome == secret_keychain::ReadOutcome::Unavailable) {
            logger::info(
                QStringLiteral("secret service: not available, the login record stays in the owner-only store"));
            co_return;
        }
        if (stored.outcome == secret_keychain::ReadOutcome::Found)
            kept.insert(key, stored.text);
    }
    // A value still in the file is the newer one (written before this version, or in a run
    // without a secret service): it moves to the secret service and leaves the file.
    bool moved = false;
    for (const QString& key : keys) {
        const auto plain = getString(key);
        if (!plain)
            continue;
        const bool written = co_await secret_keychain::write(service, key, *plain);
        if (generation != s_generation || !written)
            co_return; // what is not moved stays in the file, which keeps the secrets for this run
        kept.insert(key, *plain);
        persistInFile(key, nullptr);
        moved = true;
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        m_values.insert(it.key(), it.value());
    if (moved && m_db) // no old copy left in the write-ahead log either
        sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    m_keychainService = service;
}

// A write the secret service refuses leaves the value in the file (the next start moves it
// again), so that a credential is never lost; a write it takes leaves no copy in the file.
QCoro::Task<void> LoacalStorage::storeSecret(QString key, std::optional<QString> text)
{
    const quint64 generation = s_generation;
    const bool stored = text ? co_await secret_keychain::write(m_keychainService, key, *text)
                             : co_await secret_keychain::remove(m_keychainService, key);
    if (generation != s_generation)
        co_return;
    if (stored) {
        persistInFile(key, nullptr);
        co_return;
    }
    const auto current = m_values.constFind(key);
    persistInFile(key, current != m_values.cend() ? &*current : nullptr);
}
