/*
 * Plays one video over a black page, from a local file or from an address. The constructor shows a
 * spinner and starts initializePlayer, which obtains the player, possibly after a wait, and hands
 * it to the view. Once the player is prepared, onPrepared hides the spinner, adds the controls and
 * may start playback. From then on place and paintEvent both use videoRect, so the controls cover
 * exactly the picture drawn.
 */
#include "widgets/chat_video_player_view.h"

#include "config/permissions.h"
#include "framework/router.h"
#include "res/str_res.h"
#include "utils/im_utils.h"
#include "widgets/progress_ring.h"
#include "widgets/video_player/custom_player_controls.h"
#include "widgets/video_player/video_player.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace velmora_common {

QUrl ChatVideoPlayerView::chooseSource(const QString& path, const QString& url)
{
    // The permission is asked before the disk is touched. A path that fails one of the three tests
    // falls through to the address.
    if (!path.trimmed().isEmpty() && Permissions::checkStorage() && QFileInfo(path).isFile())
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return IMUtils::isUrlValid(url) ? QUrl(url) : QUrl();
}

ChatVideoPlayerView::ChatVideoPlayerView(const QString& path, const QString& url, bool autoPlay, bool looping,
    std::function<void(const QString&)> onDownload, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_autoPlay(autoPlay)
    , m_looping(looping)
    , m_onDownload(std::move(onDownload))
{
    m_cover = new ProgressRing(2, this);
    m_cover->setFixedSize(20, 20);
    // A tap on the spinner reaches the page and closes it.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_cover->palette();
    palette.setColor(QPalette::Highlight, Qt::white);
    m_cover->setPalette(palette);

    // The returned task is not kept: a QCoro task starts at once and runs on by itself. It takes a
    // QPointer because the view may be closed while the video is being fetched.
    initializePlayer(this, chooseSource(path, url));
}

ChatVideoPlayerView::~ChatVideoPlayerView()
{
    if (m_videoController)
        m_videoController->pause();
}

QUrl ChatVideoPlayerView::source() const
{
    return m_videoController ? m_videoController->source() : QUrl();
}

QCoro::Task<void> ChatVideoPlayerView::initializePlayer(QPointer<ChatVideoPlayerView> self, QUrl chosen)
{
    // Without a source the page keeps its spinner until it is closed.
    if (chosen.isEmpty())
        co_return;
    std::unique_ptr<IVideoPlayer> player;
    if (chosen.isLocalFile()) {
        player = IVideoPlayer::create(chosen);
    } else {
        // The service lives in the coroutine's frame and so outlasts the wait.
        CachedVideoControllerService service;
        player = co_await service.getVideo(chosen);
    }
    // The view may have been destroyed during the wait, so this test must come before any use of
    // self; the unique_ptr then frees a player nobody needs.
    if (!self || !player)
        co_return;
    self->m_videoController = std::move(player);
    IVideoPlayer* controller = self->m_videoController.get();
    // Frames can change videoRect, so the controls are placed again before repainting. Using self
    // as context ends the connection with the view, which keeps the raw pointer in the lambda
    // valid.
    connect(controller, &IVideoPlayer::frameChanged, self, [view = self.data()] {
        view->place();
        view->update();
    });
    // A player that is ready already may have sent its signal before anyone listened, so that case
    // is handled directly.
    if (controller->isPrepared())
        self->onPrepared();
    else
        connect(controller, &IVideoPlayer::prepared, self, &ChatVideoPlayerView::onPrepared);
}

void ChatVideoPlayerView::onPrepared()
{
    // A repeated prepared signal must not create a second set of controls.
    if (m_controls)
        return;
    m_cover->hide();
    QList<CustomPlayerControls::Option> options{{StrRes::download(), [this] {
                                                     // Hands over the address given to the constructor,
                                                     // even when a local file is playing.
                                                     if (m_onDownload)
                                                         m_onDownload(m_url);
                                                 }}};
    m_controls = new CustomPlayerControls(m_videoController.get(), QColor(0, 0, 0, 178), Qt::white, true,
        std::move(options), StrRes::byKey(QStringLiteral("cancel")), this);
    m_controls->show();
    m_videoController->setLooping(m_looping);
    if (m_autoPlay)
        m_videoController->play();
    // The controls were created after the last layout and have no geometry of their own yet.
    place();
}

QRect ChatVideoPlayerView::videoRect() const
{
    const QImage frame = m_videoController ? m_videoController->frame() : QImage();
    // Until a frame arrives the whole widget counts as the video area.
    if (frame.isNull())
        return rect();
    // A 1600 x 900 frame in an 800 x 600 window is shown at 800 x 450, with its top at (600 - 450)
    // / 2 = 75.
    const QSize shown = frame.size().scaled(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void ChatVideoPlayerView::place()
{
    m_cover->move(rect().center() - QPoint(m_cover->width() / 2, m_cover->height() / 2));
    if (m_controls)
        m_controls->setGeometry(videoRect());
}

void ChatVideoPlayerView::resizeEvent(QResizeEvent*)
{
    place();
}

void ChatVideoPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_videoController && !m_videoController->frame().isNull())
        painter.drawImage(videoRect(), m_videoController->frame());
}

void ChatVideoPlayerView::mousePressEvent(QMouseEvent* event)
{
    // QWidget ignores presses by default and would pass them on to its parent.
    event->accept();
}

void ChatVideoPlayerView::mouseReleaseEvent(QMouseEvent* event)
{
    // The controls take the taps on the video; a tap beside it closes the player.
    if (event->button() == Qt::LeftButton)
        Router::instance().back();
}

} // namespace velmora_common
