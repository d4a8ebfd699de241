// One conversation, all conversations, the total unread count, marking a conversation read and
// its draft; stateless. Reached as Velmora::iMManager().conversationManager.
#pragma once

#include "models/conversation_info.h"
#include "utils/json_fields.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ConversationManager {
public:
    // `sessionType` 1 one-to-one (`sourceID` the other user), 3 group (`sourceID` the group);
    // `projectID` names the project of a project's one-to-one chat.
    QCoro::Task<ConversationInfo> getOneConversation(
        qint64 sessionType, QString sourceID, QString projectID = {}) const;
    QCoro::Task<QList<ConversationInfo>> getAllConversationList() const;
    // 0 when the core's answer is not a decimal number.
    QCoro::Task<qint64> getTotalUnreadMsgCount() const;
    QCoro::Task<Json> markConversationMessageAsRead(QString conversationID) const;
    // The text typed and not sent, kept with the conversation (empty: none).
    QCoro::Task<void> setConversationDraft(QString conversationID, QString draftText) const;
};
