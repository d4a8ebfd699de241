/*
 * Wraps one SQLite connection that is opened and given its tables in the constructor and closed in
 * the destructor. The SQL of callers goes through query, which prepares, binds, steps and copies
 * the rows out; queryOne and execute are thin layers over it. Results therefore stay valid after
 * the statement is gone. SQLite errors come out as std::runtime_error, and reading a value as the
 * wrong type gives an empty string or 0.
 */
#include "store.h"

#include <stdexcept>
#include <sys/stat.h>

namespace velmora_core {
namespace {

// Finalizes the statement on each way out of query, including an exception from check. Finalizing
// a null handle does nothing, which covers a failed prepare.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

// ROW and DONE are how a step reports success, so they pass like OK. The text comes from the
// connection's latest error, so call this before another SQLite call can replace it.
void check(sqlite3* db, int code)
{
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
}

// Runs at each opening, and IF NOT EXISTS leaves present tables as they are: a column added here
// does not reach a file that already has the table. The key of messages has no conversation in it,
// so a client message ID occurs once per owner. The index serves the lookups by seq within a
// conversation.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS users (
  user_id TEXT PRIMARY KEY, nickname TEXT NOT NULL DEFAULT '', face_url TEXT NOT NULL DEFAULT '',
  ex TEXT NOT NULL DEFAULT '', gender INTEGER NOT NULL DEFAULT 0, phone_number TEXT NOT NULL DEFAULT '',
  birth INTEGER NOT NULL DEFAULT 0, email TEXT NOT NULL DEFAULT '',
  app_manger_level INTEGER NOT NULL DEFAULT 0, global_recv_msg_opt INTEGER NOT NULL DEFAULT 0,
  create_time INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS friends (
  owner_user_id TEXT NOT NULL, friend_user_id TEXT NOT NULL, remark TEXT NOT NULL DEFAULT '',
  create_time INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (owner_user_id, friend_user_id));
CREATE TABLE IF NOT EXISTS friend_requests (
  from_user_id TEXT NOT NULL, to_user_id TEXT NOT NULL, req_msg TEXT NOT NULL DEFAULT '',
  handle_result INTEGER NOT NULL DEFAULT 0, handle_msg TEXT NOT NULL DEFAULT '',
  create_time INTEGER NOT NULL DEFAULT 0, handle_time INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (from_user_id, to_user_id));
CREATE TABLE IF NOT EXISTS blacklist (
  owner_user_id TEXT NOT NULL, blocked_user_id TEXT NOT NULL, ex TEXT NOT NULL DEFAULT '',
  create_time INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (owner_user_id, blocked_user_id));
CREATE TABLE IF NOT EXISTS groups_info (
  group_id TEXT PRIMARY KEY, group_name TEXT NOT NULL DEFAULT '', face_url TEXT NOT NULL DEFAULT '',
  owner_user_id TEXT NOT NULL DEFAULT '', ex TEXT NOT NULL DEFAULT '', create_time INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS group_status (
  group_id TEXT PRIMARY KEY, status INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS group_members (
  group_id TEXT NOT NULL, user_id TEXT NOT NULL, role_level INTEGER NOT NULL DEFAULT 20,
  join_time INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (group_id, user_id));
CREATE TABLE IF NOT EXISTS conversations (
  owner_user_id TEXT NOT NULL, conversation_id TEXT NOT NULL, conversation_type INTEGER NOT NULL,
  user_id TEXT NOT NULL DEFAULT '', group_id TEXT NOT NULL DEFAULT '', project_id TEXT NOT NULL DEFAULT '',
  unread_count INTEGER NOT NULL DEFAULT 0, recv_msg_opt INTEGER NOT NULL DEFAULT 0,
  latest_msg TEXT NOT NULL DEFAULT '', latest_msg_send_time INTEGER NOT NULL DEFAULT 0,
  draft_text TEXT NOT NULL DEFAULT '', draft_text_time INTEGER NOT NULL DEFAULT 0,
  is_pinned INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (owner_user_id, conversation_id));
CREATE TABLE IF NOT EXISTS messages (
  owner_user_id TEXT NOT NULL, conversation_id TEXT NOT NULL, client_msg_id TEXT NOT NULL,
  seq INTEGER NOT NULL, send_time INTEGER NOT NULL, is_read INTEGER NOT NULL DEFAULT 0, body TEXT NOT NULL,
  PRIMARY KEY (owner_user_id, client_msg_id));
CREATE INDEX IF NOT EXISTS messages_by_conversation ON messages (owner_user_id, conversation_id, seq);
CREATE TABLE IF NOT EXISTS call_answers (
  user_id TEXT PRIMARY KEY, code INTEGER NOT NULL DEFAULT 0, delay_ms INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS chat_replies (
  user_id TEXT PRIMARY KEY, text TEXT NOT NULL, delay_ms INTEGER NOT NULL DEFAULT 0);
)";

} // namespace

// Does not convert: an integer 5 or a NULL reads as the empty string. A column index out of range
// throws.
std::string SqlRow::text(size_t column) const
{
    const auto* value = std::get_if<std::string>(&columns.at(column));
    return value ? *value : std::string();
}

// The counterpart of text(): a string such as "5" or a NULL reads as 0.
int64_t SqlRow::integer(size_t column) const
{
    const auto* value = std::get_if<int64_t>(&columns.at(column));
    return value ? *value : 0;
}

Store::Store(const std::string& path)
{
    const int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and a null one when it had
        // no memory for it. The text is copied first because closing frees it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // Needed here because the destructor does not run for an object whose constructor throws.
        sqlite3_close(db_);
        throw std::runtime_error("sqlite: cannot open " + path + ": " + message);
    }
    // Leaves reading and writing to the file's owner alone. It follows the open because the file
    // may not exist before.
    chmod(path.c_str(), S_IRUSR | S_IWUSR);
    // A lock held by another connection is waited for up to 2000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    // With the write-ahead log, NORMAL keeps the file consistent and syncs at checkpoints only,
    // not on every commit.
    check(db_, sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr));
    createSchema();
}

Store::~Store()
{
    // Closing succeeds only when no statement is left open, which holds because query finalizes
    // its own before it returns.
    sqlite3_close(db_);
}

void Store::createSchema()
{
    // The schema is fixed text without any outside input.
    check(db_, sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr));
}

