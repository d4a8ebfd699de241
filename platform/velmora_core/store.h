// The stand-in core's SQLite file under its data folder: users, friends, groups, conversations
// and messages. Only prepared statements; used from the core's own thread alone.
#pragma once

#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace velmora_core {

using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;

// One result row, columns in the order of the query.
struct SqlRow {
    std::vector<SqlValue> columns;
    std::string text(size_t column) const;
    int64_t integer(size_t column) const;
};

class Store {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Runs one statement with its parameters bound in order; returns its rows.
    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& parameters = {});
    std::optional<SqlRow> queryOne(const std::string& sql, const std::vector<SqlValue>& parameters = {});
    void execute(const std::string& sql, const std::vector<SqlValue>& parameters = {});
    // Empties every table.
    void clear();

private:
    void createSchema();
    sqlite3* db_ = nullptr;
};

} // namespace velmora_core
