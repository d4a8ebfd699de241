// Calls against the real IM path: the stand-in core signed in as "me" through the IM session
// controller, the devserver on 127.0.0.1 answering the call-token request, a test window as the
// overlay, recording ring and wake lock, scripted loopback rooms and a hand-driven call timer.
#pragma once

#include "core/controller/im_controller.h"
#include "devices/ring_player.h"
#include "devices/wake_lock.h"
#include "devserver/dev_server.h"
#include "live_client.h"
#include "pages/single/room.h"
#include "pages/single/widgets/controls.h"
#include "room/loopback_call_room.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

// What the ring player and the wake lock did, in order.
struct CallDeviceLog {
    QStringList lines;
};

class RecordingRingPlayer : public RingPlayer {
public:
    explicit RecordingRingPlayer(CallDeviceLog& log)
        : log(log)
    {
    }
    bool isPlaying() const override { return playing; }
    void setSource(const QUrl& source) override { log.lines << "ring source " + source.toString(); }
    void setLoopsInfinite() override { log.lines << "ring loop"; }
    void setVolume(double volume) override { log.lines << QString("ring volume %1").arg(volume); }
    void play() override
    {
        playing = true;
        log.lines << "ring play";
    }
    void stop() override
    {
        playing = false;
        log.lines << "ring stop";
    }
    CallDeviceLog& log;
    bool playing = false;
};

class RecordingWakeLock : public WakeLock {
public:
    explicit RecordingWakeLock(CallDeviceLog& log)
        : log(log)
    {
    }
    void enable() override
    {
        held = true;
        log.lines << "wake on";
    }
    void disable() override
    {
        held = false;
        log.lines << "wake off";
    }
    CallDeviceLog& log;
    bool held = false;
};

class ManualTicker : public CallTicker {
public:
    void start() override { started = true; }
    void fire(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            emit tick();
    }
    bool started = false;
};

// Collects the IM side's developer log ("Velmora-App") while it exists.
class CallLog {
public:
    CallLog();
    ~CallLog();
    QString all() const;
    bool contains(const QString& text) const { return all().contains(text); }
};

class CallsTest : public ::testing::Test {
protected:
    static constexpr auto kPeer = "B";
    static constexpr auto kTokenPath = "/user/rtc/get_token";

    void SetUp() override;
    void TearDown() override;

    // Answers the credentials request with the loopback room (busy users as given).
    void answerCredentials(const QStringList& busy = {});
    // Places a call to `kPeer` and waits until the page has its room (or, with `join` false, only
    // until the page is open).
    SingleRoomView* placeCall(CallType type, bool join = true);
    SingleRoomView* page() const;
    ControlsView* controls() const { return page() ? page()->controls() : nullptr; }
    bool pageOpen() const { return VelmoraLiveClient::instance().busy() && page(); }

    // The call signals "me" sent to `peer` during this test: each message's custom data, oldest first.
    QStringList sentSignals(const QString& peer = kPeer);
    // A custom message from `sender` to "me" carrying `code` for `roomID` (none: no room id).
    void receiveSignal(const QString& sender, int code, const std::optional<QString>& roomID);
    // Lets queued deliveries and "after the next frame" jobs run.
    void settle();

    // Leaves the credentials request unanswered.
    void holdCredentials();

    devserver::DevServer server;
    qint64 startedAt = 0; // the messages this test sends or receives are stored from then on
    QTemporaryDir storage;
    QWidget window;
    CallDeviceLog devices;
    RecordingRingPlayer* ring = nullptr;
    RecordingWakeLock* wakeLock = nullptr;
    IMController* im = nullptr;
    QPointer<LoopbackCallRoom> room;
    QStringList roomCalls; // every call of every room, also after the room went
    QList<QPointer<LoopbackCallRoom>> rooms;
    QPointer<ManualTicker> ticker;
    std::function<void(LoopbackCallRoom&)> scriptRoom; // runs on each new room before it is used
};
