// One streamed answer, held by the object that asked for it (its QObject parent, which aborts it
// by dying): `opened` when the answer arrives, every JSON event of the body in order, then
// `finished`; or `failed` once. After `abort` nothing more is emitted. Made by Request::postStream.
#pragma once

#include "utils/http/error_entity.h"
#include "utils/http/request_failure.h"
#include "utils/stream/stream_event_readers.h"
#include "utils/stream/utf8_stream_decoder.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class StreamFetch;

class StreamReply : public QObject {
    Q_OBJECT
public:
    ~StreamReply() override;

    // Stops reading and closes the connection; no signal follows.
    void abort();
    bool isDone() const { return m_done; }
    // Whether the stream thread has read the answer to its end, while what it read may still wait
    // for this thread: for tests that keep this thread busy meanwhile.
    bool hasArrivedWhole() const;

    // Streamed answers made and not yet over (finished, failed or aborted), for tests that wait
    // until every request has its answer.
    static int running();

signals:
    void opened();
    void eventReceived(const StreamEvent& event);
    // StreamFormat::Raw: the body's bytes as they arrive, neither decoded nor cut.
    void chunkReceived(const QByteArray& chunk);
    void finished();
    // A request failure (already reported to the user by the client) or a failure of the body
    // (a broken connection, malformed UTF-8), which the holder reports.
    void failed(const ErrorEntity& error);

private:
    friend class Request;
    StreamReply(StreamFetch* fetch, QByteArray authorization, StreamFormat format, QString path, QObject* parent);

    // Takes what the stream thread has read: the head, body bytes, the end.
    void onArrived();
    // What follows the end of the answer: the last events and `finished`, or `failed`.
    void onEnded(const std::optional<RequestFailure>& failure);
    void onSilence();
    // Emits `opened` for a passing `status`; false when the holder aborted meanwhile.
    bool open(int status);
    // Decodes and cuts `chunk`; false once the body turned out malformed.
    bool readBody(const QByteArray& chunk);
    void fail(const ErrorEntity& error);
    void end();
    void release();

    QPointer<StreamFetch> m_fetch; // on the stream thread; null after release or the client's end
    const QByteArray m_authorization; // the request's Authorization value
    const QString m_path;
    Utf8StreamDecoder m_decoder;
    std::unique_ptr<StreamEventReader> m_reader;
    QTimer m_silence; // restarted by every arrival; NetworkLimits::streamSilence
    bool m_open = false;
    bool m_done = false;
};
