/*
 * Key-value store that keeps its values in the memory map `m_values` and writes changes through to
 * the SQLite table `kv`. `init` opens the file and loads every row; from then on the getters
 * answer from the map alone. Setters and `remove` change the map first, then go through `persist`,
 * which sends secret keys to storeSecret while the keychain is in use and other keys to the table.
 * A kind number beside each value brings back its Qt type after a restart, and the getters depend
 * on that type.
 */
#include "utils/storage/loacal_storage.h"

#include "utils/log/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <sqlite3.h>

namespace {

// The one slot behind instance() and resetForTests(): emptying it destroys the store, and the next
// instance() call builds a new one, which needs its own `init`.
std::unique_ptr<LoacalStorage>& storageSlot()
{
    static std::unique_ptr<LoacalStorage> instance;
    return instance;
}

// How a value is kept in the table's `kind` column.
enum Kind { Text = 0, Integer = 1, Real = 2, Flag = 3, TextList = 4 };

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Gives a null handle when the SQL cannot be compiled, which callers test for. Statements must be
// gone before close(), since sqlite3_close refuses a connection that still has some.
Statement prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return Statement(statement, &sqlite3_finalize);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    // The text must be fetched before its length: the first call may convert the value, and the
    // second then counts the converted bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

QVariant readValue(sqlite3_stmt* statement)
{
    // These numbers lie in existing files, so a Kind must keep its number. An unknown one gives an
    // invalid QVariant, which no typed getter accepts.
    switch (sqlite3_column_int(statement, 1)) {
    case Text:
        return columnText(statement, 2);
    case Integer:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(statement, 2));
    case Real:
        return sqlite3_column_double(statement, 2);
    case Flag:
        return sqlite3_column_int(statement, 2) != 0;
    case TextList: {
        // Parsing without exceptions: damaged text gives a value that is not an array, and so an
        // empty list. Items that are not strings are skipped.
        const auto list = nlohmann::json::parse(columnText(statement, 2).toStdString(), nullptr, false);
        QStringList out;
        if (list.is_array()) {
            for (const auto& item : list)
                if (item.is_string())
                    out << QString::fromStdString(item.get<std::string>());
        }
        return out;
    }
    }
    return {};
}

