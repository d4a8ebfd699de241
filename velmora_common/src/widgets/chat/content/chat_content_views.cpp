#include "widgets/chat/content/chat_content_views.h"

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

QLabel* plainContentLabel(const QString& text, qreal fontSize, QColor colour, bool wrap)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont font = label->font();
    font.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(fontSize))));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A label that keeps to one line and ends in an ellipsis when its text does not fit.
class ElidedContentLabel : public QLabel {
public:
    ElidedContentLabel(QString text, qreal fontSize, QColor colour)
        : m_full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        QFont font = this->font();
        font.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(fontSize))));
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, colour);
        setPalette(palette);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(fontMetrics().height());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

ChatCardView::ChatCardView(const Message& message, QWidget* parent)
    : QWidget(parent)
    , m_nickname(message.cardElem ? message.cardElem->nickname.value_or(QString()) : QString())
{
    setFixedWidth(220);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(10);
    // No name: an unusable address shows the person glyph.
    m_avatar = new AvatarView({.width = ScreenAdapt::w(30),
        .height = ScreenAdapt::h(30),
        .url = message.cardElem ? message.cardElem->faceURL.value_or(QString()) : QString(),
        .isCircle = true});
    top->addWidget(m_avatar);
    top->addWidget(new ElidedContentLabel(m_nickname, 15, Styles::c_0C1C33()), 1);
    column->addLayout(top);
    auto* footer = new ElidedContentLabel(QStringLiteral("个人名片"), 12, Styles::c_8E9AB0());
    footer->setContentsMargins(12, 6, 12, 6);
    footer->setMinimumHeight(footer->fontMetrics().height() + 12);
    column->addWidget(footer);
}

QString ChatCardView::nickname() const
{
    return m_nickname;
}

void ChatCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
    painter.setBrush(m_pressed ? QColor(0xFFF2F3F5) : Styles::c_FFFFFF());
    painter.drawRoundedRect(card, 10, 10);
    // The footer's thin top border.
    const int footerTop = height() - (fontMetrics().height() + 12);
    painter.setPen(QPen(Styles::c_E8EAEF(), 1));
    painter.drawLine(QPointF(card.left(), footerTop), QPointF(card.right(), footerTop));
}

// Taken here: press feedback, nothing opens.
void ChatCardView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    update();
}

void ChatCardView::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
    update();
}

ChatMergeMsgView::ChatMergeMsgView(const Message& message, QWidget* parent)
    : QWidget(parent)
{
    setMaximumWidth(qRound(ScreenAdapt::w(200)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = message.mergeElem ? message.mergeElem->title.value_or(QString()) : QString();
    m_texts.append(title);
    column->addWidget(plainContentLabel(title, 15, QColor(0xFF333333), true));
    column->addSpacing(qRound(ScreenAdapt::h(8)));
    auto* divider = new QWidget;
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
    line->addWidget(plainContentLabel(content, style.fontSize / ScreenAdapt::textScale(), style.color, false));
}

ChatLocationView::ChatLocationView(const Message& message, QWidget* parent)
    : QWidget(parent)
    , m_hasLocation(message.locationElem.has_value())
    , m_description(m_hasLocation ? message.locationElem->description.value_or(QString()) : QString())
{
    QFont font = this->font();
    font.setPixelSize(qMax(1, qRound(ScreenAdapt::sp(14))));
    setFont(font);
    if (m_hasLocation)
        setFixedWidth(qRound(ScreenAdapt::w(200)));
}

QSize ChatLocationView::sizeHint() const
{
    if (!m_hasLocation)
        return QSize(0, 0);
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
    painter.fillRect(rect(), QColor(0xFFF0F0F0));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Styles::c_FFFFFF());
    painter.setPen(QColor(51, 51, 51));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownDescription());
}

} // namespace velmora_common
