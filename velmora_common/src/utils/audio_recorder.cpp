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

} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create()
{
    const MediaLibrary* library = mediaLibrary();
    if (!library)
        return std::make_unique<NoMicrophone>();
    return library->audioRecorder();
}

} // namespace velmora_common
