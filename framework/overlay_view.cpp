/*
 * Draws the overlay's state in two child widgets that follow their window's size through an event
 * filter. The notice is painted by hand from the values last given to setState, with a timer
 * turning its busy ring; the snackbar is built from labels and a button in a layout. Neither keeps
 * track of how long it shows: the notice hides when it is given the kind None, and the snackbar
 * only reports the click on its button.
 */
#include "framework/overlay_view.h"

#include "framework/plain_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {
namespace {

constexpr int kBoxPadding = 16;
constexpr int kIconSize = 36;
constexpr int kTextWidth = 240;
constexpr int kSnackbarMaxWidth = 560;
constexpr int kSnackbarMargin = 16;
const QColor kBoxColour(0, 0, 0, 200);
const QColor kMaskColour(0, 0, 0, 128);

bool blocksInput(Overlay::Kind kind)
{
    return kind == Overlay::Kind::Loading || kind == Overlay::Kind::Progress;
}

bool hasIcon(Overlay::Kind kind)
{
    return kind != Overlay::Kind::Toast && kind != Overlay::Kind::None;
}

// What a screen reader says the notice is; the icon says it on screen.
QString kindName(Overlay::Kind kind)
{
    switch (kind) {
    case Overlay::Kind::Loading:
        return QStringLiteral("加载中");
    case Overlay::Kind::Progress:
        return QStringLiteral("进度");
    case Overlay::Kind::Toast:
        return QStringLiteral("消息");
    case Overlay::Kind::Success:
        return QStringLiteral("成功");
    case Overlay::Kind::Error:
        return QStringLiteral("错误");
    case Overlay::Kind::Info:
        return QStringLiteral("提示");
    case Overlay::Kind::None:
        break;
    }
    return {};
}

} // namespace

NoticeView::NoticeView(QWidget* window)
    : QWidget(window)
{
    window->installEventFilter(this);
    setGeometry(window->rect());
    // A step of 30 degrees every 80 ms makes a full turn in 12 steps, or 960 ms.
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 30) % 360;
        update();
    });
}

void NoticeView::setState(Overlay::Kind kind, const QString& text, Overlay::Mask mask, double progress)
{
    m_kind = kind;
    m_text = text;
    m_mask = mask;
    m_progress = progress;
    setAccessibleName(text);
    setAccessibleDescription(kindName(kind));
    // Loading and Progress catch the mouse over the whole window, with or without the dark mask;
    // other kinds let clicks through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocksInput(kind));
    if (kind == Overlay::Kind::Loading)
        m_spin.start();
    else
        m_spin.stop();
    setVisible(kind != Overlay::Kind::None);
    // Widgets added to the window since the last notice would otherwise lie on top of this one.
    raise();
    update();
}

bool NoticeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void NoticeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_mask == Overlay::Mask::Dark)
        painter.fillRect(rect(), kMaskColour);

    const bool withIcon = hasIcon(m_kind);
    // Measured in a rect 240 wide and far taller than needed, so only the width makes lines wrap.
    // The flags must match those of drawText below, or the text would break differently from the
    // size measured here.
    const QRect textBounds = m_text.isEmpty()
        ? QRect()
        : fontMetrics().boundingRect(QRect(0, 0, kTextWidth, 10000), Qt::AlignHCenter | Qt::TextWordWrap, m_text);
    // Room between icon and text, needed only when both are there.
    const int gap = withIcon && !m_text.isEmpty() ? 12 : 0;
    const int contentWidth = std::max(withIcon ? kIconSize : 0, textBounds.width());
    const int contentHeight = (withIcon ? kIconSize : 0) + gap + textBounds.height();
    // With an icon and a text of 100x20 the content is 100 wide and 36 + 12 + 20 = 68 high, which
    // makes the box 132x100.
    QRect box(0, 0, contentWidth + 2 * kBoxPadding, contentHeight + 2 * kBoxPadding);
    box.moveCenter(rect().center());

    QPainterPath background;
    background.addRoundedRect(box, 8, 8);
    painter.fillPath(background, kBoxColour);

    const QRect content = box.adjusted(kBoxPadding, kBoxPadding, -kBoxPadding, -kBoxPadding);
    if (withIcon)
        paintIcon(painter, QRect(content.center().x() - kIconSize / 2, content.top(), kIconSize, kIconSize));
    if (!m_text.isEmpty()) {
        painter.setPen(Qt::white);
        // QRect::bottom() is top + height - 1, hence the + 1. For a content 68 high starting at 0
        // and a text 20 high, the text starts at 67 - 20 + 1 = 48, just below icon and gap.
        const QRect textArea(
            content.left(), content.bottom() - textBounds.height() + 1, content.width(), textBounds.height());
        painter.drawText(textArea, Qt::AlignHCenter | Qt::TextWordWrap, m_text);
    }
}

