/*
 * Paints a square avatar and turns mouse input into tap and long-press callbacks. The constructor
 * fixes the side and the fallback letter, then takes the picture from the shared cache or requests
 * it from the network. Until a picture has arrived, and for good when loading fails, painting
 * falls back to the letter or the person glyph. The long-press timer and the release handler share
 * one flag, so a held press does not also count as a tap.
 */
#include "widgets/avatar_view.h"

#include "res/screen_adapt.h"
#include "utils/im_utils.h"
#include "widgets/image_util.h"

#include <QCache>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

namespace velmora_common {

namespace {

// Decoded pictures by address, shared by every avatar.
QCache<QString, QImage>& avatarPictureCache()
{
    // Entries are inserted at the default cost of 1, so the limit is 200 pictures whatever their
    // size; the least recently used go first.
    static QCache<QString, QImage> cache(200);
    return cache;
}

// A person: a round head above rounded shoulders, in a box of `side`.
void paintPersonGlyph(QPainter& painter, const QRectF& box)
{
    const qreal s = box.width();
    QPainterPath person;
    person.addEllipse(QRectF(box.left() + s * 0.28, box.top(), s * 0.44, s * 0.44));
    QPainterPath shoulders;
    // The ellipse is 0.96 of the side high and starts at 0.52, so its middle (0.52 + 0.48 = 1.0)
    // lies on the box's bottom edge. The arc below therefore draws just its upper half, from left
    // to right over the top. This needs a square box.
    const QRectF body(box.left() + s * 0.06, box.top() + s * 0.52, s * 0.88, s * 0.96);
    shoulders.moveTo(body.left(), box.bottom());
    shoulders.arcTo(body, 180, -180);
    shoulders.lineTo(body.right(), box.bottom());
    shoulders.closeSubpath();
    painter.fillPath(person.united(shoulders), Qt::white);
}

} // namespace

AvatarView::AvatarView(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    const qreal width = m_options.width.value_or(ScreenAdapt::w(44));
    const qreal height = m_options.height.value_or(ScreenAdapt::h(44));
    m_side = qMin(width, height);
    setFixedSize(qRound(m_side), qRound(m_side));
    m_letter = showName(m_options.text);
    if (IMUtils::isUrlValid(m_options.url))
        load(*m_options.url);
    connect(m_longPress.get(), &OneShotTimer::timeout, this, [this] {
        m_longPressed = true;
        if (m_options.onLongPress)
            m_options.onLongPress();
    });
}

AvatarView::~AvatarView()
{
    // The pointer is null when nothing was requested or the finished reply has already been
    // deleted.
    if (!m_reply)
        return;
    // This must come before abort(), which itself emits finished().
    disconnect(m_reply, nullptr, this, nullptr); // no handler runs on a view being destroyed
    m_reply->abort();
    m_reply->deleteLater();
}

QString AvatarView::showName(const std::optional<QString>& text)
{
    if (!IMUtils::isNotNullEmptyStr(text))
        return {};
    const QString& name = *text;
    // A grapheme can span several QChars, such as an emoji or a letter with a combining mark;
    // cutting at the boundary keeps it whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

AvatarView::Content AvatarView::content() const
{
    if (!m_picture.isNull())
        return Content::Picture;
    return m_letter.isEmpty() ? Content::Glyph : Content::Letter;
}

QSize AvatarView::sizeHint() const
{
    return QSize(qRound(m_side), qRound(m_side));
}

void AvatarView::load(const QString& url)
{
    // On a hit the picture is there before the first paint, with no request made and no
    // pictureSettled() emitted.
    if (const QImage* cached = avatarPictureCache().object(url)) {
        m_picture = *cached;
        return;
    }
    m_requested = true;
    m_reply = ImageUtil::loader().get(QNetworkRequest(QUrl(url)));
    connect(m_reply, &QNetworkReply::finished, this, [this, url, reply = m_reply] {
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->readAll());
        if (!image.isNull()) {
            // The cache owns this copy and may evict it at a later insert; m_picture holds its
            // own, so the view does not depend on the entry.
            avatarPictureCache().insert(url, new QImage(image));
            m_picture = image;
            update();
        }
        // Emitted on success, on a network error and on data that does not decode; in the last two
        // cases the fallback stays.
        emit pictureSettled();
    });
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_side, m_side);
    QPainterPath clip;
    if (m_options.isCircle)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, ScreenAdapt::r(6), ScreenAdapt::r(6));
    painter.setClipPath(clip);

    // For example, a 200 x 100 picture on a side of 44 is scaled to 88 x 44 and drawn from x =
    // -22; the clip cuts off the overhang.
    if (!m_picture.isNull()) {
        // Cover: scaled to fill the square, cropped around the centre.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(
            QRectF(QPointF((m_side - scaled.width()) / 2, (m_side - scaled.height()) / 2), scaled), m_picture);
        return;
    }
    painter.fillRect(box, Styles::c_0089FF());
    if (m_letter.isEmpty()) {
        const qreal glyph = m_side / 2;
        paintPersonGlyph(painter, QRectF((m_side - glyph) / 2, (m_side - glyph) / 2, glyph, glyph));
        return;
    }
    const TextStyle style = m_options.textStyle.value_or(Styles::ts_FFFFFF_16sp());
    painter.setFont(style.font(font()));
    painter.setPen(style.color);
    painter.drawText(box, Qt::AlignCenter, m_letter);
}

void AvatarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_longPressed = false;
    m_longPress->start(kLongPress);
}

void AvatarView::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag tells whether the timer fired during this press; if not, stopping the timer here
    // keeps a short tap from becoming a long press.
    const bool wasHeld = m_longPressed;
    m_longPress->stop();
    if (event->button() == Qt::LeftButton && !wasHeld && rect().contains(event->position().toPoint())
        && m_options.onTap)
        m_options.onTap();
}

} // namespace velmora_common
