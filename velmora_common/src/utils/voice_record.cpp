/*
 * Runs one recording from the microphone check to the report, measuring its length by the clock
 * and not by counting ticks. start() prepares the file, starts the recorder and arms a one-shot
 * tick that re-arms itself each second. Either stop() ends the recording and reports through
 * m_onFinished, or the tick finds the limit reached, stops quietly and reports through
 * m_onInterrupt.
 */
#include "utils/voice_record.h"

#include "utils/private_files.h"
#include "widgets/im_views.h"

#include <QDateTime>
#include <QPointer>

namespace velmora_common {

namespace {
constexpr std::chrono::seconds kTick{1};
}

VoiceRecord::VoiceRecord(Callback onFinished, Callback onInterrupt, QObject* parent)
    : VoiceRecord(std::move(onFinished), std::move(onInterrupt), Options{}, parent)
{
}

VoiceRecord::VoiceRecord(Callback onFinished, Callback onInterrupt, Options options, QObject* parent)
    : QObject(parent)
    , m_onFinished(std::move(onFinished))
    , m_onInterrupt(std::move(onInterrupt))
    , m_recorder(options.recorder ? std::move(options.recorder) : AudioRecorder::create())
    , m_folder(options.folder.isEmpty() ? PrivateFiles::appDataDir() + QStringLiteral("/voice") : options.folder)
    , m_clock(options.clock ? std::move(options.clock) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_tick(OneShotTimer::create())
{
    connect(m_tick.get(), &OneShotTimer::timeout, this, &VoiceRecord::onTick);
}

VoiceRecord::~VoiceRecord() = default;

QString VoiceRecord::newRecordingPath() const
{
    // Each recording gets its own file, so a recording being sent is never overwritten.
    return PrivateFiles::uniquePath(m_folder + QLatin1Char('/') + QString::number(m_clock()) + QStringLiteral(".m4a"));
}

QCoro::Task<void> VoiceRecord::start()
{
    if (!m_recorder->hasPermission()) {
        // Said at once, as a voice that cannot play is: the bar would show "松手发送" and send nothing.
        IMViews::showToast(QStringLiteral("没有可用的麦克风，无法录音"));
        co_return;
    }
    PrivateFiles::ensureDir(m_folder);
    _path = newRecordingPath();
    PrivateFiles::createEmpty(_path);
    m_recorder->start(_path);
    m_startTime = m_clock();
    m_tick->start(kTick);
}

QCoro::Task<void> VoiceRecord::stop(bool isInterrupt)
{
    m_tick->stop();
    if (!m_recorder->isRecording())
        co_return;
    // The object may be destroyed during the await, so members are touched again only after this
    // pointer is checked.
    QPointer<VoiceRecord> self(this);
    co_await m_recorder->stop();
    if (!self || isInterrupt)
        co_return;
    // Whole seconds, rounded down: 12,900 ms is reported as 12.
    if (m_onFinished)
        m_onFinished(int((m_clock() - m_startTime) / 1000), _path);
}

void VoiceRecord::onTick()
{
    // At 59,999 ms the division gives 59 and the tick is armed again; at 60,000 ms the recording
    // ends.
    if ((m_clock() - m_startTime) / 1000 < kMaxSeconds) {
        m_tick->start(kTick);
        return;
    }
    QPointer<VoiceRecord> self(this);
    // The pointer is a parameter and not a capture, because the coroutine's frame keeps its
    // parameters after the lambda object is gone. stop(true) keeps m_onFinished quiet, so this
    // ending is reported once.
    [](QPointer<VoiceRecord> self) -> QCoro::Task<void> {
        co_await self->stop(true);
        if (self && self->m_onInterrupt)
            self->m_onInterrupt(kMaxSeconds, self->_path);
    }(self);
}

} // namespace velmora_common
