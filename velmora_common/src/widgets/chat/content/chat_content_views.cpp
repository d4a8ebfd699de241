/*
 * Shows four kinds of message content: a contact card, a merged message's title and summary lines,
 * a call record and a location. The card and the location paint their own text, with small helpers
 * for fonts, rectangles and elision, while the other two assemble labels and icons in a layout.
 * Content is taken over at construction, with missing optional fields read as empty text.
 * Afterwards only the card's press state changes.
 */
#include "widgets/chat/content/chat_content_views.h"

#include "framework/plain_label.h"
#include "models/message.h"
#include "res/screen_adapt.h"
#include "res/styles.h"
#include "widgets/avatar_view.h"
#include "widgets/image_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

// The label is returned without a parent, so the caller must add it to a layout that gives it one.
// Plain text format shows any markup in a message literally. The size is scaled here by sp and
// kept at 1 or more, because setPixelSize rejects 0.
QLabel* plainContentLabel(const QString& text, qreal fontSize, QColor colour, bool wrap)
{
    auto* label = new PlainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont font = label->font();
    font.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(fontSize))));
    label->setFont(font);
    setTextColor(label, colour);
    return label;
}

} // namespace

ChatCardView::ChatCardView(const Message& message, QWidget* parent)
    : QWidget(parent)
    , m_nickname(message.cardElem ? message.cardElem->nickname.value_or(QString()) : QString())
{
    // No name: an unusable address shows the person glyph.
    m_avatar = new AvatarView({.width = ScreenAdapt::w(30),
                                  .height = ScreenAdapt::h(30),
                                  .url = message.cardElem ? message.cardElem->faceURL.value_or(QString()) : QString(),
                                  .isCircle = true},
        this);
    // Lets a press on the avatar reach the card, so that the whole card gives the press feedback.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatar->move(kCardPadding, kCardPadding);
    // footerTop() reads the avatar's height, so m_avatar must exist by now. With an avatar 30 high
    // and a 12 px footer font the height is 42 plus four paddings: two around the avatar and two
    // around the footer text.
    setFixedSize(220, footerTop() + footerFont().pixelSize() + 2 * kCardPadding);
}

QString ChatCardView::nickname() const
{
    return m_nickname;
}

QFont ChatCardView::nameFont() const
{
    QFont name = font();
    name.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(15))));
    return name;
}

// Serves both the card's fixed height and the painting, so the footer's room and its text stay in
// step.
QFont ChatCardView::footerFont() const
{
    QFont footer = font();
    footer.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(12))));
    return footer;
}

int ChatCardView::footerTop() const
{
    return 2 * kCardPadding + m_avatar->height();
}

QString ChatCardView::shownNickname() const
{
    // paintEvent works out the same left edge for the name's rectangle; change both together, or
    // the elided text no longer fits it.
    const int left = kCardPadding + m_avatar->width() + 10;
    return QFontMetrics(nameFont()).elidedText(m_nickname, Qt::ElideRight, width() - left - kCardPadding);
}

void ChatCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it from being cut off
    // at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0, 0, 0, 24), 1));
    painter.setBrush(m_pressed ? QColor(0xFFF2F3F5) : Styles::c_FFFFFF());
    painter.drawRoundedRect(card, 10, 10);
    const int left = kCardPadding + m_avatar->width() + 10;
    painter.setPen(Styles::c_0C1C33());
    painter.setFont(nameFont());
    painter.drawText(QRect(left, kCardPadding, width() - left - kCardPadding, m_avatar->height()),
        Qt::AlignLeft | Qt::AlignVCenter, shownNickname());
    // The footer under a thin top border.
    const int top = footerTop();
    painter.setPen(QPen(Styles::c_E8EAEF(), 1));
    painter.drawLine(QPointF(card.left(), top), QPointF(card.right(), top));
    painter.setPen(Styles::c_8E9AB0());
    painter.setFont(footerFont());
    const QRect footer(kCardPadding, top, width() - 2 * kCardPadding, height() - top);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(footerFont()).elidedText(QStringLiteral("个人名片"), Qt::ElideRight, footer.width()));
}

// Taken here: press feedback, nothing opens.
void ChatCardView::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, as it would ignore the event and let it go on to the parent.
    // A button other than the left one clears the state.
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void ChatCardView::mouseReleaseEvent(QMouseEvent*)
{
    // Qt sends the release to the widget that got the press even if the pointer has left it, so
    // the card does not stay pressed.
    m_pressed = false;
    update();
}

