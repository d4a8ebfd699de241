// One HTTP/1.1 exchange over a connection of its own, as a QNetworkReply. The answer is taken from
// the socket only as fast as this object's thread reads it, and never more than the socket's small
// buffer ahead of that: a sender faster than the client is held back by the kernel, not buffered.
// Every body byte is counted as it arrives and the connection is closed once the body passes its
// cap (reply_size_limit). Redirects are followed here by the request's policy, the body sent again
// once per hop. Made by BoundedNetworkManager; owned like any reply (by the manager until the
// caller deletes it).
#pragma once

#include "utils/http/byte_queue.h"
#include "utils/http/http_response_reader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <QAbstractSocket>

class ConnectionPool;
class QAbstractNetworkCache;

class SocketReply final : public QNetworkReply {
public:
    struct Exchange {
        QNetworkAccessManager::Operation operation;
        QByteArray verb;
        QNetworkRequest request;
        QNetworkRequest::RedirectPolicy redirects;
        int transferTimeoutMs = 0; // 0: none
        QAbstractNetworkCache* cache = nullptr; // a GET's answer of 200 is kept there
    };

    SocketReply(ConnectionPool& pool, Exchange exchange, QIODevice* body, QObject* parent);
    ~SocketReply() override;

    // At most this many body bytes are taken (NetworkLimits::answerBytes until set).
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    // `fresh`: a new connection even when an idle one is there.
    void startExchange(bool fresh);
    void onConnected();
    void writeBody();
    void onReadyRead();
    // Reads what the socket holds, unless the reader is behind (`drainAll`: all the same).
    void pump(bool drainAll);
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    bool retryOnFreshConnection();
    // The head is in: takes its status and headers; false when the reply went on or ended.
    bool takeHead();
    void followRedirect(const QUrl& target);
    void endExchange(bool keepConnection);
    void fail(NetworkError error, const QString& text);
    void finish();
    void dropSocket();
    bool readingPaused() const;
    // The body that came and the rest its length or current chunk announces pass the cap.
    bool pastCap() const { return m_received + m_reader.bodyBytesDue() > m_maxBodyBytes; }
    // The body's bytes to send, from where they started.
    bool rewindBody();
    void startCaching();

    QPointer<QIODevice> m_cacheEntry; // the cache's entry being written
    ConnectionPool& m_pool;
    Exchange m_exchange;
    QPointer<QIODevice> m_bodyDevice;
    QByteArray m_bodyCopy; // the body of a sequential device, kept to send again on a redirect
    qint64 m_bodyStart = 0;
    qint64 m_bodySize = 0;
    qint64 m_bodySent = 0;
    int m_hops = 0;

    QAbstractSocket* m_socket = nullptr;
    bool m_reusedSocket = false;
    bool m_retried = false;
    bool m_requestLeft = false; // bytes of this exchange's request were handed to the connection
    qint64 m_exchangeBytesIn = 0;
    HttpResponseReader m_reader;
    bool m_headTaken = false;

    ByteQueue m_body; // body bytes not yet read by the reply's reader
    qint64 m_received = 0;
    qint64 m_maxBodyBytes;
    qint64 m_readBufferSize = 0;
    QTimer m_transferTimer;
};
