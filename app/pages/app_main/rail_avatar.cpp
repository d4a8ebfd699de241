#include "pages/app_main/rail_avatar.h"

#include "common/theme/theme_data.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/remote_image.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

RailAvatar::RailAvatar(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(2 * kRadius, 2 * kRadius);
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(Qt::white);
    glow->setBlurRadius(15);
    glow->setOffset(0, 0);
    setGraphicsEffect(glow);
}

void RailAvatar::setProfile(const QString& avatar, const QString& nickname)
{
    m_initial = CircleAvatar::initialOf(nickname);
    m_showImage = avatar != QLatin1String("xx");
    if (avatar != m_avatar) {
        m_avatar = avatar;
        m_image = QPixmap();
        const QUrl url(avatar);
        if (m_showImage && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
            loadRemoteImage(url, this, [this, avatar](const QPixmap& image) {
                if (avatar != m_avatar)
                    return; // a later avatar replaced it
                m_image = image;
                update();
            });
    }
    update();
}

void RailAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addEllipse(circle);
    if (!m_image.isNull()) {
        painter.fillPath(clip, Qt::white);
        painter.setClipPath(clip);
        painter.drawPixmap(circle.toRect(), m_image);
        painter.setClipping(false);
    } else {
        painter.fillPath(clip, kAccentColor);
        QFont big = font();
        big.setPixelSize(30);
        painter.setFont(big);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_initial);
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}
