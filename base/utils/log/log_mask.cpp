/*
 * Prepares request data and messages for the log by hiding secrets, shortening personal data and
 * escaping control characters. text() takes a raw body: if it parses as a JSON object or array it
 * goes through jsonText() and maskedCopy(), which judge fields by name and texts by pattern. Any
 * other body is searched for name-value pairs and then for personal data. Both routes end in
 * cut(), which limits the length. Callers can pass extra key names to hide, and extraKeysForPath()
 * picks such names by request path.
 */
#include "utils/log/log_mask.h"

#include "utils/json_fields.h"

#include <QRegularExpression>
#include <QStringList>

namespace log_mask {
namespace {

// Bodies larger than this are masked as text, without trying to read them as JSON.
constexpr qsizetype kMaxParsedBytes = 1024 * 1024;

// Entries must be lower case, because names are lowered before they are looked up.
const QList<QByteArray>& secretNames()
{
    static const QList<QByteArray> names{"authorization", "proxy-authorization", "cookie", "set-cookie", "policy",
        "x-amz-credential", "api_key", "apikey", "api-key", "x-api-key", "open-id", "power_uuid", "kg_uuid",
        "kg_project_uuid"};
    return names;
}

// Expects a lowered name. "token" must end the name, so "token_count" does not match, whereas
// "secret", "password" and "signature" count anywhere in it.
bool isSecretName(const QByteArray& lower)
{
    // "token", "im_token", "chatToken", "access_token", "x-amz-security-token", "x-amz-signature", ...
    return secretNames().contains(lower) || lower.endsWith("token") || lower.contains("password")
        || lower.contains("secret") || lower.contains("signature");
}

// The digit checks on both sides keep a run of twelve digits starting with 13 from matching in
// part.
const QRegularExpression& personalPattern()
{
    // A mainland mobile number (not part of a longer number) or an e-mail address.
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<![0-9])(?:\+?86[- ]?)?1[3-9][0-9]{9}(?![0-9])|[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})"));
    return pattern;
}

// A cheap look before the pattern: an address needs "@", a mobile number eleven digits.
bool mayHoldPersonal(const QString& text)
{
    if (text.contains(QLatin1Char('@')))
        return true;
    // Counts digits anywhere in the text, not just in a row. It may say yes for nothing, which
    // costs one pattern run, but a number the pattern would match always has the eleven.
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) >= 11;
}

QString maskPersonalIn(const QString& text)
{
    if (!mayHoldPersonal(text))
        return text;
    QString masked;
    qsizetype from = 0;
    for (auto it = personalPattern().globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        masked += text.mid(from, match.capturedStart() - from) + personal(match.captured());
        from = match.capturedEnd();
    }
    // No match is empty, so `from` is still 0 only when nothing matched.
    return from == 0 ? text : masked + text.mid(from);
}

QString textOf(const Json& value)
{
    // dump() on a text would add quotes, and these would end up in the last four characters that
    // personal() shows.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

Json maskedCopy(const Json& value, const QList<QByteArray>& extraKeys, int depth)
{
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        const QString masked = maskPersonalIn(text);
        return masked == text ? value : Json(masked.toStdString());
    }
    if (!value.is_structured())
        return value;
    // The outermost container has depth 0, so 64 levels are copied and a container on the 65th
    // becomes "…". This is the same limit that nestsDeeperThan() applies to text; here it bounds
    // the recursion for values that were not parsed from it.
    if (depth >= kMaxJsonDepth)
        return "…";
    if (value.is_array()) {
        Json copy = Json::array();
        for (const auto& item : value)
            copy.push_back(maskedCopy(item, extraKeys, depth + 1));
        return copy;
    }
    Json copy = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QByteArray name = QByteArray::fromStdString(it.key());
        // The order matters: null stays visible as null even under a secret name, and a secret
        // name hides its whole value, objects and arrays included. A personal name shortens plain
        // values only; a container under it is walked like any other.
        if (it.value().is_null())
            copy[it.key()] = nullptr;
        else if (isSecretField(name, extraKeys))
            copy[it.key()] = kMasked;
        else if (isPersonalField(name) && it.value().is_primitive())
            copy[it.key()] = personal(textOf(it.value())).toStdString();
        else
            copy[it.key()] = maskedCopy(it.value(), extraKeys, depth + 1);
    }
    return copy;
}

// "name=value", "name: value", "\"name\":\"value\"" and "<name>value" pairs in text.
const QRegularExpression& pairPattern()
{
    // Group 1 is the name, 2 the separator and 3 the value. Only group 3 gets replaced, so quotes
    // and punctuation stay as they were.
    static const QRegularExpression pattern(QStringLiteral(R"(([A-Za-z0-9_.-]+)("?\s*[:=]\s*"?|>)([^"&<>,;\s}\]]+))"));
    return pattern;
}

