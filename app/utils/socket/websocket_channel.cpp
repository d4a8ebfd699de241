/*
 * Speaks the client side of the WebSocket protocol over a TCP or TLS socket. open() makes the
 * socket, onConnected() sends the upgrade request and readHandshake() checks the answer. From then
 * on readPass() feeds m_buffer through readFrames(), which gives each frame to handleControl() or
 * handleData(), and hands on one finished text message before it queues the next pass. m_state
 * decides what may be sent and read, and end() alone announces that an opened connection is over.
 */
#include "utils/socket/websocket_channel.h"

#include "utils/http/socket_buffers.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr int kContinuation = 0x0;
constexpr int kText = 0x1;
constexpr int kBinary = 0x2;
constexpr int kClose = 0x8;
constexpr int kPing = 0x9;
constexpr int kPong = 0xA;
constexpr qsizetype kMaxHandshakeBytes = 16 << 10;
constexpr int kClosingWaitMs = 2000;

QByteArray acceptFor(const QByteArray& key)
{
    // The GUID is fixed by the WebSocket standard, and the key goes in as its base64 text, not as
    // the 16 raw bytes.
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
}

// The value of a header in the handshake's answer (names are case-insensitive).
QByteArray headerValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

WebSocketChannel::WebSocketChannel(QObject* parent)
    : QObject(parent)
{
}

WebSocketChannel::~WebSocketChannel()
{
    if (m_socket)
        m_socket->abort();
}

void WebSocketChannel::open(const QUrl& url)
{
    const bool secure = url.scheme() == QLatin1String("wss");
    if (!url.isValid() || (!secure && url.scheme() != QLatin1String("ws")) || url.host().isEmpty()) {
        emit errorOccurred(QStringLiteral("Invalid WebSocket address"));
        return;
    }
    m_url = url;
    m_state = State::Handshake;
    auto* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    socket_buffers::bound(*socket, kReadAheadBytes);
    connect(socket, &QTcpSocket::readyRead, this, &WebSocketChannel::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &WebSocketChannel::onSocketDisconnected);
    // Once the channel is Closing or Closed a dropped connection is expected, so it is not
    // reported as an error.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_state == State::Handshake || m_state == State::Open)
            emit errorOccurred(m_socket->errorString());
    });
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        // connected comes before the TLS handshake, so the request waits for encrypted.
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, this, &WebSocketChannel::onConnected);
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &WebSocketChannel::onConnected);
        socket->connectToHost(url.host(), port);
    }
}

void WebSocketChannel::onConnected()
{
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 4);
    m_key = nonce.toBase64();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toUtf8();
    // QUrl gives an IPv6 host without brackets, but the Host header needs them: ::1 with port 8080
    // becomes [::1]:8080.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray target = m_url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toUtf8();
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + m_key
        + "\r\nSec-WebSocket-Version: 13\r\n\r\n");
}

void WebSocketChannel::onReadyRead()
{
    if (m_state == State::Handshake) {
        m_buffer += m_socket->readAll();
        if (!readHandshake())
            return;
    }
    if (!m_passQueued) // else the queued pass reads, once the messages before are handed on
        readPass();
}

bool WebSocketChannel::readHandshake()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > kMaxHandshakeBytes) {
            // Closed comes first: abort() can raise the socket's signals at once, and their
            // handlers must find the channel finished.
            m_state = State::Closed;
            emit errorOccurred(QStringLiteral("WebSocket handshake too large"));
            m_socket->abort();
        }
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    // What follows the blank line is already frame data that came in the same read; it stays at
    // the front for readPass().
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    // Splitting at the line feed leaves a carriage return, which trimmed() removes, and value()
    // gives an empty string for a missing part, so a short answer just fails the test. Connection
    // may be a list such as "keep-alive, Upgrade", hence contains().
    const bool upgraded = status.value(0).startsWith("HTTP/1.1") && status.value(1) == "101"
        && headerValue(lines, "upgrade").toLower() == "websocket"
        && headerValue(lines, "connection").toLower().contains("upgrade")
        && headerValue(lines, "sec-websocket-accept") == acceptFor(m_key);
    if (!upgraded) {
        m_state = State::Closed;
        emit errorOccurred(
            QStringLiteral("WebSocket handshake failed: ") + QString::fromLatin1(lines.value(0).trimmed()));
        m_socket->abort();
        return false;
    }
    m_state = State::Open;
    m_opened = true;
    emit connected();
    return m_state == State::Open; // a listener may have closed the channel
}

