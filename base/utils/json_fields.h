// Typed reading and writing of the fields of a JSON object, shared by every record that is read
// from or written to JSON. A reader borrows the object it reads; a value of the wrong JSON type
// throws JsonReadError naming the key. See docs/im-records.md for both reading rule sets.
#pragma once

#include "utils/json.h"
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A JSON value of the wrong type (or a required key missing) while reading a record.
class JsonReadError : public std::runtime_error {
public:
    // `path` names the failing key ("" for the object itself), `problem` what was wrong.
    JsonReadError(std::string path, std::string problem);

    const std::string& path() const { return m_path; }
    const std::string& problem() const { return m_problem; }

    // The same error seen from the enclosing object: "contentType" under "quoteMessage" becomes
    // "quoteMessage.contentType".
    JsonReadError within(const std::string& parent) const;

    static JsonReadError wrongType(std::string path, const char* expected, const Json& actual);

private:
    std::string m_path;
    std::string m_problem;
};

// JSON from outside (server answers, socket frames, stream events, peers' message data) may nest
// this deep and no deeper: copying, printing and masking a value walk it recursively.
inline constexpr int kMaxJsonDepth = 64;

// Parses JSON from outside. Throws Json::parse_error for text that is not JSON, and JsonReadError
// for nesting deeper than kMaxJsonDepth (refused before parsing, by a scan of its brackets)
// or a number beyond the range of a double.
Json parseOutsideJson(std::string_view text);
// The same without exceptions: nothing for text that is not JSON, nests too deep or holds a number
// out of range.
std::optional<Json> tryParseOutsideJson(std::string_view text);

// Reads fields of one JSON object. Every reader returns nothing for a missing key or JSON null
// and throws JsonReadError for a value of another JSON type. Records with defaults (the server's
// records) take `.value_or(default)` of the same readers.
class JsonFieldReader {
public:
    // Throws JsonReadError when `object` is not a JSON object.
    explicit JsonFieldReader(const Json& object);

    std::optional<QString> text(const char* key) const;
    // A text that must be present: a missing key or JSON null is an error too.
    QString requiredText(const char* key) const;
    // A JSON integer within the signed 64-bit range; 1.0 and "1" are errors.
    std::optional<qint64> integer(const char* key) const;
    std::optional<bool> flag(const char* key) const;
    // A JSON number of either kind; an integer is converted (120 becomes 120.0).
    std::optional<double> real(const char* key) const;
    // A JSON object, kept as it is.
    std::optional<Json> object(const char* key) const;
    // A JSON array, kept as it is.
    std::optional<Json> array(const char* key) const;
    // A JSON array whose items are all texts.
    std::optional<QStringList> texts(const char* key) const;
    QStringList requiredTexts(const char* key) const;
    // The raw value, or nullptr when the key is missing or holds JSON null.
    const Json* value(const char* key) const;

    // A nested record: the value must be a JSON object, decoded with T::fromJson.
    template <class T> std::optional<T> record(const char* key) const;
    // A list of nested records: a JSON array of JSON objects, each decoded with T::fromJson.
    template <class T> std::optional<QList<T>> records(const char* key) const;

    // Lenient forms, for the fields whose records read them only when the value has the
    // expected shape; any other value leaves the field absent without error.
    // A nested record only when the value is a JSON object (errors inside it still count).
    template <class T> std::optional<T> recordIfObject(const char* key) const;
    // A list only when the value is a JSON array; its items must still be JSON objects.
    template <class T> std::optional<QList<T>> recordsIfArray(const char* key) const;
    // A list of texts only when the value is a JSON array holding texts alone.
    std::optional<QStringList> textsIfArray(const char* key) const;
    // A list only when the value is a JSON array; each item becomes its text form (a text stays
    // itself, a number its decimal text, anything else its JSON text).
    std::optional<QStringList> textFormsIfArray(const char* key) const;

private:
    // The value under `key` as value() gives it, after checking its JSON type with `is`.
    const Json* typed(const char* key, bool (Json::*is)() const noexcept, const char* expected) const;
    template <class T> static T decode(const Json& value, const std::string& path);
    template <class T> QList<T> decodeAll(const Json& array, const char* key) const;

    const Json& m_object;
    mutable size_t m_next = 0; // where value() starts looking
};

