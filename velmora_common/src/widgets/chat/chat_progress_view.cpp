#include "widgets/chat/chat_progress_view.h"

#include "widgets/chat/media_thumbnail.h"
#include "widgets/image_view.h"

#include <QPainter>

namespace velmora_common {

QString progressTypeName(ProgressType type)
{
    switch (type) {
    case ProgressType::picture:
        return QStringLiteral("ProgressType.picture");
    case ProgressType::video:
        return QStringLiteral("ProgressType.video");
    case ProgressType::file:
        return QStringLiteral("ProgressType.file");
    }
    return {};
}

ChatProgressView::ChatProgressView(bool isISend, qreal width, qreal height, QString messageId,
    const ProgressSource& source, ProgressType type, QWidget* parent)
    : QWidget(parent)
    , m_isISend(isISend)
    , m_messageId(std::move(messageId))
    , m_type(type)
{
    setFixedSize(qRound(width), qRound(height));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    if (source)
        m_subscription = source(this, [this](const QString& msgId, int percent) {
            if (msgId == m_messageId)
                setProgress(percent);
        });
}

ChatProgressView::~ChatProgressView()
{
    m_subscription.cancel();
}

void ChatProgressView::setProgress(int progress)
{
    m_progress = progress;
    setVisible(m_progress != 100);
    update();
}

void ChatProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool file = m_type == ProgressType::file;
    if (file)
        painter.drawPixmap(
            QRect(0, 0, 38, 44), QPixmap(ImageView::resourcePath(QStringLiteral("assets/images/ic_file_mask.webp"))));
    else
        painter.fillPath(MediaThumbnail::cornerPath(rect(), m_isISend), QColor(0, 0, 0, 178));
    const qreal side = file ? 22 : 40;
    const QRectF ring(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
    const QRectF arc = ring.adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(arc);
    painter.setPen(QPen(QColor(0xFF0089FF), 1.5));
    painter.drawArc(arc, 90 * 16, -int(std::clamp(m_progress, 0, 100) / 100.0 * 360 * 16));
    if (file && !m_isISend)
        painter.drawPixmap(QRectF(ring.center() - QPointF(5.5, 5.5), QSizeF(11, 11)).toRect(),
            QPixmap(ImageView::resourcePath(QStringLiteral("assets/images/ic_progress_going.webp"))));
}

} // namespace velmora_common
