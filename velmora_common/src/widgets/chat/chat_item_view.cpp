/*
 * Builds one row of the chat from a message: its content, the container around it with avatars,
 * names and the long-press menu, and the mark for an own message being sent or failed. The content
 * type picks the content view and decides whether it gets a bubble and a container; a view without
 * a container stands alone in the row and has neither menu nor send mark. After construction, the
 * send-status stream changes the mark, and layout changes move it. The mark is a direct child of
 * the row outside its layout, so it is placed by hand.
 */
#include "widgets/chat/chat_item_view.h"

#include "res/screen_adapt.h"
#include "res/str_res.h"
#include "utils/im_logger.h"
#include "utils/im_utils.h"
#include "widgets/chat/chat_file_view.h"
#include "widgets/chat/chat_picture_view.h"
#include "widgets/chat/chat_video_view.h"
#include "widgets/chat/content/chat_content_views.h"
#include "widgets/chat/hint/chat_hint_text_view.h"
#include "widgets/chat/keyboard_visibility.h"
#include "widgets/chat/menu/chat_long_press_menu.h"
#include "widgets/chat/menu/custom_popup_menu.h"
#include "widgets/chat/row/chat_bubble.h"
#include "widgets/chat/row/chat_item_container.h"
#include "widgets/chat/text/chat_text.h"
#include "widgets/chat/voice/chat_voice_view.h"
#include "widgets/progress_ring.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

constexpr int kSendStateSize = 18;
constexpr int kSendStateGap = 6;

// The failure mark of an own message: a red disc with a white "!"; a tap resends.
class SendFailedMark : public QWidget {
public:
    SendFailedMark(std::function<void()> onResend, QWidget* parent)
        : QWidget(parent)
        , m_onResend(std::move(onResend))
    {
        setFixedSize(kSendStateSize, kSendStateSize);
        setCursor(Qt::PointingHandCursor);
        setToolTip(StrRes::sendFailed());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF381F));
        painter.drawEllipse(rect());
        // The round cap makes drawPoint() below leave a round dot. At 18 px the stroke runs from y
        // = 4.5 to 10.4 and the dot is centred at 13.7.
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        const qreal x = width() / 2.0;
        painter.drawLine(QPointF(x, height() * 0.25), QPointF(x, height() * 0.58));
        painter.drawPoint(QPointF(x, height() * 0.76));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onResend)
            m_onResend();
    }

private:
    std::function<void()> m_onResend;
};

// White text for own messages and black for those of others, both at 12 sp.
TextStyle messageTextStyle(bool isISend)
{
    return TextStyle{isISend ? QColor(0xFFFFFFFF) : QColor(0xFF000000), ScreenAdapt::sp(12)};
}

} // namespace

// Gives the mark a row starts with, from the status stored in the message; a status other than 1
// or 3 shows none. Later changes come through the status stream.
ChatItemView::SendState ChatItemView::sendStateOf(const Message& message)
{
    if (message.status == 1)
        return SendState::sending;
    if (message.status == 3)
        return SendState::failed;
    return SendState::none;
}

