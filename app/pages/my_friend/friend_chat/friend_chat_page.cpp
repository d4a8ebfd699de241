/*
 * Shows a friend chat as a title bar, a list of message rows and an input bar, all fed by
 * FriendChatLogic, which must be registered before the page is built. The list asks messageRow()
 * for its rows, and they are built anew when the logic sends a plain update or the list's width
 * changes. Two further update ids drive the emoji picker and a delayed scroll to the newest
 * message. Typed text is mirrored into the logic as it changes, while the send button passes the
 * field's text to sendText() and empties the field only if that succeeds.
 */
#include "pages/my_friend/friend_chat/friend_chat_page.h"

#include "components/circle_avatar/circle_avatar.h"
#include "components/common/edit_line_height.h"
#include "components/common/icon_image.h"
#include "components/common/zuv_custom_app_bar.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/my_friend/friend_chat/friend_chat_logic.h"
#include "pages/my_friend/friend_chat/markdown_bubble_text.h"
#include "widgets/chat/chat_list_view.h"
#include "widgets/chat/emoji/chat_emoji_view.h"
#include "widgets/chat/row/chat_bubble.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr std::chrono::milliseconds kFriendChatScrollDelay{200};
constexpr int kFriendChatScrollMs = 500;
constexpr int kFriendChatEmojiSize = 24;
// Room at the sides of the rows and between two rows.
constexpr int kFriendChatRowSide = 15;
constexpr int kFriendChatRowGap = 15;

// The input bar's glyphs, a grey that reads 4.5:1 on the bar's white.
const QLatin1String kBarGlyphColour("#6E768A");

// A button of the input bar, drawn as a glyph in the bar's grey.
QToolButton* chatBarButton(const QString& glyph, const char* name)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(glyph);
    button->setFixedSize(24, 24);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; font-size: 16px; }").arg(kBarGlyphColour));
    return button;
}

// Sends the input's text; a sent text leaves the input empty.
QCoro::Task<void> sendTyped(QPointer<FriendChatLogic> logic, QPointer<QPlainTextEdit> field, QString text)
{
    const bool sent = co_await logic->sendText(std::move(text));
    // The field may have been destroyed with the page during the send, hence the second check. A
    // text that was refused or failed stays in the field.
    if (sent && field)
        field->clear();
}

} // namespace

