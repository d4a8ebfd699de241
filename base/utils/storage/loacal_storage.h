// The application's key-value store: typed values (texts, JSON texts, numbers, flags, text lists)
// read from memory and written through to one SQLite table in an owner-only file. One instance
// for the process (`instance()`); `init` loads it at start-up, before any other call. The
// credentials named to `loadSecrets` go to the desktop's secret service instead, where one runs.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

struct sqlite3;

class LoacalStorage {
public:
    static LoacalStorage& instance();
    // Tests: forget the instance (closing its file) so the next `instance()` starts empty.
    static void resetForTests();

    // Opens (creating when needed) the store at `path` and loads every value. On failure the
    // store keeps working in memory for the run and the failure is logged; returns false then.
    bool init(const QString& path = defaultPath());
    static QString defaultPath();
    // The file `init` was given.
    QString path() const { return m_path; }
    // Whether a file backs the store (init succeeded).
    bool isOpen() const { return m_db != nullptr; }

    // Keeps the values under `keys` (credentials, each a text) in the desktop's secret service when
    // one answers: reads them from there, moves a value still in the file there and deletes it
    // from the file. Without a secret service they stay in the file. Start-up awaits it after
    // `init` and before anything reads those keys; `init` forgets it again.
    QCoro::Task<void> loadSecrets(QStringList keys);
    // Whether the secret keys' values are kept in the secret service (else in the file).
    bool secretsInKeychain() const { return !m_keychainService.isEmpty(); }

    // The JSON text of `value`, stored as a text.
    bool setJSON(const QString& key, const Json& value);
    // The value decoded from the stored JSON text; nothing when absent, not a text or not JSON.
    std::optional<Json> getJSON(const QString& key) const;
    bool remove(const QString& key);
    bool contains(const QString& key) const { return m_values.contains(key); }

    // Typed values; a getter gives nothing when the key is absent or holds another type.
    bool setString(const QString& key, const QString& value);
    std::optional<QString> getString(const QString& key) const;
    bool setInt(const QString& key, qint64 value);
    std::optional<qint64> getInt(const QString& key) const;
    bool setDouble(const QString& key, double value);
    std::optional<double> getDouble(const QString& key) const;
    bool setBool(const QString& key, bool value);
    std::optional<bool> getBool(const QString& key) const;
    bool setStringList(const QString& key, const QStringList& value);
    std::optional<QStringList> getStringList(const QString& key) const;

    LoacalStorage(const LoacalStorage&) = delete;
    LoacalStorage& operator=(const LoacalStorage&) = delete;
    ~LoacalStorage();

private:
    LoacalStorage() = default;
    bool set(const QString& key, const QVariant& value);
    template <typename T> std::optional<T> get(const QString& key, QMetaType::Type type) const;
    bool persist(const QString& key, const QVariant* value);
    bool persistInFile(const QString& key, const QVariant* value);
    QCoro::Task<void> storeSecret(QString key, std::optional<QString> text);
    void close();

    QHash<QString, QVariant> m_values;
    sqlite3* m_db = nullptr;
    QString m_path;
    QSet<QString> m_secretKeys;
    QString m_keychainService; // empty: the file keeps the secrets
    // Changes when the store is opened again or forgotten: a secret-service answer that arrives
    // after that is dropped.
    static inline quint64 s_generation = 0;
};