ChatItemView::ChatItemView(ChatItemViewInputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_popupController(new CustomPopupMenuController(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(qRound(ScreenAdapt::w(10)), 0, qRound(ScreenAdapt::w(10)), qRound(ScreenAdapt::h(20)));
    column->setSpacing(0);
    // Sets m_content and, for content that takes one, m_container, which the steps below depend
    // on. The popup controller must exist by now, as the container is given it.
    QWidget* child = _buildChildView();
    // A notification line, narrower than the row, stands in its middle.
    column->addWidget(child, 0, qobject_cast<ChatHintTextView*>(child) ? Qt::AlignHCenter : Qt::Alignment());
    // Runs straight after the content is built, to pick up notes that a picture or video view
    // changed during its own construction.
    _keepLocalNotes();

    // An open menu closes when the keyboard (the input's focus) comes or goes.
    connect(&KeyboardVisibility::instance(), &KeyboardVisibility::changed, this, [this](bool visible) {
        Logger::print(QStringLiteral("Keyboard visibility update. Is visible: ")
            + (visible ? QStringLiteral("true") : QStringLiteral("false")));
        m_popupController->hideMenu();
    });

    // Only own messages inside a container can show a send mark; notification lines and bare
    // custom views have no container.
    if (m_container && _isISend()) {
        setSendState(sendStateOf(m_inputs.message));
        if (m_inputs.sendStatusStream)
            m_statusSubscription = m_inputs.sendStatusStream->listen(this, [this](const MsgStreamEv<bool>& event) {
                // The stream carries events for other messages too, so the id decides. A true
                // value removes the mark, and false replaces it with the failure mark.
                if (event.msgId == m_inputs.message.clientMsgID.value_or(QString()))
                    setSendState(event.value ? SendState::none : SendState::failed);
            });
    }
}

ChatItemView::~ChatItemView()
{
    // The subscription ends first, so no status event can reach a row that is being torn down; an
    // open menu is then closed with it.
    m_statusSubscription.cancel();
    m_popupController->hideMenu();
}

bool ChatItemView::_isISend() const
{
    // An empty own id matches nothing; otherwise a message with an empty sender id would pass for
    // an own one.
    return !m_inputs.selfUserID.isEmpty() && m_inputs.message.sendID == m_inputs.selfUserID;
}

// Creates the view for the message's type and reports through the two flags how to frame it. Both
// are set on entry to no bubble and in a container, so a case changes only what differs. Views are
// created without a parent and get one when they are put into the row.
QWidget* ChatItemView::_buildContent(bool& withBubble, bool& inContainer)
{
    const Message& message = m_inputs.message;
    const bool own = _isISend();
    withBubble = false;
    inContainer = true;
    const qint64 type = message.contentType.value_or(0);
    // Shared by plain and @-mention messages: sets the bubble flag and passes on the names to show
    // for mentioned ids, which are empty for plain text.
    auto text = [&](const QString& content, QHash<QString, QString> names) -> QWidget* {
        withBubble = true;
        return new ChatText(content, messageTextStyle(own), std::move(names), m_inputs.onVisibleText);
    };
    switch (type) {
    case MessageType::text:
        return text(message.textElem ? message.textElem->content.value_or(QString()) : QString(), {});
    case MessageType::picture:
        return new ChatPictureView(m_inputs.sendProgressStream, own, message);
    case MessageType::voice: {
        // The sound element may be absent; the view then gets no path, address or duration instead
        // of the row failing.
        const std::optional<SoundElem>& sound = message.soundElem;
        return new ChatVoiceView(message, own, message.status == 2, sound ? sound->soundPath : std::nullopt,
            sound ? sound->sourceUrl : std::nullopt, sound ? sound->duration : std::nullopt, false);
    }
    case MessageType::video:
        return new ChatVideoView(own, m_inputs.sendProgressStream, message);
    case MessageType::file:
        return new ChatFileView(message);
    case MessageType::atText:
        return text(message.atTextElem ? message.atTextElem->text.value_or(QString()) : QString(),
            IMUtils::getAtMapping(message, m_inputs.atNameMap));
    case MessageType::merger:
        return new ChatMergeMsgView(message);
    case MessageType::card:
        return new ChatCardView(message);
    case MessageType::location:
        return new ChatLocationView(message);
    case MessageType::custom:
        // The builder may be unset, return nothing or return no view; each of these ends in the
        // unsupported-message text. A view it does return decides its own framing.
        if (m_inputs.customViewBuilder) {
            if (const std::optional<CustomTypeInfo> custom = m_inputs.customViewBuilder(message);
                custom && custom->view) {
                withBubble = custom->withBubble;
                inContainer = custom->inContainer;
                return custom->view;
            }
        }
        break;
    default:
        // Types from 1000 up, apart from 1519, are notification lines without a container. So 1500
        // becomes a hint, while 1519 or an unhandled type below 1000 falls through to the
        // unsupported-message text.
        if (type >= 1000 && type != 1519) {
            inContainer = false;
            auto* hint = new ChatHintTextView(message, m_inputs.selfUserID);
            hint->setMaximumWidth(qRound(maxWidth()));
            return hint;
        }
        break;
    }
    // Types with no view of their own still give a visible row, so the function returns a widget
    // on every path.
    withBubble = true;
    return new ChatText(StrRes::unsupportedMessage(), std::nullopt, {});
}

// Copies the notes (exMap) that a picture or video view holds into this row's message and passes
// them on, so that they outlive the view. For other content the casts give null and nothing
// happens.
void ChatItemView::_keepLocalNotes()
{
    const Message* checked = nullptr;
    if (const auto* picture = qobject_cast<ChatPictureView*>(m_content))
        checked = &picture->message();
    else if (const auto* video = qobject_cast<ChatVideoView*>(m_content))
        checked = &video->message();
    // Equal maps end here, so the callback runs only for a real change.
    if (!checked || checked->exMap == m_inputs.message.exMap)
        return;
    // The row's own copy is updated first, because that whole message is what the callback
    // receives.
    m_inputs.message.exMap = checked->exMap;
    if (m_inputs.onLocalNotes)
        m_inputs.onLocalNotes(m_inputs.message);
}

QWidget* ChatItemView::_buildChildView()
{
    bool withBubble = false;
    bool inContainer = true;
    m_content = _buildContent(withBubble, inContainer);
    // Such content goes straight into the row. It gets no event filter, so onTapContent does not
    // run for it, and m_container is not set.
    if (!inContainer)
        return m_content;

    const Message& message = m_inputs.message;
    // Taps on the content reach the views below it too.
    m_content->installEventFilter(this);

    ChatItemContainerInputs inputs;
    // The caller's face address and nickname win; without them, those the message carries about
    // its sender are used.
    inputs.peerFaceUrl = m_inputs.peerFaceUrl ? m_inputs.peerFaceUrl : message.senderFaceUrl;
    inputs.ownFaceUrl = m_inputs.ownFaceUrl;
    inputs.peerNickname = m_inputs.peerNickname ? m_inputs.peerNickname : message.senderNickname;
    inputs.ownNickname = m_inputs.ownNickname;
    inputs.timelineText = m_inputs.timelineText;
    // A message without a send time is formatted as time 0.
    inputs.timeText = IMUtils::getChatTimeline(message.sendTime.value_or(0), QStringLiteral("HH:mm:ss"));
    inputs.withBubble = withBubble;
    inputs.isISend = _isISend();
    inputs.showPeerNickname = m_inputs.showPeerNickname;
    inputs.onTapPeerAvatar = m_inputs.onTapPeerAvatar;
    inputs.onTapOwnAvatar = m_inputs.onTapOwnAvatar;
    inputs.onLongPressPeerAvatar = m_inputs.onLongPressPeerAvatar;
    inputs.onLongPressOwnAvatar = m_inputs.onLongPressOwnAvatar;
    // The container gets a function and not a finished menu, so each call builds a new one from
    // the row's current message and callbacks.
    inputs.menuBuilder = [this] { return _menuBuilder(); };
    inputs.popupController = m_popupController;
    inputs.isChecked = m_inputs.selectedIds.contains(message.clientMsgID.value_or(QString()));
    inputs.inMultiSelect = m_inputs.inMultiSelect;
    inputs.onSelectChanged = m_inputs.onSelectChanged;
    inputs.noteColors = m_inputs.noteColors;
    m_container = new ChatItemContainer(std::move(inputs), m_content);
    return m_container;
}

QWidget* ChatItemView::_menuBuilder()
{
    return new ChatLongPressMenu(m_popupController, _menusItem(), PopMenuStyle::rowStyle());
}

// Lists the menu's entries in display order; what is offered depends on the type and the sender.
// An own text message gets all nine, and a picture from someone else six: without the two
// text-only entries and without revoke. Entries are added whether or not their callback is set.
QList<MenuInfo> ChatItemView::_menusItem() const
{
    const bool text = m_inputs.message.contentType == MessageType::text;
    const TextStyle style = menuTextStyle();
    QList<MenuInfo> menus;
    menus.append({QStringLiteral("assets/images/ic_menu_copy.webp"), StrRes::menuCopy(), style, m_inputs.onCopy});
    menus.append({QStringLiteral("assets/images/ic_menu_del.webp"), StrRes::menuDel(), style, m_inputs.onDelete});
    menus.append(
        {QStringLiteral("assets/images/ic_menu_forward.webp"), StrRes::menuForward(), style, m_inputs.onForward});
    if (text)
        menus.append({QStringLiteral("assets/images/ic_menu_kg.png"), StrRes::menuKb(), style, m_inputs.onKb});
    menus.append({QStringLiteral("assets/images/ic_menu_reply.webp"), StrRes::menuReply(), style, m_inputs.onReply});
    // Only the sender may revoke (the IM server decides all the same).
    if (_isISend())
        menus.append(
            {QStringLiteral("assets/images/ic_menu_revoke.webp"), StrRes::menuRevoke(), style, m_inputs.onRevoke});
    menus.append(
        {QStringLiteral("assets/images/ic_menu_multi.webp"), StrRes::menuMulti(), style, m_inputs.onMultiSelect});
    menus.append({QStringLiteral("assets/images/ic_menu_kg.png"), StrRes::menuKg(), style, m_inputs.onKg});
    if (text)
        menus.append({QStringLiteral("assets/images/ic_menu_kg.png"), StrRes::menuCp(), style, m_inputs.onCp});
    return menus;
}

// Swaps the mark beside the message. Called from the constructor with the stored status and
// afterwards by the status stream.
void ChatItemView::setSendState(SendState state)
{
    // Nothing to do when the state is unchanged and its mark is already there, or when none is
    // wanted; this keeps a running ring from being recreated.
    if (m_sendState == state && (m_sendStateView || state == SendState::none))
        return;
    m_sendState = state;
    // At most one mark exists at a time. Deleting a null pointer is harmless, and the pointer is
    // cleared because the state none creates no new mark.
    delete m_sendStateView;
    m_sendStateView = nullptr;
    if (state == SendState::sending) {
        auto* ring = new ProgressRing(1.5, this);
        ring->setFixedSize(kSendStateSize, kSendStateSize);
        m_sendStateView = ring;
    } else if (state == SendState::failed) {
        m_sendStateView = new SendFailedMark(m_inputs.onResend, this);
    }
    if (m_sendStateView) {
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_sendStateView->show();
        placeSendState();
    }
}

// Puts the mark to the left of the bubble, or of the content when there is no bubble, centred on
// its height. It does nothing without a mark or a container, so it may be called at any time.
void ChatItemView::placeSendState()
{
    if (!m_sendStateView || !m_container)
        return;
    QWidget* beside = m_container->bubble() ? static_cast<QWidget*>(m_container->bubble()) : m_content;
    // The bubble lies deeper in the widget tree, so its corner is first converted to the row's
    // coordinates, in which the mark is moved.
    const QRect box(beside->mapTo(this, QPoint(0, 0)), beside->size());
    // For a box at left 100, top 0 and 40 high, the mark goes to x = 100 - 6 - 18 = 76 and y = 19
    // - 9 = 10.
    m_sendStateView->move(box.left() - kSendStateGap - kSendStateSize, box.center().y() - kSendStateSize / 2);
    m_sendStateView->raise();
}

void ChatItemView::resizeEvent(QResizeEvent*)
{
    placeSendState();
}

// Watches the content for two things: a left release, which runs onTapContent before the content
// handles the event itself, and a move or resize.
bool ChatItemView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && m_inputs.onTapContent)
            m_inputs.onTapContent();
        else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            placeSendState();
    }
    // The base class returns false here, so the content still receives the event; a file card, for
    // instance, also opens its file.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora_common