// Builds one JSON object, keys in the order they are put. Absent values are written as JSON null
// unless the IfPresent form is used.
class JsonFieldWriter {
public:
    JsonFieldWriter& put(const char* key, const std::optional<QString>& value);
    JsonFieldWriter& put(const char* key, const std::optional<qint64>& value);
    JsonFieldWriter& put(const char* key, const std::optional<bool>& value);
    JsonFieldWriter& put(const char* key, const std::optional<double>& value);
    JsonFieldWriter& put(const char* key, const std::optional<QStringList>& value);
    JsonFieldWriter& put(const char* key, const QString& value);
    JsonFieldWriter& put(const char* key, qint64 value);
    JsonFieldWriter& put(const char* key, bool value);
    // A literal would silently pick the flag overload.
    JsonFieldWriter& put(const char* key, const char* value) = delete;
    JsonFieldWriter& putJson(const char* key, Json value);

    // A nested record held in anything optional-like (std::optional, Boxed): its toJson or null.
    template <class Optional> JsonFieldWriter& putRecord(const char* key, const Optional& record);
    template <class Optional> JsonFieldWriter& putRecordIfPresent(const char* key, const Optional& record);
    // A list of records: the array of their toJson, or null.
    template <class T> JsonFieldWriter& putRecords(const char* key, const std::optional<QList<T>>& records);
    template <class T> JsonFieldWriter& putRecordsIfPresent(const char* key, const std::optional<QList<T>>& records);

    Json take() { return std::move(m_object); }

private:
    template <class T> static Json arrayOf(const QList<T>& records);

    Json m_object = Json::object();
};

template <class T> T JsonFieldReader::decode(const Json& value, const std::string& path)
{
    if (!value.is_object())
        throw JsonReadError::wrongType(path, "对象", value);
    try {
        return T::fromJson(value);
    } catch (const JsonReadError& error) {
        throw error.within(path);
    }
}

template <class T> QList<T> JsonFieldReader::decodeAll(const Json& array, const char* key) const
{
    QList<T> list;
    list.reserve(qsizetype(array.size()));
    for (std::size_t i = 0; i < array.size(); ++i)
        list.append(decode<T>(array[i], std::string(key) + "[" + std::to_string(i) + "]"));
    return list;
}

template <class T> std::optional<T> JsonFieldReader::record(const char* key) const
{
    const Json* v = value(key);
    if (!v)
        return std::nullopt;
    return decode<T>(*v, key);
}

template <class T> std::optional<QList<T>> JsonFieldReader::records(const char* key) const
{
    const Json* v = value(key);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        throw JsonReadError::wrongType(key, "数组", *v);
    return decodeAll<T>(*v, key);
}

template <class T> std::optional<T> JsonFieldReader::recordIfObject(const char* key) const
{
    const Json* v = value(key);
    if (!v || !v->is_object())
        return std::nullopt;
    return decode<T>(*v, key);
}

template <class T> std::optional<QList<T>> JsonFieldReader::recordsIfArray(const char* key) const
{
    const Json* v = value(key);
    if (!v || !v->is_array())
        return std::nullopt;
    return decodeAll<T>(*v, key);
}

template <class Optional> JsonFieldWriter& JsonFieldWriter::putRecord(const char* key, const Optional& record)
{
    m_object[key] = record ? (*record).toJson() : Json();
    return *this;
}

template <class Optional> JsonFieldWriter& JsonFieldWriter::putRecordIfPresent(const char* key, const Optional& record)
{
    if (record)
        m_object[key] = (*record).toJson();
    return *this;
}

template <class T> Json JsonFieldWriter::arrayOf(const QList<T>& records)
{
    Json array = Json::array();
    for (const T& record : records)
        array.push_back(record.toJson());
    return array;
}

template <class T> JsonFieldWriter& JsonFieldWriter::putRecords(const char* key, const std::optional<QList<T>>& records)
{
    m_object[key] = records ? arrayOf(*records) : Json();
    return *this;
}

template <class T>
JsonFieldWriter& JsonFieldWriter::putRecordsIfPresent(const char* key, const std::optional<QList<T>>& records)
{
    if (records)
        m_object[key] = arrayOf(*records);
    return *this;
}
