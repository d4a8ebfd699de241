#include "core/controller/im_controller.h"

#include "config/config.h"
#include "framework/frame.h"
#include "framework/registry.h"
#include "global.h"
#include "manager/velmora_manager.h"
#include "pages/app_main/app_main_controller.h"
#include "protocol/im_utils.h"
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
    const bool started
        = co_await VelmoraManager::initSdk(Config::imApiUrl(), Config::cachePath(), Config::cachePath(), Config::imWsUrl());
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
    UserFullInfo profile;
    profile.userID = userID;
    bool accepted = false;
    try {
        // Built before the co_await: string literals inside a co_await expression trip GCC 12.
        nlohmann::ordered_json credentials{{"userID", userID}, {"token", imToken}};
        const PortResult result = co_await VelmoraManager::send(std::string("Login"), std::move(credentials));
        accepted = !result.error;
        const auto answer = co_await VelmoraManager::request(std::string("GetSelfUserInfo"));
        if (answer.is_string())
            profile = IMUtils::toObj(answer.get<std::string>(), UserFullInfo::fromJson);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("IM login: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return false;
    userInfo.set(profile);
    logger::debug(QStringLiteral("IM profile of ") + profile.userID.value_or(QString()));
    getUnReadMsg();
    co_return accepted;
}

QCoro::Task<void> IMController::logout()
{
    co_await VelmoraManager::request(std::string("Logout"));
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
