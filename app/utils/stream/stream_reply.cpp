#include "utils/stream/stream_reply.h"

#include "common/config/network_limits.h"
#include "utils/http/request.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_fetch.h"

namespace {

int s_running = 0;

// What one pass of the event loop hands on at most: a body that arrived whole (a fast sender, a
// busy moment) reaches its holder over several passes, and the window answers in between.
constexpr qsizetype kPassBytes = 64 << 10;

bool passes(std::optional<int> status)
{
    return status && *status >= 200 && *status <= 299;
}

} // namespace

StreamReply::StreamReply(
    StreamFetch* fetch, QByteArray authorization, StreamFormat format, QString path, QObject* parent)
    : QObject(parent)
    , m_fetch(fetch)
    , m_authorization(std::move(authorization))
    , m_path(std::move(path))
    , m_reader(StreamEventReader::create(format))
{
    ++s_running;
    // A server that stops sending without closing would keep the answer waiting for ever.
    m_silence.setSingleShot(true);
    m_silence.setInterval(NetworkLimits::current().streamSilence);
    connect(&m_silence, &QTimer::timeout, this, &StreamReply::onSilence);
    m_silence.start();
    connect(fetch, &StreamFetch::arrived, this, &StreamReply::onArrived, Qt::QueuedConnection);
}

StreamReply::~StreamReply()
{
    end();
}

int StreamReply::running()
{
    return s_running;
}

bool StreamReply::hasArrivedWhole() const
{
    return m_fetch && m_fetch->hasEnded();
}

void StreamReply::abort()
{
    end();
}

void StreamReply::end()
{
    if (!m_done)
        --s_running;
    m_done = true;
    release();
}

void StreamReply::release()
{
    m_silence.stop();
    if (!m_fetch)
        return;
    disconnect(m_fetch, nullptr, this, nullptr);
    QMetaObject::invokeMethod(m_fetch, &StreamFetch::stop, Qt::QueuedConnection);
    m_fetch = nullptr;
}

bool StreamReply::open(int status)
{
    m_open = true;
    logger::debug(QStringLiteral("stream answer %1: code = %2").arg(m_path).arg(status));
    QPointer<StreamReply> self(this);
    emit opened();
    return self && !m_done;
}

bool StreamReply::readBody(const QByteArray& chunk)
{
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
    if (m_done || !m_fetch)
        return;
    logger::debug(QStringLiteral("Stream error: no data for %1 ms: ").arg(m_silence.interval()) + m_path);
    const RequestFailure failure{RequestFailure::Kind::ConnectionTimeout, std::nullopt, QStringLiteral("silent")};
    // Before the answer opened, the client reports it as any failed request; after, only the holder.
    fail(m_open ? Request::createErrorEntity(failure) : Request::instance().handleError(failure, m_authorization));
}

void StreamReply::onArrived()
{
    if (m_done || !m_fetch)
        return;
    m_silence.start();
    StreamFetch::Arrived arrived = m_fetch->take(kPassBytes);
    if (arrived.more)
        QMetaObject::invokeMethod(this, &StreamReply::onArrived, Qt::QueuedConnection);
    if (arrived.tooLarge) {
        logger::debug(QStringLiteral("Stream error: 返回数据过大: ") + m_path);
        fail(Request::instance().handleError(Request::tooLarge(), m_authorization));
        return;
    }
    const bool bodyStarted = !arrived.bytes.isEmpty();
    if (!m_open && (bodyStarted || arrived.ended)) {
        // It opens with the first byte of a passing answer, or at its end when nothing failed.
        if (!passes(arrived.status) || (!bodyStarted && arrived.failure)) {
            // The body of a failed status is dropped unread. A failed request is reported once,
            // by the client, before the holder hears of it.
            if (arrived.ended) {
                const RequestFailure failure = arrived.failure.value_or(RequestFailure{});
                logger::debug(QStringLiteral("Stream error: ") + log_mask::text(failure.toString().toUtf8()));
                fail(Request::instance().handleError(failure, m_authorization));
            }
            return;
        }
        if (!open(*arrived.status))
            return;
    }
    if (!m_open || !readBody(arrived.bytes) || !arrived.ended)
        return;
    onEnded(arrived.failure);
}

void StreamReply::onEnded(const std::optional<RequestFailure>& failure)
{
    if (failure) {
        logger::debug(QStringLiteral("Stream error: ") + log_mask::text(failure->toString().toUtf8()));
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
    end();
    emit finished();
}

void StreamReply::fail(const ErrorEntity& error)
{
    end();
    emit failed(error);
}
