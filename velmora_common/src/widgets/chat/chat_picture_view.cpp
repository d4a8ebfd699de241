/*
 * Builds a picture message's thumbnail in one pass through the constructor: it settles the size,
 * chooses one child to fill it, then fixes and masks the widget. The size has to come first,
 * because both build helpers hand m_trulyWidth and m_trulyHeight to the image loaders. Nothing is
 * chosen again later, so a changed message needs a new view.
 */
#include "widgets/chat/chat_picture_view.h"

#include "widgets/chat/chat_values.h"
#include "widgets/chat/media_thumbnail.h"
#include "widgets/image_util.h"

#include <QRegion>
#include <algorithm>

namespace velmora_common {

namespace {

// The least box of a picture message whose picture cannot be had.
constexpr qreal kNoPictureSide = 60;

} // namespace

ChatPictureView::ChatPictureView(ProgressStream* sendProgressStream, bool isISend, Message message, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_isISend(isISend)
{
    if (m_message.pictureElem) {
        const auto& source = m_message.pictureElem->sourcePicture;
        const QSizeF size = MediaThumbnail::pictureSize(source ? source->width : std::nullopt,
            source ? source->height : std::nullopt, pictureWidth(), MediaThumbnail::windowSize());
        m_trulyWidth = size.width();
        m_trulyHeight = size.height();
    }
    if (m_message.pictureElem)
        _createChildView(sendProgressStream);
    // Also reached without a pictureElem, where the size is still the 1 x 1 default and so becomes
    // 60 x 60.
    if (!m_child) {
        // No file and no address: the picture that could not be loaded stands in its place, in a box
        // large enough to show it, instead of a blank gap.
        m_trulyWidth = std::max(m_trulyWidth, kNoPictureSide);
        m_trulyHeight = std::max(m_trulyHeight, kNoPictureSide);
        m_child = _buildUrlPicture(QString());
    }
    setFixedSize(qRound(m_trulyWidth), qRound(m_trulyHeight));
    setMask(QRegion(borderRadius(m_isISend).path(rect()).toFillPolygon().toPolygon()));
    // The helpers ran before setFixedSize, so the geometry they set came from an earlier rect;
    // this gives the child its final one.
    m_child->setGeometry(rect());
}

void ChatPictureView::_createChildView(ProgressStream* sendProgressStream)
{
    const PictureElem& elem = *m_message.pictureElem;
    const QString path = elem.sourcePath.value_or(QString());
    // For someone else's message the path is not even checked, since it names a file on the
    // sender's device.
    if (m_isISend && MediaThumbnail::isValidPath(m_message, path)) {
        m_child = _buildPathPicture(path, sendProgressStream);
        return;
    }
    const QString snapshot = elem.snapshotPicture ? elem.snapshotPicture->url.value_or(QString()) : QString();
    const QString source = elem.sourcePicture ? elem.sourcePicture->url.value_or(QString()) : QString();
    // Whitespace counts as no address. With neither address m_child stays null, which makes the
    // constructor use its fallback.
    if (!snapshot.trimmed().isEmpty())
        m_child = _buildUrlPicture(snapshot);
    else if (!source.trimmed().isEmpty())
        m_child = _buildUrlPicture(source);
}

QWidget* ChatPictureView::_buildPathPicture(const QString& path, ProgressStream* sendProgressStream)
{
    LoadingImage* image = ImageUtil::fileImage(path, m_trulyHeight, m_trulyWidth);
    image->setParent(this);
    image->setGeometry(rect());
    // Created after the image so that it lies above it. A non-null m_progressView is also what
    // showsLocalFile() reports.
    m_progressView = new ChatProgressView(m_isISend, m_trulyWidth, m_trulyHeight,
        m_message.clientMsgID.value_or(QString()), sendProgressStream, ProgressType::picture, this);
    m_progressView->move(0, 0);
    return image;
}

QWidget* ChatPictureView::_buildUrlPicture(const QString& url)
{
    LoadingImage* image = ImageUtil::networkImage(QUrl(url), m_trulyWidth, m_trulyHeight, ImageFit::FitWidth);
    image->setParent(this);
    image->setGeometry(rect());
    return image;
}

} // namespace velmora_common
