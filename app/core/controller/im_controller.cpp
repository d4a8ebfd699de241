#include "core/controller/im_controller.h"

#include "config/config.h"
#include "framework/frame.h"
#include "framework/registry.h"
#include "global.h"
#include "manager/im_manager.h"
#include "manager/velmora_manager.h"
#include "pages/app_main/app_main_controller.h"
#include "utils/json_qt.h"
#include "utils/log/logger.h"

#include <QPointer>

QString imSdkStatusText(IMSdkStatus status)
{
    static const char* const names[]
        = {"connecting", "connectionSucceeded", "connectionFailed", "syncStart", "syncEnded", "syncFailed"};
    return QStringLiteral("IMSdkStatus.") + QLatin1String(names[int(status)]);
}

void IMController::onInit()
{
    VelmoraManager::addListener(this);
    framework::runAfterNextFrame(this, [this] { initVelmora(); });
}

void IMController::onClose()
{
    VelmoraManager::removeListener(this);
}

QCoro::Task<void> IMController::initVelmora()
{
    QPointer self(this);
    logger::debug(QStringLiteral("initVelmora"));
    using velmora_common::Config;
    const bool started = co_await VelmoraManager::initSdk(
        Config::imApiUrl(), Config::cachePath(), Config::cachePath(), Config::imWsUrl());
    logger::debug(QStringLiteral("initSdk: %1").arg(started ? "true" : "false"));
    if (self && started)
        co_await checkLogin();
}

QCoro::Task<void> IMController::checkLogin()
{
    QPointer self(this);
    const auto stored = Global::getStorageModel();
    if (!stored || !stored->userId || !stored->imToken)
        co_return;
    try {
        co_await login(*stored->userId, *stored->imToken);
        if (self)
            getUnReadMsg();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("checkLogin: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<bool> IMController::login(QString userID, QString imToken)
{
    QPointer self(this);
    IMManager& manager = Velmora::iMManager();
    // When the core refuses the sign-in or the own profile cannot be read: the user id alone.
    auto fallback = [userID]() -> QCoro::Task<UserInfo> {
        UserInfo info;
        info.userID = userID;
        co_return info;
    };
    const UserInfo info = co_await manager.login(userID, imToken, fallback);
    if (!self)
        co_return false;
    userInfo.set(UserFullInfo::fromJson(info.toJson()));
    logger::debug(QStringLiteral("IM profile of ") + info.userID.value_or(QString()));
    getUnReadMsg();
    co_return !manager.loginRefusal().has_value();
}

QCoro::Task<void> IMController::logout()
{
    co_await Velmora::iMManager().logout();
}

void IMController::getUnReadMsg()
{
    if (Registry::instance().isRegistered<AppMainController>())
        Registry::instance().find<AppMainController>()->getCount();
}

void IMController::onConnecting()
{
    imSdkStatusSubject.add(IMSdkStatus::connecting);
}

void IMController::onConnectSuccess()
{
    imSdkStatusSubject.add(IMSdkStatus::connectionSucceeded);
}

void IMController::onConnectFailed(std::optional<int64_t>)
{
    imSdkStatusSubject.add(IMSdkStatus::connectionFailed);
}

void IMController::onKickedOffline()
{
    kickedOfflineSubject.add(QString());
}

void IMController::onSyncServerStart()
{
    imSdkStatusSubject.add(IMSdkStatus::syncStart);
}

void IMController::onSyncServerFinish()
{
    imSdkStatusSubject.add(IMSdkStatus::syncEnded);
}

void IMController::onSyncServerFailed()
{
    imSdkStatusSubject.add(IMSdkStatus::syncFailed);
}

void IMController::onTotalUnreadMessageCountChanged(int64_t count)
{
    if (Registry::instance().isRegistered<AppMainController>())
        Registry::instance().find<AppMainController>()->changeCount(count);
}
