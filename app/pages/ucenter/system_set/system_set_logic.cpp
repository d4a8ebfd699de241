/*
 * Keeps the IM preferences and checks the administrator password. The preferences have no copy
 * here: they live in the IM controller's userInfo, which setPreference() changes first, set() then
 * sends as JSON, and a failed write restores. The password check turns the typed text into a
 * digest, sends it and stores the returned grant in powerUuid for the dialog to pass on.
 */
#include "pages/ucenter/system_set/system_set_logic.h"

#include "core/controller/im_controller.h"
#include "framework/overlay.h"
#include "manager/im_manager.h"
#include "pages/login/login_logic.h"
#include "pages/ucenter/dismiss_loading.h"
#include "services/project_material_api.h"
#include "utils/get_im.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include "utils/json.h"

namespace {

// Maps a key to the matching member of the given profile. The pointer lives no longer than that
// profile, and an unknown key gives null, which setPreference() does not test: its key must be one
// of kPreferenceKeys.
std::optional<qint64>* preferenceField(UserFullInfo& profile, std::string_view key)
{
    if (key == "allowAddFriend")
        return &profile.allowAddFriend;
    if (key == "allowBeep")
        return &profile.allowBeep;
    if (key == "allowVibration")
        return &profile.allowVibration;
    return nullptr;
}

} // namespace

const char* const SystemSetLogic::kPreferenceKeys[3] = {"allowAddFriend", "allowBeep", "allowVibration"};

SystemSetLogic::SystemSetLogic()
    : m_imLogic(getIm())
{
}

bool SystemSetLogic::preference(const char* key) const
{
    if (!m_imLogic || !m_imLogic->userInfo.value())
        return false;
    // A copy, because preferenceField() needs a profile it may modify.
    UserFullInfo profile = *m_imLogic->userInfo.value();
    const std::optional<qint64>* field = preferenceField(profile, key);
    // Only a stored 1 counts as on; 0, an unset value and an unknown key all read as off.
    return field && *field == 1;
}

QString SystemSetLogic::settingsText() const
{
    Json settings = Json::object();
    std::optional<UserFullInfo> profile;
    if (m_imLogic)
        profile = m_imLogic->userInfo.value();
    // With add-friend 1, beep 0 and vibration unset this gives
    // {"allowAddFriend":1,"allowBeep":0,"allowVibration":null}; without a profile all three are
    // null.
    for (const char* key : kPreferenceKeys) {
        const std::optional<qint64>* field = profile ? preferenceField(*profile, key) : nullptr;
        settings[key] = field && *field ? Json(**field) : Json();
    }
    return QString::fromStdString(settings.dump());
}

QCoro::Task<void> SystemSetLogic::set()
{
    logger::debug(QStringLiteral("imLogic.userInfo"));
    QPointer self(this);
    // The text is read from userInfo at this point, so a change must be in the profile before
    // set() is called.
    co_await Velmora::iMManager().userManager.setSelfInfo(std::nullopt, std::nullopt, settingsText());
    if (self && m_imLogic)
        m_imLogic->userInfo.refresh();
}

QCoro::Task<bool> SystemSetLogic::setPreference(const char* key, bool on)
{
    QPointer self(this);
    if (!m_imLogic || !m_imLogic->userInfo.value())
        co_return false;
    // Lambdas below read locals of the frame, never the parameters (g++ 12).
    const std::string name = key;
    const std::optional<qint64> wanted = on ? 1 : 0;
    // Optional, so that an unset preference goes back to unset and not to 0 when the write fails.
    std::optional<qint64> before;
    m_imLogic->userInfo.mutate([&before, &name, &wanted](std::optional<UserFullInfo>& profile) {
        std::optional<qint64>* field = preferenceField(*profile, name);
        before = *field;
        *field = wanted;
    });
    try {
        co_await set();
        co_return true;
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("setSelfInfo: ") + log_mask::text(error.what()));
    }
    if (!self)
        co_return false;
    // The IM server keeps the old value: so does the page.
    if (m_imLogic && m_imLogic->userInfo.value()) {
        // The profile is tested again above because it may have been dropped during the wait, and
        // the lambda dereferences it.
        m_imLogic->userInfo.mutate(
            [&before, &name](std::optional<UserFullInfo>& profile) { *preferenceField(*profile, name) = before; });
    }
    Overlay::instance().showError(QStringLiteral("设置失败，请稍后重试"));
    co_return false;
}

void SystemSetLogic::changePwd(const QString& text)
{
    // No update() here: the field already shows what was typed.
    password = text;
}

void SystemSetLogic::passwordShowChanged()
{
    passwordVisible = !passwordVisible;
    update({QStringLiteral("pwdInput")});
}

void SystemSetLogic::clearPassword()
{
    password.clear();
    // The next dialog starts with the text hidden again.
    passwordVisible = false;
}

QCoro::Task<bool> SystemSetLogic::verifyPwd()
{
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("正在验证密码..."));
    Json answer;
    Json body = Json::object();
    // Computed before the first wait, so clearing the typed text during the request does not alter
    // what is sent.
    body["password"] = LoginLogic::generateMd5(password).toStdString();
    try {
        answer = co_await ProjectMaterialAPI::verifyPwd(std::move(body));
    } catch (const std::exception&) {
        // The client has shown the failure.
        co_return false;
    }
    // Comes before the check of self, so that the loading notice goes even when the page has left.
    dismissLoading();
    logger::debug(QStringLiteral("verifyPwd"));
    if (!self)
        co_return false;
    // A refusal (empty answer) has been shown as a toast already.
    if (answer.empty())
        co_return false;
    const auto data = answer.find("data");
    // A missing or non-object "data" and a missing "power_uuid" both end as null, then as an empty
    // text, which counts as a wrong password. A string is taken as it is and a number as its
    // digits: 42 becomes "42".
    const Json grant = data != answer.end() && data->is_object() ? data->value("power_uuid", Json()) : Json();
    const QString text = grant.is_string() ? QString::fromStdString(grant.get<std::string>())
        : grant.is_number()                ? QString::fromStdString(grant.dump())
                                           : QString();
    if (text.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("密码错误，请重新输入"));
        co_return false;
    }
    clearPassword();
    powerUuid = text;
    update();
    co_return true;
}