void WebSocketChannel::readPass()
{
    // Closing is read too, as the server's close frame is still to come.
    while (m_state == State::Open || m_state == State::Closing) {
        std::optional<std::string> message;
        if (!readFrames(message))
            break;
        if (message) {
            // A listener may delete the channel; after that no member may be touched.
            QPointer<WebSocketChannel> self(this);
            emit textMessageReceived(*message);
            if (self)
                readPassLater();
            return;
        }
        // No whole frame left: the rest (a frame begun) goes to the front, then the socket is read.
        m_buffer.remove(0, m_readAt);
        m_readAt = 0;
        if (m_socket->bytesAvailable() == 0)
            break;
        m_buffer += m_socket->readAll();
    }
    if (m_socketGone)
        end();
}

void WebSocketChannel::readPassLater()
{
    if (m_passQueued)
        return;
    m_passQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, or readPass() could not queue the pass after this one.
            m_passQueued = false;
            readPass();
        },
        Qt::QueuedConnection);
}

bool WebSocketChannel::readFrames(std::optional<std::string>& message)
{
    bool going = true;
    while (going && !message) {
        const auto* bytes = reinterpret_cast<const uchar*>(m_buffer.constData()) + m_readAt;
        const qsizetype available = m_buffer.size() - m_readAt;
        // An incomplete header or payload leaves m_readAt at the frame's start, so the frame is
        // parsed again from its first byte when more has arrived.
        if (available < 2)
            break;
        const bool final = bytes[0] & 0x80;
        const int opcode = bytes[0] & 0x0F;
        quint64 length = bytes[1] & 0x7F;
        qsizetype header = 2;
        // Lengths up to 125 stand in the second byte itself; 126 and 127 announce a 2- or 8-byte
        // big-endian length. For example 7E 01 00 gives 256 with a 4-byte header.
        if (length == 126) {
            header = 4;
            if (available < header)
                break;
            length = qFromBigEndian<quint16>(bytes + 2);
        } else if (length == 127) {
            header = 10;
            if (available < header)
                break;
            length = qFromBigEndian<quint64>(bytes + 2);
        }
        // These checks need only the header and come before the wait for the payload, so a frame
        // that breaks a rule is refused without being collected.
        if (bytes[0] & 0x70)
            return fail(kProtocolError, QStringLiteral("Reserved bits set"));
        if (bytes[1] & 0x80)
            return fail(kProtocolError, QStringLiteral("Masked frame from the server"));
        const bool control = opcode & 0x8;
        if (control && (!final || length > 125))
            return fail(kProtocolError, QStringLiteral("Invalid control frame"));
        if (!control && quint64(m_messageBytes) + length > quint64(m_maxMessageBytes))
            return fail(kTooBig, QStringLiteral("Message too big"));
        // Subtracting the header avoids adding it to a 64-bit length, which could wrap. Past this
        // test the length is no larger than the buffer and fits qsizetype.
        if (quint64(available - header) < length)
            break;
        const QByteArrayView payload(m_buffer.constData() + m_readAt + header, qsizetype(length));
        // Moved on before the handler runs, because fail() clears the buffer and sets the offset
        // to 0; adding afterwards would leave it past the end.
        m_readAt += header + qsizetype(length);
        going = control ? handleControl(opcode, payload.toByteArray()) : handleData(opcode, final, payload, message);
    }
    return going;
}

bool WebSocketChannel::handleControl(int opcode, const QByteArray& payload)
{
    switch (opcode) {
    case kPing:
        // No frame may follow our close frame, so a ping during Closing gets no pong.
        if (m_state == State::Open)
            sendFrame(kPong, payload);
        return true;
    case kPong:
        return true;
    case kClose:
        m_closeCode = payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : quint16(kNormal);
        m_closeReason = QString::fromUtf8(payload.mid(2)); // bytes that are not UTF-8 become U+FFFD
        // In Open the server began the closing, and its code is sent back; in Closing our close
        // frame is already out and this one answers it.
        if (m_state == State::Open)
            sendFrame(kClose, payload.left(2));
        m_state = State::Closed;
        // Unlike abort(), this lets the pending close frame be written first.
        m_socket->disconnectFromHost();
        return false;
    default:
        return fail(kProtocolError, QStringLiteral("Unknown control frame"));
    }
}

