/*
 * Keeps one JSON event connection alive for the whole process on top of WebSocketChannel.
 * instance() creates the client and connects it; emitEvent() sends or queues frames, and
 * handleMessage() passes received events to the listeners. A lost channel leads through
 * handleDisconnection() to attemptReconnect(), whose timer calls connect() again, while hold()
 * suspends all of this. Two flags steer it: m_isConnected is set as soon as a channel is being
 * opened, m_handshakeDone when that channel can carry frames.
 */
#include "utils/socket/websocket_client.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "framework/overlay.h"
#include "utils/json_fields.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/socket/websocket_channel.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDebug>
#include <memory>

namespace {

struct SocketSlot {
    std::unique_ptr<WebsocketClient> client;
    WebsocketClient::Timing timing;
    bool held = false;
};

SocketSlot& socketSlot()
{
    static SocketSlot s;
    return s;
}

const char* flagText(bool flag)
{
    return flag ? "true" : "false";
}

} // namespace

WebsocketClient& WebsocketClient::instance()
{
    SocketSlot& s = socketSlot();
    if (!s.client) {
        s.client.reset(new WebsocketClient(s.timing));
        s.client->initialise();
    } else if (!s.client->m_channel && !s.held) {
        // A client without a channel, as disconnect() leaves it, is connected again by its next
        // use.
        s.client->initialise();
    }
    return *s.client;
}

void WebsocketClient::hold(bool held)
{
    SocketSlot& s = socketSlot();
    if (s.held == held)
        return;
    // Set before the calls below, as connect() does nothing while the flag is up.
    s.held = held;
    if (!s.client)
        return;
    if (held) {
        s.client->closeChannel();
    } else {
        s.client->initialise();
    }
}

bool WebsocketClient::isHeld()
{
    return socketSlot().held;
}

void WebsocketClient::resetForTests(const Timing& timing)
{
    socketSlot().client.reset();
    socketSlot().timing = timing;
    socketSlot().held = false;
}

WebsocketClient::WebsocketClient(const Timing& timing)
    : m_timing(timing)
{
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(m_timing.reconnect);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, &m_context, [this] { connect(); });
    m_heartbeat.setInterval(m_timing.ping);
    QObject::connect(&m_heartbeat, &QTimer::timeout, &m_context, [this] {
        // Any message that arrives before m_pingCheck fires clears this flag in handleMessage(),
        // so the answer itself need not be recognised.
        m_pingPending = true;
        emitEvent(QStringLiteral("ping"), nullptr);
        m_pingCheck.start();
    });
    m_pingCheck.setSingleShot(true);
    m_pingCheck.setInterval(m_timing.pingCheck);
    QObject::connect(&m_pingCheck, &QTimer::timeout, &m_context, [this] {
        if (!m_pingPending)
            return;
        stopHeartbeat();
        qDebug().noquote() << "ping超时，准备重连";
        reset();
    });
}

WebsocketClient::~WebsocketClient()
{
    dropChannel();
}

void WebsocketClient::initialise()
{
    // The address is read here and kept; reconnections that go straight to connect() use the
    // stored one.
    m_address = ServerAddress::current().webSocketUrl();
    connect();
}

