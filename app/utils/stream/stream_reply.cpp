#include "utils/stream/stream_reply.h"

#include "common/config/network_limits.h"
#include "utils/http/reply_size_limit.h"
#include "utils/http/request.h"
#include "utils/log/logger.h"

#include <QNetworkReply>

StreamReply::StreamReply(QNetworkReply* reply, StreamFormat format, QString path, QObject* parent)
    : QObject(parent)
    , m_reply(reply)
    , m_path(std::move(path))
    , m_reader(StreamEventReader::create(format))
    , m_cap(NetworkLimits::current().answerBytes)
{
    // A server that stops sending without closing would keep the answer waiting for ever.
    m_silence.setSingleShot(true);
    m_silence.setInterval(NetworkLimits::current().streamSilence);
    connect(&m_silence, &QTimer::timeout, this, &StreamReply::onSilence);
    m_silence.start();
    // The reply stays its client's: a client torn down first takes it along (m_reply turns null),
    // a holder going first aborts and deletes it (release).
    connect(reply, &QNetworkReply::readyRead, this, &StreamReply::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &StreamReply::onFinished);
}

StreamReply::~StreamReply()
{
    release();
}

void StreamReply::abort()
{
    m_done = true;
    release();
}

void StreamReply::release()
{
    m_silence.stop();
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

bool StreamReply::open()
{
    if (m_open)
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        return false;
    m_open = true;
    logger::debug(QStringLiteral("stream answer %1: code = %2").arg(m_path).arg(status.toInt()));
    QPointer<StreamReply> self(this);
    emit opened();
    return self && !m_done;
}

bool StreamReply::readBody()
{
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > m_cap) {
        logger::debug(QStringLiteral("Stream error: 返回数据过大: ") + m_path);
        fail(Request::instance().handleError(Request::tooLarge(), m_reply->request().rawHeader("Authorization")));
        return false;
    }
    QPointer<StreamReply> self(this);
    if (!m_reader) { // raw: the holder decodes
        if (!chunk.isEmpty())
            emit chunkReceived(chunk);
        return self && !m_done;
    }
    std::string text;
    const bool valid = m_decoder.decode(std::string_view(chunk.constData(), size_t(chunk.size())), text);
    m_reader->feed(text, [&](StreamEvent&& event) {
        if (self && !m_done)
            emit eventReceived(event);
    });
    if (!self || m_done)
        return false;
    if (!valid) {
        fail(ErrorEntity(-1, QStringLiteral("回答内容不是有效的 UTF-8 文本")));
        return false;
    }
    return true;
}

void StreamReply::onSilence()
{
    if (m_done || !m_reply)
        return;
    logger::debug(QStringLiteral("Stream error: no data for %1 ms: ").arg(m_silence.interval()) + m_path);
    const RequestFailure failure{RequestFailure::Kind::ConnectionTimeout, std::nullopt, QStringLiteral("silent")};
    // Before the answer opened, the client reports it as any failed request; after, only the holder.
    fail(m_open ? Request::createErrorEntity(failure)
                : Request::instance().handleError(failure, m_reply->request().rawHeader("Authorization")));
}

void StreamReply::onReadyRead()
{
    if (m_done)
        return;
    m_silence.start();
    QPointer<StreamReply> self(this);
    if (!open()) {
        // A failed status: its body is drained unread, so that the reply can end.
        if (self && !m_done && m_reply)
            m_reply->readAll();
        return;
    }
    readBody();
}

void StreamReply::onFinished()
{
    if (m_done)
        return;
    if (reply_size_limit::exceeded(*m_reply)) {
        logger::debug(QStringLiteral("Stream error: 返回数据过大: ") + m_path);
        fail(Request::instance().handleError(Request::tooLarge(), m_reply->request().rawHeader("Authorization")));
        return;
    }
    const auto failure = RequestFailure::fromReply(*m_reply);
    if (!m_open) {
        if (failure) {
            // A failed request is reported once, by the client, before the holder hears of it.
            const ErrorEntity error
                = Request::instance().handleError(*failure, m_reply->request().rawHeader("Authorization"));
            logger::debug(QStringLiteral("Stream error: ") + failure->toString());
            fail(error);
            return;
        }
        if (!open())
            return;
    }
    if (!readBody())
        return;
    if (failure) {
        logger::debug(QStringLiteral("Stream error: ") + failure->toString());
        fail(Request::createErrorEntity(*failure));
        return;
    }
    if (m_reader && !m_decoder.finish()) {
        fail(ErrorEntity(-1, QStringLiteral("回答内容不是有效的 UTF-8 文本")));
        return;
    }
    QPointer<StreamReply> self(this);
    if (m_reader)
        m_reader->finish([&](StreamEvent&& event) {
            if (self && !m_done)
                emit eventReceived(event);
        });
    if (!self || m_done)
        return;
    m_done = true;
    release();
    emit finished();
}

void StreamReply::fail(const ErrorEntity& error)
{
    m_done = true;
    release();
    emit failed(error);
}
