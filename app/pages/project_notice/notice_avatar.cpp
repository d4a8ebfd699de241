/*
 * Paints a round avatar in layers, each over the one before: the background circle, the sign,
 * picture or initial, the group mark, and last the unread badge. The constructor settles what will
 * be shown from the row's values, so later changes to the conversation need a new widget. Only the
 * picture arrives afterwards, and its callback asks for a repaint.
 */
#include "pages/project_notice/notice_avatar.h"

#include "common/theme/theme_data.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/remote_image.h"
#include "pages/project_notice/notice_grouping.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Room above and to the right of the avatar for the badge.
constexpr int kBadgeRoom = 8;

} // namespace

NoticeAvatar::NoticeAvatar(const ConversationInfo& row, int size, bool onCircle, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_onCircle(onCircle)
    , m_group(isGroupConversation(row))
    , m_badge(row.unreadCount > 0 ? QString::number(row.unreadCount) : QString())
    , m_initial(CircleAvatar::initialOf(row.showName.value_or(QString())))
{
    // The widget is larger than the avatar by the badge's room: size 40 makes it 48 by 48, with
    // the circle at x 0 to 40 and y 8 to 48.
    setFixedSize(size + kBadgeRoom, size + kBadgeRoom);
    const QString face = row.faceURL.value_or(QString());
    // The two marker values are not addresses and must be sorted out before the rest is loaded as
    // a URL.
    if (face == kAiAssistantFace)
        m_kind = Kind::AiAssistant;
    else if (face == kSystemFace)
        m_kind = Kind::System;
    else if (!face.isEmpty())
        loadRemoteImage(QUrl(face), this, [this](const QPixmap& picture) {
            m_picture = picture;
            update();
        });
}

QRectF NoticeAvatar::avatarRect() const
{
    return QRectF(0, kBadgeRoom, m_size, m_size);
}

void NoticeAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = avatarRect();
    QPainterPath clip;
    clip.addEllipse(box);
    painter.fillPath(clip, m_onCircle ? kAccentColor : QColor(0xE8, 0xEC, 0xF2));
    QFont sign = font();
    sign.setBold(true);
    // Two fifths of the avatar in whole pixels: size 40 gives 16.
    sign.setPixelSize(m_size * 2 / 5);
    painter.setFont(sign);
    switch (m_kind) {
    case Kind::AiAssistant:
        painter.fillPath(clip, QColor(0x25, 0x7C, 0xFF));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("AI"));
        break;
    case Kind::System:
        painter.fillPath(clip, QColor(0xFF, 0x9F, 0x1C));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("通"));
        break;
    case Kind::Picture:
        if (!m_picture.isNull()) {
            painter.setClipPath(clip);
            painter.drawPixmap(box.toRect(), m_picture);
            // Clipping ends here so that the badge, which reaches beyond the circle, is not cut
            // off.
            painter.setClipping(false);
        } else if (!m_group) {
            // No picture, or one that failed: the name's first character.
            painter.fillPath(clip, QColor(0x25, 0x7C, 0xFF));
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, m_initial);
        }
        break;
    }
    // Drawn over whatever is below; the translucent black keeps the white sign readable on a
    // bright picture. A group without a picture shows the plain background under it, not an
    // initial.
    if (m_group) {
        painter.setPen(Qt::white);
        painter.fillPath(clip, QColor(0, 0, 0, 60));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("群"));
    }
    if (m_badge.isEmpty())
        return;
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    const qreal height = 16;
    // At least as wide as high, so a single digit sits in a circle; longer numbers stretch it to a
    // pill.
    const qreal width = std::max(height, QFontMetricsF(small).horizontalAdvance(m_badge) + 8);
    // Centred on the avatar's right edge while that fits, otherwise pushed left to end at the
    // widget's edge. With size 40 the widget is 48 wide: a badge of 16 starts at 32 either way,
    // one of 24 at min(28, 24) = 24.
    const QRectF badge(std::min(box.right() - width / 2, qreal(this->width()) - width), 0, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0x38, 0x1F));
    painter.drawRoundedRect(badge, height / 2, height / 2);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, m_badge);
}
