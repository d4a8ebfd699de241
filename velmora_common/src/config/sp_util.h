// The IM side's view of the preferences store: JSON objects under keys, kept in the application's
// owner-only key-value store. One process-wide instance; until init() has run every read gives
// nothing and every write is dropped.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <functional>
#include <optional>

namespace velmora_common {

class SpUtil {
public:
    static SpUtil& instance();

    // Opens the store (when the application has not yet); throws std::runtime_error when it
    // cannot be opened, and the instance stays without a store then.
    void init();
    bool isReady() const { return m_ready; }
    // Tests: back to the state before init().
    void resetForTests() { m_ready = false; }

    // The object stored under `key`; nothing when there is no text or an empty one. A text that
    // is not a JSON object throws std::runtime_error.
    std::optional<Json> getObject(const QString& key) const;
    // Writes the JSON text of `value`; the store's success flag (false before init()).
    bool putObject(const QString& key, const Json& value);
    // getObject decoded with `decode` (e.g. LoginCertificate::fromJson).
    template <class T> std::optional<T> getObj(const QString& key, const std::function<T(const Json&)>& decode) const
    {
        const auto object = getObject(key);
        return object ? std::optional<T>(decode(*object)) : std::nullopt;
    }
    bool containsKey(const QString& key) const;
    bool remove(const QString& key);

private:
    SpUtil() = default;
    bool m_ready = false;
};

} // namespace velmora_common
