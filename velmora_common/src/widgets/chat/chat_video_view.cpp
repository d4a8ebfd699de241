/*
 * Stacks a video message's snapshot, play mark, upload overlay and length text in one fixed box
 * with masked corners. Creation order sets the stacking, so the snapshot is made first, and the
 * length is raised last to stay above the overlay. The mark, overlay and length let the mouse
 * through.
 */
#include "widgets/chat/chat_video_view.h"

#include "framework/plain_label.h"
#include "res/styles.h"
#include "utils/im_utils.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/media_thumbnail.h"
#include "widgets/image_util.h"
#include "widgets/image_view.h"

#include <QLabel>
#include <QRegion>

namespace velmora_common {

namespace {

constexpr int kVideoPlayMarkSize = 40;

} // namespace

ChatVideoView::ChatVideoView(bool isISend, ProgressStream* sendProgressStream, Message message, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_isISend(isISend)
{
    // A missing videoElem is treated as an empty one, which leaves the view without snapshot and
    // length.
    const VideoElem elem = m_message.videoElem.value_or(VideoElem());
    const QSizeF size = MediaThumbnail::videoSize(elem.snapshotWidth, elem.snapshotHeight, pictureWidth());
    m_trulyWidth = size.width();
    m_trulyHeight = size.height();
    // Fixed before any child is made, because the thumbnail's geometry and the positions of mark
    // and length are read from this size.
    setFixedSize(qRound(m_trulyWidth), qRound(m_trulyHeight));
    setMask(QRegion(borderRadius(m_isISend).path(rect()).toFillPolygon().toPolygon()));

    _createThumbView();
    auto* mark = new ImageView(
        QStringLiteral("assets/images/ic_video_pause.webp"), kVideoPlayMarkSize, kVideoPlayMarkSize, {}, 1, {}, this);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setGeometry((width() - kVideoPlayMarkSize) / 2, (height() - kVideoPlayMarkSize) / 2, kVideoPlayMarkSize,
        kVideoPlayMarkSize);
    // Made for received videos and network snapshots too; it stays hidden until the stream reports
    // progress for this message.
    m_progressView = new ChatProgressView(m_isISend, m_trulyWidth, m_trulyHeight,
        m_message.clientMsgID.value_or(QString()), sendProgressStream, ProgressType::video, this);
    m_progressView->move(0, 0);
    if (elem.duration) {
        m_duration = new PlainLabel(IMUtils::seconds2HMS(*elem.duration), this);
        m_duration->setTextFormat(Qt::PlainText);
        m_duration->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_duration->setFont(Styles::ts_FFFFFF_12sp().font(m_duration->font()));
        setTextColor(m_duration, Styles::ts_FFFFFF_12sp().color);
        m_duration->adjustSize();
        // adjustSize has to run first, as the position depends on the label's own size: it ends 3
        // px from the right edge and 2 px from the bottom.
        m_duration->move(width() - 3 - m_duration->width(), height() - 2 - m_duration->height());
        m_duration->raise();
    }
}

void ChatVideoView::_createThumbView()
{
    const VideoElem elem = m_message.videoElem.value_or(VideoElem());
    const QString path = elem.snapshotPath.value_or(QString());
    const QString url = elem.snapshotUrl.value_or(QString());
    LoadingImage* image = nullptr;
    // The own local snapshot wins over the address; for someone else's message the path is not
    // checked.
    if (m_isISend && MediaThumbnail::isValidPath(m_message, path)) {
        m_local = true;
        image = ImageUtil::fileImage(path, m_trulyHeight, m_trulyWidth);
    } else if (!url.trimmed().isEmpty()) {
        image = ImageUtil::networkImage(QUrl(url), m_trulyWidth, m_trulyHeight, ImageFit::FitWidth);
    }
    // Without a usable file or address m_thumb stays null and the box shows just the mark and any
    // length, so callers of thumbnail() must allow for null.
    if (!image)
        return;
    image->setParent(this);
    image->setGeometry(rect());
    m_thumb = image;
}

} // namespace velmora_common
