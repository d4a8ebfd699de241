// What a route answers: a status, headers and either a whole body or a list of byte chunks
// sent one by one (chunked transfer) with a delay between them. Built by the tests' handlers.
#pragma once

#include "devserver/recorded_request.h"

#include "utils/json.h"
#include <QByteArray>
#include <QList>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

class StreamFeed;

struct Reply {
    int statusCode = 200;
    Headers headers;
    QByteArray body;

    // Streamed answers: the chunks go out in order, each as it stands (it may end inside a
    // multi-byte character), `chunkDelay` apart. With `keepOpen` the body is never ended.
    bool streamed = false;
    QList<QByteArray> chunks;
    std::chrono::milliseconds chunkDelay{0};
    bool keepOpen = false;
    // Kept-open streams: what the handler writes here later goes out as further chunks.
    std::shared_ptr<StreamFeed> feed;

    // 200 with the server envelope {"code", "msg", "data"}; no "data" key when `data` is empty.
    static Reply envelope(std::optional<Json> data, int code = 0, const std::string& msg = "success");
    // 200 with the IM-side envelope {"errCode", "errMsg", "errDlt", "data"}.
    static Reply imEnvelope(
        const Json& data, int errCode = 0, const std::string& errMsg = "", const std::string& errDlt = "");
    // 200 with a failure envelope {"code", "msg"}.
    static Reply failure(int code, const std::string& msg);
    // Any JSON body with the given status.
    static Reply json(const Json& body, int status = 200);
    // A bare status (401, 404, 502...) with an optional text body.
    static Reply status(int status, const QByteArray& body = {});
    // Raw bytes of the given content type.
    static Reply raw(
        const QByteArray& body, const QByteArray& contentType = "application/octet-stream", int status = 200);
    // A chunked event stream (text/event-stream).
    static Reply stream(QList<QByteArray> chunks, std::chrono::milliseconds delay = {});

    Reply& withHeader(const QByteArray& name, const QByteArray& value);
    Reply& withKeepOpen();
    // Keeps the stream open and sends what `feed` is given from now on.
    Reply& withFeed(std::shared_ptr<StreamFeed> feed);
};

// One stream event as the server writes it: "data: " + the JSON object + a blank line.
QByteArray streamEvent(const Json& event);

// Cuts `bytes` at the given offsets (ascending), e.g. inside a multi-byte character.
QList<QByteArray> cutAt(const QByteArray& bytes, const QList<int>& offsets);

} // namespace devserver
