/*
 * Recording goes through a wrapper that obtains the real recorder at the first permission query or
 * start, then forwards to it for the rest of its life. Asking whether recording runs, or stopping,
 * does not obtain one. Before that first use the answer is false and a stop ends at once.
 */
#include "utils/audio_recorder.h"

#include "utils/media/media_library.h"

namespace velmora_common {

namespace {

class NoMicrophone final : public AudioRecorder {
public:
    bool hasPermission() override { return false; }
    void start(const QString&) override { }
    bool isRecording() const override { return false; }
    QCoro::Task<void> stop() override { co_return; }
};

// The media library loads on the first record, not when the page that may record is made.
class FirstUseRecorder final : public AudioRecorder {
public:
    bool hasPermission() override { return recorder().hasPermission(); }
    void start(const QString& path) override { recorder().start(path); }
    bool isRecording() const override { return m_recorder && m_recorder->isRecording(); }
    QCoro::Task<void> stop() override
    {
        if (m_recorder)
            co_await m_recorder->stop();
    }

private:
    AudioRecorder& recorder()
    {
        if (!m_recorder) {
            const MediaLibrary* library = mediaLibrary();
            // The choice is made once per wrapper, so a missing library is not looked up again.
            m_recorder = library ? library->audioRecorder() : std::make_unique<NoMicrophone>();
        }
        return *m_recorder;
    }

    std::unique_ptr<AudioRecorder> m_recorder;
};

} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create()
{
    return std::make_unique<FirstUseRecorder>();
}

} // namespace velmora_common
