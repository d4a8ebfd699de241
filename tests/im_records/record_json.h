// Small helpers for the record tests: JSON literals, key lists and decode/encode shortcuts.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline Json json(std::string_view text)
{
    return Json::parse(text);
}

inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The JSON that a record decoded from `input` writes back.
template <class Record> Json reencode(const Json& input)
{
    return Record::fromJson(input).toJson();
}

// Decodes and drops the record; for tables of inputs that must fail.
template <class Record> void decodeOnly(const Json& input)
{
    (void)Record::fromJson(input);
}

// The dotted key path of the error that decoding `input` raises, or "no error".
template <class Record> std::string failurePath(const Json& input)
{
    try {
        decodeOnly<Record>(input);
    } catch (const JsonReadError& error) {
        return error.path();
    }
    return "no error";
}
