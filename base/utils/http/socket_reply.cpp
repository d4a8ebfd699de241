/*
 * Sends an HTTP/1.1 request over a pooled socket and presents the answer as a QNetworkReply.
 * startExchange takes a socket, onConnected writes the head, writeBody tops up the socket as it
 * drains, and pump passes arriving bytes through the parser into a queue that readData empties. An
 * exchange ends in endExchange or fail, which both lead to finish; a redirect or a retry instead
 * drops the socket and starts another exchange on the same object. Signals run caller code that
 * may delete or abort the reply, hence the QPointer and isFinished() checks after emits.
 */
#include "utils/http/socket_reply.h"

#include "common/config/network_limits.h"
#include "utils/http/connection_pool.h"
#include "utils/http/reply_size_limit.h"

#include <QAbstractNetworkCache>
#include <QLocale>
#include <QSslSocket>

namespace {

constexpr qint64 kBodyPieceBytes = 64 << 10;
constexpr int kMaxRedirects = 20;

// 300 and 304 are not in the list, so they reach the caller as ordinary answers even when they
// carry a Location.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int defaultPort(const QUrl& url)
{
    // A port named in the URL wins over the default, so https without a port and https with port
    // 443 count as the same origin.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && defaultPort(a) == defaultPort(b);
}

// A header line can carry no line break of its own.
QByteArray oneLine(QByteArray text)
{
    text.replace('\r', ' ').replace('\n', ' ');
    return text;
}

QNetworkReply::NetworkError errorOfStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        // Codes without a case of their own fall here: 502 becomes UnknownServerError, 429
        // UnknownContentError.
        return status >= 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

QPair<QNetworkReply::NetworkError, QString> errorOfSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return {QNetworkReply::ConnectionRefusedError, QStringLiteral("连接被拒绝")};
    case QAbstractSocket::RemoteHostClosedError:
        return {QNetworkReply::RemoteHostClosedError, QStringLiteral("服务器关闭了连接")};
    case QAbstractSocket::HostNotFoundError:
        return {QNetworkReply::HostNotFoundError, QStringLiteral("找不到服务器")};
    case QAbstractSocket::SocketTimeoutError:
        return {QNetworkReply::TimeoutError, QStringLiteral("网络连接超时")};
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return {QNetworkReply::SslHandshakeFailedError, QStringLiteral("安全连接失败")};
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return {QNetworkReply::UnknownProxyError, QStringLiteral("代理服务器连接失败")};
    default:
        return {QNetworkReply::UnknownNetworkError, QStringLiteral("网络错误")};
    }
}

QByteArray acceptLanguage()
{
    // The list carries no weights: system languages zh-CN and en give "zh-CN, en, *", where the
    // star accepts whatever else the server has.
    QStringList languages = QLocale::system().uiLanguages();
    languages.append(QStringLiteral("*"));
    return languages.join(QStringLiteral(", ")).toLatin1();
}

} // namespace

SocketReply::SocketReply(ConnectionPool& pool, Exchange exchange, QIODevice* body, QObject* parent)
    : QNetworkReply(parent)
    , m_pool(pool)
    , m_exchange(std::move(exchange))
    , m_bodyDevice(body)
    , m_reader(m_exchange.operation == QNetworkAccessManager::HeadOperation)
    , m_maxBodyBytes(NetworkLimits::current().answerBytes)
{
    setOperation(m_exchange.operation);
    setRequest(m_exchange.request);
    setUrl(m_exchange.request.url());
    // Unbuffered keeps QIODevice from holding bytes of its own, so m_body is the one queue whose
    // size readingPaused has to compare.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (body) {
        // A sequential device cannot seek back, so its bytes are copied now and a retry or
        // redirect sends them from the copy. Another device is read from where it stands: at
        // position 10 of 100 bytes, m_bodySize is 90 and rewindBody seeks to 10.
        if (body->isSequential()) {
            m_bodyCopy = body->readAll();
            m_bodySize = m_bodyCopy.size();
            m_bodyDevice = nullptr;
        } else {
            m_bodyStart = body->pos();
            m_bodySize = body->size() - m_bodyStart;
        }
    }
    // writeBody and pump restart the running timer, so it limits a stall and not the length of the
    // whole transfer.
    m_transferTimer.setSingleShot(true);
    connect(&m_transferTimer, &QTimer::timeout, this,
        [this] { fail(QNetworkReply::TimeoutError, QStringLiteral("网络连接超时")); });
    // Started from the event loop, as the toolkit's replies are: the caller connects first.
    QMetaObject::invokeMethod(
        this, [this] { startExchange(false); }, Qt::QueuedConnection);
}

