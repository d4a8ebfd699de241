/*
 * Draws a soft shadow beneath a card by painting on the card's parent. An event filter on both
 * widgets drives it: when the card moves, resizes, shows or hides, the parent is asked to repaint,
 * and its paint event then draws the shadow around the card's geometry. The blur is computed once
 * for each mix of radii, colour and pixel ratio and kept in a static map, so later paints only
 * stretch the nine pieces of a small pixmap.
 */
#include "components/common/card_shadow.h"

#include <QHash>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// One pass of a box blur over the alpha of `image` (premultiplied black), along rows or columns.
void boxBlurAlpha(QImage& image, int radius, bool rows)
{
    const int lines = rows ? image.height() : image.width();
    const int length = rows ? image.width() : image.height();
    // The line's alphas are copied first, since the window still needs values that the loop has
    // already overwritten in the image.
    std::vector<int> alphas(length);
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int at) -> QRgb& {
            return reinterpret_cast<QRgb*>(image.scanLine(rows ? line : at))[rows ? at : line];
        };
        for (int at = 0; at < length; ++at)
            alphas[at] = qAlpha(pixel(at));
        // The window holds 2 * radius + 1 pixels, those outside the image counting as 0, and
        // slides by one addition and one subtraction, so its cost does not grow with the radius.
        // With radius 1 and alphas 0, 255, 255 the first pixel becomes 255 / 3 = 85 and the second
        // 510 / 3 = 170.
        int sum = 0;
        for (int at = -radius; at <= radius; ++at)
            sum += at >= 0 && at < length ? alphas[at] : 0;
        for (int at = 0; at < length; ++at) {
            pixel(at) = qRgba(0, 0, 0, sum / (2 * radius + 1));
            const int leaving = at - radius;
            const int entering = at + radius + 1;
            sum += (entering < length ? alphas[entering] : 0) - (leaving >= 0 ? alphas[leaving] : 0);
        }
    }
}

// The shadow of a card just large enough to have all its corners and one pixel of edge: its middle
// row and column are stretched along the card's sides.
QPixmap shadowPatch(const ShadowLook& look, qreal ratio)
{
    const int reach = qRound(look.blurRadius * ratio);
    const int corner = qRound(look.cornerRadius * ratio);
    // The default look at ratio 1 has reach 12 and corner 10, so the side is 2 * 22 + 1 = 45
    // pixels.
    const int side = 2 * (reach + corner) + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The scope ends this painter before the blur writes to the image's scan lines directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(reach, reach, side - 2 * reach, side - 2 * reach), corner, corner);
        painter.fillPath(shape, Qt::black);
    }
    // Three box passes come close to a Gaussian reaching `reach` pixels.
    const int box = std::max(1, reach / 3);
    // A reach of 12 gives a box radius of 4, and three passes spread the edge by 3 * 4 = 12
    // pixels, just the margin left around the shape.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurAlpha(image, box, true);
        boxBlurAlpha(image, box, false);
    }
    QPainter painter(&image);
    // SourceIn keeps the blurred alpha as a mask and scales it by the colour's own alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), look.color);
    painter.end();
    return QPixmap::fromImage(image);
}

const QPixmap& cachedPatch(const ShadowLook& look, qreal ratio)
{
    // Entries stay for the life of the process. The offset is left out of the key because it only
    // moves the target, not the patch. The returned reference points into the hash, so use it
    // before another insertion.
    static QHash<QString, QPixmap> patches;
    const QString key
        = QStringLiteral("%1/%2/%3/%4").arg(look.blurRadius).arg(look.cornerRadius).arg(look.color.rgba()).arg(ratio);
    auto found = patches.find(key);
    if (found == patches.end())
        found = patches.insert(key, shadowPatch(look, ratio));
    return *found;
}

} // namespace

void paintCardShadow(QPainter& painter, const QRect& card, const ShadowLook& look)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap& patch = cachedPatch(look, ratio);
    // Logical and pixel sizes of the patch's corner square.
    const qreal edge = look.blurRadius + look.cornerRadius;
    // A corner square in patch pixels: (45 - 1) / 2 = 22 at ratio 1, and (89 - 1) / 2 = 44 at
    // ratio 2, both drawn over 22 logical pixels.
    const qreal pixels = (patch.width() - 1) / 2.0;
    const QRectF target = QRectF(card.translated(look.offset))
                              .adjusted(-look.blurRadius, -look.blurRadius, look.blurRadius, look.blurRadius);
    // For a card 100 wide at x 20 with the default look, the columns lie at 8, 30, 110 and 132.
    const qreal xs[] = {target.left(), target.left() + edge, target.right() - edge, target.right()};
    const qreal ys[] = {target.top(), target.top() + edge, target.bottom() - edge, target.bottom()};
    const qreal sources[] = {0, pixels, pixels + 1, qreal(patch.width())};
    if (xs[2] < xs[1] || ys[2] < ys[1])
        return; // a card smaller than its own corners
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter.drawPixmap(QRectF(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]), patch,
                QRectF(sources[column], sources[row], sources[column + 1] - sources[column],
                    sources[row + 1] - sources[row]));
        }
    }
}

CardShadow* CardShadow::attach(QWidget* card, const ShadowLook& look)
{
    return new CardShadow(card, look);
}

CardShadow::CardShadow(QWidget* card, const ShadowLook& look)
    : QObject(card)
    , m_card(card)
    , m_look(look)
{
    card->installEventFilter(this);
    watchParent();
}

void CardShadow::setColor(const QColor& color)
{
    if (m_look.color == color)
        return;
    m_look.color = color;
    repaintParent();
}

void CardShadow::watchParent()
{
    if (m_parent)
        m_parent->removeEventFilter(this);
    // The new parent can be null while the card is a window of its own; nothing is painted until
    // the next ParentChange.
    m_parent = m_card->parentWidget();
    if (m_parent)
        m_parent->installEventFilter(this);
    repaintParent();
}

void CardShadow::repaintParent()
{
    if (m_parent)
        m_parent->update();
}

bool CardShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::ParentChange:
            watchParent();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The shadow lies outside the card, so the card's own repaint would not refresh it.
            repaintParent();
            break;
        default:
            break;
        }
    } else if (watched == m_parent && event->type() == QEvent::Paint && m_card->isVisible()) {
        // Painted before the parent's own paint event, after its background; its children cover it.
        QPainter painter(m_parent);
        painter.setClipRegion(static_cast<QPaintEvent*>(event)->region());
        paintCardShadow(painter, m_card->geometry(), m_look);
    }
    return QObject::eventFilter(watched, event);
}
