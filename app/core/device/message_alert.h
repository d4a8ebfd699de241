// The new-message alert and the badges of the application controller: decides per message
// whether to ring and vibrate (the user's settings, the sender's wish, the conversation's
// option, the ringer mode) and keeps the IM core's, the application's and the push badge in
// step with the unread count. Owned by AppController.
#pragma once

#include "core/device/alert_device.h"
#include "core/device/sound_player.h"
#include "models/message.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>
#include <memory>

class MessageAlert {
public:
    static constexpr int kVibrationMs = 500;

    // The user's alert settings, read afresh for every message.
    struct Settings {
        bool doNotDisturb = false;
        bool allowSound = true;
        bool allowVibration = true;
    };

    MessageAlert(
        std::unique_ptr<AlertDevice> device, std::unique_ptr<SoundPlayer> player, std::function<Settings()> settings);
    ~MessageAlert();

    static const QUrl& messageSound();

    // Initialises the notifications and asks whether badges are supported; throws on failure.
    void start();
    // Rings and vibrates for a new message unless something mutes it; a failed conversation
    // lookup ends without an alert.
    QCoro::Task<void> showNotification(Message message);
    void showBadge(qint64 count);
    void removeBadge();
    void cancelAllNotifications();
    void stopSound();

    bool badgesSupported() const { return m_badgesSupported; }

private:
    QCoro::Task<bool> mayAlert(Message message, Settings settings);
    void alert(const Settings& settings);

    std::unique_ptr<AlertDevice> m_device;
    std::unique_ptr<SoundPlayer> m_player;
    std::function<Settings()> m_settings;
    bool m_badgesSupported = false;
    // Set while the owner lives; an alert that resumes after it checks this first.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
