/*
 * Measures and paints the small text views of a row and picks the radio's image. The name line
 * derives everything from one chain: the elided nickname gives the place where the time starts,
 * and that gives the room left for the time. Size hints and painting share these measurements, so
 * a change to a gap or padding must keep both in step.
 */
#include "widgets/chat/row/chat_row_parts.h"

#include "res/fonts.h"
#include "res/screen_adapt.h"
#include "res/styles.h"
#include "widgets/image_view.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora_common {

ChatNicknameView::ChatNicknameView(
    std::optional<QString> nickname, QString timeText, ChatNoteColors colors, QWidget* parent)
    : QWidget(parent)
    , m_nickname(std::move(nickname))
    , m_timeText(std::move(timeText))
    , m_colors(std::move(colors))
    , m_gap(qRound(ScreenAdapt::w(6)))
    , m_nameRoom(qFloor(ScreenAdapt::w(100)))
{
    setFont(Styles::ts_8E9AB0_12sp().font(font()));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString ChatNicknameView::shownNickname() const
{
    if (!m_nickname)
        return {};
    return fontMetrics().elidedText(*m_nickname, Qt::ElideRight, m_nameRoom);
}

int ChatNicknameView::timeLeft() const
{
    // Without a nickname the gap goes too. A nickname 40 px wide with a gap of 6 starts the time
    // at 46.
    return m_nickname ? wholeAdvance(font(), shownNickname()) + m_gap : 0;
}

QString ChatNicknameView::shownTime() const
{
    // A line narrower than the name leaves negative room, such as 30 - 46 = -16, which is raised
    // to 0.
    return fontMetrics().elidedText(m_timeText, Qt::ElideRight, std::max(0, width() - timeLeft()));
}

QSize ChatNicknameView::sizeHint() const
{
    // Uses the whole time text, since shownTime() depends on the current width and a cut time
    // would then keep the line narrow.
    return QSize(timeLeft() + wholeAdvance(font(), m_timeText), fontMetrics().height());
}

void ChatNicknameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_colors.text);
    if (m_nickname)
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownNickname());
    const int x = timeLeft();
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shownTime());
}

ChatTimelineView::ChatTimelineView(QString text, QMargins margin, ChatNoteColors colors, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_margin(margin)
    , m_colors(std::move(colors))
{
    setFont(Styles::ts_8E9AB0_12sp().font(font()));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ChatTimelineView::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The padding is 8 px at each side and 3 px above and below the text. Text of 40 x 15 with a
    // bottom margin of 8 asks for 56 x 29, of which the box paints 56 x 21.
    return QSize(wholeAdvance(font(), m_text) + 16 + m_margin.left() + m_margin.right(),
        metrics.height() + 6 + m_margin.top() + m_margin.bottom());
}

void ChatTimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = rect().marginsRemoved(m_margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colors.chipGround);
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(m_colors.text);
    painter.drawText(box, Qt::AlignCenter, m_text);
}

ChatRadio::ChatRadio(bool checked, bool, QWidget* parent)
    : QWidget(parent)
    , m_checked(checked)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ImageView(imageName(), ScreenAdapt::w(20), ScreenAdapt::h(20)));
    // Covers the image inside as well, so a click on the tick reaches the row's handlers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ChatRadio::imageName() const
{
    return m_checked ? QStringLiteral("assets/images/ic_radio_sel.webp")
                     : QStringLiteral("assets/images/ic_radio_nor.webp");
}

} // namespace velmora_common