// Fills parameters 2 and 3 of the INSERT in persistInFile. SQLite counts parameters from 1 but
// result columns from 0, so the kind bound at 2 here is read from column 1 in readValue. A type
// without a case of its own is stored as text and comes back as a QString.
void bindValue(sqlite3_stmt* statement, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        sqlite3_bind_int(statement, 2, Integer);
        sqlite3_bind_int64(statement, 3, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_int(statement, 2, Real);
        sqlite3_bind_double(statement, 3, value.toDouble());
        return;
    case QMetaType::Bool:
        sqlite3_bind_int(statement, 2, Flag);
        sqlite3_bind_int(statement, 3, value.toBool() ? 1 : 0);
        return;
    case QMetaType::QStringList: {
        nlohmann::json list = nlohmann::json::array();
        for (const QString& item : value.toStringList())
            list.push_back(item.toStdString());
        sqlite3_bind_int(statement, 2, TextList);
        const std::string text = list.dump();
        // SQLITE_TRANSIENT makes SQLite copy the bytes; `text` is gone by the time the statement
        // is stepped.
        sqlite3_bind_text(statement, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        sqlite3_bind_int(statement, 2, Text);
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

LoacalStorage& LoacalStorage::instance()
{
    auto& instance = storageSlot();
    if (!instance)
        instance.reset(new LoacalStorage);
    return *instance;
}

void LoacalStorage::resetForTests()
{
    ++s_generation;
    storageSlot().reset();
}

LoacalStorage::~LoacalStorage()
{
    close();
}

QString LoacalStorage::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.db");
}

// Clearing the pointer makes a repeated call harmless: `init`, its failure path and the destructor
// all come through here.
void LoacalStorage::close()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

// May be called again to switch files: the old connection is closed and the map emptied before the
// new rows are loaded. The secret keys and the keychain service are forgotten too, so they have to
// be given anew after each call.
bool LoacalStorage::init(const QString& path)
{
    ++s_generation;
    close();
    m_values.clear();
    m_path = path;
    m_secretKeys.clear();
    m_keychainService.clear();
    const QFileInfo file(path);
    QDir().mkpath(file.absolutePath());
    QFile::setPermissions(
        file.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Created owner-only before SQLite opens it; SQLite gives its WAL files the same mode.
    if (!file.exists()) {
        QFile create(path);
        create.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The message is built before close(), because sqlite3_errmsg needs the handle. A failed open
    // can still leave a handle, which has to be closed as well.
    auto fail = [this, &path](const char* what) {
        logger::error(QStringLiteral("LoacalStorage: cannot %1 %2: %3")
                          .arg(QLatin1String(what), path, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "")));
        close();
        return false;
    };
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return fail("open");
    // Deleted values are overwritten, not left in free pages (a credential moved out stays out).
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON;"
                        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";
    // The `value` column has no declared type, so SQLite keeps each value in the form it was
    // bound. An existing table is left as it is.
    if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("set up");
    Statement select = prepare(m_db, "SELECT key, kind, value FROM kv");
    if (!select)
        return fail("read");
    while (sqlite3_step(select.get()) == SQLITE_ROW)
        m_values.insert(columnText(select.get(), 0), readValue(select.get()));
    return true;
}

// A null `value` means removal on both paths. The keychain path passes on only the text form of a
// value and returns true once storeSecret has been called.
bool LoacalStorage::persist(const QString& key, const QVariant* value)
{
    if (secretsInKeychain() && m_secretKeys.contains(key)) {
        storeSecret(key, value ? std::optional(value->toString()) : std::nullopt);
        return true;
    }
    return persistInFile(key, value);
}

bool LoacalStorage::persistInFile(const QString& key, const QVariant* value)
{
    if (!m_db)
        return false;
    // The primary key on `key` is what lets the INSERT replace an older row. Both statements have
    // the key as ?1, so it is bound once for either.
    Statement statement = value ? prepare(m_db, "INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)")
                                : prepare(m_db, "DELETE FROM kv WHERE key = ?1");
    if (!statement)
        return false;
    const QByteArray keyText = key.toUtf8();
    sqlite3_bind_text(statement.get(), 1, keyText.constData(), int(keyText.size()), SQLITE_TRANSIENT);
    if (value)
        bindValue(statement.get(), *value);
    // Deleting a key that has no row also ends in SQLITE_DONE and counts as success.
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        logger::error(
            QStringLiteral("LoacalStorage: cannot write %1: %2").arg(key, QString::fromUtf8(sqlite3_errmsg(m_db))));
        return false;
    }
    // A credential's older copies would otherwise stay in the write-ahead log until a checkpoint.
    if (m_secretKeys.contains(key))
        sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    return true;
}

bool LoacalStorage::set(const QString& key, const QVariant& value)
{
    // The map changes first, so readers see the new value even when the write fails and false is
    // returned.
    m_values.insert(key, value);
    return persist(key, &value);
}

template <typename T> std::optional<T> LoacalStorage::get(const QString& key, QMetaType::Type type) const
{
    const auto it = m_values.constFind(key);
    // The type must match exactly, with no conversion: a number stored by setInt gives nothing
    // through getDouble.
    if (it == m_values.constEnd() || it->typeId() != type)
        return std::nullopt;
    return it->value<T>();
}

bool LoacalStorage::setJSON(const QString& key, const Json& value)
{
    // Kept as an ordinary string, so getString on the same key returns the JSON text.
    return setString(key, QString::fromStdString(value.dump()));
}

std::optional<Json> LoacalStorage::getJSON(const QString& key) const
{
    const auto text = getString(key);
    if (!text)
        return std::nullopt;
    auto value = Json::parse(text->toStdString(), nullptr, false);
    // Malformed text gives nothing, like a missing key, while a stored `null` comes back as a JSON
    // null.
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

bool LoacalStorage::remove(const QString& key)
{
    m_values.remove(key);
    return persist(key, nullptr);
}

bool LoacalStorage::setString(const QString& key, const QString& value)
{
    return set(key, value);
}
std::optional<QString> LoacalStorage::getString(const QString& key) const
{
    return get<QString>(key, QMetaType::QString);
}
bool LoacalStorage::setInt(const QString& key, qint64 value)
{
    // qint64 gives the QVariant the LongLong type that bindValue and getInt look for.
    return set(key, QVariant::fromValue(value));
}
std::optional<qint64> LoacalStorage::getInt(const QString& key) const
{
    return get<qint64>(key, QMetaType::LongLong);
}
bool LoacalStorage::setDouble(const QString& key, double value)
{
    return set(key, value);
}
std::optional<double> LoacalStorage::getDouble(const QString& key) const
{
    // The kind column keeps 3.0 a double across a restart, so it is still found here and not by
    // getInt.
    return get<double>(key, QMetaType::Double);
}
bool LoacalStorage::setBool(const QString& key, bool value)
{
    return set(key, value);
}
std::optional<bool> LoacalStorage::getBool(const QString& key) const
{
    return get<bool>(key, QMetaType::Bool);
}
bool LoacalStorage::setStringList(const QString& key, const QStringList& value)
{
    // bindValue writes the list as a JSON array, so order, duplicates and empty items survive.
    return set(key, value);
}
std::optional<QStringList> LoacalStorage::getStringList(const QString& key) const
{
    return get<QStringList>(key, QMetaType::QStringList);
}