void NoticeView::paintIcon(QPainter& painter, const QRect& area) const
{
    // The pen is 3 wide and reaches 1.5 beyond the ring, so an inset of 2 keeps the stroke inside
    // the icon's area. That leaves a ring 32 across.
    const QRectF ring = QRectF(area).adjusted(2, 2, -2, -2);
    QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = ring.center();
    const qreal r = ring.width() / 2;
    switch (m_kind) {
    case Overlay::Kind::Loading:
        // Qt counts arc angles in sixteenths of a degree, counterclockwise; the negated start
        // makes the ring turn clockwise. The 270 degree span leaves a quarter open, which makes
        // the turning visible.
        painter.drawArc(ring, -m_spinAngle * 16, 270 * 16);
        break;
    case Overlay::Kind::Progress:
        // A faint full ring first, as the track that the white arc then fills.
        pen.setColor(QColor(255, 255, 255, 80));
        painter.setPen(pen);
        painter.drawEllipse(ring);
        pen.setColor(Qt::white);
        painter.setPen(pen);
        // Starts at twelve o'clock and runs clockwise because the span is negative: 0.25 gives
        // -1440, a quarter turn. Values outside 0 to 1 are clamped to an empty or full ring.
        painter.drawArc(ring, 90 * 16, -int(std::clamp(m_progress, 0.0, 1.0) * 360 * 16));
        break;
    case Overlay::Kind::Success:
        painter.drawEllipse(ring);
        // y grows downwards, so the middle point, with its positive offset, is the low corner of
        // the tick.
        painter.drawPolyline(
            QPolygonF({c + QPointF(-r * 0.45, 0), c + QPointF(-r * 0.1, r * 0.35), c + QPointF(r * 0.45, -r * 0.3)}));
        break;
    case Overlay::Kind::Error:
        painter.drawEllipse(ring);
        painter.drawLine(c + QPointF(-r * 0.35, -r * 0.35), c + QPointF(r * 0.35, r * 0.35));
        painter.drawLine(c + QPointF(r * 0.35, -r * 0.35), c + QPointF(-r * 0.35, r * 0.35));
        break;
    case Overlay::Kind::Info:
        painter.drawEllipse(ring);
        painter.drawLine(c + QPointF(0, -r * 0.05), c + QPointF(0, r * 0.45));
        // The round cap of the pen turns this single point into the dot of the "i".
        painter.drawPoint(c + QPointF(0, -r * 0.4));
        break;
    case Overlay::Kind::None:
    case Overlay::Kind::Toast:
        break;
    }
}

SnackbarView::SnackbarView(QWidget* window)
    : QWidget(window)
    , m_title(new PlainLabel(this))
    , m_message(new PlainLabel(this))
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName("snackbar");
    // The id selector keeps the background and rounded corners off the labels and the button
    // inside.
    setStyleSheet("#snackbar { background: rgba(40, 40, 40, 230); border-radius: 8px; }"
                  "QLabel { color: white; } QToolButton { color: white; border: none; }");
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message->setWordWrap(true);
    // Server messages are shown as they stand: no markup, nothing loaded.
    m_title->setTextFormat(Qt::PlainText);
    m_message->setTextFormat(Qt::PlainText);

    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    connect(close, &QToolButton::clicked, this, &SnackbarView::closeClicked);
    m_close = close;

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kBoxPadding, 12, kBoxPadding, 12);
    row->addLayout(texts, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    window->installEventFilter(this);
}

void SnackbarView::setContent(const QString& title, const QString& message, bool closable)
{
    m_title->setText(title);
    // A hidden label takes no room in the layout, so a snackbar without a title has no empty line.
    m_title->setVisible(!title.isEmpty());
    m_message->setText(message);
    m_close->setVisible(closable);
    // Comes after the texts and visibilities are set, because the height is worked out from them.
    place();
    show();
    raise();
}

bool SnackbarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackbarView::place()
{
    // A window 800 wide gives min(560, 768) = 560, placed at x = 120; one 400 wide gives 368, at x
    // = 16.
    const int width = std::min(kSnackbarMaxWidth, parentWidget()->width() - 2 * kSnackbarMargin);
    // The message wraps, so its height depends on the width just chosen; the plain hint serves
    // only a layout without that dependence.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry((parentWidget()->width() - width) / 2, kSnackbarMargin, width, height);
}

} // namespace framework
