/*
 * Looks up headers and decodes the body of a recorded request. Both header methods share one
 * linear search, so they agree on which header matches.
 */
#include "devserver/recorded_request.h"

namespace devserver {

namespace {
const QPair<QByteArray, QByteArray>* find(const Headers& headers, QByteArrayView name)
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return &header;
    return nullptr;
}
} // namespace

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    const auto* found = find(headers, name);
    // An absent header and one sent with an empty value look the same here; hasHeader tells them
    // apart.
    return found ? found->second : QByteArray();
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    return find(headers, name) != nullptr;
}

Json RecordedRequest::json() const
{
    return Json::parse(body.constBegin(), body.constEnd());
}

} // namespace devserver
