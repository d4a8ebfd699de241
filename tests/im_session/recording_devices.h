// Recording stand-ins for the device facilities, the sound player and the push client, so that
// tests see what the alert, the badge and the push controller did.
#pragma once

#include "core/device/alert_device.h"
#include "core/device/sound_player.h"
#include "core/push/push_client.h"

#include <QStringList>
#include <stdexcept>

// What the fakes did, in order ("vibrate 500", "badge 3", "sound qrc:...", "bindAlias 42 42").
struct DeviceLog {
    // One list shared by several recorders, so the order of calls is kept across devices as well.
    QStringList lines;
    // Matches the start of a line only: "badge" finds "badge 3" and "badge removed" but not "push
    // badge 3".
    QStringList with(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }
};

// Answers come from the public fields, which a test may change between calls.
class RecordingAlertDevice : public AlertDevice {
public:
    explicit RecordingAlertDevice(DeviceLog& log)
        : log(log)
    {
    }
    RingerMode ringerMode() override
    {
        // Noted before the throw, so a failed question is visible too.
        log.lines << "ringer asked";
        if (failRinger)
            throw std::runtime_error("no ringer");
        return mode;
    }
    bool hasVibrator() override { return vibrator; }
    void vibrate(int durationMs) override { log.lines << QString("vibrate %1").arg(durationMs); }
    bool isBadgeSupported() override { return badges; }
    void setBadge(int count) override { log.lines << QString("badge %1").arg(count); }
    void removeBadge() override { log.lines << "badge removed"; }
    void initializeNotifications() override { log.lines << "notifications initialised"; }
    void cancelAllNotifications() override { log.lines << "notifications cancelled"; }

    // Only a reference: the log must outlive the recorder, even after the recorder has been handed
    // to a controller.
    DeviceLog& log;
    RingerMode mode = RingerMode::normal;
    bool failRinger = false;
    bool vibrator = true;
    bool badges = true;
};

// playOnce does not set `playing`; a test sets it to pretend that a sound is under way, and stop()
// clears it without writing a line.
class RecordingSoundPlayer : public SoundPlayer {
public:
    explicit RecordingSoundPlayer(DeviceLog& log)
        : log(log)
    {
    }
    bool isPlaying() const override { return playing; }
    void playOnce(const QUrl& source) override { log.lines << "sound " + source.toString(); }
    void stop() override { playing = false; }

    DeviceLog& log;
    bool playing = false;
};

class RecordingPushClient : public PushClient {
public:
    explicit RecordingPushClient(DeviceLog& log)
        : log(log)
    {
    }
    // A QCoro task starts at once, so the line is written during the call, even if nobody awaits
    // the result.
    QCoro::Task<void> initialize() override
    {
        log.lines << "push initialised";
        co_return;
    }
    // The parameter hides the field of the same name, hence `this->`.
    void setEventHandler(EventHandler handler) override { this->handler = std::move(handler); }
    void bindAlias(const QString& alias, const QString& sequence) override
    {
        log.lines << "bindAlias " + alias + " " + sequence;
    }
    void unbindAlias(const QString& alias, const QString& sequence, bool thisDeviceOnly) override
    {
        // The ending appears only when the flag is set: "unbindAlias 42 42 this device", otherwise
        // "unbindAlias 42 42".
        log.lines << "unbindAlias " + alias + " " + sequence + (thisDeviceOnly ? " this device" : "");
    }
    void setBadge(int count) override { log.lines << QString("push badge %1").arg(count); }
    void resetBadge() override { log.lines << "push badge reset"; }

    DeviceLog& log;
    EventHandler handler;
};