SocketReply::~SocketReply()
{
    if (m_socket) {
        // abort() can emit disconnected; without cutting the connections first, the slots would
        // run on a reply that is being destroyed.
        m_socket->disconnect(this);
        m_socket->abort(); // deleted with its parent, this reply
    }
}

void SocketReply::startExchange(bool fresh)
{
    // The first call comes through the event loop, so the reply may have been aborted before it
    // runs.
    if (isFinished())
        return;
    // State of a single exchange starts over here. m_hops and m_retried are left as they are,
    // since they must outlive a restart to limit redirects and retries.
    m_reader = HttpResponseReader(m_exchange.operation == QNetworkAccessManager::HeadOperation);
    m_headTaken = false;
    m_exchangeBytesIn = 0;
    m_requestLeft = false;
    const ConnectionPool::Taken taken = m_pool.take(url(), m_exchange.request.sslConfiguration(), this, fresh);
    m_socket = taken.socket;
    m_reusedSocket = taken.reused;
    connect(m_socket, &QAbstractSocket::readyRead, this, &SocketReply::onReadyRead);
    connect(m_socket, &QAbstractSocket::disconnected, this, &SocketReply::onSocketDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &SocketReply::onSocketError);
    // The first bytesWritten shows that part of the request has left, after which only a GET or
    // HEAD may be repeated. Each one also makes room for more of the body.
    connect(m_socket, &QAbstractSocket::bytesWritten, this, [this] {
        m_requestLeft = true;
        writeBody();
    });
    if (m_exchange.transferTimeoutMs > 0)
        m_transferTimer.start(m_exchange.transferTimeoutMs);
    // A reused socket is already up and will not announce it again, so the request goes out at
    // once. A new TLS socket waits for encrypted, not connected, because the handshake is still to
    // come when the TCP connection stands.
    if (m_reusedSocket) {
        onConnected();
    } else if (auto* tls = qobject_cast<QSslSocket*>(m_socket)) {
        connect(tls, &QSslSocket::encrypted, this, &SocketReply::onConnected);
        emit socketStartedConnecting();
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, &SocketReply::onConnected);
        emit socketStartedConnecting();
    }
}

void SocketReply::onConnected()
{
    const QUrl& target = url();
    // The fragment stays with the client: path /b with query c=1 and fragment d is sent as /b?c=1.
    // The request line needs a target, so an empty path becomes a slash.
    QByteArray path = target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty())
        path = "/";
    QByteArray head = m_exchange.verb + ' ' + path + " HTTP/1.1\r\nHost: " + target.host(QUrl::FullyEncoded).toLatin1();
    if (target.port() != -1)
        head += ':' + QByteArray::number(target.port());
    head += "\r\n";
    const QNetworkRequest& request = m_exchange.request;
    for (const QByteArray& name : request.rawHeaderList()) {
        const QByteArray lower = name.toLower();
        // These describe the connection and framing chosen here. A caller's Content-Length could
        // disagree with m_bodySize, and its Transfer-Encoding with the plain bytes writeBody
        // sends.
        if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "transfer-encoding")
            continue;
        head += oneLine(name) + ": " + oneLine(request.rawHeader(name)) + "\r\n";
    }
    if (!request.hasRawHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n";
    if (!request.hasRawHeader("Accept-Language"))
        head += "Accept-Language: " + acceptLanguage() + "\r\n";
    // Nothing here decompresses a body, so the server is asked for plain bytes. A caller that sets
    // its own Accept-Encoding has to decode what it reads.
    if (!request.hasRawHeader("Accept-Encoding"))
        head += "Accept-Encoding: identity\r\n";
    // A POST or PUT without a body still sends Content-Length: 0, which tells the server not to
    // wait for one; an empty GET sends no length.
    const bool hasBody = m_bodySize > 0 || m_exchange.operation == QNetworkAccessManager::PostOperation
        || m_exchange.operation == QNetworkAccessManager::PutOperation;
    if (hasBody)
        head += "Content-Length: " + QByteArray::number(m_bodySize) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    m_bodySent = 0;
    m_socket->write(head);
    writeBody();
}

