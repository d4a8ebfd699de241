/*
 * Builds the rows of a chat: an answer with the assistant's avatar on the left, a user's text with
 * a badge on the right, and the question chips that can stand below an answer. Both rows keep
 * their parts in a column that ends in a stretch, and later calls insert marks or widgets at
 * positions counted within that column. The answer row passes its text to a body view, and each
 * text change goes through bodyChanged(), which decides between bubble and gap and fits the
 * sideways scroll area.
 */
#include "components/workflow_chat/chat_rows.h"

#include "components/chat/failure_mark.h"
#include "components/common/icon_image.h"
#include "components/workflow_chat/chip_flow_layout.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The style sheets of both avatars spell out half of this, 20px, as the radius that makes them
// round, so they must change with it.
constexpr int kChatAvatarSize = 40;

// Draws at twice the size for sharp display on dense screens. Size 40 with inset 4 gives an 80
// pixel canvas and a circle of 64, shown as 32 within 40. The pixel ratio is set last because the
// drawing above counts in raw pixels.
QPixmap roundPicture(const QString& asset, int size, qreal inset)
{
    QPixmap out(size * 2, size * 2);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(0, 0, size * 2, size * 2).adjusted(inset * 2, inset * 2, -inset * 2, -inset * 2);
    QPainterPath clip;
    clip.addEllipse(box);
    painter.setClipPath(clip);
    painter.drawPixmap(box.toRect(), QPixmap(assetResource(asset)));
    out.setDevicePixelRatio(2);
    return out;
}

// The single corner must follow border-radius, which would otherwise set it back to 10px. `name`
// has to be the bubble's object name.
QString bubbleSheet(const QString& name, const QColor& background, bool nipLeft)
{
    return QStringLiteral("#%1 { background: %2; border-radius: 10px; %3: 2px; }")
        .arg(name, background.name(),
            nipLeft ? QStringLiteral("border-top-left-radius") : QStringLiteral("border-top-right-radius"));
}

// A mark may be the sender of the press that led here.
void dropMark(QWidget*& mark)
{
    if (!mark)
        return;
    // Hidden at once but deleted from the event loop, so a click handler of the mark can still
    // return. The reference clears the caller's member, which leaves room for a new mark.
    mark->hide();
    mark->deleteLater();
    mark = nullptr;
}

} // namespace

QWidget* assistantAvatar(const ChatRowStyle& style)
{
    auto* avatar = new PlainLabel;
    avatar->setObjectName(QStringLiteral("assistantAvatar"));
    avatar->setFixedSize(kChatAvatarSize, kChatAvatarSize);
    avatar->setPixmap(roundPicture(style.avatar, kChatAvatarSize, style.avatarOnBadge ? 4 : 0));
    if (style.avatarOnBadge)
        avatar->setStyleSheet(QStringLiteral("background: #2578FF; border-radius: 20px;"));
    return avatar;
}

QWidget* userBadge()
{
    auto* badge = new PlainLabel(QStringLiteral("user"));
    badge->setObjectName(QStringLiteral("userBadge"));
    badge->setFixedSize(kChatAvatarSize, kChatAvatarSize);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: #2578FF; color: white; border-radius: 20px; font-size: 12px;"));
    return badge;
}

// Returned without a parent. Each chip holds its own copies of the function and the text, so
// neither argument has to outlive the call; an empty list gives an empty widget, not null.
QWidget* chipWrap(const QStringList& texts, const std::function<void(const QString&)>& onTap)
{
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("questionChips"));
    auto* flow = new ChipFlowLayout(chips, 8);
    for (const QString& text : texts) {
        auto* chip = new QPushButton(text);
        chip->setObjectName(QStringLiteral("questionChip"));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { color: #2578FF; background: white; border: 1px solid "
                                           "#D6E4FF; border-radius: 14px; padding: 5px 12px; font-size: 13px; }"));
        QObject::connect(chip, &QPushButton::clicked, chip, [onTap, text] { onTap(text); });
        flow->addWidget(chip);
    }
    return chips;
}

