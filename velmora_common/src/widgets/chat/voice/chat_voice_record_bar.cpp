/*
 * Turns a left press held for kLongPressMs into start, move and end callbacks, and paints the bar.
 * A press starts the timer; when it fires, startLongPress() sets m_longPressing, and from then on
 * moves and the release are reported. A release or a drag before that ends the press with no
 * callback.
 */
#include "widgets/chat/voice/chat_voice_record_bar.h"

#include "res/str_res.h"
#include "widgets/chat/chat_values.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace velmora_common {

namespace {

// Space above and below the drawn box: sizeHint() adds it and paintEvent() takes it off, so both
// depend on it.
constexpr int kRecordBarVerticalSpace = 10;
constexpr int kRecordBarSidePadding = 7;
constexpr qreal kRecordBarRadius = 40;

} // namespace

ChatVoiceRecordBar::ChatVoiceRecordBar(
    Callbacks callbacks, QColor backgroundColor, TextStyle textStyle, QWidget* parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_backgroundColor(std::move(backgroundColor))
    , m_textStyle(std::move(textStyle))
{
    connect(m_longPress.get(), &OneShotTimer::timeout, this, &ChatVoiceRecordBar::startLongPress);
}

QString ChatVoiceRecordBar::label() const
{
    return m_pressed ? StrRes::releaseSend() : StrRes::pressSpeak();
}

QSize ChatVoiceRecordBar::sizeHint() const
{
    return {200, qRound(kInputBoxMinHeight()) + 2 * kRecordBarVerticalSpace};
}

void ChatVoiceRecordBar::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    update();
}

void ChatVoiceRecordBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // m_origin stays at the press for the offsets, while m_last follows the pointer, so the start
    // callback gets the place reached by then.
    m_origin = m_last = event->position();
    m_velocity = {};
    m_lastMove.start();
    setPressed(true);
    m_longPress->start(std::chrono::milliseconds(kLongPressMs));
}

void ChatVoiceRecordBar::startLongPress()
{
    m_longPressing = true;
    if (m_callbacks.onLongPressStart)
        m_callbacks.onLongPressStart({m_last});
    setPressed(true);
}

void ChatVoiceRecordBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (m_longPressing) {
        // At least 1 ms, so that the division holds; 12 pixels in 16 ms give 750 a second.
        const qint64 ms = std::max<qint64>(m_lastMove.restart(), 1);
        m_velocity = (at - m_last) * (1000.0 / qreal(ms));
        m_last = at;
        if (m_callbacks.onLongPressMoveUpdate)
            m_callbacks.onLongPressMoveUpdate({at, at - m_origin});
        return;
    }
    m_last = at;
    // Dragged off before the long press: the press is cancelled.
    if (m_longPress->isActive() && (at - m_origin).manhattanLength() >= QApplication::startDragDistance()) {
        // With a drag distance of 10, a move by (6, 5) counts as 11 and ends up here. Without the
        // stop the long press would still start.
        m_longPress->stop();
        setPressed(false);
    }
}

void ChatVoiceRecordBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_longPress->stop();
    if (m_longPressing) {
        // Cleared before the callback, so that a move handled while it runs is no longer reported.
        m_longPressing = false;
        if (m_callbacks.onLongPressEnd)
            m_callbacks.onLongPressEnd({event->position(), m_velocity});
    }
    setPressed(false);
}

void ChatVoiceRecordBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, kRecordBarVerticalSpace, 0, -kRecordBarVerticalSpace);
    QColor fill = m_backgroundColor;
    if (m_pressed)
        fill.setAlphaF(fill.alphaF() * 0.7f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // At most half the height: a box 50 high gets 25 and fully round ends.
    const qreal radius = std::min(kRecordBarRadius, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(m_textStyle.color);
    painter.setFont(m_textStyle.font(font()));
    painter.drawText(box.adjusted(kRecordBarSidePadding, 0, -kRecordBarSidePadding, 0), Qt::AlignCenter, label());
}

} // namespace velmora_common
