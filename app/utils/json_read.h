// Reads the fields of server records with JsonFieldReader's type rules: a missing key or a JSON
// null gives the field's default (empty text, 0, false, an empty object or list); a value of
// another JSON type throws JsonReadError naming the key, so the reading of the whole record fails.
// A value that is not an object reads as an object without fields.
#pragma once

#include "utils/json_fields.h"
#include "utils/json_qt.h"

#include "utils/json.h"
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

namespace json_read {

// The value under `key`, or null when `object` is not an object or has no such key.
const Json& field(const Json& object, const std::string& key);

// Throws JsonReadError when `value` is not an object.
void requireObject(const Json& value, const std::string& what);

QString text(const Json& object, const std::string& key);
qint64 integer(const Json& object, const std::string& key);
double real(const Json& object, const std::string& key); // an integer is read as a real
bool flag(const Json& object, const std::string& key);
Json object(const Json& object, const std::string& key);
Json array(const Json& object, const std::string& key);

// A text field that may be absent: nothing for a missing key or null.
std::optional<QString> optionalText(const Json& object, const std::string& key);

} // namespace json_read
