// Reads the body of one streamed answer on the stream thread (StreamNetwork): every byte is counted
// against the cap as it arrives, and the answer is aborted there once it passes the cap, whatever
// the UI thread is doing. What arrived waits here (at most the cap) until the UI thread takes it.
// Made and released by StreamReply; lives on the stream thread.
#pragma once

#include "utils/http/request_failure.h"

#include <QByteArray>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class StreamFetch : public QObject {
    Q_OBJECT
public:
    // What arrived since the last take.
    struct Arrived {
        QByteArray bytes;
        std::optional<int> status; // the HTTP status, once the answer's head has arrived
        bool ended = false; // the answer is over and every byte taken (`failure` tells how, `tooLarge` first)
        bool tooLarge = false; // passed the cap and aborted: the body does not count
        std::optional<RequestFailure> failure;
        bool more = false; // bytes wait for the next take, which no `arrived` announces
    };

    StreamFetch(QNetworkRequest request, QByteArray body, qint64 cap);

    // Any thread: at most `maxBytes` of what arrived since the last call. Unless `more` is set,
    // the next arrival signals again.
    Arrived take(qsizetype maxBytes);
    // Any thread: whether the answer is over here, taken or not.
    bool hasEnded();

    // Stream thread: sends the request with `manager`.
    void start(QNetworkAccessManager* manager);
    // Stream thread: aborts the answer and deletes this object.
    void stop();

signals:
    // Something arrived; not emitted again until `take`.
    void arrived();

private:
    void onReadyRead();
    void onFinished();
    // Under the lock: asks for a take unless one is asked for already.
    void signalArrival(QMutexLocker<QMutex>& lock);

    const QNetworkRequest m_request;
    const QByteArray m_body;
    const qint64 m_cap;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0; // body bytes read from the reply (stream thread only)

    QMutex m_mutex; // guards what follows
    Arrived m_arrived;
    qsizetype m_taken = 0; // bytes of m_arrived.bytes already handed over
    bool m_signalled = false;
};
