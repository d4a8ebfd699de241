/*
 * Lays pictures out on a horizontal strip and turns mouse and key input into paging, panning,
 * sliding and closing. m_offset is the position along the strip and m_slide the vertical shift;
 * layoutPages turns both into page geometry, and ensurePages creates pages as they come near. A
 * press records the starting point, the first move past the drag distance picks a mode, and the
 * release finishes that mode. The two animations feed the same fields as the drags, so a press
 * stops them first.
 */
#include "widgets/chat_picture_preview.h"

#include "framework/router.h"
#include "widgets/image_util.h"
#include "widgets/zoomable_image.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace velmora_common {

// m_pages starts with one null slot per address. It is sized from m_urls, since the parameter has
// been moved from, and so relies on m_urls being declared before it.
ChatPicturePreview::ChatPicturePreview(
    int index, QStringList urls, std::function<void(const QString&)> onLongPress, QWidget* parent)
    : QWidget(parent)
    , m_urls(std::move(urls))
    , m_onLongPress(std::move(onLongPress))
    , m_pages(size_t(m_urls.size()))
{
    setFocusPolicy(Qt::StrongFocus);
    connect(m_longPress.get(), &OneShotTimer::timeout, this, &ChatPicturePreview::longPress);
    m_settle.setDuration(250);
    m_settle.setEasingCurve(QEasingCurve::OutCubic);
    // Pages are created during the animation too, so the neighbour of the page being reached
    // exists before it scrolls into view.
    connect(&m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toReal();
        ensurePages();
        layoutPages();
    });
    m_slideBack.setDuration(kSlideBackMs);
    m_slideBack.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slideBack, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_slide = value.toReal();
        layoutPages();
        update();
    });
    showPicture(index);
}

int ChatPicturePreview::currentIndex() const
{
    // The early return also covers an empty list, for which the clamp below would get an upper
    // bound of -1, less than its lower one.
    if (!hasPager())
        return 0;
    // With a width of 750 the stride is 800, so an offset of 1300 is position 1.625 and counts as
    // page 2.
    return std::clamp(int(std::lround(pagePosition())), 0, int(m_urls.size()) - 1);
}

qreal ChatPicturePreview::pagePosition() const
{
    return pageStride() > 0 ? m_offset / pageStride() : 0;
}

ZoomableImage* ChatPicturePreview::page(int index) const
{
    // Null means an index out of range or a page not created yet.
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].data() : nullptr;
}

LoadingImage* ChatPicturePreview::picture() const
{
    ZoomableImage* shown = page(currentIndex());
    return shown ? shown->picture() : nullptr;
}

qreal ChatPicturePreview::backdropOpacity() const
{
    // In a 600 x 800 window half the diagonal is 500, so a slide of 125 either way gives 0.75. A
    // window without size counts as opaque, which avoids dividing by zero.
    const qreal halfDiagonal = std::hypot(width(), height()) / 2;
    return halfDiagonal > 0 ? std::clamp(1 - std::abs(m_slide) / halfDiagonal, 0.0, 1.0) : 1;
}

void ChatPicturePreview::showPicture(int index)
{
    if (m_urls.isEmpty())
        return;
    // Clamping makes an arrow key at either end stay on the same picture.
    const int target = std::clamp(index, 0, int(m_urls.size()) - 1);
    // A running settle animation would overwrite the new offset on its next tick.
    m_settle.stop();
    m_offset = target * pageStride();
    ensurePages();
    layoutPages();
}

void ChatPicturePreview::ensurePages()
{
    // The page shown and its neighbours exist; the others load when they come near.
    const int shown = currentIndex();
    for (int i = std::max(0, shown - 1); i <= std::min(int(m_urls.size()) - 1, shown + 1); ++i) {
        // Existing pages are kept, so going back to a picture does not create it again.
        if (m_pages[size_t(i)])
            continue;
        auto* zoomable = new ZoomableImage(QUrl(m_urls.at(i)), this);
        // Presses and moves reach the preview instead of the page, so one place decides between
        // swipe, slide and pan.
        zoomable->setAttribute(Qt::WA_TransparentForMouseEvents);
        zoomable->show();
        m_pages[size_t(i)] = zoomable;
    }
}

void ChatPicturePreview::layoutPages()
{
    // With a stride of 800 and an offset of 800, page 0 lies at -800, page 1 at 0 and page 2 at
    // 800. Only the current page takes the vertical slide; slots without a page are skipped.
    for (int i = 0; i < int(m_pages.size()); ++i)
        if (ZoomableImage* zoomable = m_pages[size_t(i)])
            zoomable->setGeometry(
                QRectF(i * pageStride() - m_offset, i == currentIndex() ? m_slide : 0, width(), height()).toRect());
}

