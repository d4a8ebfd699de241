#include "widgets/chat_video_player_view.h"

#include "config/permissions.h"
#include "framework/router.h"
#include "res/str_res.h"
#include "utils/media_backend.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>

namespace velmora_common {

QUrl ChatVideoPlayerView::chooseSource(const QString& videoPath, const QString& videoUrl)
{
    if (!videoPath.trimmed().isEmpty() && Permissions::checkStorage() && QFileInfo(videoPath).isFile())
        return QUrl::fromLocalFile(QFileInfo(videoPath).absoluteFilePath());
    const QUrl url(videoUrl);
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") ? url : QUrl();
}

ChatVideoPlayerView::ChatVideoPlayerView(
    const QString& videoPath, const QString& videoUrl, std::function<void(const QString&)> onDownload, QWidget* parent)
    : QWidget(parent)
    , m_videoUrl(videoUrl)
    , m_onDownload(std::move(onDownload))
    , m_source(chooseSource(videoPath, videoUrl))
{
    ensureMediaBackend();
    m_player = new QMediaPlayer(this);
    auto* sink = new QVideoSink(this);
    m_player->setVideoSink(sink);
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame.toImage();
        update();
    });

    m_options = new QToolButton(this);
    m_options->setText(QStringLiteral("⋯"));
    m_options->setAutoRaise(true);
    m_options->setCursor(Qt::PointingHandCursor);
    connect(m_options, &QToolButton::clicked, this, &ChatVideoPlayerView::showOptions);

    if (!m_source.isEmpty()) {
        m_player->setSource(m_source);
        m_player->play();
    }
}

ChatVideoPlayerView::~ChatVideoPlayerView()
{
    m_player->stop();
}

void ChatVideoPlayerView::showOptions()
{
    offerDownload(this, m_options->mapToGlobal(QPoint(0, m_options->height())));
}

QCoro::Task<void> ChatVideoPlayerView::offerDownload(QPointer<ChatVideoPlayerView> self, QPoint at)
{
    auto choosing = Router::instance().popupMenu(at, {{StrRes::download(), QStringLiteral("download")}});
    const QVariant chosen = co_await choosing;
    if (self && chosen.toString() == QLatin1String("download") && self->m_onDownload)
        self->m_onDownload(self->m_videoUrl);
}

void ChatVideoPlayerView::mouseReleaseEvent(QMouseEvent*)
{
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else if (!m_source.isEmpty())
        m_player->play();
}

void ChatVideoPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QSize shown = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_frame);
}

void ChatVideoPlayerView::resizeEvent(QResizeEvent*)
{
    m_options->move(width() - m_options->sizeHint().width() - 12, 12);
}

} // namespace velmora_common
