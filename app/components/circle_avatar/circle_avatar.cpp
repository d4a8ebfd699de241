/*
 * Paints a disc that shows a picture if one is loaded, else a person icon or a letter. The setters
 * replace that state and ask for a repaint; paintEvent looks at m_picture first, then m_person.
 * m_address names the picture currently wanted and decides whether a finished load is still
 * accepted.
 */
#include "components/circle_avatar/circle_avatar.h"

#include "components/common/remote_image.h"

#include <QPainter>
#include <QPainterPath>

CircleAvatar::CircleAvatar(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(0x25, 0x7C, 0xFF)
{
    setFixedSize(diameter, diameter);
}

QString CircleAvatar::initialOf(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A character outside the basic plane, such as an emoji, takes two QChars and is kept whole.
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

void CircleAvatar::setLetter(const QString& letter, const QColor& color)
{
    m_letter = letter;
    m_color = color;
    m_person = false;
    // With the address cleared, a picture still loading is dropped on arrival, and the same
    // address can be set again later.
    m_address.clear();
    m_picture = QPixmap();
    update();
}

void CircleAvatar::setPersonIcon(const QColor& color)
{
    // setLetter resets m_person, so the flag is set after it; update() only schedules the paint,
    // which then sees the flag.
    setLetter(QString(), color);
    m_person = true;
}

void CircleAvatar::setImage(const QString& address)
{
    if (address == m_address)
        return;
    m_address = address;
    m_picture = QPixmap();
    m_person = false;
    update();
    const QUrl url = address.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(address) : QUrl(address);
    loadRemoteImage(url, this, [this, address](const QPixmap& picture) {
        if (address != m_address)
            return;
        m_picture = picture;
        update();
    });
}

void CircleAvatar::setRing(const QColor& color, int width)
{
    m_ring = color;
    m_ringWidth = width;
    update();
}

void CircleAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF disc = QRectF(rect()).adjusted(m_ringWidth, m_ringWidth, -m_ringWidth, -m_ringWidth);
    // Painted before the clip is set, which would cut the ring away. A 40 pixel widget with a ring
    // of 2 leaves a disc of 36.
    if (m_ringWidth > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_ring);
        painter.drawEllipse(rect());
    }
    QPainterPath clip;
    clip.addEllipse(disc);
    painter.setClipPath(clip);
    if (!m_picture.isNull()) {
        // Scaled to cover the disc, then cropped evenly: for a disc of 36, a 200x100 picture
        // becomes 72x36 and the crop starts at x 18.
        const QPixmap scaled
            = m_picture.scaled(disc.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap(disc.topLeft(), scaled,
            QRectF((scaled.width() - disc.width()) / 2, (scaled.height() - disc.height()) / 2, disc.width(),
                disc.height()));
        return;
    }
    painter.fillRect(disc, m_color);
    painter.setPen(Qt::white);
    if (m_person) {
        // Head and shoulders.
        const double unit = disc.width() / 10;
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(disc.center().x(), disc.top() + 3.6 * unit), 1.8 * unit, 1.8 * unit);
        // The shoulders reach 11.5 units down, past the disc's 10, and the clip rounds them off.
        painter.drawEllipse(QRectF(disc.center().x() - 3.2 * unit, disc.top() + 6 * unit, 6.4 * unit, 5.5 * unit));
        return;
    }
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(disc.height() * 0.42));
    painter.setFont(font);
    painter.drawText(disc, Qt::AlignCenter, m_letter);
}