AnswerRow::AnswerRow(const ChatRowStyle& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_bubble(new QWidget)
    , m_gap(new QWidget)
    , m_body(new WorkflowAnswerView(style.answer))
{
    setObjectName(QStringLiteral("answerRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(assistantAvatar(style), 0, Qt::AlignTop);
    // Order from the top: bubble, gap, cut mark, the widget from setBelow(), stretch. The
    // insertions further down rely on the gap's place and on the stretch being last.
    m_column = new QVBoxLayout;
    m_column->setSpacing(6);
    line->addLayout(m_column, 1);

    m_bubble->setObjectName(QStringLiteral("answerBubble"));
    m_bubble->setAttribute(Qt::WA_StyledBackground);
    m_bubble->setStyleSheet(bubbleSheet(m_bubble->objectName(), style.bubble, true));
    auto* inside = new QVBoxLayout(m_bubble);
    inside->setContentsMargins(12, 10, 12, 10);
    if (style.answer.scrollsSideways) {
        m_sideways = new QScrollArea;
        m_sideways->setObjectName(QStringLiteral("answerSideways"));
        m_sideways->setFrameShape(QFrame::NoFrame);
        m_sideways->setWidget(m_body);
        // The body keeps its own width, so a wide one can exceed the area and be scrolled.
        m_sideways->setWidgetResizable(false);
        m_sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_sideways->setStyleSheet(QStringLiteral(
            "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"
            "QScrollBar:horizontal { height: 4px; background: rgba(128,128,128,0.1); border-radius: 2px; }"
            "QScrollBar::handle:horizontal { background: rgba(128,128,128,0.3); border-radius: 2px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }"));
        inside->addWidget(m_sideways);
    } else {
        inside->addWidget(m_body);
    }
    // The 24 is the bubble's left and right margins of 12, which leaves the body its full
    // maxWidth.
    m_bubble->setMaximumWidth(style.answer.maxWidth + 24);
    m_gap->setFixedHeight(10);
    m_column->addWidget(m_bubble, 0, Qt::AlignLeft);
    m_column->addWidget(m_gap);
    m_column->addStretch();
    // Sets the starting state, with the bubble hidden and the gap shown; it needs all the widgets
    // above.
    setContent(QString());
}

void AnswerRow::setContent(const QString& markdown)
{
    m_body->setAnswer(markdown);
    bodyChanged();
}

void AnswerRow::appendContent(QStringView piece)
{
    m_body->appendAnswer(piece);
    bodyChanged();
}

// Reads the body's size straight after a text change, so the body must have its new size by then.
// With a maxWidth of 300, a body of 420 by 200 gets an area of 300 by 206, the 6 being room for
// the bar; a body of 260 by 200 gets exactly its own size.
void AnswerRow::bodyChanged()
{
    const bool empty = m_body->answer().isEmpty();
    m_bubble->setVisible(!empty);
    m_gap->setVisible(empty);
    if (m_sideways) {
        const int visible = std::min(m_body->width(), m_style.answer.maxWidth);
        const int bar = m_body->width() > visible ? 6 : 0;
        m_sideways->setFixedSize(visible, m_body->height() + bar);
    }
}

bool AnswerRow::hasBubble() const
{
    // Asks for the bubble's own flag, as isVisible() would also be false while the row itself is
    // not shown.
    return !m_bubble->isHidden();
}

// An unchanged reason keeps the mark, a new one replaces it, and an empty one removes it. The
// place is counted from the gap, so a dropped mark still waiting for deletion does not shift it.
void AnswerRow::setCut(const QString& reason)
{
    if (reason == m_cut)
        return;
    m_cut = reason;
    dropMark(m_cutMark);
    m_cutMark = reason.isEmpty() ? nullptr : failure_mark::cut(reason, this);
    if (m_cutMark)
        m_column->insertWidget(m_column->indexOf(m_gap) + 1, m_cutMark, 0, Qt::AlignLeft);
}

// The row takes `below` over and deletes it when another widget or null replaces it. The new one
// goes just before the stretch: with bubble, gap, mark and stretch the count is 4 and the index 3.
void AnswerRow::setBelow(QWidget* below)
{
    if (m_below == below)
        return;
    if (m_below) { // may be the sender of the tap that led here
        m_column->removeWidget(m_below);
        m_below->hide();
        m_below->deleteLater();
    }
    m_below = below;
    // Wrapping chips take the column's width, so their height follows it; the rest keeps its own.
    if (below)
        m_column->insertWidget(
            m_column->count() - 1, below, 0, below->hasHeightForWidth() ? Qt::Alignment() : Qt::AlignLeft);
}

UserRow::UserRow(const QString& text, const ChatRowStyle& style, QWidget* parent)
    : QWidget(parent)
    , m_text(plainLabel(text))
    , m_column(new QVBoxLayout)
{
    setObjectName(QStringLiteral("userRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addStretch();
    auto* bubble = new QWidget;
    bubble->setObjectName(QStringLiteral("userBubble"));
    bubble->setAttribute(Qt::WA_StyledBackground);
    bubble->setStyleSheet(bubbleSheet(bubble->objectName(), style.bubble, false));
    bubble->setMaximumWidth(style.userMaxWidth);
    auto* inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(12, 10, 12, 10);
    m_text->setObjectName(QStringLiteral("userText"));
    m_text->setWordWrap(true);
    // Typed text such as <b> is shown as it is instead of being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // HexArgb keeps the colour's transparency, which the plain name() drops.
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(style.userText.name(QColor::HexArgb)));
    inside->addWidget(m_text);
    m_column->setSpacing(6);
    m_column->addWidget(bubble, 0, Qt::AlignRight);
    m_column->addStretch();
    line->addLayout(m_column);
    line->addWidget(userBadge(), 0, Qt::AlignTop);
}

void UserRow::setText(const QString& text)
{
    m_text->setText(text);
}

QString UserRow::text() const
{
    return m_text->text();
}

// An empty function removes the mark. While a mark stands, a further function is ignored and the
// mark keeps its first one. Index 1 is the place right under the bubble.
void UserRow::setUnsent(std::function<void()> resend)
{
    if (!resend)
        dropMark(m_unsentMark);
    else if (!m_unsentMark) {
        m_unsentMark = failure_mark::unsent(std::move(resend), this);
        m_column->insertWidget(1, m_unsentMark, 0, Qt::AlignRight);
    }
}
