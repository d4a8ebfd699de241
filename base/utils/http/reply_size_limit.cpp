/*
 * Stops a reply whose announced or received size passes a cap, and marks it through a dynamic
 * property. A SocketReply is given the cap and counts for itself; another reply is watched through
 * two signals that lead to the same stop. The comparisons are strict, so a body of exactly
 * maxBytes passes.
 */
#include "utils/http/reply_size_limit.h"

#include "utils/http/socket_reply.h"

#include <QNetworkReply>

namespace reply_size_limit {
namespace {

constexpr const char* kExceeded = "tavrixSizeExceeded";

void stop(QNetworkReply& reply)
{
    // The mark is set before abort(), so slots run by the abort already see exceeded() as true,
    // and a second call returns here.
    if (reply.property(kExceeded).toBool())
        return;
    reply.setProperty(kExceeded, true);
    reply.abort();
}

} // namespace

void watch(QNetworkReply& reply, qint64 maxBytes)
{
    if (auto* bounded = dynamic_cast<SocketReply*>(&reply)) {
        bounded->setMaxBodyBytes(maxBytes);
        return;
    }
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&reply, maxBytes] {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(reply);
    });
    // What arrived on the wire, and what waits decoded (a compressed body grows when decoded).
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, [&reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes || reply.bytesAvailable() > maxBytes)
            stop(reply);
    });
}

void markExceeded(QNetworkReply& reply)
{
    reply.setProperty(kExceeded, true);
}

bool exceeded(const QNetworkReply& reply)
{
    return reply.property(kExceeded).toBool();
}

} // namespace reply_size_limit
