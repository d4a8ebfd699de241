// Creates, sends, stores, revokes and pages through IM messages; stateless, one request of the
// IM worker per operation. Reached as Velmora::iMManager().messageManager.
#pragma once

#include "models/advanced_message.h"
#include "models/message.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class MessageManager {
public:
    // The message as the core sent it; `userID` names a user receiver, `groupID` a group.
    QCoro::Task<Message> sendMessage(const Message& message, const OfflinePushInfo& offlinePushInfo,
        QString userID = {}, QString groupID = {}) const;

    QCoro::Task<Message> createTextMessage(QString text) const;
    QCoro::Task<Message> createTextAtMessage(QString text, const QStringList& atUserIDList,
        const QList<AtUserInfo>& atUserInfoList, const std::optional<Message>& quoteMessage = {}) const;
    QCoro::Task<Message> createQuoteMessage(QString text, const Message& quoteMsg) const;
    QCoro::Task<Message> createImageMessageFromFullPath(QString imagePath) const;
    QCoro::Task<Message> createSoundMessageFromFullPath(QString soundPath, qint64 duration) const;
    QCoro::Task<Message> createVideoMessageFromFullPath(
        QString videoPath, QString videoType, qint64 duration, QString snapshotPath) const;
    QCoro::Task<Message> createFileMessageFromFullPath(QString filePath, QString fileName) const;
    QCoro::Task<Message> createLocationMessage(double latitude, double longitude, QString description) const;
    QCoro::Task<Message> createMergerMessage(
        const QList<Message>& messageList, QString title, const QStringList& summaryList) const;
    QCoro::Task<Message> createForwardMessage(const Message& message) const;
    // `data` is the custom content, as a rule a JSON text.
    QCoro::Task<Message> createCustomMessage(QString data) const;

    // The stored message.
    QCoro::Task<Message> insertSingleMessageToLocalStorage(
        const Message& message, QString receiverID, QString senderID) const;
    QCoro::Task<Message> insertGroupMessageToLocalStorage(
        const Message& message, QString groupID, QString senderID) const;

    QCoro::Task<void> revokeMessage(QString conversationID, QString clientMsgID) const;
    QCoro::Task<void> deleteMessageFromLocalStorage(QString conversationID, QString clientMsgID) const;
    // "yes" or "no" to the user of a one-to-one chat.
    QCoro::Task<void> typingStatusUpdate(QString msgTip, QString userID) const;

    // One page of older messages before `startMsg` (none: the newest); count 40 and
    // lastMinSeq 0 when not given.
    QCoro::Task<AdvancedMessage> getAdvancedHistoryMessageList(QString conversationID,
        const std::optional<Message>& startMsg = {}, std::optional<qint64> count = {},
        std::optional<qint64> lastMinSeq = {}) const;

    // Sent without waiting; the answer, success or failure, reaches no one.
    void setAppBadge(qint64 badge) const;
};
