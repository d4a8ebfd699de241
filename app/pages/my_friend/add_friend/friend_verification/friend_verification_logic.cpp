/*
 * Holds the request's text and target, and sends the request. The route's record is read once at
 * init, so sending does not depend on the router's later arguments.
 */
#include "pages/my_friend/add_friend/friend_verification/friend_verification_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/my_friend/add_friend/is_friend/user_record.h"

#include <QPointer>

void FriendVerificationLogic::onInit()
{
    getArgments();
}

void FriendVerificationLogic::getArgments()
{
    record = userRecordFromArgument(Router::instance().arguments().value(QStringLiteral("data")));
    userId = userRecordId(record);
}

void FriendVerificationLogic::onTextChanged(const QString& value)
{
    text = value;
    // Notifies under the send button's id, which the page watches for its counter and button
    // colour.
    update({kSendButtonId});
}

QCoro::Task<void> FriendVerificationLogic::sendVerification()
{
    if (text.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入验证信息"));
        co_return;
    }
    // The controller can be gone by the time the service answers.
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("发送中.."), Overlay::Mask::Dark);
    QString failure;
    try {
        co_await Velmora::iMManager().friendshipManager.addFriend(userId, text);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("添加失败,") + failure);
        co_return;
    }
    Overlay::instance().dismiss();
    // Goes back only while the controller still lives; otherwise the user has already left, and
    // another step back would close a different page. The snackbar appears in both cases.
    if (self)
        Router::instance().back();
    Overlay::instance().showSnackbar(QStringLiteral("提示"), QStringLiteral("验证信息已发送"));
}
