/*
 * Holds the received friend requests and sends the user's answers to the IM service. The list is
 * fetched at the start; accepting and refusing both run through answer(), which changes the local
 * row after the service has agreed, without fetching again. Watchers are told through update()
 * after the fetch and after a successful answer.
 */
#include "pages/my_friend/new_friend/new_friend_logic.h"

#include "framework/overlay.h"
#include "manager/im_manager.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

void NewFriendLogic::onInit()
{
    getFriendList();
}

QCoro::Task<void> NewFriendLogic::getFriendList()
{
    QPointer self(this);
    QList<FriendApplicationInfo> requests;
    try {
        requests = co_await Velmora::iMManager().friendshipManager.getFriendApplicationListAsRecipient();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getFriendList: ") + log_mask::text(error.what()));
        // A failure also ends the loading state; the list keeps what it had.
        if (self) {
            loaded = true;
            update();
        }
        co_return;
    }
    if (!self)
        co_return;
    friends = requests;
    loaded = true;
    update();
}

QCoro::Task<void> NewFriendLogic::acceptFriend(FriendApplicationInfo request)
{
    return answer(std::move(request), true);
}

QCoro::Task<void> NewFriendLogic::notAcceptFriend(FriendApplicationInfo request)
{
    return answer(std::move(request), false);
}

// Shows the loading overlay, sends the answer, then reports the outcome in a snackbar. The request
// is taken by value, so it stays valid across the await even if the list is replaced meanwhile.
QCoro::Task<void> NewFriendLogic::answer(FriendApplicationInfo request, bool accept)
{
    QPointer self(this);
    const QString from = request.fromUserID.value_or(QString());
    const QString name = request.fromNickname.value_or(QString());
    Overlay::instance().showLoading(accept ? QStringLiteral("同意中...") : QStringLiteral("拒绝中..."));
    QString failure;
    try {
        const auto& manager = Velmora::iMManager().friendshipManager;
        if (accept)
            co_await manager.acceptFriendApplication(from);
        else
            co_await manager.refuseFriendApplication(from);
    } catch (const std::exception& error) {
        // The message is carried out of the catch so that the overlay is dismissed in one place
        // for both outcomes.
        failure = QString::fromUtf8(error.what());
    }
    Overlay::instance().dismiss();
    if (!failure.isEmpty()) {
        Overlay::instance().showSnackbar(QStringLiteral("错误提示"),
            (accept ? QStringLiteral("添加好友失败：") : QStringLiteral("拒绝添加好友失败：")) + failure);
        co_return;
    }
    // Only the list needs the logic to be alive; the success message below is shown even when the
    // page has gone.
    if (self) {
        // Rows are matched by the sender's id, so each row from that sender takes the new state: 1
        // for accepted, -1 for refused, the values the page reads.
        for (FriendApplicationInfo& row : friends)
            if (row.fromUserID == from)
                row.handleResult = accept ? 1 : -1;
        update();
    }
    Overlay::instance().showSnackbar(
        QStringLiteral("提示"), (accept ? QStringLiteral("已添加好友：") : QStringLiteral("已拒绝添加好友：")) + name);
}
