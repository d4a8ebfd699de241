/*
 * Builds a message row once, in the constructor, from the inputs it keeps. The outer row holds the
 * optional radio and a column with the optional time label above the message line; the message
 * line places the avatar beside the name line and the popup host, which wraps the bubble or the
 * bare content. Parts that were not asked for stay null, so callers of the accessors must check
 * the radio, time label and bubble. In multi-select mode a left click on the row reports the
 * wanted tick through a callback.
 */
#include "widgets/chat/row/chat_item_container.h"

#include "res/screen_adapt.h"
#include "res/styles.h"
#include "widgets/avatar_view.h"
#include "widgets/chat/menu/custom_popup_menu.h"
#include "widgets/chat/row/chat_bubble.h"
#include "widgets/chat/row/chat_row_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmora_common {

ChatItemContainer::ChatItemContainer(ChatItemContainerInputs inputs, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_content(content)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(ScreenAdapt::w(10)));
    if (m_inputs.inMultiSelect) {
        m_radio = new ChatRadio(m_inputs.isChecked, true);
        row->addWidget(m_radio, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The column has no spacing, so the label's own bottom margin is what separates it from the
    // message. Widgets added to the column get their parent when the column joins the row below.
    if (m_inputs.timelineText) {
        m_timeline = new ChatTimelineView(
            *m_inputs.timelineText, QMargins(0, 0, 0, qRound(ScreenAdapt::h(8))), m_inputs.noteColors);
        column->addWidget(m_timeline, 0, Qt::AlignHCenter);
    }
    column->addWidget(buildMessageLine());
    row->addLayout(column, 1);
}

// The content in its bubble (or bare), inside the popup menu host.
QWidget* ChatItemContainer::buildChildView()
{
    QWidget* child = m_content;
    if (m_inputs.withBubble) {
        m_bubble = new ChatBubble(m_content, m_inputs.isISend ? BubbleType::send : BubbleType::receiver);
        child = m_bubble;
    }
    // The popup host takes the outermost widget as its anchor, so with a bubble the menu points at
    // the bubble and not at the bare content.
    CopyCustomPopupMenu::Options options;
    options.pressType = PressType::longPress;
    options.arrowColor = QColor(102, 102, 102);
    m_popup = new CopyCustomPopupMenu(child, m_inputs.popupController, m_inputs.menuBuilder, options);
    return m_popup;
}

QWidget* ChatItemContainer::buildMessageLine()
{
    const bool own = m_inputs.isISend;
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(ScreenAdapt::w(10)));

    AvatarView::Options avatar;
    avatar.width = ScreenAdapt::w(44);
    avatar.height = ScreenAdapt::h(44);
    avatar.url = own ? m_inputs.ownFaceUrl : m_inputs.peerFaceUrl;
    avatar.text = own ? m_inputs.ownNickname : m_inputs.peerNickname;
    avatar.textStyle = Styles::ts_FFFFFF_14sp_medium();
    avatar.isCircle = !own;
    avatar.onTap = own ? m_inputs.onTapOwnAvatar : m_inputs.onTapPeerAvatar;
    avatar.onLongPress = own ? m_inputs.onLongPressOwnAvatar : m_inputs.onLongPressPeerAvatar;
    m_avatar = new AvatarView(avatar);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(ScreenAdapt::h(4)));
    const Qt::Alignment side = own ? Qt::AlignRight : Qt::AlignLeft;
    // An own message passes no nickname, so its time starts at the line's left edge.
    m_nickname = new ChatNicknameView(!own && m_inputs.showPeerNickname ? m_inputs.peerNickname : std::nullopt,
        m_inputs.timeText, m_inputs.noteColors);
    column->addWidget(m_nickname, 0, side);
    column->addWidget(buildChildView(), 0, side);

    // The stretch takes the spare width on the far side, which pushes the avatar and its column to
    // the right for an own message and to the left for another's.
    if (own) {
        layout->addStretch(1);
        layout->addLayout(column);
        layout->addWidget(m_avatar, 0, Qt::AlignTop);
    } else {
        layout->addWidget(m_avatar, 0, Qt::AlignTop);
        layout->addLayout(column);
        layout->addStretch(1);
    }
    return line;
}

void ChatItemContainer::mousePressEvent(QMouseEvent* event)
{
    // Taken so that the release comes here; it toggles the tick in multi-select mode only.
    event->setAccepted(m_inputs.inMultiSelect && event->button() == Qt::LeftButton);
}

void ChatItemContainer::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the row cancels the click. The container does not change its own tick:
    // with isChecked false it reports true, and the radio stays as built.
    if (m_inputs.inMultiSelect && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_inputs.onSelectChanged)
        m_inputs.onSelectChanged(!m_inputs.isChecked);
}

} // namespace velmora_common
