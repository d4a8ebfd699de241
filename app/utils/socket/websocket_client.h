// The one application WebSocket: connects at start-up, announces the user with `login`, pings
// every 10 s, resets when no frame follows a ping within 3 s, reconnects 3 s after a failure,
// and hands every frame to the any-event listeners, each kept under the object that owns it.
// One instance for the process (`instance()`); it lives until the process ends.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <vector>

class WebSocketChannel;

// The WebSocket client's intervals; tests shorten them.
struct WebsocketTiming {
    std::chrono::milliseconds ping{10000}; // heartbeat period
    std::chrono::milliseconds pingCheck{3000}; // a ping without any frame back by then resets
    std::chrono::milliseconds reconnect{3000}; // delay of a reconnection
    std::chrono::milliseconds checkFirstWait{1500}; // checkSocketConnected: before reconnecting
    std::chrono::milliseconds checkStep{1000}; // checkSocketConnected: between two looks
};

class WebsocketClient {
public:
    using Listener = std::function<void(const QString& event, const Json& data)>;

    using Timing = WebsocketTiming;

    // The single instance: its first call creates it and connects; a later call that finds it
    // without a channel connects again. Neither while held.
    static WebsocketClient& instance();
    // Held (nobody is signed in): the client closes its channel and neither connects nor
    // reconnects until released; frames sent meanwhile are dropped. Releasing connects.
    static void hold(bool held);
    static bool isHeld();
    // Tests: drop the instance and release the hold; the next instance() starts afresh with `timing`.
    static void resetForTests(const Timing& timing = {});

    // Opens a channel to the address with "?t=<milliseconds>" unless connected already.
    void connect();
    // Stops the heartbeat and any pending reconnection, closes and forgets the channel. No hook.
    void disconnect();
    void reconnect();
    // disconnect(), drop every listener, count attempts from 0, connect().
    void reset();
    // Sends {"event", "data"}; while down, reports "WebSocket not connected<flag>" and schedules
    // a reconnection. Frames sent before the handshake ends go out once one does (after the
    // onConnected hook's frames), also when that is the handshake of a later reconnection.
    void emitEvent(const QString& event, const Json& data);

    // Adds `owner`'s listener; it is called for every frame while `owner` exists.
    void onAny(QObject* owner, Listener listener);
    // Removes `owner`'s listeners only.
    void offAny(QObject* owner);
    // Removes every listener.
    void offAny();

    // Hooks called after each completed handshake and once when a connection (or the first
    // attempt) fails, not again for the failed reconnections of the same outage (set by Global::init).
    std::function<void()> onConnected;
    std::function<void()> onDisconnected;

    // Set by connect() before the handshake ends; cleared by a disconnection.
    bool isConnected() const { return m_isConnected; }
    // The handshake has completed and the channel has not failed since.
    bool isOpen() const { return m_isConnected && m_handshakeDone; }
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }
    int reconnectAttempts() const { return m_attempts; }
    QUrl address() const { return m_address; }
    const Timing& timing() const { return m_timing; }

    WebsocketClient(const WebsocketClient&) = delete;
    WebsocketClient& operator=(const WebsocketClient&) = delete;
    ~WebsocketClient();

private:
    explicit WebsocketClient(const Timing& timing);
    void initialise();

    void handleMessage(const std::string& text);
    void handleChannelError(const QString& description);
    // Clears the connected state, calls onDisconnected and schedules a reconnection.
    void handleDisconnection();
    void reportError(const QString& text);
    void attemptReconnect();
    void startHeartbeat();
    void stopHeartbeat();
    // Stops listening to the current channel: it delivers nothing more.
    void detachChannel();
    void dropChannel();
    // Forgets the channel; it closes after sending the frames already sent to it (the logout).
    void closeChannel();

    struct Entry {
        QPointer<QObject> owner;
        Listener listener;
    };

    const Timing m_timing;
    QObject m_context; // receiver of the channel's and timers' signals
    QUrl m_address;
    WebSocketChannel* m_channel = nullptr;
    bool m_isConnected = false;
    bool m_handshakeDone = false;
    QStringList m_queued; // frames sent before the handshake ended
    int m_attempts = 0; // reconnections since the last completed handshake
    bool m_downAnnounced = false; // onDisconnected ran for the current outage
    QTimer m_reconnectTimer;
    QTimer m_heartbeat;
    QTimer m_pingCheck;
    bool m_pingPending = false;
    std::vector<Entry> m_listeners;
};

// For API operations whose answer comes over the socket: true at once when the socket is open;
// otherwise reconnects and looks once a second, showing "socket未连接，正在尝试连接(k/15)", and gives
// false after the toast "socket连接失败，请检查网络".
QCoro::Task<bool> checkSocketConnected();
