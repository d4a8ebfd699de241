// The full-screen video player of a chat: plays the local file when it may be used and exists,
// else the video's address; a click pauses or resumes; its options menu offers the download of
// the address. Owned by the route that shows it.
#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QMediaPlayer;
class QToolButton;
class QVideoFrame;

namespace velmora_common {

class ChatVideoPlayerView : public QWidget {
    Q_OBJECT
public:
    ChatVideoPlayerView(const QString& videoPath, const QString& videoUrl,
        std::function<void(const QString&)> onDownload, QWidget* parent = nullptr);
    ~ChatVideoPlayerView() override;

    // What is played: the local file, or the address (only http(s)); empty when neither.
    const QUrl& source() const { return m_source; }
    QMediaPlayer* player() const { return m_player; }
    QToolButton* optionsButton() const { return m_options; }

    // The file to play when `videoPath` may be used, else `videoUrl` when it is http(s).
    static QUrl chooseSource(const QString& videoPath, const QString& videoUrl);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showOptions();
    static QCoro::Task<void> offerDownload(QPointer<ChatVideoPlayerView> self, QPoint at);

    QString m_videoUrl;
    std::function<void(const QString&)> m_onDownload;
    QUrl m_source;
    QMediaPlayer* m_player = nullptr;
    QToolButton* m_options = nullptr;
    QImage m_frame;
};

} // namespace velmora_common
