/*
 * Loads a conversation with one friend and sends texts to it. The route names the friend, his id
 * finds the conversation, and the conversation's id finds the history; the calls are started in
 * that order and run on without holding up the page. Sending does not wait for this chain, so a
 * text may enter `messages` before the history arrives, and the two are then merged. Both ways of
 * changing the list end in a kScrollId update.
 */
#include "pages/my_friend/friend_chat/friend_chat_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "manager/im_manager.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

void FriendChatLogic::onInit()
{
    getUserId();
    getLocalUser();
}

void FriendChatLogic::getUserId()
{
    const RouteArguments arguments = Router::instance().arguments();
    userId = arguments.value(QStringLiteral("userId")).toString();
    name = arguments.value(QStringLiteral("name")).toString();
    avatar = arguments.value(QStringLiteral("avatar")).toString();
    // Started only after userId is set, since it copies the id before its first wait.
    getConversation();
    update();
}

void FriendChatLogic::getLocalUser()
{
    if (const std::optional<UserTokenModel> login = Global::getStorageModel()) {
        localUser = *login;
        update();
    }
}

bool FriendChatLogic::isMine(const Message& message) const
{
    // With no signed-in id nothing counts as the user's own, and each message stands on the
    // friend's side.
    return localUser.userId && message.sendID == localUser.userId;
}

QString FriendChatLogic::messageContent(const Message& message)
{
    if (message.textElem)
        return message.textElem->content.value_or(QString());
    if (message.notificationElem)
        return message.notificationElem->detail.value_or(QString());
    return {};
}

// Both lists run oldest first, and so does the result. History [a, notice, b] with meanwhile [b,
// c] gives [a, b, c]: the notice is skipped and the second b is recognised as already there.
QList<Message> FriendChatLogic::mergeHistory(const QList<Message>& history, const QList<Message>& meanwhile)
{
    QList<Message> shown;
    for (const Message& message : history)
        if (message.contentType != kFriendAddedNotice)
            shown.append(message);
    for (const Message& sent : meanwhile)
        if (!shown.contains(sent))
            shown.append(sent);
    return shown;
}

QCoro::Task<void> FriendChatLogic::getConversation()
{
    QPointer self(this);
    const QString friendId = userId;
    const QString noProject;
    try {
        const ConversationInfo conversation
            = co_await Velmora::iMManager().conversationManager.getOneConversation(1, friendId, noProject);
        if (!self)
            co_return;
        conversationID = conversation.conversationID;
    } catch (const std::exception& error) {
        // Not reported: sending still works by the friend's id.
        logger::debug(QStringLiteral("getConversation: ") + log_mask::text(error.what()));
        co_return;
    }
    getHistoryMessage();
}

QCoro::Task<void> FriendChatLogic::getHistoryMessage()
{
    QPointer self(this);
    const QString conversation = conversationID;
    AdvancedMessage page;
    try {
        page = co_await Velmora::iMManager().messageManager.getAdvancedHistoryMessageList(conversation);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getHistoryMessage: ") + log_mask::text(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    // The current messages are read after the wait, not before, so that texts sent during the load
    // survive the reset.
    messages.reset(mergeHistory(page.messageList.value_or(QList<Message>()), messages.oldestFirst()));
    update({kScrollId});
}

QCoro::Task<bool> FriendChatLogic::sendText(QString typed)
{
    if (typed.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入"));
        co_return false;
    }
    QPointer self(this);
    // Copied before the first wait, so the message goes to the friend who was open when sending
    // began.
    const QString receiver = userId;
    try {
        const Message created = co_await Velmora::iMManager().messageManager.createTextMessage(typed);
        const OfflinePushInfo noPush;
        const Message sent = co_await Velmora::iMManager().messageManager.sendMessage(created, noPush, receiver);
        if (!self)
            co_return false;
        messages.addNewest(sent);
    } catch (const std::exception& error) {
        // Not reported: nothing is appended and the field keeps the text.
        logger::debug(QStringLiteral("sendText: ") + log_mask::text(error.what()));
        co_return false;
    }
    // Reached only after a successful send; the page clears its field on the true returned below.
    text.clear();
    update({kScrollId});
    co_return true;
}

void FriendChatLogic::toggleEmojiPicker()
{
    showEmojiPicker = !showEmojiPicker;
    update({kPickerId});
}