void WebsocketClient::connect()
{
    // m_isConnected is true during a handshake too, so a second call opens no second channel.
    if (m_isConnected || isHeld())
        return;
    logger::debug(QStringLiteral("正在连接服务器（第%1次尝试）...").arg(m_attempts));
    QUrl url = m_address;
    url.setQuery(QStringLiteral("t=%1").arg(QDateTime::currentMSecsSinceEpoch()));

    // A failed channel was only detached, as one of its signals was still running; it is removed
    // here.
    dropChannel();
    auto* channel = new WebSocketChannel(&m_context);
    // A larger message closes the channel (then it reconnects) before it fills the memory.
    channel->setMaxMessageBytes(NetworkLimits::current().socketMessageBytes);
    // Stored before open(), which can report an error before it returns.
    m_channel = channel;
    m_handshakeDone = false;
    // The hook's frames (the login) go first, then the frames queued meanwhile, each once.
    QObject::connect(channel, &WebSocketChannel::connected, &m_context, [this, channel] {
        // Set before the hook, so that its emitEvent() calls send at once instead of joining the
        // queue behind older frames.
        m_handshakeDone = true;
        m_attempts = 0;
        m_downAnnounced = false;
        if (onConnected)
            onConnected();
        if (m_channel != channel || !m_handshakeDone) // the hook dropped the channel
            return;
        const QStringList queued = std::exchange(m_queued, {});
        for (const QString& frame : queued)
            m_channel->sendTextMessage(frame);
    });
    QObject::connect(channel, &WebSocketChannel::textMessageReceived, &m_context,
        [this](const std::string& text) { handleMessage(text); });
    QObject::connect(channel, &WebSocketChannel::errorOccurred, &m_context,
        [this](const QString& description) { handleChannelError(description); });
    QObject::connect(channel, &WebSocketChannel::disconnected, &m_context, [this, channel] {
        logger::debug(QStringLiteral("WebSocket closed: %1 ").arg(channel->closeCode())
            + log_mask::text(channel->closeReason().toUtf8()));
        detachChannel();
        handleDisconnection();
    });
    channel->open(url);
    // When open() fails inside the call, handleChannelError() has blocked the channel's signals,
    // and that is the mark tested here. Going on would set m_isConnected again, and the
    // reconnection already waiting would then do nothing.
    if (m_channel != channel || channel->signalsBlocked()) // failed at once
        return;

    m_isConnected = true;
    // The heartbeat also covers the handshake: a ping queued meanwhile stays unanswered, and
    // m_pingCheck then starts over with a new channel.
    startHeartbeat();
}

void WebsocketClient::detachChannel()
{
    if (!m_channel)
        return;
    QObject::disconnect(m_channel, nullptr, &m_context, nullptr);
    // m_channel stays set, so instance() leaves the reconnection to the timer.
    m_channel->blockSignals(true);
    m_handshakeDone = false;
    // Frames waiting for a handshake that failed stay queued for the next channel.
}

void WebsocketClient::dropChannel()
{
    if (!m_channel)
        return;
    // Comes before abort(), whose disconnected signal would otherwise count as an outage and start
    // a reconnection.
    detachChannel();
    m_channel->abort();
    // Deleted later because this can run inside one of the channel's own signals.
    m_channel->deleteLater();
    m_channel = nullptr;
}

void WebsocketClient::closeChannel()
{
    stopHeartbeat();
    m_reconnectTimer.stop();
    // From here the channel lives on without the client: it finishes its closing handshake and
    // deletes itself on disconnected or errorOccurred.
    if (WebSocketChannel* channel = std::exchange(m_channel, nullptr)) {
        QObject::disconnect(channel, nullptr, &m_context, nullptr);
        QObject::connect(channel, &WebSocketChannel::disconnected, channel, &QObject::deleteLater);
        QObject::connect(channel, &WebSocketChannel::errorOccurred, channel, &QObject::deleteLater);
        // A channel still in its handshake sends what waited for it first.
        auto finish = [channel, frames = std::exchange(m_queued, {})] {
            for (const QString& frame : frames)
                channel->sendTextMessage(frame);
            channel->close();
        };
        if (m_handshakeDone)
            finish();
        else
            QObject::connect(channel, &WebSocketChannel::connected, channel, finish);
    }
    m_isConnected = false;
    m_handshakeDone = false;
    m_queued.clear();
    m_attempts = 0;
}

// Ends the connection by choice: onDisconnected is not called, and frames still in m_queued wait
// for the next channel.
void WebsocketClient::disconnect()
{
    stopHeartbeat();
    m_reconnectTimer.stop();
    dropChannel();
    m_isConnected = false;
}

void WebsocketClient::reconnect()
{
    disconnect();
    connect();
}

void WebsocketClient::reset()
{
    disconnect();
    // Unlike reconnect(), this forgets the listeners, which take part again only after a new
    // onAny().
    offAny();
    m_isConnected = false;
    m_attempts = 0;
    connect();
}

