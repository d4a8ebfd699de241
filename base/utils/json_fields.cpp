/*
 * Turns JSON text from outside into a value and moves fields between JSON objects and Qt types.
 * Text goes through parseOutsideJson, a quick reader first and the full parser behind a depth
 * check. An object it yields can be given to a JsonFieldReader, whose getters find a key with
 * value() and check its type. A mismatch becomes a JsonReadError, and each enclosing record puts
 * its own key in front of the path as the error travels outwards. JsonFieldWriter goes the other
 * way: chained put calls fill one object until take() moves it out.
 */
#include "utils/json_fields.h"

#include "utils/plain_json_reader.h"

#include <cstring>
#include <limits>

namespace {

std::string describe(const std::string& path, const std::string& problem)
{
    if (path.empty())
        return "JSON 值" + problem;
    return "JSON 字段 \"" + path + "\" " + problem;
}

// Callers check is_string() first, since get_ref throws on any other type. The size is passed
// along, so a NUL inside the text does not end it.
QString toText(const Json& value)
{
    const auto& s = value.get_ref<const Json::string_t&>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Whether arrays and objects in `text` nest deeper than `limit`, counting brackets outside strings
// (a bracket inside a string, escaped quotes included, does not count). Text that is not JSON may
// be miscounted after its first fault, where the parser stops anyway.
bool nestsDeeperThan(std::string_view text, int limit)
{
    // With limit 2, "[[1]]" reaches depth 2 and passes, while "[[[" returns true at its third
    // bracket without looking at the rest.
    int depth = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        switch (*at++) {
        case '"': {
            // To the closing quote: the first one after an even number of backslashes.
            const char* const start = at;
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(at, '"', size_t(end - at)));
                // An unclosed string: no more brackets can count, and the parser is left to name
                // the fault.
                if (quote == nullptr)
                    return false;
                // Counts the backslashes right before the quote. In \" there is one, so the quote
                // is escaped and the search goes on; in \\" there are two, which escape each
                // other, so the quote closes the string.
                const char* escapes = quote;
                while (escapes > start && escapes[-1] == '\\')
                    --escapes;
                at = quote + 1;
                if ((quote - escapes) % 2 == 0)
                    break;
            }
            break;
        }
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

Json parseOutsideJson(std::string_view text)
{
    // The usual JSON in one pass; the full parser reads the rest and names every fault.
    if (auto value = readPlainJson(text, kMaxJsonDepth))
        return std::move(*value);
    // Refused before parsing: nothing deeper is ever built.
    if (nestsDeeperThan(text, kMaxJsonDepth))
        throw JsonReadError("", "嵌套超过 " + std::to_string(kMaxJsonDepth) + " 层");
    // Json::parse_error passes through untranslated, so a caller can tell text that is not JSON
    // from JSON that is refused.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::out_of_range&) { // a number beyond the range of a double: 1E400
        throw JsonReadError("", "数字超出范围");
    }
}

// Swallows just the two errors that describe bad input; anything else, such as std::bad_alloc,
// still reaches the caller.
std::optional<Json> tryParseOutsideJson(std::string_view text)
{
    try {
        return parseOutsideJson(text);
    } catch (const Json::parse_error&) {
        return std::nullopt;
    } catch (const JsonReadError&) {
        return std::nullopt;
    }
}

// The base is initialised before the members, so describe() reads both strings before they are
// moved from.
JsonReadError::JsonReadError(std::string path, std::string problem)
    : std::runtime_error(describe(path, problem))
    , m_path(std::move(path))
    , m_problem(std::move(problem))
{
}

// Called once per nesting level by decode(). An error at "id" becomes "items[0].id" in the list
// and then "page.items[0].id" in the object around it. A path that starts with an index is joined
// without a dot.
JsonReadError JsonReadError::within(const std::string& parent) const
{
    if (m_path.empty())
        return JsonReadError(parent, m_problem);
    return JsonReadError(parent + (m_path.front() == '[' ? "" : ".") + m_path, m_problem);
}

JsonReadError JsonReadError::wrongType(std::string path, const char* expected, const Json& actual)
{
    std::string problem = std::string("应为") + expected + "，实际为 " + actual.type_name();
    // type_name() says "number" for integers and fractions alike, so without this suffix the
    // refusal of 1.0 by integer() would read as a number not being a number.
    if (actual.is_number_float())
        problem += "（小数）";
    return JsonReadError(std::move(path), std::move(problem));
}

// Keeps a reference, so the object must outlive the reader. Its keys must not be added or removed
// meanwhile either: m_next is a position among them, and value() hands out pointers into them.
JsonFieldReader::JsonFieldReader(const Json& object)
    : m_object(object)
{
    if (!object.is_object())
        throw JsonReadError::wrongType("", "对象", object);
}

// Records read their keys mostly in the order they were written, so the search starts after the
// key found last and wraps around: reading a whole record costs about one comparison a key.
const Json* JsonFieldReader::value(const char* key) const
{
    const auto& fields = m_object.get_ref<const Json::object_t&>();
    const std::string_view wanted(key);
    const auto field = fields.begin(); // indexed: the map's operator[] takes keys
    const size_t count = fields.size();
    // With keys a, b, c and c found last, m_next is 3, which equals the count, so the next search
    // wraps to a at once. A missing key costs one full round and leaves m_next alone. Since this
    // const method writes m_next, one reader must not be used by two threads at once.
    for (size_t i = 0, at = m_next; i < count; ++i, ++at) {
        if (at == count)
            at = 0;
        if (field[at].first == wanted) {
            m_next = at + 1;
            return field[at].second.is_null() ? nullptr : &field[at].second;
        }
    }
    return nullptr;
}

const Json* JsonFieldReader::typed(const char* key, bool (Json::*is)() const noexcept, const char* expected) const
{
    // JSON null already comes back as nullptr here, so it counts as absent and never as a wrong
    // type.
    const Json* v = value(key);
    if (v && !(v->*is)())
        throw JsonReadError::wrongType(key, expected, *v);
    return v;
}

std::optional<QString> JsonFieldReader::text(const char* key) const
{
    if (const Json* v = typed(key, &Json::is_string, "文本"))
        return toText(*v);
    return std::nullopt;
}

QString JsonFieldReader::requiredText(const char* key) const
{
    // An empty text is present and passes; the error is for a missing key or null.
    if (auto v = text(key))
        return *v;
    throw JsonReadError(key, "缺失（应为文本）");
}

std::optional<qint64> JsonFieldReader::integer(const char* key) const
{
    const Json* v = typed(key, &Json::is_number_integer, "整数");
    if (!v)
        return std::nullopt;
    // is_number_integer() also accepts unsigned values. 9223372036854775807 passes, but one more
    // would turn negative in the conversion to qint64.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw JsonReadError(key, "超出 64 位整数范围");
    return v->get<qint64>();
}

std::optional<bool> JsonFieldReader::flag(const char* key) const
{
    if (const Json* v = typed(key, &Json::is_boolean, "布尔值"))
        return v->get<bool>();
    return std::nullopt;
}

std::optional<double> JsonFieldReader::real(const char* key) const
{
    if (const Json* v = typed(key, &Json::is_number, "数值"))
        return v->get<double>();
    return std::nullopt;
}

std::optional<Json> JsonFieldReader::object(const char* key) const
{
    // Returns a copy, which stays valid after the borrowed object is gone.
    if (const Json* v = typed(key, &Json::is_object, "对象"))
        return *v;
    return std::nullopt;
}

std::optional<Json> JsonFieldReader::array(const char* key) const
{
    if (const Json* v = typed(key, &Json::is_array, "数组"))
        return *v;
    return std::nullopt;
}

std::optional<QStringList> JsonFieldReader::texts(const char* key) const
{
    const Json* v = typed(key, &Json::is_array, "文本数组");
    if (!v)
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(v->size()));
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& item = (*v)[i];
        // A null item is an error as well, unlike a null field. The path names the item, for
        // example "tags[2]".
        if (!item.is_string())
            throw JsonReadError::wrongType(std::string(key) + "[" + std::to_string(i) + "]", "文本", item);
        list.append(toText(item));
    }
    return list;
}