bool WebSocketChannel::handleData(int opcode, bool final, QByteArrayView payload, std::optional<std::string>& message)
{
    // True on both sides is a continuation with no message begun; false on both is a new message
    // inside an unfinished one. Opcode 0 with m_messageOpcode 1 gives true and false, and passes.
    if ((opcode == kContinuation) == (m_messageOpcode == 0))
        return fail(kProtocolError, QStringLiteral("Unexpected frame order"));
    if (opcode != kContinuation && opcode != kText && opcode != kBinary)
        return fail(kProtocolError, QStringLiteral("Unknown data frame"));
    if (opcode != kContinuation)
        m_messageOpcode = opcode;
    m_messageBytes += payload.size();
    // The decoder keeps its state between frames: C3 at the end of one and A9 at the start of the
    // next make one character.
    if (m_messageOpcode == kText && !m_decoder.decode(std::string_view(payload.constData(), payload.size()), m_text))
        return fail(kInvalidText, QStringLiteral("Invalid UTF-8 code encountered."));
    if (!final)
        return true;
    const bool text = m_messageOpcode == kText;
    if (text && !m_decoder.finish())
        return fail(kInvalidText, QStringLiteral("Invalid UTF-8 code encountered."));
    if (text && m_state == State::Open) // binary messages are not used by this client
        message = std::move(m_text);
    m_messageOpcode = 0;
    m_messageBytes = 0;
    m_decoder = {};
    m_text.clear();
    return m_state == State::Open || m_state == State::Closing;
}

void WebSocketChannel::sendTextMessage(const QString& text)
{
    if (m_state == State::Open)
        sendFrame(kText, text.toUtf8());
}

void WebSocketChannel::sendFrame(int opcode, const QByteArray& payload)
{
    if (m_socketGone) // the messages received before it are still being handed on
        return;
    QByteArray frame;
    frame.reserve(payload.size() + 14);
    frame.append(char(0x80 | opcode));
    const qsizetype length = payload.size();
    // 0x80 is the mask bit here. A payload of 300 bytes gives FE 01 2C: 126 with the mask bit,
    // then the length in two bytes.
    if (length < 126) {
        frame.append(char(0x80 | length));
    } else if (length <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        const quint16 size = qToBigEndian(quint16(length));
        frame.append(reinterpret_cast<const char*>(&size), 2);
    } else {
        frame.append(char(0x80 | 127));
        const quint64 size = qToBigEndian(quint64(length));
        frame.append(reinterpret_cast<const char*>(&size), 8);
    }
    const quint32 mask = QRandomGenerator::global()->generate();
    const char* maskBytes = reinterpret_cast<const char*>(&mask);
    frame.append(maskBytes, 4);
    for (qsizetype i = 0; i < length; ++i)
        frame.append(char(payload[i] ^ maskBytes[i % 4]));
    m_socket->write(frame);
}

void WebSocketChannel::close(quint16 code, const QString& reason)
{
    if (m_state != State::Open) {
        abort();
        return;
    }
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian(code, payload.data());
    // A control frame carries at most 125 bytes: 2 for the code leave 123 for the reason.
    sendFrame(kClose, payload + reason.toUtf8().left(123));
    m_closeCode = code;
    m_closeReason = reason;
    m_state = State::Closing;
    QTimer::singleShot(kClosingWaitMs, this, [this] {
        // If the server answered in time the state is Closed by now and nothing happens.
        if (m_state == State::Closing)
            m_socket->abort();
    });
}

bool WebSocketChannel::fail(quint16 code, const QString& reason)
{
    if (m_state == State::Open) {
        QByteArray payload(2, Qt::Uninitialized);
        qToBigEndian(code, payload.data());
        sendFrame(kClose, payload);
    }
    m_closeCode = code;
    m_closeReason = reason;
    m_state = State::Closed;
    m_buffer.clear();
    m_readAt = 0;
    m_socket->disconnectFromHost();
    return false;
}

void WebSocketChannel::abort()
{
    // Closed first: the socket can raise disconnected inside abort(), and onSocketDisconnected()
    // then ends the channel even with a pass queued.
    m_state = State::Closed;
    if (m_socket)
        m_socket->abort();
}

qint64 WebSocketChannel::bufferedBytes() const
{
    // Handled bytes before m_readAt count too until readPass() removes them.
    return m_buffer.size() + (m_socket ? m_socket->bytesAvailable() : 0);
}

void WebSocketChannel::onSocketDisconnected()
{
    m_socketGone = true;
    if (!m_passQueued || m_state == State::Closed) // else the messages received before go on first
        end();
}

void WebSocketChannel::end()
{
    m_state = State::Closed;
    if (m_opened && !m_disconnectedSent) {
        m_disconnectedSent = true;
        emit disconnected();
    }
}