// Members are initialised in the order of their declaration, so m_logic has to be declared before
// m_list, whose constructor takes the address of the logic's messages. The row builder captures
// the page, since messageRow() also needs the list's width.
FriendChatPage::FriendChatPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<FriendChatLogic>())
    , m_list(new velmora_common::ChatListView(
          &m_logic->messages, [this](const Message& message, int) { return messageRow(message); }, {}, {}))
    , m_column(new QVBoxLayout(this))
    , m_emoji(new QToolButton)
    , m_input(new QPlainTextEdit)
    , m_send(chatBarButton(QStringLiteral("➤"), "friendChatSend"))
{
    setObjectName(QStringLiteral("friendChatPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#friendChatPage { background: #F7F8FC; }"));
    QVBoxLayout* column = m_column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("friendChatBack"));
    back->setAutoRaise(true);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), Qt::black, 18));
    back->setIconSize(QSize(18, 18));
    connect(back, &QToolButton::clicked, this, [] { Router::instance().back(); });
    auto* spacer = new QWidget;
    spacer->setFixedWidth(50);
    column->addWidget(new ZuvCustomAppBar(
        {.title = m_logic->name, .barColor = QColor(Qt::white), .radius = 30, .leading = back, .trailing = spacer}));
    column->addSpacing(16);

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("friendChatPanel"));
    panel->setStyleSheet(QStringLiteral("#friendChatPanel { background: white; border-top-left-radius: 25px; "
                                        "border-top-right-radius: 25px; }"));
    auto* list = new QVBoxLayout(panel);
    // 21 above the first row with the list's own space, 21 below the last with the row's gap.
    list->setContentsMargins(0, 21 - velmora_common::ChatListView::kTopSpace, 0, 21 - kFriendChatRowGap);
    m_list->setObjectName(QStringLiteral("friendChatList"));
    m_list->setStyleSheet(QStringLiteral("#friendChatList { background: transparent; }"));
    // The viewport is a widget of its own and would fill itself with a palette colour; unfilled,
    // it lets the panel's white show through.
    m_list->viewport()->setAutoFillBackground(false);
    list->addWidget(m_list);
    column->addWidget(panel, 1);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("friendChatBar"));
    bar->setStyleSheet(QStringLiteral("#friendChatBar { background: white; }"));
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(21, 10, 20, 10);
    barLine->setSpacing(16);
    m_emoji->setObjectName(QStringLiteral("friendChatEmoji"));
    m_emoji->setAutoRaise(true);
    m_emoji->setText(QStringLiteral("☺"));
    m_emoji->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-size: 20px; border: none; }").arg(kBarGlyphColour));
    barLine->addWidget(m_emoji);
    barLine->addWidget(chatBarButton(QStringLiteral("＋"), "friendChatAdd"));
    auto* inputBox = new QWidget;
    inputBox->setObjectName(QStringLiteral("friendChatInputBox"));
    inputBox->setStyleSheet(QStringLiteral("#friendChatInputBox { background: #F7F8FC; border-radius: 12px; }"));
    auto* inputLine = new QHBoxLayout(inputBox);
    inputLine->setContentsMargins(21, 4, 21, 4);
    m_input->setObjectName(QStringLiteral("friendChatInput"));
    m_input->setPlaceholderText(QStringLiteral("请输入"));
    m_input->setFrameShape(QFrame::NoFrame);
    m_input->setStyleSheet(QStringLiteral("background: transparent;"));
    // The height is fixed at two lines of the input's font plus 12, so a longer text scrolls
    // inside the field and the bar does not grow.
    m_input->setFixedHeight(editLinesHeight(m_input->font(), 2) + 12);
    m_input->installEventFilter(this);
    inputLine->addWidget(m_input);
    barLine->addWidget(inputBox, 1);
    barLine->addWidget(m_send);
    barLine->addWidget(chatBarButton(QStringLiteral("AI"), "friendChatAi"));
    column->addWidget(bar);

    QPointer<FriendChatLogic> logic = m_logic;
    // Keeps the logic's copy of the text in step with the field, also when code and not the
    // keyboard changes it, as when an emoji is inserted.
    connect(m_input, &QPlainTextEdit::textChanged, m_logic, [this] { m_logic->textChange(m_input->toPlainText()); });
    connect(m_emoji, &QToolButton::clicked, m_logic, [logic] { logic->toggleEmojiPicker(); });
    connect(m_send, &QToolButton::clicked, this, [this] { sendTyped(m_logic, m_input, m_input->toPlainText()); });
    // The local user decides which side a row stands on.
    m_logic->watch(this, [this] { m_list->refreshRows(); });
    // The flag lives in the logic and the widget only follows it, so anything that toggles the
    // picker goes through toggleEmojiPicker().
    m_logic->watch(this, FriendChatLogic::kPickerId, [this] { showPicker(m_logic->showEmojiPicker); });
    // A scroll request only starts the timer. The position is worked out when it fires, 200 ms
    // later, from the scroll bar's range at that time.
    connect(m_scrollDelay.get(), &OneShotTimer::timeout, this, &FriendChatPage::scrollToBottom);
    m_logic->watch(this, FriendChatLogic::kScrollId, [this] { m_scrollDelay->start(kFriendChatScrollDelay); });
    m_input->clear();
}

// The picker is built on the first request to show it and afterwards only shown or hidden, so a
// chat that never opens it does not pay for it. Hiding it before it exists does nothing.
void FriendChatPage::showPicker(bool shown)
{
    if (shown && !m_picker) {
        m_picker = new velmora_common::EmojiLayout;
        m_picker->setObjectName(QStringLiteral("friendChatEmojiPicker"));
        m_picker->setFixedHeight(velmora_common::EmojiLayout::kHeight);
        m_picker->setEmojiSize(kFriendChatEmojiSize);
        m_picker->setAttribute(Qt::WA_StyledBackground);
        m_picker->setStyleSheet(QStringLiteral("#friendChatEmojiPicker, QListWidget { background: #F2F2F2; }"));
        connect(m_picker, &velmora_common::EmojiLayout::emojiSelected, this, &FriendChatPage::onEmojiSelected);
        // Appended to the page's column after the input bar, so it opens beneath the bar and the
        // message panel, which has the stretch, gives up the height.
        m_column->addWidget(m_picker);
    }
    if (m_picker)
        m_picker->setVisible(shown);
    if (shown)
        m_input->clearFocus();
}

