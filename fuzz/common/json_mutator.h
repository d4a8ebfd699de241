// Structure-aware mutation of JSON inputs for the record fuzzer: picks one value of the document
// and retypes, removes, duplicates or re-nests it, so that most mutants stay valid JSON and reach
// the record readers instead of stopping in the parser.
#pragma once

#include "utils/json_fields.h"

#include <random>
#include <string>
#include <vector>

namespace json_mutator {

using Random = std::minstd_rand;

inline std::size_t pick(Random& random, std::size_t count)
{
    return count == 0 ? 0 : random() % count;
}

// Every value of the document, parents before children.
inline std::vector<Json*> allValues(Json& document)
{
    std::vector<Json*> values{&document};
    for (std::size_t i = 0; i < values.size(); ++i) {
        Json& value = *values[i];
        if (value.is_structured()) {
            for (auto& child : value)
                values.push_back(&child);
        }
    }
    return values;
}

// Keys used anywhere in the document, so that a key can move to another object.
inline std::vector<std::string> allKeys(const std::vector<Json*>& values)
{
    std::vector<std::string> keys;
    for (const Json* value : values) {
        if (value->is_object()) {
            for (const auto& item : value->items())
                keys.push_back(item.key());
        }
    }
    return keys;
}

inline Json randomScalar(Random& random, const std::vector<Json*>& values)
{
    switch (random() % 12) {
    case 0:
        return nullptr;
    case 1:
        return bool(random() % 2);
    case 2:
        return std::int64_t(random() % 2000) - 1000;
    case 3:
        return std::numeric_limits<std::int64_t>::max();
    case 4:
        return std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1 + random() % 10;
    case 5:
        return double(random() % 1000) / 8.0;
    case 6:
        return std::to_string(random() % 1000);
    case 7:
        return Json::object();
    case 8:
        return Json::array();
    case 9:
        return Json::array({random() % 10, "7", Json::object()});
    case 10:
        // Another value of the document as JSON text (a last message given as text, say).
        return (*values[pick(random, values.size())]).dump();
    default:
        return " \t";
    }
}

// Changes one value of `document` in place.
inline void mutate(Json& document, Random& random)
{
    const std::vector<Json*> values = allValues(document);
    Json& target = *values[pick(random, values.size())];
    const std::vector<std::string> keys = allKeys(values);
    switch (random() % 5) {
    case 0:
        target = randomScalar(random, values);
        break;
    case 1:
        if (target.is_object() && !keys.empty())
            target[keys[pick(random, keys.size())]] = randomScalar(random, values);
        else if (target.is_array())
            target.push_back(randomScalar(random, values));
        break;
    case 2:
        if (target.is_object() && !target.empty()) {
            auto it = target.begin();
            std::advance(it, std::ptrdiff_t(pick(random, target.size())));
            target.erase(it);
        } else if (target.is_array() && !target.empty()) {
            target.erase(target.begin() + std::ptrdiff_t(pick(random, target.size())));
        }
        break;
    case 3:
        // Re-nests a copy of another value here: deeper quotes, lists of messages.
        target = Json(*values[pick(random, values.size())]);
        break;
    default:
        if (target.is_object() && !keys.empty())
            target[keys[pick(random, keys.size())]] = Json(*values[pick(random, values.size())]);
        break;
    }
}

} // namespace json_mutator