// Empties the tables but keeps them and their indexes, so the store is usable at once. query
// returns the complete list of names before the first DELETE runs. A table name cannot be a bound
// parameter, hence the quoted concatenation.
void Store::clear()
{
    // The names are the fixed schema's.
    for (const SqlRow& table : query("SELECT name FROM sqlite_master WHERE type = 'table'"))
        execute("DELETE FROM \"" + table.text(0) + "\"");
}

// Runs a single statement: prepare compiles only the first one in the text, and what follows it is
// ignored. Values belong in `parameters`, one for each question mark in order.
std::vector<SqlRow> Store::query(const std::string& sql, const std::vector<SqlValue>& parameters)
{
    Statement statement;
    check(db_, sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement.handle, nullptr));
    for (size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so parameters[0] binds to index 1.
        const int index = static_cast<int>(i + 1);
        const auto& value = parameters[i];
        if (const auto* number = std::get_if<int64_t>(&value))
            check(db_, sqlite3_bind_int64(statement.handle, index, *number));
        else if (const auto* text = std::get_if<std::string>(&value))
            check(db_, sqlite3_bind_text(statement.handle, index, text->c_str(), -1, SQLITE_TRANSIENT));
        else
            check(db_, sqlite3_bind_null(statement.handle, index));
    }
    std::vector<SqlRow> rows;
    int code;
    // A statement that yields no rows, such as an UPDATE, does its work in the first step. The
    // loop ends on DONE as well as on an error.
    while ((code = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        SqlRow row;
        const int count = sqlite3_column_count(statement.handle);
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(statement.handle, c)) {
            case SQLITE_INTEGER:
                row.columns.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement.handle, c)));
                break;
            case SQLITE_NULL:
                row.columns.emplace_back(nullptr);
                break;
            // Floating-point values also land here and are kept as text, so 2.5 becomes "2.5".
            default:
                // Copied because SQLite's pointer is valid only until the next step.
                row.columns.emplace_back(
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    // Tells a normal end from a failure; on failure the rows read so far are dropped with the
    // exception.
    check(db_, code);
    return rows;
}

// Reads the complete result and keeps its first row, so a query that can match many rows should
// carry its own LIMIT.
std::optional<SqlRow> Store::queryOne(const std::string& sql, const std::vector<SqlValue>& parameters)
{
    auto rows = query(sql, parameters);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Reports nothing about the rows affected: an UPDATE or DELETE that matches none passes silently.
void Store::execute(const std::string& sql, const std::vector<SqlValue>& parameters)
{
    query(sql, parameters);
}

} // namespace velmora_core
