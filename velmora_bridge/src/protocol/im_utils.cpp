/*
 * Makes operation ids and turns text from outside into numbers or JSON. Bad input is reported in
 * two ways: parseDecimal returns nothing, while parseJson throws JsonReadError, which toObj and
 * toList let through.
 */
#include "protocol/im_utils.h"

#include <QUuid>
#include <charconv>

namespace IMUtils {

std::string checkOperationID(const std::optional<std::string>& id)
{
    if (id)
        return *id;
    // QUuid::createUuid draws from the system's secure random source.
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

std::optional<int64_t> parseDecimal(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin != end && blank(*begin))
        ++begin;
    while (end != begin && blank(end[-1]))
        --end;
    // from_chars accepts a minus but no plus, so the plus is skipped here: " +42 " gives 42. In
    // "+-5" it stays, and the parse fails.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    int64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Requiring stop to reach the end rejects trailing characters: "12a" stops at the a and gives
    // nothing.
    if (begin == end || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

Json parseJson(const std::string& text)
{
    try {
        return parseOutsideJson(text);
    } catch (const nlohmann::json::parse_error&) {
        throw JsonReadError("", "不是 JSON 文本");
    }
}

} // namespace IMUtils
