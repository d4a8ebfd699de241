// A camera of the media library (utils/media/media_library.h): its pictures while started and,
// when made for capture, a photo or a video into a file. Destroying one stops it (a recording
// too) and emits nothing.
#pragma once

#include <QImage>
#include <QObject>

namespace velmora_common {

class Camera : public QObject {
    Q_OBJECT
public:
    virtual void start() = 0;
    virtual void capturePhoto(const QString& path) = 0;
    virtual void record(const QString& path) = 0;
    // Ends the recording; recorded() follows once the file is written.
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;

signals:
    void frameChanged(const QImage& frame);
    void photoSaved(const QString& path);
    void recorded(const QString& path);
    void failed(const QString& reason);
};

} // namespace velmora_common
