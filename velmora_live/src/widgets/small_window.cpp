/*
 * Paints a translucent rounded panel and places an optional avatar and a state line on it by hand,
 * without a Qt layout. Changes to the state, the user or the size all end in relayout(). Mouse
 * input becomes either a tap or a drag: a press resets the gesture, movement past a threshold
 * makes it a drag, and the release reports a tap only if no drag began.
 */
#include "widgets/small_window.h"

#include "framework/plain_label.h"
#include "pages/single/widgets/call_state.h"
#include "utils/live_utils.h"
#include "widgets/avatar_view.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SmallWindowView::SmallWindowView(QWidget* parent)
    : QWidget(parent)
    , m_state(new PlainLabel(this))
{
    setObjectName(QStringLiteral("smallWindow"));
    resize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    m_state->setTextFormat(Qt::PlainText);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setStyleSheet(QStringLiteral("color: white; font-size: 12px; background: transparent;"));
    // Lets presses on the text reach this widget, which handles the whole gesture; the avatar gets
    // the same setting.
    m_state->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SmallWindowView::setState(CallState state)
{
    m_fullStateText = CallStateTexts::smallWindowText(state);
    relayout();
}

QString SmallWindowView::stateText() const
{
    return m_fullStateText;
}

void SmallWindowView::setUserInfo(const std::optional<UserInfo>& userInfo)
{
    // Two empty values count as equal, and the fields are read only when both hold a user. Only
    // the fields compared here can trigger a new avatar.
    const bool same = m_userInfo.has_value() == userInfo.has_value()
        && (!userInfo
            || (m_userInfo->faceURL == userInfo->faceURL && m_userInfo->nickname == userInfo->nickname
                && m_userInfo->remark == userInfo->remark));
    if (same)
        return;
    m_userInfo = userInfo;
    delete m_avatar;
    m_avatar = nullptr;
    if (userInfo) {
        m_avatar = new velmora_common::AvatarView(
            {.url = userInfo->faceURL, .text = LiveUtils::displayName(userInfo)}, this);
        m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child created after its parent is visible stays hidden until shown explicitly.
        m_avatar->show();
    }
    relayout();
}

void SmallWindowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// A centred column: the avatar (when known), 10 units, the state line.
void SmallWindowView::relayout()
{
    const int lineHeight = m_state->fontMetrics().height();
    const int avatarSide = m_avatar ? m_avatar->sizeHint().height() : 0;
    const int columnHeight = (m_avatar ? avatarSide + 10 : 0) + lineHeight;
    // With height 101, an avatar of 40 and a line of 15, the column is 65 high: the avatar starts
    // at 18 and the text at 68.
    int y = (height() - columnHeight) / 2;
    if (m_avatar) {
        m_avatar->setGeometry((width() - avatarSide) / 2, y, avatarSide, avatarSide);
        y += avatarSide + 10;
    }
    // Shortens from the stored full text, so a wider window can reveal it again and stateText() is
    // never cut.
    m_state->setText(m_state->fontMetrics().elidedText(m_fullStateText, Qt::ElideRight, width() - 4));
    m_state->setGeometry(2, y, width() - 4, lineHeight);
}

void SmallWindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    QColor background(0x0C, 0x1C, 0x33);
    background.setAlphaF(0.8);
    painter.fillPath(shape, background);
}

void SmallWindowView::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->globalPosition();
    m_dragging = false;
}

void SmallWindowView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // With a drag distance of 10, a move of (6, 3) still counts as a tap, while (6, 4) starts a
    // drag. Once started, it stays a drag even if the pointer returns.
    if (!m_dragging
        && (event->globalPosition() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    if (onMoveSmallWindow)
        onMoveSmallWindow(event->globalPosition());
}

void SmallWindowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging && rect().contains(event->position().toPoint()) && onTapMaximize)
        onTapMaximize();
    m_dragging = false;
}