void SocketReply::writeBody()
{
    if (m_transferTimer.isActive())
        m_transferTimer.start();
    if (!m_socket)
        return;
    // Keeps the socket's queue near kSocketBufferBytes instead of loading a large body into it;
    // the next bytesWritten continues from m_bodySent. A body of 150 KiB goes out in pieces of 64,
    // 64 and 22 KiB when the device fills each read.
    while (m_bodySent < m_bodySize && m_socket->bytesToWrite() < ConnectionPool::kSocketBufferBytes) {
        const qint64 want = std::min(kBodyPieceBytes, m_bodySize - m_bodySent);
        QByteArray piece;
        if (m_bodyDevice)
            piece = m_bodyDevice->read(want);
        else
            piece = m_bodyCopy.mid(m_bodySent, want);
        // The announced length is already sent, so a body that runs short cannot be completed. A
        // device deleted meanwhile ends here too: its QPointer is null and m_bodyCopy is empty.
        if (piece.isEmpty()) {
            fail(QNetworkReply::UnknownContentError, QStringLiteral("无法读取要发送的内容"));
            return;
        }
        m_socket->write(piece);
        m_bodySent += piece.size();
    }
    if (m_bodySize > 0)
        emit uploadProgress(m_bodySent - m_socket->bytesToWrite(), m_bodySize);
    if (m_bodySent == m_bodySize && m_socket->bytesToWrite() == 0)
        emit requestSent();
}

// A size of 0 means no limit. The test runs between socket reads, so the queue can pass the limit
// by what one read decodes to.
bool SocketReply::readingPaused() const
{
    // Bytes the reader has not taken stay in the socket, and then in the kernel.
    return m_readBufferSize > 0 && m_body.size() >= m_readBufferSize;
}

void SocketReply::onReadyRead()
{
    pump(false);
}

void SocketReply::pump(bool drainAll)
{
    const QPointer<SocketReply> self(this);
    while (m_socket && !isFinished() && (drainAll || !readingPaused()) && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(ConnectionPool::kSocketBufferBytes);
        // Counts raw bytes, head included: once anything of an answer has come,
        // retryOnFreshConnection refuses to send the request again.
        m_exchangeBytesIn += bytes.size();
        if (m_transferTimer.isActive())
            m_transferTimer.start();
        QByteArray piece;
        const qsizetype used = m_reader.feed(bytes, piece);
        const qint64 arrived = piece.size();
        m_received += arrived;
        if (m_reader.state() == HttpResponseReader::State::Failed) {
            fail(QNetworkReply::ProtocolFailure, m_reader.failure());
            return;
        }
        // False means the reply was redirected, failed, finished or deleted in a slot, so nothing
        // of it may be touched afterwards.
        if (!m_headTaken && m_reader.headDone() && !takeHead())
            return;
        // Counts announced bytes as well as those received: with a cap of 100, 60 received and 50
        // still due in the chunk, 110 stops the answer before the rest comes.
        if (pastCap()) {
            // Marked before fail(), whose signals let the owner ask exceeded() and tell this from
            // a cancel.
            reply_size_limit::markExceeded(*this); // the body does not count: it is dropped
            m_body.clear();
            fail(QNetworkReply::OperationCanceledError, QStringLiteral("返回数据过大"));
            return;
        }
        // Must come before the push, which moves the bytes out of `piece`; `arrived` keeps their
        // count for the tests below.
        if (arrived > 0 && m_cacheEntry)
            m_cacheEntry->write(piece);
        m_body.push(std::move(piece));
        if (arrived > 0) {
            emit readyRead();
            if (!self || isFinished())
                return;
            emit downloadProgress(m_received, m_reader.contentLength());
            if (!self || isFinished())
                return;
        }
        if (m_reader.state() == HttpResponseReader::State::Done) {
            // Bytes past the answer, or a body still being sent: the connection is not reused.
            const bool clean = used == bytes.size() && m_socket->bytesAvailable() == 0 && m_reader.keepAlive()
                && m_bodySent == m_bodySize && m_socket->bytesToWrite() == 0;
            endExchange(clean);
            return;
        }
    }
}

