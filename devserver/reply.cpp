/*
 * Builds the answers that routes give. The JSON helpers all end in raw(), which sets status, body
 * and content type, while stream() fills chunks instead of a body. The with... methods change the
 * reply in place and return it, so calls can be chained.
 */
#include "devserver/reply.h"

namespace devserver {

namespace {
// Compact output without line breaks; nlohmann::json throws on a string that is not valid UTF-8.
QByteArray dump(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}
} // namespace

Reply Reply::envelope(std::optional<Json> data, int code, const std::string& msg)
{
    Json body{{"code", code}, {"msg", msg}};
    // An empty optional leaves the key out, whereas a Json null is written as "data": null.
    if (data)
        body["data"] = std::move(*data);
    return json(body);
}

Reply Reply::imEnvelope(const Json& data, int errCode, const std::string& errMsg, const std::string& errDlt)
{
    return json({{"errCode", errCode}, {"errMsg", errMsg}, {"errDlt", errDlt}, {"data", data}});
}

Reply Reply::failure(int code, const std::string& msg)
{
    return envelope(std::nullopt, code, msg);
}

Reply Reply::json(const Json& body, int status)
{
    return raw(dump(body), "application/json; charset=utf-8", status);
}

Reply Reply::status(int status, const QByteArray& body)
{
    return raw(body, "text/plain; charset=utf-8", status);
}

Reply Reply::raw(const QByteArray& body, const QByteArray& contentType, int status)
{
    Reply reply;
    reply.statusCode = status;
    reply.body = body;
    reply.headers.append({"Content-Type", contentType});
    return reply;
}

Reply Reply::stream(QList<QByteArray> chunks, std::chrono::milliseconds delay)
{
    Reply reply;
    reply.streamed = true;
    reply.chunks = std::move(chunks);
    reply.chunkDelay = delay;
    reply.headers.append({QByteArray("Content-Type"), QByteArray("text/event-stream; charset=utf-8")});
    reply.headers.append({QByteArray("Cache-Control"), QByteArray("no-cache")});
    return reply;
}

Reply& Reply::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

Reply& Reply::withKeepOpen()
{
    keepOpen = true;
    return *this;
}

Reply& Reply::withFeed(std::shared_ptr<StreamFeed> source)
{
    // A feed writes after the first chunks have gone out, so the stream has to be kept open for
    // it.
    keepOpen = true;
    feed = std::move(source);
    return *this;
}

QByteArray streamEvent(const Json& event)
{
    // Line breaks inside strings are escaped by the dump, so an event stays on one data line and
    // the blank line alone ends it.
    return "data: " + dump(event) + "\n\n";
}

// N offsets give N + 1 pieces: "abcdef" cut at 2 and 5 becomes "ab", "cde" and "f". Each piece
// starts where the last one ended, hence the ascending order.
QList<QByteArray> cutAt(const QByteArray& bytes, const QList<int>& offsets)
{
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (int offset : offsets) {
        pieces.append(bytes.mid(from, offset - from));
        from = offset;
    }
    pieces.append(bytes.mid(from));
    return pieces;
}

} // namespace devserver
