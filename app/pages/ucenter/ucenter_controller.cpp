/*
 * Feeds the user centre with the profile header and the friend request badge, and signs the user
 * out. onInit() subscribes to IM events first and then starts both loads, which fill the fields
 * and call update() when their answers arrive. A failed load leaves the previous values in place.
 * logout() works through the remote sign-outs, then clears the local login and replaces the whole
 * stack with "/login".
 */
#include "pages/ucenter/ucenter_controller.h"

#include "config/data_sp.h"
#include "core/controller/im_controller.h"
#include "core/controller/push_controller.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "pages/my_friend/friend_request_count.h"
#include "services/login_api.h"
#include "utils/get_im.h"
#include "utils/http/pending_writes.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

UcenterController::UcenterController()
    : m_imLogic(getIm())
{
}

void UcenterController::onInit()
{
    if (m_imLogic) {
        // The subscription is kept as a member so that onClose() can cancel it.
        m_friendApplications
            = m_imLogic->friendApplicationChangedSubject.listen(this, [this](const FriendApplicationInfo& info) {
                  logger::debug(QStringLiteral("friendApplicationChanged: ")
                      + log_mask::text(info.fromUserID.value_or(QString()).toUtf8()));
                  addNum();
              });
        // Before IM has signed in (a stored login at start-up) there is nothing to count yet.
        m_imLogic->userInfo.listen(this, [this](const std::optional<UserFullInfo>& profile) {
            const QString user = profile ? profile->userID.value_or(QString()) : QString();
            // One count for each newly seen user. A missing profile is skipped, "a" is counted,
            // "a" again is skipped and "b" is counted. userInfo also changes when a preference is
            // set, and that must not trigger a recount.
            if (user.isEmpty() || user == m_countedUser)
                return;
            m_countedUser = user;
            addNum();
        });
        // A user already signed in is covered by the addNum() below; noting the id here prevents a
        // second count at the next profile change.
        if (const auto& profile = m_imLogic->userInfo.value())
            m_countedUser = profile->userID.value_or(QString());
    }
    addNum();
    getUserDetail();
}

void UcenterController::onClose()
{
    m_friendApplications.cancel();
}

QString UcenterController::maskPhoneNumber(const QString& phone)
{
    if (phone.size() < 7)
        return phone;
    // Characters 0 to 2 and those from index 7 on stay: "01234567890" becomes "012****7890", and a
    // text of exactly 7 characters ends with the stars.
    return phone.left(3) + QStringLiteral("****") + phone.mid(7);
}

QCoro::Task<void> UcenterController::getUserDetail()
{
    QPointer self(this);
    MyUserInfoResponseModel profile;
    Json query = Json::object();
    query["key"] = "val";
    try {
        profile = co_await LoginAPI::getUserInfo(std::move(query));
    } catch (const std::exception& error) {
        // The client has shown the failure; the header keeps what it has.
        logger::debug(QStringLiteral("getUserDetail: ") + log_mask::text(error.what()));
        co_return;
    }
    // The view, and this controller with it, may have been removed while the request ran.
    if (!self)
        co_return;
    avatar = profile.avatar;
    nickname = profile.nickname;
    mobile = maskPhoneNumber(profile.mobile);
    update();
}

QCoro::Task<void> UcenterController::addNum()
{
    logger::debug(QStringLiteral("addNum"));
    QPointer self(this);
    int count = 0;
    try {
        count = co_await unansweredFriendRequests();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("addNum: ") + log_mask::text(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    friendApplyCount = count;
    update();
}

// Touches no member, so unlike the two loads it needs no guard for a controller that is destroyed
// during a wait.
QCoro::Task<void> UcenterController::logout()
{
    Overlay::instance().showLoading(QStringLiteral("登出中..."), Overlay::Mask::Dark);
    co_await PendingWrites::instance().flush(); // while the login still signs them
    // If the IM part throws, the push sign-out is skipped, but the local clean-up after the block
    // still runs: the user ends up signed out on this device either way.
    try {
        IMController* im = getIm();
        if (!im)
            throw std::runtime_error("IM 会话未注册");
        co_await im->logout();
        PushController* push = getImPush();
        if (!push)
            throw std::runtime_error("推送未注册");
        push->logout();
    } catch (const std::exception& error) {
        logger::error(QStringLiteral("logout: ") + log_mask::text(error.what()));
    }
    Overlay::instance().dismiss();
    // The token goes from memory and from storage before the route changes, so "/login" opens
    // without an old login.
    Global::token.reset();
    Global::saveToken(std::nullopt);
    velmora_common::DataSp::removeLoginCertificate(); // the IM and chat tokens go too
    Router::instance().offAllNamed(QStringLiteral("/login"));
}
