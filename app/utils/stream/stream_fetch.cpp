/*
 * Posts one request and gathers its answer in m_arrived, which the network slots fill on the
 * stream thread and take() empties from another. Both sides hold m_mutex. The first arrival emits
 * arrived() and sets m_signalled; later ones only add to the record until take() clears the flag.
 */
#include "utils/stream/stream_fetch.h"

#include "utils/http/reply_size_limit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

StreamFetch::StreamFetch(QNetworkRequest request, QByteArray body, qint64 cap)
    : m_request(std::move(request))
    , m_body(std::move(body))
    , m_cap(cap)
{
}

StreamFetch::Arrived StreamFetch::take(qsizetype maxBytes)
{
    QMutexLocker lock(&m_mutex);
    // The head and the end stay known; only the bytes are handed over once.
    Arrived taken{{}, m_arrived.status, m_arrived.ended, m_arrived.tooLarge, m_arrived.failure};
    const qsizetype left = m_arrived.bytes.size() - m_taken;
    if (left <= maxBytes) {
        taken.bytes = m_taken == 0 ? std::move(m_arrived.bytes) : m_arrived.bytes.sliced(m_taken);
        m_arrived.bytes = QByteArray();
        m_taken = 0;
    } else {
        // With 150 KiB waiting and a 64 KiB limit, three takes return 64, 64 and 22; the end is
        // withheld until the last, so no taker sees it before the bytes.
        taken.bytes = m_arrived.bytes.sliced(m_taken, maxBytes);
        m_taken += maxBytes;
        taken.ended = false;
        taken.more = true;
    }
    // While bytes remain the flag stays set and arrivals stay silent, so the caller must take
    // again unprompted.
    m_signalled = taken.more;
    return taken;
}

bool StreamFetch::hasEnded()
{
    QMutexLocker lock(&m_mutex);
    return m_arrived.ended;
}

void StreamFetch::start(QNetworkAccessManager* manager)
{
    m_reply = manager->post(m_request, m_body);
    reply_size_limit::watch(*m_reply, m_cap);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        QMutexLocker lock(&m_mutex);
        m_arrived.status = status.toInt();
        signalArrival(lock);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &StreamFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &StreamFetch::onFinished);
}

void StreamFetch::stop()
{
    if (m_reply) {
        // Comes first because abort() emits finished, which would run onFinished on an answer
        // nobody wants.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    deleteLater();
}

void StreamFetch::onReadyRead()
{
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > m_cap) {
        {
            // The scope frees the mutex before abort(), whose finished signal runs onFinished,
            // which locks it again.
            QMutexLocker lock(&m_mutex);
            m_arrived.tooLarge = true;
        }
        m_reply->abort(); // finishes the reply, which signals the end
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_arrived.bytes += chunk;
    signalArrival(lock);
}

void StreamFetch::onFinished()
{
    if (!reply_size_limit::exceeded(*m_reply) && m_reply->bytesAvailable() > 0)
        onReadyRead();
    QMutexLocker lock(&m_mutex);
    m_arrived.ended = true;
    m_arrived.tooLarge = m_arrived.tooLarge || reply_size_limit::exceeded(*m_reply);
    if (!m_arrived.tooLarge)
        m_arrived.failure = RequestFailure::fromReply(*m_reply);
    signalArrival(lock);
}

void StreamFetch::signalArrival(QMutexLocker<QMutex>& lock)
{
    if (m_signalled)
        return;
    m_signalled = true;
    // Unlocked first so that a directly connected slot could call take(); callers must not touch
    // guarded fields afterwards.
    lock.unlock();
    emit arrived();
}
