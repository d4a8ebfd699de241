/*
 * Reads a user id from the route's arguments and asks the IM layer for that friend once, when the
 * controller starts. The result, if there is one, lands in friendInfo, and update() tells the
 * page.
 */
#include "pages/my_friend/personal_data/personal_data_logic.h"

#include "framework/router.h"
#include "manager/im_manager.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

void PersonalDataLogic::onInit()
{
    getUserId();
}

void PersonalDataLogic::getUserId()
{
    // Without the argument the id is an empty string, and the request is still made.
    userId = Router::instance().arguments().value(QStringLiteral("data")).toString();
    logger::debug(QStringLiteral("getUserId data=") + log_mask::text(userId.toUtf8()));
    getUserInfo();
}

QCoro::Task<void> PersonalDataLogic::getUserInfo()
{
    QPointer self(this);
    QList<FriendInfo> found;
    const QStringList ids{userId};
    try {
        found = co_await Velmora::iMManager().friendshipManager.getFriendsInfo(ids);
    } catch (const std::exception& error) {
        // Not reported: the rows show their labels alone.
        logger::debug(QStringLiteral("getUserInfo: ") + log_mask::text(error.what()));
    }
    if (!self)
        co_return;
    // A failed request and an answer without a match both leave friendInfo as it was; watchers are
    // updated either way.
    if (!found.isEmpty())
        friendInfo = found.constFirst();
    update();
}