ChatMergeMsgView::ChatMergeMsgView(const Message& message, QWidget* parent)
    : QWidget(parent)
{
    // The labels wrap, so this cap turns long text into more lines instead of a wider view.
    setMaximumWidth(qRound(ScreenAdapt::w(200)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = message.mergeElem ? message.mergeElem->title.value_or(QString()) : QString();
    // m_texts records the shown texts in order, the title first, even when it is empty.
    m_texts.append(title);
    column->addWidget(plainContentLabel(title, 15, QColor(0xFF333333), true));
    column->addSpacing(qRound(ScreenAdapt::h(8)));
    auto* divider = new QWidget;
    // A thin height can round to nothing: 0.4 would become 0, and the floor of 1 keeps the divider
    // visible.
    divider->setFixedHeight(qMax(1, qRound(ScreenAdapt::h(0.5))));
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, QColor(0xFFD8D8D8));
    divider->setPalette(palette);
    column->addWidget(divider);
    column->addSpacing(qRound(ScreenAdapt::h(8)));
    if (message.mergeElem && message.mergeElem->abstractList) {
        for (const QString& entry : *message.mergeElem->abstractList) {
            m_texts.append(entry.trimmed());
            column->addWidget(plainContentLabel(entry.trimmed(), 11, QColor(102, 102, 102), true));
        }
    }
}

QString ChatCallItemView::iconFor(const QString& type)
{
    // Just the exact text "audio" gets the voice icon; an empty or unknown type falls to the video
    // one.
    return type == QLatin1String("audio") ? QStringLiteral("assets/images/ic_voice_call_msg.webp")
                                          : QStringLiteral("assets/images/ic_video_call_msg.webp");
}

ChatCallItemView::ChatCallItemView(const QString& content, const QString& type, QWidget* parent)
    : QWidget(parent)
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(qRound(ScreenAdapt::w(8)));
    line->addWidget(new ImageView(iconFor(type), ScreenAdapt::w(18), ScreenAdapt::h(18), Styles::c_0C1C33()));
    const TextStyle& style = Styles::ts_0C1C33_17sp();
    // The style's size is already scaled and plainContentLabel applies sp again, so the scale is
    // divided out first. At a text scale of 1.2 a 17 sp style holds 20.4, goes in as 17 and is
    // scaled back to 20.4 before rounding.
    line->addWidget(plainContentLabel(content, style.fontSize / ScreenAdapt::textScale(), style.color, false));
}

// m_description reads m_hasLocation, so the class must declare m_hasLocation first: members are
// initialised in order of declaration.
ChatLocationView::ChatLocationView(const Message& message, QWidget* parent)
    : QWidget(parent)
    , m_hasLocation(message.locationElem.has_value())
    , m_description(m_hasLocation ? message.locationElem->description.value_or(QString()) : QString())
{
    QFont font = this->font();
    font.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(14))));
    // Set on the widget itself so that fontMetrics() in sizeHint and shownDescription measures the
    // same font the painter starts with.
    setFont(font);
    if (m_hasLocation)
        setFixedWidth(qRound(ScreenAdapt::w(200)));
}

QSize ChatLocationView::sizeHint() const
{
    // Without a location the view asks for no space, and paintEvent draws nothing.
    if (!m_hasLocation)
        return QSize(0, 0);
    // Text height plus the padding and 1 px border that textRect() takes off above and below: a 20
    // px line with 2 px padding gives 20 + 4 + 2 = 26.
    return QSize(qRound(ScreenAdapt::w(200)), fontMetrics().height() + 2 * qRound(ScreenAdapt::h(2)) + 2);
}

QRect ChatLocationView::textRect() const
{
    const int side = qRound(ScreenAdapt::w(6)), top = qRound(ScreenAdapt::h(2));
    return rect().adjusted(1 + side, 1 + top, -1 - side, -1 - top);
}

QString ChatLocationView::shownDescription() const
{
    return fontMetrics().elidedText(m_description, Qt::ElideRight, textRect().width());
}

void ChatLocationView::paintEvent(QPaintEvent*)
{
    if (!m_hasLocation)
        return;
    QPainter painter(this);
    // The border comes from two fills: grey over everything, then white inset by 1, which leaves a
    // 1 px frame.
    painter.fillRect(rect(), QColor(0xFFF0F0F0));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Styles::c_FFFFFF());
    painter.setPen(QColor(51, 51, 51));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownDescription());
}

} // namespace velmora_common