QString maskPairsIn(const QString& text, const QList<QByteArray>& extraKeys)
{
    QString masked;
    qsizetype from = 0;
    for (auto it = pairPattern().globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QByteArray name = match.captured(1).toUtf8();
        QString value;
        // A pair that is neither kind leaves `from` where it was and is copied along with the next
        // piece. In "a=1&token=xyz" the first pair is skipped, the second copies "a=1&token=" and
        // appends the mask, and `from` becomes 13.
        if (isSecretField(name, extraKeys))
            value = QString::fromLatin1(kMasked);
        else if (isPersonalField(name))
            value = personal(match.captured(3));
        else
            continue;
        masked += text.mid(from, match.capturedStart(3) - from) + value;
        from = match.capturedEnd(3);
    }
    return masked + text.mid(from);
}

// `text` cut after kMaxLoggedChars; `more`: it is already the head of something longer.
QString cut(const QString& text, qsizetype fullBytes, bool more = false)
{
    if (text.size() <= kMaxLoggedChars && !more)
        return text;
    // The length limit counts characters, the note bytes. When `more` is set the note is added
    // even to a short text, as masking may have shrunk the head below the limit.
    return text.left(kMaxLoggedChars) + QStringLiteral("…(共 %1 字节)").arg(fullBytes);
}

// Control characters become escapes, line feeds too unless kept.
QString escaped(const QString& text, bool keepLineFeeds)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            line += keepLineFeeds ? QString(c) : QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            line += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            line += c;
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

QString oneLine(const QString& text)
{
    return escaped(text, false);
}

} // namespace

bool isSecretField(const QByteArray& name, const QList<QByteArray>& extraKeys)
{
    const QByteArray lower = name.toLower();
    // Only the name is lowered, so extraKeys must already be in lower case.
    return isSecretName(lower) || extraKeys.contains(lower);
}

bool isSecretHeader(const QByteArray& name)
{
    return isSecretName(name.toLower());
}

bool isPersonalField(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    // "account" and "tel" must be the whole name, so "accountType" and "hotel" do not match; the
    // others count anywhere, as in "userPhone".
    return lower.contains("phone") || lower.contains("mobile") || lower.contains("email") || lower == "account"
        || lower == "tel";
}

QString personal(const QString& value)
{
    // The last four characters of so short a value would be all of it.
    if (value.size() <= 4)
        return QString::fromLatin1(kMasked);
    return QString::fromLatin1(kMasked) + value.right(4);
}

QString headers(const HeaderList& list)
{
    QStringList parts;
    for (const auto& [name, value] : list)
        parts << QString::fromUtf8(name) + QStringLiteral(": ")
                + (isSecretHeader(name) ? QString::fromLatin1(kMasked) : oneLine(QString::fromUtf8(value)));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

Json json(const Json& value, const QList<QByteArray>& extraKeys)
{
    return maskedCopy(value, extraKeys, 0);
}

QString jsonText(const Json& value, const QList<QByteArray>& extraKeys)
{
    // `replace` keeps invalid UTF-8 from throwing. Compact output has no line feeds, and dump()
    // escapes those inside texts. The size passed to cut() is that of the masked text, not of the
    // original body.
    const std::string printed = json(value, extraKeys).dump(-1, ' ', false, Json::error_handler_t::replace);
    return cut(QString::fromStdString(printed), qsizetype(printed.size()));
}

QString text(QByteArrayView body, const QList<QByteArray>& extraKeys)
{
    if (body.size() <= kMaxParsedBytes) {
        const auto parsed = tryParseOutsideJson(std::string_view(body.data(), size_t(body.size())));
        // A bare text or number is valid JSON too, but has no field names to judge, so it takes
        // the text route.
        if (parsed && parsed->is_structured())
            return jsonText(*parsed, extraKeys);
    }
    // Room for the pairs that straddle the cut; nothing past it is logged anyway.
    const qsizetype headBytes = qMin(body.size(), 4 * kMaxLoggedChars);
    const QString head = QString::fromUtf8(body.first(headBytes));
    // Pairs go first, while the names still stand beside their original values; the pattern then
    // looks through what is left. Masking before the cut also lets a value that crosses it be
    // recognised.
    const QString masked = maskPersonalIn(maskPairsIn(head, extraKeys));
    return oneLine(cut(masked, body.size(), headBytes < body.size()));
}

// Escapes but masks nothing, so parts that need masking must have gone through the functions
// above.
QString entry(const QString& message)
{
    return escaped(message, true);
}

// The first matching rule wins, and its names are in lower case as isSecretField() needs them.
// Other paths give an empty list, which leaves just the built-in names.
QList<QByteArray> extraKeysForPath(const QString& path)
{
    // The workflow keys, and the key of the user's AI-credit account.
    if (path.contains(QLatin1String("/workflow_key/")) || path.endsWith(QLatin1String("/user_one_api")))
        return {"key"};
    // Knowledge files: their text may be one the user is not allowed to read.
    if (path.contains(QLatin1String("/pkg/")) || path.contains(QLatin1String("/kg/obj"))
        || path.contains(QLatin1String("/kg/update")))
        return {"content"};
    // The spreadsheet assistant's questions and answers: the user's own texts.
    if (path.contains(QLatin1String("/project/excel/")))
        return {"content"};
    // The questions to the AI workflow service: the user's own texts.
    if (path.contains(QLatin1String("/workflow/v1/chat-messages")))
        return {"query"};
    return {};
}

} // namespace log_mask
