// The full-window video player of a chat: plays the local file when it may be used and exists,
// else the cached copy of the address (downloaded first when missing). A spinner shows
// until the video is prepared; then the video is drawn at its aspect ratio with the player
// controls over it, whose one option downloads the address. A tap beside the video closes it.
// Owned by the route that shows it.
#pragma once

#include "widgets/video_player/video_controller_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace velmora_common {

class CustomPlayerControls;
class IVideoPlayer;
class ProgressRing;

class ChatVideoPlayerView : public QWidget {
    Q_OBJECT
public:
    ChatVideoPlayerView(const QString& path, const QString& url, bool autoPlay, bool looping,
        std::function<void(const QString&)> onDownload, QWidget* parent = nullptr);
    ~ChatVideoPlayerView() override;

    // What is played: the local file or the cached copy; empty until chosen or when none may be.
    QUrl source() const;
    IVideoPlayer* player() const { return m_videoController.get(); }
    // Present once the video is prepared.
    CustomPlayerControls* controls() const { return m_controls; }
    ProgressRing* cover() const { return m_cover; }
    // Where the video is drawn: its aspect ratio, centred.
    QRect videoRect() const;

    // The file to play when `path` may be used, else `url` when it is http(s); empty when neither.
    static QUrl chooseSource(const QString& path, const QString& url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<void> initializePlayer(QPointer<ChatVideoPlayerView> self, QUrl chosen);
    void onPrepared();
    void place();

    QString m_url;
    bool m_autoPlay;
    bool m_looping;
    std::function<void(const QString&)> m_onDownload;
    std::unique_ptr<IVideoPlayer> m_videoController;
    CustomPlayerControls* m_controls = nullptr;
    ProgressRing* m_cover = nullptr;
};

} // namespace velmora_common
