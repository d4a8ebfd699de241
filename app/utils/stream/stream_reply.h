// One streamed answer, held by the object that asked for it (its QObject parent, which aborts it
// by dying): `opened` when the answer arrives, every JSON event of the body in order, then
// `finished`; or `failed` once. After `abort` nothing more is emitted. Made by Request::postStream.
#pragma once

#include "utils/http/error_entity.h"
#include "utils/stream/stream_event_readers.h"
#include "utils/stream/utf8_stream_decoder.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QNetworkReply;

class StreamReply : public QObject {
    Q_OBJECT
public:
    ~StreamReply() override;

    // Stops reading and closes the connection; no signal follows.
    void abort();
    bool isDone() const { return m_done; }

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
    StreamReply(QNetworkReply* reply, StreamFormat format, QString path, QObject* parent);

    void onReadyRead();
    void onFinished();
    void onSilence();
    // Emits `opened` once the status has passed the check; false when it has not (yet).
    bool open();
    // Decodes and cuts what has arrived; false once the body turned out malformed.
    bool readBody();
    void fail(const ErrorEntity& error);
    void release();

    QPointer<QNetworkReply> m_reply;
    const QString m_path;
    Utf8StreamDecoder m_decoder;
    std::unique_ptr<StreamEventReader> m_reader;
    const qint64 m_cap; // NetworkLimits::answerBytes when the request went out
    QTimer m_silence; // restarted by every byte; NetworkLimits::streamSilence
    qint64 m_received = 0; // body bytes read so far
    bool m_open = false;
    bool m_done = false;
};
