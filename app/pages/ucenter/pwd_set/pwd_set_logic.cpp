/*
 * Backs the change-password form with a visibility flag for each field and one request. editPwd()
 * checks the input, hashes it, sends it and, on success, logs the user out through
 * UcenterController if that is registered.
 */
#include "pages/ucenter/pwd_set/pwd_set_logic.h"

#include "framework/overlay.h"
#include "framework/registry.h"
#include "pages/login/login_logic.h"
#include "pages/ucenter/dismiss_loading.h"
#include "pages/ucenter/ucenter_controller.h"
#include "services/login_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

void PwdSetLogic::oldPwdShowChange()
{
    oldPwdHidden = !oldPwdHidden;
    update();
}

void PwdSetLogic::newPwdShowChange()
{
    newPwdHidden = !newPwdHidden;
    update();
}

void PwdSetLogic::reNewPwdShowChange()
{
    reNewPwdHidden = !reNewPwdHidden;
    update();
}

QCoro::Task<void> PwdSetLogic::editPwd()
{
    // The trimmed copies serve both the checks and the hashes, so spaces around a password do not
    // count.
    const QString oldText = oldPwd.trimmed();
    const QString newText = newPwd.trimmed();
    const QString repeated = reNewPwd.trimmed();
    Overlay& overlay = Overlay::instance();
    if (oldText.isEmpty()) {
        overlay.showError(QStringLiteral("请输入旧密码"));
        co_return;
    }
    if (newText.isEmpty()) {
        overlay.showError(QStringLiteral("请输入新密码"));
        co_return;
    }
    if (repeated.isEmpty()) {
        overlay.showError(QStringLiteral("请输入确认新密码"));
        co_return;
    }
    if (newText != repeated) {
        overlay.showError(QStringLiteral("两次密码不一致"));
        co_return;
    }
    // Shown only once the checks have passed, so the early returns above have no loading to
    // dismiss.
    overlay.showLoading(QStringLiteral("正在修改密码..."));
    bool changed = false;
    Json body = Json::object();
    body["old_password"] = LoginLogic::generateMd5(oldText).toStdString();
    body["new_password"] = LoginLogic::generateMd5(newText).toStdString();
    body["re_new_password"] = LoginLogic::generateMd5(repeated).toStdString();
    try {
        // Nothing after this wait touches a member, so the rest does not depend on the logic still
        // being there.
        changed = co_await LoginAPI::updatePwd(std::move(body));
    } catch (const std::exception& error) {
        // The client has shown the failure.
        logger::debug(QStringLiteral("editPwd: ") + log_mask::text(error.what()));
        co_return;
    }
    dismissLoading();
    // A false answer ends here without a message of its own, and the user stays logged in.
    if (!changed)
        co_return;
    overlay.showSuccess(QStringLiteral("修改密码成功"));
    Registry& registry = Registry::instance();
    if (registry.isRegistered<UcenterController>())
        registry.find<UcenterController>()->logout();
}