QList<QWidget*> FriendChatPage::rows() const
{
    QList<QWidget*> rows;
    // Covers only the rows that have widgets at the moment, not the whole conversation, and
    // returns them in the reverse of realisedRows()' order.
    const QList<int> built = m_list->realisedRows();
    for (auto row = built.crbegin(); row != built.crend(); ++row)
        rows.append(m_list->rowWidget(*row));
    return rows;
}

// Builds a complete row for one message and returns it without a parent, leaving ownership to the
// caller. Side, avatar and bubble width are fixed here, which is why a change of the local user or
// of the width calls for new rows.
QWidget* FriendChatPage::messageRow(const Message& message) const
{
    const bool mine = m_logic->isMine(message);
    auto* row = new QWidget;
    row->setObjectName(mine ? QStringLiteral("friendChatMine") : QStringLiteral("friendChatTheirs"));
    auto* line = new QHBoxLayout(row);
    // The gap belongs to the row's bottom margin, so the last row carries one as well; the panel
    // allows for it with a bottom margin of 21 - 15 = 6.
    line->setContentsMargins(kFriendChatRowSide, 0, kFriendChatRowSide, kFriendChatRowGap);
    line->setSpacing(13);
    auto* avatar = new CircleAvatar(40);
    // A missing picture address and an empty one are treated alike: both show the initial of the
    // sender's nickname.
    const QString face = message.senderFaceUrl.value_or(QString());
    if (face.isEmpty())
        avatar->setLetter(
            CircleAvatar::initialOf(message.senderNickname.value_or(QString())), QColor(0x24, 0x87, 0xFF));
    else
        avatar->setImage(face);
    // A bubble gets three fifths of the width between the side margins, but at least 120. A
    // viewport of 400 gives (400 - 30) * 3 / 5 = 222; one of 200 gives 102, which is raised to
    // 120.
    const int maxWidth = std::max(120, (m_list->viewport()->width() - 2 * kFriendChatRowSide) * 3 / 5);
    QWidget* content = new MarkdownBubbleText(FriendChatLogic::messageContent(message), maxWidth);
    auto* bubble = new velmora_common::ChatBubble(content,
        mine ? velmora_common::BubbleType::send : velmora_common::BubbleType::receiver, QColor(0xF7, 0xF8, 0xFC));
    bubble->setObjectName(QStringLiteral("friendChatBubble"));
    // The stretch stands on the free side and pushes the pair to the other edge: own messages to
    // the right with the avatar outermost, the friend's to the left.
    if (mine) {
        line->addStretch();
        line->addWidget(bubble, 0, Qt::AlignTop);
        line->addWidget(avatar, 0, Qt::AlignTop);
    } else {
        line->addWidget(avatar, 0, Qt::AlignTop);
        line->addWidget(bubble, 0, Qt::AlignTop);
        line->addStretch();
    }
    return row;
}

void FriendChatPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bubbles' widths follow the list's: the rows in view are built again at the new width.
    const int width = m_list->viewport()->width();
    // Rebuilding the rows is the costly part, so a resize that changes only the height leaves them
    // alone.
    if (width != m_rowsWidth) {
        m_rowsWidth = width;
        m_list->refreshRows();
    }
}

void FriendChatPage::scrollToBottom()
{
    // The list keeps its newest end in view; it moves only when the reader scrolled away.
    QScrollBar* bar = m_list->verticalScrollBar();
    if (bar->value() == bar->maximum())
        return;
    // No start value is set, so the animation begins from wherever the bar stands. The bar is its
    // parent: the animation deletes itself when it ends, or goes with the bar if that is destroyed
    // first.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(kFriendChatScrollMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The target is the maximum as it is now; rows added during the 500 ms do not move it.
    animation->setEndValue(bar->maximum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FriendChatPage::onEmojiSelected(const QString& emoji)
{
    // textCursor() returns a copy. The insertion changes the document, but the field's own cursor
    // follows only through setTextCursor() below.
    QTextCursor cursor = m_input->textCursor();
    cursor.insertText(emoji); // replaces the selection
    m_input->setTextCursor(cursor);
}

bool FriendChatPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::MouseButtonPress && m_logic->showEmojiPicker)
        m_logic->toggleEmojiPicker();
    return QWidget::eventFilter(watched, event);
}