void SocketReply::onSocketDisconnected()
{
    if (isFinished() || !m_socket)
        return;
    // The socket will get no more, so holding back has no use, and whether the answer is complete
    // shows only once the remaining bytes are parsed.
    pump(true);
    if (isFinished() || !m_socket)
        return;
    if (retryOnFreshConnection())
        return;
    // Turns a body delimited by the close into Done. Any other unfinished answer fails, and the
    // reader's text goes to the caller.
    m_reader.endOfConnection();
    if (m_reader.state() == HttpResponseReader::State::Done) {
        endExchange(false);
        return;
    }
    fail(QNetworkReply::RemoteHostClosedError, m_reader.failure());
}

void SocketReply::onSocketError(QAbstractSocket::SocketError error)
{
    // A close of the server's ends the answer in onSocketDisconnected, which may complete it.
    if (isFinished() || !m_socket || error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (retryOnFreshConnection())
        return;
    const auto [code, text] = errorOfSocket(error);
    fail(code, text);
}

bool SocketReply::retryOnFreshConnection()
{
    // A kept-alive connection the server closed before it answered: the request goes again once,
    // if repeating it cannot change the server's state or none of it reached the connection. A
    // request the server may have taken is never sent twice without the user.
    const bool repeatable = m_exchange.verb == "GET" || m_exchange.verb == "HEAD";
    // rewindBody stands last because it has effects: it resets m_bodySent and moves the device,
    // which should happen only when the other conditions allow a retry.
    if (!m_reusedSocket || m_retried || m_exchangeBytesIn > 0 || (m_requestLeft && !repeatable) || !rewindBody())
        return false;
    m_retried = true;
    dropSocket();
    // Asks for a new connection, since another idle one may have been closed by the server as
    // well.
    startExchange(true);
    return true;
}

// Without a device, m_bodySent alone is the read position in m_bodyCopy, so resetting it is
// enough. False means the device could not seek back and the body must not be sent again.
bool SocketReply::rewindBody()
{
    m_bodySent = 0;
    return !m_bodyDevice || m_bodyDevice->seek(m_bodyStart);
}

void SocketReply::followRedirect(const QUrl& target)
{
    const QUrl from = url();
    const bool web = target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https");
    // The caller can lower the limit but not raise it: 5 stays 5, 50 becomes 20, and 0 or less
    // gives 20. With 5, the fifth redirect is followed and the sixth fails.
    const int maxHops = m_exchange.request.maximumRedirectsAllowed() > 0
        ? std::min(m_exchange.request.maximumRedirectsAllowed(), kMaxRedirects)
        : kMaxRedirects;
    if (++m_hops > maxHops) {
        fail(QNetworkReply::TooManyRedirectsError, QStringLiteral("跳转次数过多"));
        return;
    }
    // Going from https to http is refused whatever the policy; the origin is compared only when
    // the caller asked for that.
    const bool refused = !web || !target.isValid() || target.host().isEmpty()
        || (m_exchange.redirects == QNetworkRequest::SameOriginRedirectPolicy && !sameOrigin(from, target))
        || (from.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"));
    if (refused) {
        fail(QNetworkReply::InsecureRedirectError, QStringLiteral("服务器要求跳转到其他地址"));
        return;
    }
    // As browsers do: 303, and 301/302 of a POST, go on as a GET without the body.
    const int status = m_reader.status();
    // Other cases keep verb and body: a PUT answered with 302 is sent again as a PUT, 307 and 308
    // repeat a POST, and a HEAD stays a HEAD even on 303.
    const bool toGet = m_exchange.operation != QNetworkAccessManager::HeadOperation
        && (status == 303
            || ((status == 301 || status == 302) && m_exchange.operation == QNetworkAccessManager::PostOperation));
    if (toGet) {
        m_exchange.operation = QNetworkAccessManager::GetOperation;
        m_exchange.verb = "GET";
        // An invalid QVariant removes the header, which would describe a body no longer sent.
        m_exchange.request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        m_bodyDevice = nullptr;
        m_bodyCopy.clear();
        m_bodySize = 0;
        setOperation(m_exchange.operation);
    }
    // The redirect's own body may be unread, so this connection is not offered for reuse.
    dropSocket();
    m_body.clear();
    m_received = 0;
    // A null value removes the header; otherwise those of the redirect would mix with the next
    // answer's.
    for (const QByteArray& name : rawHeaderList())
        setRawHeader(name, QByteArray());
    setUrl(target);
    const QPointer<SocketReply> self(this);
    emit redirected(target);
    if (!self || isFinished())
        return;
    if (!rewindBody()) {
        fail(QNetworkReply::UnknownContentError, QStringLiteral("无法读取要发送的内容"));
        return;
    }
    // The next hop may get a kept-alive connection too, and has a retry of its own.
    m_retried = false;
    startExchange(false);
}

void SocketReply::endExchange(bool keepConnection)
{
    m_transferTimer.stop();
    // The pointer is cleared as the entry is handed over, so a later fail() does not remove the
    // stored answer.
    if (m_cacheEntry)
        m_exchange.cache->insert(std::exchange(m_cacheEntry, nullptr));
    if (keepConnection && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        // From here the socket is the pool's: its later signals must not reach this reply, and the
        // null pointer keeps dropSocket from aborting it.
        m_socket->disconnect(this);
        m_pool.giveBack(url(), m_socket);
        m_socket = nullptr;
    } else {
        dropSocket();
    }
    const int status = m_reader.status();
    // An error status still counts as a complete answer: its body stays readable and the error is
    // set beside it.
    if (status >= 400) {
        const QNetworkReply::NetworkError error = errorOfStatus(status);
        setError(error, QStringLiteral("服务器返回错误 %1").arg(status));
        const QPointer<SocketReply> self(this);
        emit errorOccurred(error);
        if (!self || isFinished())
            return;
    }
    finish();
}

void SocketReply::fail(NetworkError error, const QString& text)
{
    // abort() and close() come through here as well; on a finished reply they leave its result and
    // error unchanged.
    if (isFinished())
        return;
    m_transferTimer.stop();
    dropSocket();
    if (m_cacheEntry)
        m_exchange.cache->remove(m_exchange.request.url()); // also drops the entry being written
    m_cacheEntry = nullptr;
    setError(error, text);
    const QPointer<SocketReply> self(this);
    emit errorOccurred(error);
    // A slot may have deleted or ended the reply already; finishing again would emit finished()
    // twice.
    if (self && !isFinished())
        finish();
}

void SocketReply::finish()
{
    // Set before the signals, so their slots see a finished reply and readData answers -1 at the
    // end of the body.
    setFinished(true);
    const QPointer<SocketReply> self(this);
    emit readChannelFinished();
    if (self)
        emit finished();
}

void SocketReply::dropSocket()
{
    if (!m_socket)
        return;
    // Disconnected first, because abort() can emit disconnected and lead into
    // onSocketDisconnected. Deletion is deferred since this often runs inside a signal of the
    // socket itself.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void SocketReply::abort()
{
    fail(QNetworkReply::OperationCanceledError, QStringLiteral("操作已取消"));
}

void SocketReply::close()
{
    abort();
    QNetworkReply::close();
}

qint64 SocketReply::bytesAvailable() const
{
    return m_body.size() + QNetworkReply::bytesAvailable();
}

qint64 SocketReply::readData(char* data, qint64 maxSize)
{
    // 0 says that nothing is there yet, -1 that nothing more will come.
    if (m_body.size() == 0)
        return isFinished() ? -1 : 0;
    const bool wasPaused = readingPaused();
    const qint64 count = m_body.read(data, maxSize);
    // Resumes only when this read brings the queue below the limit. Bytes already waiting in the
    // socket need not cause another readyRead, so without this the transfer could stall. Queued,
    // so that pump's signals do not run inside the caller's read.
    if (wasPaused && !readingPaused() && m_socket)
        QMetaObject::invokeMethod(
            this, [this] { pump(false); }, Qt::QueuedConnection);
    return count;
}

void SocketReply::setReadBufferSize(qint64 size)
{
    m_readBufferSize = size;
    QNetworkReply::setReadBufferSize(size);
}

bool SocketReply::takeHead()
{
    m_headTaken = true;
    const int status = m_reader.status();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, m_reader.reason());
    // Repeated headers are joined under the first spelling and place: X-A: 1 and x-a: 2 become
    // X-A: 1, 2. Cookies are split by line breaks, because their dates contain commas.
    QHash<QByteArray, QByteArray> joined;
    QList<QByteArray> order;
    for (const auto& [name, value] : m_reader.headers()) {
        const QByteArray key = name.toLower();
        if (!joined.contains(key))
            order.append(name), joined.insert(key, value);
        else
            joined[key] += (key == "set-cookie" ? "\n" : ", ") + value;
    }
    for (const QByteArray& name : std::as_const(order))
        setRawHeader(name, joined.value(name.toLower()));

    const QByteArray location = m_reader.header("Location");
    if (isRedirect(status) && !location.isEmpty()) {
        const QUrl target = url().resolved(QUrl::fromEncoded(location));
        // Under the manual policy the redirect is only recorded, and its answer goes on to the
        // caller like another one.
        if (m_exchange.redirects == QNetworkRequest::ManualRedirectPolicy) {
            setAttribute(QNetworkRequest::RedirectionTargetAttribute, target);
        } else {
            followRedirect(target);
            return false;
        }
    }
    // Comes after the redirect, whose body is not counted, and before metaDataChanged: with a cap
    // of 100, a Content-Length of 101 fails before the caller hears of the head.
    if (pastCap()) {
        reply_size_limit::markExceeded(*this);
        fail(QNetworkReply::OperationCanceledError, QStringLiteral("返回数据过大"));
        return false;
    }
    startCaching();
    const QPointer<SocketReply> self(this);
    emit metaDataChanged();
    return self && !isFinished();
}

void SocketReply::startCaching()
{
    if (!m_exchange.cache || m_reader.status() != 200 || m_reader.header("Cache-Control").contains("no-store"))
        return;
    QNetworkCacheMetaData meta;
    // Stored under the address first asked for, not the one redirects led to; fail() removes the
    // entry by the same key.
    meta.setUrl(m_exchange.request.url());
    meta.setRawHeaders(rawHeaderPairs());
    meta.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, 200}});
    meta.setSaveToDisk(true);
    // The cache may decline with a null device; m_cacheEntry then stays null and pump writes
    // nothing.
    m_cacheEntry = m_exchange.cache->prepare(meta);
}
