#include "widgets/chat_picture_preview.h"

#include "framework/router.h"
#include "widgets/image_util.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmora_common {

ChatPicturePreview::ChatPicturePreview(
    int index, QStringList urls, std::function<void(const QString&)> onDownload, QWidget* parent)
    : QWidget(parent)
    , m_urls(std::move(urls))
    , m_onDownload(std::move(onDownload))
{
    setFocusPolicy(Qt::StrongFocus);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        if (m_onDownload && !m_urls.isEmpty())
            m_onDownload(m_urls.at(m_index));
    });
    showPicture(index);
}

void ChatPicturePreview::showPicture(int index)
{
    if (m_urls.isEmpty())
        return;
    m_index = std::clamp(index, 0, int(m_urls.size()) - 1);
    delete m_picture;
    // Only http(s) addresses load; anything else shows the failure picture.
    m_picture = ImageUtil::networkImage(QUrl(m_urls.at(m_index)), std::nullopt, std::nullopt, ImageFit::Contain);
    m_picture->setParent(this);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_picture, &LoadingImage::stateChanged, this, &ChatPicturePreview::place);
    m_picture->show();
    place();
}

void ChatPicturePreview::place()
{
    if (!m_picture)
        return;
    const QSize natural = m_picture->sizeHint();
    const QSize shown = natural.width() > width() || natural.height() > height()
        ? natural.scaled(size(), Qt::KeepAspectRatio)
        : natural;
    m_picture->setGeometry(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
}

void ChatPicturePreview::resizeEvent(QResizeEvent*)
{
    place();
}

void ChatPicturePreview::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void ChatPicturePreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        showPicture(m_index - 1);
    else if (event->key() == Qt::Key_Right)
        showPicture(m_index + 1);
    else
        QWidget::keyPressEvent(event);
}

void ChatPicturePreview::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->position().toPoint();
    m_longPressed = false;
    m_longPress.start();
}

void ChatPicturePreview::mouseReleaseEvent(QMouseEvent* event)
{
    m_longPress.stop();
    if (m_longPressed)
        return;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    if (std::abs(moved.x()) >= kDragDistance && std::abs(moved.x()) > std::abs(moved.y()))
        showPicture(m_index + (moved.x() < 0 ? 1 : -1));
    else // a tap, or a vertical drag away
        Router::instance().back();
}

} // namespace velmora_common
