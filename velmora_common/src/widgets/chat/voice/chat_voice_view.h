// A voice message in its row: a bubble with the voice icon and the length, tapped to play from
// the start or to stop. One voice plays at a time: a tap only publishes the message id on the
// voice stream, and every voice view starts or stops its own player on what it hears there.
// Owns its audio player; owned by the message row.
#pragma once

#include "models/message.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;

namespace velmora_common {

class AnimatedIcon;
class IAudioPlayer;

class ChatVoiceView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMaxMargin = 100;

    ChatVoiceView(Message message, bool isISend, bool isSent, std::optional<QString> soundPath,
        std::optional<QString> soundUrl, std::optional<qint64> duration, bool initiallyPlaying = false,
        QWidget* parent = nullptr);
    ~ChatVoiceView() override;

    bool isPlaying() const { return m_isPlaying; }
    bool hasSource() const { return m_hasSource; }
    // The length margin: duration x 100 / 60, at most 100.
    qreal margin() const { return _margin(); }
    QWidget* bubble() const { return m_bubble; }
    QLabel* graveLabel() const { return m_grave; }
    QLabel* apostropheLabel() const { return m_apostrophe; }
    QWidget* stillIcon() const { return m_still; }
    AnimatedIcon* runningIcon() const { return m_running; }

    // Publishes this message's id on the voice stream; does not touch the player.
    void playOrPause();

private:
    void _initSource();
    qreal _margin() const;
    void _buildVoiceAnimView();
    void onVoiceId(const QString& id);
    void setPlaying(bool playing);

    Message m_message;
    bool m_isISend;
    bool m_isSent;
    std::optional<QString> m_soundPath;
    std::optional<QString> m_soundUrl;
    qint64 m_duration;
    bool m_isPlaying;
    bool m_hasSource = false;
    std::unique_ptr<IAudioPlayer> m_player;
    QWidget* m_bubble = nullptr;
    QLabel* m_grave = nullptr;
    QLabel* m_apostrophe = nullptr;
    QWidget* m_still = nullptr;
    AnimatedIcon* m_running = nullptr;
};

} // namespace velmora_common
