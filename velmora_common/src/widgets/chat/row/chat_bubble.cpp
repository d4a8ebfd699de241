/*
 * Paints a message bubble in layers and gives its child padded room inside. The widget is larger
 * than the bubble by the shadow's margin at the right and bottom; the layout margins add that room
 * and bubbleRect() takes it off again, so both must use the same constant. Each paint fetches the
 * shadow from the shared pixmap cache, then fills the rounded outline with the plain colour and,
 * for a sent message, with the gradient.
 */
#include "widgets/chat/row/chat_bubble.h"

#include "res/screen_adapt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

// The shadow of a bubble of `size` and `radii`: colour 0x33242322, blurred over 6 px, painted as
// rings of falling opacity; one pixmap per size and corner shape.
QPixmap bubbleShadow(const QSize& size, const CornerRadii& radii)
{
    constexpr int blur = ChatBubble::kShadowMargin;
    const QString key = QStringLiteral("chat-bubble-shadow:%1x%2:%3:%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radii.topLeft)
                            .arg(radii.topRight);
    QPixmap pixmap;
    // The cache may drop entries when it is full, so a miss just builds the pixmap again.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(size + QSize(2 * blur, 2 * blur), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base(blur, blur, size.width(), size.height());
    // Rings run from the largest inwards, so their opacities add up towards the bubble. Ring 3 has
    // falloff 1 - 3/7 = 0.571 and alpha int(51 * 0.327 / 3) = 5; ring 0 gets 17 and ring 6
    // truncates to 0.
    for (int ring = blur; ring >= 0; --ring) {
        CornerRadii grown = radii;
        for (qreal* corner : {&grown.topLeft, &grown.topRight, &grown.bottomLeft, &grown.bottomRight})
            *corner += ring;
        const qreal falloff = 1.0 - qreal(ring) / (blur + 1);
        painter.fillPath(grown.path(base.adjusted(-ring, -ring, ring, ring)),
            QColor(0x24, 0x23, 0x22, int(51 * falloff * falloff / 3)));
    }
    painter.end();
    pixmap = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QString bubbleTypeName(BubbleType type)
{
    return type == BubbleType::send ? QStringLiteral("BubbleType.send") : QStringLiteral("BubbleType.receiver");
}

ChatBubble::ChatBubble(QWidget* child, BubbleType bubbleType, std::optional<QColor> backgroundColor,
    Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_type(bubbleType)
    , m_background(backgroundColor)
{
    auto* layout = new QVBoxLayout(this);
    const int horizontal = qRound(ScreenAdapt::w(12)), vertical = qRound(ScreenAdapt::h(8));
    // The shadow falls 2 px right and down: its room is on those sides.
    layout->setContentsMargins(horizontal, vertical, horizontal + kShadowMargin, vertical + kShadowMargin);
    layout->addWidget(child, 0, alignment);
}

QColor ChatBubble::fillColor() const
{
    if (m_background)
        return *m_background;
    return m_type == BubbleType::send ? Styles::c_CCE7FE() : Styles::c_FFFFFF();
}

QRect ChatBubble::bubbleRect() const
{
    return rect().adjusted(0, 0, -kShadowMargin, -kShadowMargin);
}

void ChatBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bubble = bubbleRect();
    const CornerRadii corners = radii();
    // The pixmap has 6 px around its base, so drawing it at 2 - 6 = -4 puts the base 2 px right of
    // and below the bubble.
    painter.drawPixmap(
        bubble.topLeft() + QPoint(2 - kShadowMargin, 2 - kShadowMargin), bubbleShadow(bubble.size(), corners));
    const QPainterPath outline = corners.path(bubble);
    painter.fillPath(outline, fillColor());
    // Both stops are opaque, so a background colour given to a sent bubble does not show through.
    if (hasGradient()) {
        QLinearGradient gradient(bubble.topLeft(), bubble.bottomLeft());
        gradient.setColorAt(0, QColor(0xFF8F76E7));
        gradient.setColorAt(1, QColor(0xFF787EE7));
        painter.fillPath(outline, gradient);
    }
}

} // namespace velmora_common
