// A simple one-to-one text chat with a friend: one page of the conversation's history (friend-added
// notices left out) and the texts the user sends. Registered by the route's builder.
#pragma once

#include "framework/controller.h"
#include "model/user_token_model.h"
#include "models/message.h"
#include "widgets/chat/chat_message_model.h"

#include <QCoroTask>

class FriendChatLogic : public Controller {
    Q_OBJECT
public:
    // Update ids: the picker's visibility, and a request to scroll to the newest message.
    static inline const QString kPickerId = QStringLiteral("emoji");
    static inline const QString kScrollId = QStringLiteral("scroll");
    static constexpr int kHistoryCount = 40;
    static constexpr int kFriendAddedNotice = 1201;

    QString userId; // the friend's
    QString name;
    QString avatar;
    QString conversationID;
    // Row 0 is the newest; the list shows only the rows in view.
    velmora_common::ChatMessageModel messages;
    QString text;
    bool showEmojiPicker = false;
    UserTokenModel localUser;

    void getUserId();
    void getLocalUser();
    QCoro::Task<void> getConversation();
    QCoro::Task<void> getHistoryMessage();
    // Sends `typed`: "请输入" when it is empty; on success the message is appended.
    QCoro::Task<bool> sendText(QString typed);
    void textChange(const QString& value) { text = value; }
    void toggleEmojiPicker();
    bool isMine(const Message& message) const;
    // The history without friend-added notices, then what was sent while it loaded and is not in
    // it (by clientMsgID).
    static QList<Message> mergeHistory(const QList<Message>& history, const QList<Message>& meanwhile);
    // The bubble's content: the text, else the notification's detail, else nothing.
    static QString messageContent(const Message& message);

protected:
    void onInit() override;
};
