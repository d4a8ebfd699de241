#include "pages/app_main/app_main_controller.h"

#include "common/config/server_address.h"
#include "config/data_sp.h"
#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "core/controller/push_controller.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "live_client.h"
#include "pages/app_main/tab_bodies.h"
#include "res/str_res.h"
#include "services/login_api.h"
#include "utils/get_im.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/url_launcher.h"

#include <QDebug>

AppMainController::AppMainController()
    : m_imController(getIm())
    , m_pushController(getImPush())
    , m_appController(Registry::instance().find<AppController>())
    , m_tabs(mainTabs())
{
}

void AppMainController::onInit()
{
    if (m_imController) {
        m_kickedOffline
            = m_imController->kickedOfflineSubject.listen(this, [this](const QString&) { kickedOffline(); });
        m_status = m_imController->imSdkStatusSubject.listen(this,
            [](IMSdkStatus status) { logger::debug(QStringLiteral("Global.profile") + imSdkStatusText(status)); });
        m_unread = m_imController->unreadMsgCountSubject.listen(this, [this](qint64 count) { changeCount(count); });
        getCount();
    }
    getUserDetail();
    init();
}

void AppMainController::onReady()
{
    checkVersion();
}

void AppMainController::onClose()
{
    m_kickedOffline.cancel();
    m_status.cancel();
    m_unread.cancel();
    logger::debug(QStringLiteral("main页面销毁"));
}

// Neither is asked without a login: the answer could only be 401.
void AppMainController::checkVersion()
{
    logger::debug(QStringLiteral("checkVersion"));
    if (m_appController && hasLogin())
        m_appController->checkUpdate(false);
}

bool AppMainController::hasLogin()
{
    return Global::token && !Global::token->token.value_or(QString()).isEmpty();
}

QCoro::Task<void> AppMainController::getUserDetail()
{
    QPointer self(this);
    if (!hasLogin())
        co_return;
    MyUserInfoResponseModel profile;
    try {
        Json query{{"key", "val"}};
        profile = co_await LoginAPI::getUserInfo(std::move(query));
    } catch (const std::exception& error) {
        // The request's failure was shown by the client; the rail keeps what it has.
        logger::debug(QStringLiteral("getUserDetail: ") + log_mask::text(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    logger::debug(QStringLiteral("getUserDetail:") + log_mask::text(profile.avatar.toUtf8()));
    m_avatar = profile.avatar;
    m_nickname = profile.nickname;
    update();
}

void AppMainController::getCount()
{
    if (m_imController)
        m_imController->getUnReadMsg();
}

void AppMainController::changeCount(qint64 count)
{
    m_unreadCount = QString::number(count);
    update();
}

QUrl AppMainController::helpVideoUrl()
{
    return ServerAddress::current().restUrl(QStringLiteral("/static/docs/video/function-explanation/1.html"));
}

void AppMainController::onTabbarSelected(int index)
{
    qDebug().noquote() << "onTabbarSelected:" << index;
    if (index == kHelpTab) {
        const QUrl url = helpVideoUrl();
        if (!velmora_common::openOutside(url, velmora_common::OutsideTarget::link))
            logger::error(QStringLiteral("Could not launch ") + log_mask::text(url.toEncoded()));
        return;
    }
    m_selectedIndex = index;
    update();
}

// Signed in elsewhere: end the call, sign out here and show the login page.
void AppMainController::kickedOffline()
{
    Overlay::instance().showSnackbar(velmora_common::StrRes::accountWarn(), velmora_common::StrRes::accountException());
    if (VelmoraLiveClient* calls = VelmoraLiveClient::existing())
        calls->close();
    Global::saveToken(std::nullopt);
    velmora_common::DataSp::removeLoginCertificate();
    if (m_pushController)
        m_pushController->logout();
    Router::instance().offAllNamed(QStringLiteral("/login"));
}

void AppMainController::init()
{
    logger::debug(QStringLiteral("maininit"));
    logger::debug(QString::number(m_selectedIndex));
}
