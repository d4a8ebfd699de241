// Records one voice message at a time into a new .m4a file under the app's "voice" folder and
// reports its length when the user ends it, or when it reaches 60 s. Owned by the chat page.
#pragma once

#include "framework/one_shot_timer.h"
#include "utils/audio_recorder.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace velmora_common {

class VoiceRecord : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(int seconds, const QString& path)>;
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    static constexpr int kMaxSeconds = 60;

    // Tests pass their own recorder, folder and clock.
    struct Options {
        std::unique_ptr<AudioRecorder> recorder;
        QString folder; // default: <app data>/voice
        Clock clock;
    };

    VoiceRecord(Callback onFinished, Callback onInterrupt, QObject* parent = nullptr);
    VoiceRecord(Callback onFinished, Callback onInterrupt, Options options, QObject* parent = nullptr);
    ~VoiceRecord() override;

    // Starts a recording into a new file when a microphone may be used; otherwise does nothing.
    QCoro::Task<void> start();
    // Ends the recording; unless `isInterrupt`, reports its whole seconds and path.
    QCoro::Task<void> stop(bool isInterrupt = false);

    const QString& path() const { return _path; }

private:
    void onTick();
    QString newRecordingPath() const;

    QString _path;
    qint64 m_startTime = 0;
    Callback m_onFinished;
    Callback m_onInterrupt;
    std::unique_ptr<AudioRecorder> m_recorder;
    QString m_folder;
    Clock m_clock;
    const std::unique_ptr<OneShotTimer> m_tick; // once a second while recording
};

} // namespace velmora_common
