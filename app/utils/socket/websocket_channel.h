// One client WebSocket connection (ws or wss): the opening handshake, text messages out as single
// masked frames, messages in however the server splits them into frames, pings answered and the
// closing handshake. A text message is checked as UTF-8 across its frames, so a character that
// two frames share arrives whole (the toolkit's own socket refuses such a message and closes). It
// is handed on as the UTF-8 text it came as, one message a pass of the event loop: messages that
// arrived together (a server ahead of the client) never hold the loop for all of them at once. The
// channel reads ahead a bounded amount: nothing from the socket while a whole frame waits in its
// buffer, so a server that sends faster than the client handles is held back by TCP.
#pragma once

#include "utils/stream/utf8_stream_decoder.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <optional>
#include <string>

class QTcpSocket;

class WebSocketChannel final : public QObject {
    Q_OBJECT
public:
    // Status codes of a close frame.
    enum CloseCode : quint16 {
        kNormal = 1000,
        kProtocolError = 1002,
        kInvalidText = 1007,
        kTooBig = 1009,
        kAbnormal = 1006, // closed without a close frame
    };

    // What the socket reads ahead of the channel, and what the channel takes from it at a time.
    static constexpr qint64 kReadAheadBytes = 256 << 10;

    explicit WebSocketChannel(QObject* parent = nullptr);
    ~WebSocketChannel() override;

    // A message (all its frames together) larger than this closes the channel with kTooBig.
    void setMaxMessageBytes(qint64 bytes) { m_maxMessageBytes = bytes; }

    void open(const QUrl& url);
    void sendTextMessage(const QString& text);
    // Starts the closing handshake; the connection ends when the server answers or after a while.
    void close(quint16 code = kNormal, const QString& reason = {});
    void abort();

    quint16 closeCode() const { return m_closeCode; }
    QString closeReason() const { return m_closeReason; }
    // Bytes read from the network and held, by the socket and the channel: at most twice
    // kReadAheadBytes beside the frame being received.
    qint64 bufferedBytes() const;

signals:
    void connected();
    void textMessageReceived(const std::string& utf8);
    // The connection or its handshake failed; `disconnected` may follow.
    void errorOccurred(const QString& description);
    // Once, when the connection that was open ends.
    void disconnected();

private:
    enum class State { Idle, Handshake, Open, Closing, Closed };

    void onConnected();
    void onReadyRead();
    void onSocketDisconnected();
    bool readHandshake();
    // One pass: hands on the next whole text message; reads from the socket only when the buffer
    // holds none. The pass after it is queued behind what the listeners posted.
    void readPass();
    void readPassLater();
    // Handles the complete frames from the read offset on, up to the end of a text message, which
    // it moves into `message`. False once the channel failed or closed.
    bool readFrames(std::optional<std::string>& message);
    bool handleControl(int opcode, const QByteArray& payload);
    bool handleData(int opcode, bool final, QByteArrayView payload, std::optional<std::string>& message);
    void sendFrame(int opcode, const QByteArray& payload);
    // Closes with `code` after a fault of the server's.
    bool fail(quint16 code, const QString& reason);
    // The connection is over: closed, and `disconnected` once if it had opened.
    void end();

    QTcpSocket* m_socket = nullptr;
    State m_state = State::Idle;
    QUrl m_url;
    QByteArray m_key; // the handshake's Sec-WebSocket-Key
    QByteArray m_buffer; // bytes read from the socket; those before m_readAt are handled
    qsizetype m_readAt = 0;
    bool m_passQueued = false;
    bool m_socketGone = false; // the connection ended; messages read before it may still wait
    qint64 m_maxMessageBytes = 4LL << 20;
    // The message being received.
    int m_messageOpcode = 0; // 0 between messages
    qint64 m_messageBytes = 0;
    Utf8StreamDecoder m_decoder;
    std::string m_text;
    quint16 m_closeCode = kAbnormal;
    QString m_closeReason;
    bool m_opened = false; // the handshake ended
    bool m_disconnectedSent = false;
};
