// One client WebSocket connection (ws or wss): the opening handshake, text messages out as single
// masked frames, messages in however the server splits them into frames, pings answered and the
// closing handshake. A text message is checked as UTF-8 across its frames, so a character that
// two frames share arrives whole (the toolkit's own socket refuses such a message and closes). It
// is handed on as the UTF-8 text it came as.
#pragma once

#include "utils/stream/utf8_stream_decoder.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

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
    // Handles the complete frames in the buffer; false once the channel failed or closed.
    bool readFrames();
    bool handleControl(int opcode, const QByteArray& payload);
    bool handleData(int opcode, bool final, QByteArrayView payload);
    void sendFrame(int opcode, const QByteArray& payload);
    // Closes with `code` after a fault of the server's.
    bool fail(quint16 code, const QString& reason);

    QTcpSocket* m_socket = nullptr;
    State m_state = State::Idle;
    QUrl m_url;
    QByteArray m_key; // the handshake's Sec-WebSocket-Key
    QByteArray m_buffer; // bytes received and not yet handled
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
