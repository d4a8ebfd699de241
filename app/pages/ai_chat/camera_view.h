// The camera capture view of the conversation page: the live picture of one camera, "拍照" for a
// photo and "录像" / "停止" for a video that stops by itself after
// ICameraCapture::kMaxVideoSeconds, and "取消". Reports the
// captured file once it is written, or that it was cancelled or failed (with the reason).
#pragma once

#include "utils/media/camera.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

class CameraView : public QWidget {
    Q_OBJECT
public:
    // Shows `camera` (made for capture); files go into `folder`.
    CameraView(std::unique_ptr<velmora_common::Camera> camera, QString folder, QWidget* parent = nullptr);
    ~CameraView() override;

    QPushButton* photoButton() const { return m_photo; }
    QPushButton* videoButton() const { return m_video; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void captured(const QString& path);
    void cancelled();
    void failed(const QString& reason);

private:
    void takePhoto();
    void toggleRecording();
    void tick();
    QString nextFile(const QString& suffix) const;

    QString m_folder;
    std::unique_ptr<velmora_common::Camera> m_camera;
    QWidget* m_viewfinder;
    QLabel* m_elapsed;
    QPushButton* m_photo;
    QPushButton* m_video;
    QPushButton* m_cancel;
    QTimer m_ticker;
    int m_seconds = 0;
    bool m_done = false; // one report only
};