QStringList JsonFieldReader::requiredTexts(const char* key) const
{
    if (auto v = texts(key))
        return *v;
    throw JsonReadError(key, "缺失（应为文本数组）");
}

std::optional<QStringList> JsonFieldReader::textsIfArray(const char* key) const
{
    const Json* v = value(key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(v->size()));
    // One item that is not a text drops the whole list, not just that item. An empty array gives
    // an empty list, which differs from an absent one.
    for (const Json& item : *v) {
        if (!item.is_string())
            return std::nullopt;
        list.append(toText(item));
    }
    return list;
}

std::optional<QStringList> JsonFieldReader::textFormsIfArray(const char* key) const
{
    const Json* v = value(key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(v->size()));
    // ["a", 7, {"b":1}] gives the texts a, 7 and {"b":1}. Texts skip dump(), which would put
    // quotes around them.
    for (const Json& item : *v)
        list.append(item.is_string() ? toText(item) : QString::fromStdString(item.dump()));
    return list;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, const std::optional<QString>& value)
{
    // A default-built Json is null. Putting the same key again replaces the value and keeps the
    // key's place in the order.
    m_object[key] = value ? Json(value->toStdString()) : Json();
    return *this;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, const std::optional<qint64>& value)
{
    m_object[key] = value ? Json(*value) : Json();
    return *this;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, const std::optional<bool>& value)
{
    m_object[key] = value ? Json(*value) : Json();
    return *this;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, const std::optional<double>& value)
{
    m_object[key] = value ? Json(*value) : Json();
    return *this;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, const std::optional<QStringList>& value)
{
    if (!value) {
        m_object[key] = Json();
        return *this;
    }
    // An empty list is written as [], so a reader can tell it from the null of an absent one.
    Json array = Json::array();
    for (const QString& item : *value)
        array.push_back(item.toStdString());
    m_object[key] = std::move(array);
    return *this;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, const QString& value)
{
    m_object[key] = value.toStdString();
    return *this;
}

// A plain int or double converts equally well to qint64 and bool, so such a call is ambiguous and
// does not compile. Cast an integer to qint64 and wrap a fraction in std::optional<double>.
JsonFieldWriter& JsonFieldWriter::put(const char* key, qint64 value)
{
    m_object[key] = value;
    return *this;
}

JsonFieldWriter& JsonFieldWriter::put(const char* key, bool value)
{
    m_object[key] = value;
    return *this;
}

JsonFieldWriter& JsonFieldWriter::putJson(const char* key, Json value)
{
    m_object[key] = std::move(value);
    return *this;
}
