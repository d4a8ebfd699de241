/*
 * Receives the IM events and passes them on. Most go through add() to a subject of their own,
 * while new and revoked messages go to a single handler each, stored with its owner and called
 * only if live() still yields one. Unread totals and new messages also reach the app controller,
 * before the subject or handler is told.
 */
#include "core/controller/im_callback.h"

#include "core/controller/app_controller.h"
#include "framework/registry.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

namespace {

QString conversationIds(const QList<ConversationInfo>& list)
{
    QStringList ids;
    for (const auto& conversation : list)
        ids << conversation.conversationID;
    // The ids are joined into one text, as in "c1,c2", and masked before they reach the log;
    // nothing else of the conversations is written.
    return log_mask::text(ids.join(QLatin1Char(',')).toUtf8());
}

} // namespace

// The methods below do not look it up again, so the app controller has to be registered before
// this object is built.
IMCallback::IMCallback()
    : m_appController(Registry::instance().find<AppController>())
{
}

void IMCallback::setRecvNewMessageHandler(QObject* owner, NewMessageHandler handler)
{
    // There is one slot, so a second call replaces the earlier handler and its owner.
    m_recvNewMessageHandler = {owner, std::move(handler)};
}

void IMCallback::setRecvMessageRevokedHandler(QObject* owner, RevokedHandler handler)
{
    m_recvMessageRevokedHandler = {owner, std::move(handler)};
}

void IMCallback::newConversation(const QList<ConversationInfo>& list)
{
    logger::debug(QStringLiteral("newConversation: ") + conversationIds(list));
    add(newConversationSubject, list);
}

void IMCallback::conversationChanged(const QList<ConversationInfo>& list)
{
    logger::debug(QStringLiteral("conversationChanged: ") + conversationIds(list));
    add(conversationChangedSubject, list);
}

void IMCallback::totalUnreadMsgCountChanged(qint64 count)
{
    logger::debug(QStringLiteral("totalUnreadMsgCountChanged: %1").arg(count));
    // Counts every push, even one that repeats the same total. It is raised first, so whatever the
    // badge or the subject sets off already finds this push counted.
    ++m_unreadTotalsPushed;
    if (m_appController)
        m_appController->showBadge(count);
    add(unreadMsgCountSubject, count);
}

void IMCallback::friendApplicationAccepted(const FriendApplicationInfo& info)
{
    // An accepted application is reported on the general change subject, so its listeners must
    // read from the info what happened.
    add(friendApplicationChangedSubject, info);
}

void IMCallback::friendAdded(const FriendInfo& info)
{
    add(friendAddedSubject, info);
}

void IMCallback::friendDeleted(const FriendInfo& info)
{
    add(friendDeletedSubject, info);
}

void IMCallback::friendInfoChanged(const FriendInfo& info)
{
    add(friendInfoChangedSubject, info);
}

void IMCallback::groupInfoChanged(const GroupInfo& info)
{
    add(groupInfoChangedSubject, info);
}

void IMCallback::groupApplicationAccepted(const GroupApplicationInfo& info)
{
    add(groupApplicationAcceptedSubject, info);
}

void IMCallback::groupMemberAdded(const GroupMembersInfo& info)
{
    add(groupMemberAddedSubject, info);
}

void IMCallback::groupMemberDeleted(const GroupMembersInfo& info)
{
    add(groupMemberDeletedSubject, info);
}

void IMCallback::groupMemberInfoChanged(const GroupMembersInfo& info)
{
    add(groupMemberInfoChangedSubject, info);
}

void IMCallback::joinedGroupAdded(const GroupInfo& info)
{
    add(joinedGroupAddedSubject, info);
}

void IMCallback::joinedGroupDeleted(const GroupInfo& info)
{
    add(joinedGroupDeletedSubject, info);
}

void IMCallback::kickedOffline()
{
    logger::debug(QStringLiteral("kickedOffline"));
    // The event has no data of its own; the string is there only to make the subject fire.
    add(kickedOfflineSubject, QString());
}

void IMCallback::imSdkStatus(IMSdkStatus status)
{
    add(imSdkStatusSubject, status);
}

void IMCallback::recvNewMessage(const Message& message)
{
    // The returned task is not awaited, so the handler below does not wait for the alert to
    // finish.
    if (m_appController)
        m_appController->showNotification(message);
    if (const auto handler = m_recvNewMessageHandler.live())
        handler(message);
}

void IMCallback::recvMessageRevoked(const RevokedInfo& info)
{
    // Without a live handler the revocation is dropped here: it is neither queued nor sent to a
    // subject.
    if (const auto handler = m_recvMessageRevokedHandler.live())
        handler(info);
}

void IMCallback::close()
{
    // Only raises the flag; the handlers and the app controller pointer stay as they are.
    m_closed = true;
}
