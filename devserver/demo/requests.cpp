/*
 * Reads request fields with a fallback in place of an error: bodyOf parses the body anew on each
 * call, and textOf and numberOf then look up keys in the object it gives.
 */
#include "devserver/demo/requests.h"

#include <QUrl>

namespace devserver::demo {

Json bodyOf(const RecordedRequest& request)
{
    // The last argument turns exceptions off; broken JSON then gives a discarded value, which is
    // no object and so ends as an empty one.
    Json body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    return body.is_object() ? body : Json::object();
}

std::string queryText(const RecordedRequest& request, const char* key)
{
    return request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).toStdString();
}

std::string textOf(const Json& object, const char* key, const std::string& fallback)
{
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    if (found->is_string())
        return found->get<std::string>();
    return found->is_number() ? found->dump() : fallback;
}

long long numberOf(const Json& object, const char* key, long long fallback)
{
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    // A fraction such as 2.5 is no integer and gives the fallback; so does the text "12a", while
    // "12" gives 12.
    if (found->is_number_integer())
        return found->get<long long>();
    if (found->is_string()) {
        bool ok = false;
        const long long value = QString::fromStdString(found->get<std::string>()).toLongLong(&ok);
        return ok ? value : fallback;
    }
    return fallback;
}

long long queryNumber(const RecordedRequest& request, const char* key, long long fallback)
{
    bool ok = false;
    const long long value = request.query.queryItemValue(QString::fromLatin1(key)).toLongLong(&ok);
    return ok ? value : fallback;
}

} // namespace devserver::demo
