/*
 * Draws one error card and runs it through two separate animations. m_entrance goes from 0 to 1 to
 * bring the card in and back to 0 to take it out, while m_position changes the top offset when the
 * stack moves. Both end in place(), which turns their current values into position and opacity, so
 * they can overlap. The constructor shows the card and starts the entrance; close() reverses it,
 * and the close action runs when that reversed run finishes.
 */
#include "utils/notification/notification_widget.h"

#include "widgets/text_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kCardColor(0xFF, 0xF1, 0xF0);
const QColor kBorderColor(0xF5, 0x4A, 0x45);
const QColor kTitleColor(0xC4, 0x1D, 0x17);
const QColor kMessageColor(0x5C, 0x1E, 0x1B);

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    // A spline easing curve must end at (1, 1), so only the two control points vary.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve& easeOutCubic()
{
    static const QEasingCurve curve = cubic(0.215, 0.61, 0.355, 1.0);
    return curve;
}

const QEasingCurve& easeOut()
{
    static const QEasingCurve curve = cubic(0.0, 0.0, 0.58, 1.0);
    return curve;
}

// The round error mark at the start of the card.
class ErrorIcon : public QWidget {
public:
    explicit ErrorIcon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBorderColor);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12, 6.5), QPointF(12, 13.5));
        painter.drawPoint(QPointF(12, 17.5));
    }
};

} // namespace

NotificationWidget::NotificationWidget(QWidget* overlay, QString title, QString message, NotificationType kind,
    std::function<void()> closeAction, int top, Durations durations)
    : QWidget(overlay)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_kind(kind)
    , m_closeAction(std::move(closeAction))
    , m_currentTop(top)
    , m_targetTop(top)
{
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedSize(kWidth, kHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(10);
    row->addWidget(new ErrorIcon(this), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    velmora_common::TextStyle titleStyle{kTitleColor, 15, QFont::DemiBold};
    velmora_common::TextStyle messageStyle{kMessageColor, 13, QFont::Normal};
    using Overflow = velmora_common::TextView::Overflow;
    column->addWidget(new velmora_common::TextView(m_title, titleStyle, std::nullopt, Overflow::Ellipsis, 1, this));
    column->addWidget(new velmora_common::TextView(m_message, messageStyle, std::nullopt, Overflow::Ellipsis, 3, this));
    column->addStretch();
    row->addLayout(column, 1);
    m_closeMark = new QToolButton(this);
    m_closeMark->setText(QStringLiteral("✕"));
    m_closeMark->setAutoRaise(true);
    m_closeMark->setCursor(Qt::PointingHandCursor);
    m_closeMark->setToolTip(QStringLiteral("关闭"));
    connect(m_closeMark, &QToolButton::clicked, this, &NotificationWidget::close);
    row->addWidget(m_closeMark, 0, Qt::AlignTop);

    // Created before the first place(), which writes to it; it starts at 0 so that the card is not
    // seen before its entrance.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);

    m_entrance.setStartValue(0.0);
    m_entrance.setEndValue(1.0);
    m_entrance.setDuration(int(durations.entrance.count()));
    connect(&m_entrance, &QVariantAnimation::valueChanged, this, &NotificationWidget::place);
    // finished also fires after the normal entrance, so m_closing tells the two runs apart. The
    // exchange empties the member before the call, so the action runs once even if it leads back
    // here.
    connect(&m_entrance, &QVariantAnimation::finished, this, [this] {
        if (m_closing && m_closeAction)
            std::exchange(m_closeAction, nullptr)();
    });
    m_position.setDuration(int(durations.move.count()));
    m_position.setEasingCurve(cubic(0.42, 0.0, 0.58, 1.0));
    connect(&m_position, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_currentTop = value.toInt();
        place();
    });

    overlay->installEventFilter(this);
    place();
    show();
    raise();
    m_entrance.start();
}

void NotificationWidget::place()
{
    // In an overlay 1000 px wide, t = 0 gives x = 1000 - 16 - 330 + 330 = 984 at opacity 0, and t
    // = 1 gives 654 at opacity 1. m_entrance is linear; the slide and the fade each get their own
    // curve here.
    const qreal t = m_entrance.currentValue().toReal();
    const qreal slide = (1.0 - easeOutCubic().valueForProgress(t)) * kWidth;
    m_opacity->setOpacity(easeOut().valueForProgress(t));
    const int x = parentWidget()->width() - kRightMargin - kWidth + qRound(slide);
    move(x, m_currentTop);
}

void NotificationWidget::close()
{
    if (m_closing)
        return;
    m_closing = true;
    m_closeMark->setEnabled(false);
    m_entrance.setDirection(QAbstractAnimation::Backward);
    // An entrance still running turns round from where it is; one that has finished needs a start
    // to run from 1 down to 0.
    if (m_entrance.state() != QAbstractAnimation::Running)
        m_entrance.start();
}

void NotificationWidget::moveTo(int top)
{
    if (top == m_targetTop && m_position.state() != QAbstractAnimation::Running && m_currentTop == top)
        return;
    m_targetTop = top;
    m_position.stop();
    // Starts from where the card is now, not from the old target, so a change in mid-move causes
    // no jump: at 200 on the way from 288 to 152, moveTo(16) goes on from 200.
    m_position.setStartValue(m_currentTop);
    m_position.setEndValue(top);
    m_position.start();
}

bool NotificationWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

void NotificationWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel inwards puts the 1 px border on whole pixels: its left side covers 0 to 1, not
    // -0.5 to 0.5.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(card, kCardColor);
    painter.setPen(QPen(kBorderColor, 1));
    painter.drawPath(card);
}
