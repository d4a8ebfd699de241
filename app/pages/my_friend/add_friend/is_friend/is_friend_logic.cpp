/*
 * Keeps the friendship state behind the user card: who the card's user is, who is signed in, and
 * whether the IM service calls them friends. The route's record has to be read before
 * checkFriend() runs, because the question is built from the record's id. The answer lands in
 * isFriend and checked, and update() passes it on to the watchers. A removal does not set the flag
 * itself but asks the service again.
 */
#include "pages/my_friend/add_friend/is_friend/is_friend_logic.h"

#include "config/get_tags.h"
#include "core/controller/im_controller.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "manager/im_manager.h"
#include "pages/my_friend/add_friend/is_friend/user_record.h"
#include "utils/get_im.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

void IsFriendLogic::onInit()
{
    getArguments();
    getUserId();
}

QString IsFriendLogic::targetId() const
{
    return userRecordId(record);
}

void IsFriendLogic::getArguments()
{
    record = userRecordFromArgument(Router::instance().arguments().value(QStringLiteral("data")));
    update();
}

void IsFriendLogic::getUserId()
{
    if (const std::optional<UserTokenModel> login = Global::getStorageModel(); login && login->userId)
        userId = *login->userId;
    checkFriend();
}

QCoro::Task<void> IsFriendLogic::checkFriend()
{
    QPointer self(this);
    QList<FriendshipInfo> answer;
    const QStringList pair{targetId(), userId};
    try {
        answer = co_await Velmora::iMManager().friendshipManager.checkFriend(pair);
    } catch (const std::exception& error) {
        // The flag keeps its value.
        logger::debug(QStringLiteral("checkFriend: ") + log_mask::text(error.what()));
        // Only a failed first check changes anything: it ends the loading state with isFriend left
        // as it was. After an earlier answer the card keeps showing that answer.
        if (self && !checked) {
            checked = true;
            update();
        }
        co_return;
    }
    if (!self)
        co_return;
    // Only the first entry is read. An empty answer, or a result other than 1, means not friends.
    isFriend = !answer.isEmpty() && answer.constFirst().result == 1;
    checked = true;
    update();
}

QCoro::Task<void> IsFriendLogic::removeFriend()
{
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("删除中..."), Overlay::Mask::Dark);
    QString failure;
    try {
        co_await Velmora::iMManager().friendshipManager.deleteFriend(targetId());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    Overlay::instance().dismiss();
    if (!failure.isEmpty())
        Overlay::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("删除失败：") + failure);
    // Asked after a failed removal too, so the card follows the service and not the expected
    // outcome.
    if (self)
        checkFriend();
}

QCoro::Task<void> IsFriendLogic::sendMessage()
{
    IMController* im = getIm();
    if (!im)
        co_return;
    velmora_common::GetTags::createChatTag();
    ConversationInfo conversation;
    try {
        conversation = co_await im->getConversation(1, targetId());
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("sendMessage: ") + log_mask::text(error.what()));
        co_return;
    }
    Router::instance().toNamed(QStringLiteral("/ai_chat"),
        {{QStringLiteral("projectId"), QString()},
            {QStringLiteral("conversationInfo"), QVariant::fromValue(conversation)},
            {QStringLiteral("page"), QStringLiteral("is_friend")}});
}