void WebsocketClient::emitEvent(const QString& event, const Json& data)
{
    // Without a connection the event is dropped, not queued; reportError() then sees to a
    // reconnection if the client is down.
    if (!m_isConnected || !m_channel) {
        reportError(QStringLiteral("WebSocket not connected") + QLatin1String(flagText(m_isConnected)));
        return;
    }
    const Json frame{{"event", event.toStdString()}, {"data", data}};
    // With replace, invalid UTF-8 becomes U+FFFD where dump() would otherwise throw.
    const QString text = QString::fromStdString(frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (m_handshakeDone)
        m_channel->sendTextMessage(text);
    else
        m_queued << text;
}

void WebsocketClient::onAny(QObject* owner, Listener listener)
{
    m_listeners.push_back({owner, std::move(listener)});
}

void WebsocketClient::offAny(QObject* owner)
{
    std::erase_if(m_listeners, [owner](const Entry& entry) { return entry.owner == owner || !entry.owner; });
}

void WebsocketClient::offAny()
{
    m_listeners.clear();
}

void WebsocketClient::handleMessage(const std::string& text)
{
    m_pingPending = false;
    try {
        auto frame = parseOutsideJson(text);
        if (!frame.is_object() || !frame.contains("event") || !frame["event"].is_string())
            throw std::runtime_error("a frame must be an object with a text \"event\"");
        const QString event = QString::fromStdString(frame["event"].get<std::string>());
        const auto found = frame.find("data");
        const Json data = found != frame.end() ? std::move(*found) : Json();
        // Listeners added or removed meanwhile take part from the next frame on.
        const std::vector<Entry> listeners = m_listeners;
        for (const Entry& entry : listeners) {
            if (entry.owner)
                entry.listener(event, data);
        }
    } catch (const std::exception& e) {
        // An exception thrown by a listener also lands here, and the listeners after it miss this
        // frame.
        logger::debug(QStringLiteral("message:") + log_mask::text(QByteArrayView(text.data(), qsizetype(text.size()))));
        reportError(QStringLiteral("Invalid message format: ") + QString::fromUtf8(e.what()));
    }
}

void WebsocketClient::handleChannelError(const QString& description)
{
    // The channel may raise disconnected after the error; detaching first keeps one failure from
    // being handled twice.
    detachChannel();
    handleDisconnection();
    qDebug().noquote() << "WebSocket error:" << description << flagText(m_isConnected);
}

void WebsocketClient::reportError(const QString& text)
{
    qDebug().noquote() << text << flagText(m_isConnected);
    if (!m_isConnected)
        attemptReconnect();
}

void WebsocketClient::handleDisconnection()
{
    m_isConnected = false;
    stopHeartbeat();
    // Once per outage: the failed reconnections that follow announce nothing more.
    if (!m_downAnnounced && onDisconnected) {
        // The next completed handshake lowers this flag again.
        m_downAnnounced = true;
        onDisconnected();
    }
    attemptReconnect();
}

void WebsocketClient::attemptReconnect()
{
    // Failures reported while the timer is waiting add nothing, so one wait counts as one attempt.
    if (m_reconnectTimer.isActive() || isHeld())
        return;
    ++m_attempts;
    m_reconnectTimer.start();
}

void WebsocketClient::startHeartbeat()
{
    stopHeartbeat();
    m_heartbeat.start();
}

void WebsocketClient::stopHeartbeat()
{
    m_heartbeat.stop();
    m_pingCheck.stop();
    m_pingPending = false;
}

QCoro::Task<bool> checkSocketConnected()
{
    try {
        if (WebsocketClient::instance().isOpen())
            co_return true;
        const WebsocketClient::Timing timing = WebsocketClient::instance().timing();
        co_await QCoro::sleepFor(timing.checkFirstWait);
        // instance() is asked again after each wait, since the client may have been replaced
        // meanwhile.
        WebsocketClient::instance().reconnect();
        // k counts the waits after the reconnection: isOpen() is tested for k = 0 to 14, and k =
        // 15 gives up without another test, after checkFirstWait and 15 times checkStep.
        for (int k = 0;; ++k) {
            Overlay::instance().showLoading(QStringLiteral("socket未连接，正在尝试连接(%1/15)").arg(k));
            if (k == 15) {
                Overlay::instance().showToast(QStringLiteral("socket连接失败，请检查网络"));
                co_return false;
            }
            if (WebsocketClient::instance().isOpen()) {
                Overlay::instance().dismiss();
                co_return true;
            }
            co_await QCoro::sleepFor(timing.checkStep);
        }
    } catch (const std::exception& e) {
        Overlay::instance().showToast(QStringLiteral("socket连接异常: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}