void ChatPicturePreview::animateOffsetTo(qreal offset)
{
    // Starting from the present offset lets the strip settle from where the finger left it,
    // without a jump.
    m_settle.stop();
    m_settle.setStartValue(m_offset);
    m_settle.setEndValue(offset);
    m_settle.start();
}

void ChatPicturePreview::longPress()
{
    // The flag makes the following release return early; otherwise it would count as a tap and
    // close the preview.
    m_longPressed = true;
    if (m_onLongPress && !m_urls.isEmpty())
        m_onLongPress(m_urls.at(currentIndex()));
}

void ChatPicturePreview::resizeEvent(QResizeEvent*)
{
    m_offset = currentIndex() * pageStride();
    layoutPages();
}

void ChatPicturePreview::paintEvent(QPaintEvent*)
{
    QColor backdrop(Qt::black);
    backdrop.setAlphaF(float(backdropOpacity()));
    QPainter(this).fillRect(rect(), backdrop);
}

void ChatPicturePreview::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left)
        showPicture(currentIndex() - 1);
    else if (event->key() == Qt::Key_Right)
        showPicture(currentIndex() + 1);
    else
        QWidget::keyPressEvent(event);
}

void ChatPicturePreview::contextMenuEvent(QContextMenuEvent* event)
{
    // Stops a pending timer so that the same press does not offer the picture a second time.
    m_longPress->stop();
    longPress();
    event->accept();
}

void ChatPicturePreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = m_lastAt = event->position().toPoint();
    // The press may interrupt a settle animation, so this offset can lie between two pages; the
    // release rounds it to the nearest one.
    m_offsetAtPress = m_offset;
    m_longPressed = false;
    m_drag = Drag::none;
    m_settle.stop();
    m_slideBack.stop();
    m_longPress->start(kLongPress);
}

void ChatPicturePreview::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QPoint moved = at - m_pressAt;
    // Once a mode is picked it holds until the release. With a single picture a sideways move
    // leaves the mode at none, so later moves are tested again.
    if (m_drag == Drag::none && moved.manhattanLength() >= QApplication::startDragDistance()) {
        m_longPress->stop();
        ZoomableImage* shown = page(currentIndex());
        // A zoomed picture takes the drag as a pan, whatever its direction.
        if (shown && shown->scale() > 1)
            m_drag = Drag::pan;
        else if (std::abs(moved.x()) > std::abs(moved.y()))
            m_drag = hasPager() ? Drag::swipe : Drag::none;
        else
            m_drag = Drag::slide;
    }
    switch (m_drag) {
    case Drag::swipe: {
        const qreal last = (m_urls.size() - 1) * pageStride();
        // The strip can be pulled a third of a stride past either end. Three pages with a stride
        // of 800 allow about -267 to 1867.
        m_offset = std::clamp(m_offsetAtPress - moved.x(), -pageStride() / 3, last + pageStride() / 3);
        ensurePages();
        layoutPages();
        break;
    }
    case Drag::slide:
        m_slide = moved.y();
        layoutPages();
        update();
        break;
    case Drag::pan:
        // Panning adds the step since the last move, while swipe and slide work from the whole
        // distance since the press.
        page(currentIndex())->panBy(at - m_lastAt);
        break;
    case Drag::none:
        break;
    }
    m_lastAt = at;
}

void ChatPicturePreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_longPress->stop();
    const Drag drag = std::exchange(m_drag, Drag::none);
    if (m_longPressed)
        return;
    const QPoint moved = event->position().toPoint() - m_pressAt;
    switch (drag) {
    case Drag::none:
        // The distance is tested again because a sideways drag of a single picture also ends in
        // mode none, and that must not close the preview.
        if (moved.manhattanLength() < QApplication::startDragDistance())
            Router::instance().back(); // a tap
        break;
    case Drag::swipe: {
        const int from = std::clamp(int(std::lround(m_offsetAtPress / pageStride())), 0, int(m_urls.size()) - 1);
        int to = from;
        // The distance decides, not the page under the centre, and one swipe moves one page at
        // most. From page 1, -100 leads to page 2, +100 to page 0, and 60 either way springs back
        // to 1.
        if (std::abs(moved.x()) >= kDragDistance)
            to = std::clamp(from + (moved.x() < 0 ? 1 : -1), 0, int(m_urls.size()) - 1);
        // A swipe that springs back leaves its page as it is; only a page really left is reset.
        if (to != from)
            if (ZoomableImage* left = page(from))
                left->reset();
        animateOffsetTo(to * pageStride());
        break;
    }
    case Drag::slide:
        // At a height of 900 a slide of more than 150 up or down closes; exactly 150 glides back.
        if (std::abs(m_slide) > height() / 6.0) {
            Router::instance().back();
        } else {
            m_slideBack.setStartValue(m_slide);
            m_slideBack.setEndValue(0.0);
            m_slideBack.start();
        }
        break;
    case Drag::pan:
        break;
    }
}

} // namespace velmora_common
