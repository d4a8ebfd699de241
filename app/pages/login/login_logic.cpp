/*
 * Holds the login form's state and carries a sign-in from the entered account to the main window.
 * login() checks the fields, sends the request and hands the answer to signIn(), which signs in to
 * IM, registers the push alias, stores the credentials and opens the main page. signIn() records
 * its finished steps in a Stored object owned by login(), and a failure raised as an exception
 * makes undoHalfSignIn() reverse the recorded ones. The order of the steps and the flags therefore
 * belong together.
 */
#include "pages/login/login_logic.h"

#include "config/data_sp.h"
#include "core/controller/im_controller.h"
#include "core/controller/push_controller.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "pages/app_main/app_main_binding.h"
#include "pages/app_main/app_main_controller.h"
#include "services/login_api.h"
#include "utils/get_im.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCryptographicHash>
#include <QScopeGuard>

using velmora_common::DataSp;

namespace {

// A missing key or a value that is not a string counts as empty, so login() reports it as not
// entered.
QString textOf(const Json& form, const char* key)
{
    const auto it = form.find(key);
    return it != form.end() && it->is_string() ? it->get<QString>() : QString();
}

// A step of the sign-in that did not succeed.
struct SignInError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

void LoginBinding::dependencies()
{
    Registry::instance().lazyPut<LoginLogic>([] { return std::make_unique<LoginLogic>(); });
}

void LoginLogic::setAccount(const QString& account)
{
    m_form["account"] = account;
}

void LoginLogic::setPassword(const QString& password)
{
    m_form["password"] = password;
}

void LoginLogic::agreeChanged(bool value)
{
    m_agreed = value;
    update();
}

void LoginLogic::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    update();
}

QString LoginLogic::generateMd5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<void> LoginLogic::login(Json form)
{
    // Works on a copy, so the hash that replaces the password below does not reach the caller's
    // form or m_form.
    Json sent = form;
    const QString account = textOf(sent, "account");
    const QString password = textOf(sent, "password");
    if (account.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请输入账号"));
        co_return;
    }
    if (password.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请输入密码"));
        co_return;
    }
    sent["password"] = generateMd5(password);
    Overlay::instance().showLoading(QStringLiteral("登录中..."), Overlay::Mask::Dark);
    Global::signInRunning = true;
    // Clears the flag on every way out of the coroutine, including an exception.
    const auto signInEnded = qScopeGuard([] { Global::signInRunning = false; });

    // Stays empty when the request throws, which skips the whole sign-in below.
    std::optional<LoginResponseModel> answer;
    try {
        answer = co_await LoginAPI::login(std::move(sent));
    } catch (const std::exception& error) {
        // The client has shown the request's failure.
        logger::debug(QStringLiteral("login: ") + log_mask::text(error.what()));
    }
    if (answer && !answer->imToken.isEmpty()) {
        // Lives in this coroutine's frame while signIn() is awaited, so the reference passed there
        // stays valid and still tells what was done after an exception.
        Stored stored;
        // C++ does not allow co_await inside a catch block, so the handler just leaves this flag
        // false and the undo is awaited after it.
        bool signedIn = false;
        try {
            co_await signIn(*answer, account, stored);
            signedIn = true;
        } catch (const std::exception& error) {
            logger::debug(QStringLiteral("login: ") + log_mask::text(error.what()));
        }
        if (!signedIn) {
            co_await undoHalfSignIn(stored);
            Overlay::instance().showError(QStringLiteral("登录失败，请稍后重试"));
        }
    }
    // Only the busy indicator closes: a notice shown meanwhile stays for its time.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}

// Signals failure by throwing. Each flag in stored is set right after its step has succeeded, and
// a new step that must be reversible needs its own flag and a matching branch in undoHalfSignIn().
QCoro::Task<void> LoginLogic::signIn(LoginResponseModel answer, QString account, Stored& stored)
{
    const QString userID = QString::number(answer.userId);
    IMController* im = getIm();
    bool imSignedIn = false;
    if (im)
        imSignedIn = co_await im->login(userID, answer.imToken);
    // Having no IM controller at all counts as a failed IM login too.
    if (!imSignedIn)
        throw SignInError("IM 登录失败");

    if (auto* push = getImPush()) {
        push->login(userID);
        stored.pushAlias = true;
    }
    if (!DataSp::putLoginCertificate({userID, answer.imToken, answer.token}))
        throw SignInError("登录凭证无法保存");
    stored.certificate = true;
    if (!DataSp::putLoginAccount({{"account", account}}))
        throw SignInError("登录账号无法保存");
    logger::debug(QStringLiteral("account"));
    logger::debug(log_mask::personal(account));

    // The token is first saved with an empty openid, and saved again once getOpenIds() has
    // delivered it. If one of the two requests below throws, stored.token is already set and the
    // undo clears the token.
    Global::saveToken(UserTokenModel{userID, answer.imToken, answer.token, QString()});
    stored.token = true;
    const QString openId = co_await getOpenIds();
    Global::token->openid = openId;
    Global::saveToken(Global::token);
    // Awaited before the main window opens, so Global::isPersonalAccount is up to date by then.
    co_await getOpenId();

    AppMainBinding::renewForNewAccount(); // nothing of an earlier sign-in shows
    Router::instance().offAllNamed(QStringLiteral("/app_main"));
    // The controller is looked up after the route change, and the tab selection and user details
    // are skipped when none is registered.
    if (auto* main = Registry::instance().find<AppMainController>()) {
        main->onTabbarSelected(1);
        main->getUserDetail();
    }
}

// Signs IM out and removes the stored token, login certificate and push alias again.
QCoro::Task<void> LoginLogic::undoHalfSignIn(Stored stored)
{
    // IM is signed out without consulting a flag. Its exception is caught here so that the local
    // clean-up below still runs.
    if (auto* im = getIm()) {
        try {
            co_await im->logout();
        } catch (const std::exception& error) {
            logger::debug(QStringLiteral("IM logout: ") + log_mask::text(error.what()));
        }
    }
    if (stored.pushAlias) {
        if (auto* push = getImPush())
            push->logout();
    }
    if (stored.certificate)
        DataSp::removeLoginCertificate();
    if (stored.token)
        Global::saveToken(std::nullopt);
}

// Gives the id of the first list entry, and an empty string when the list is empty, the entry is
// not an object, or its id is missing or null. An id that is not a string is turned into text by
// jsonText().
QCoro::Task<QString> LoginLogic::getOpenIds()
{
    const OpenIdResponseModel answer = co_await LoginAPI::getOpenId();
    if (answer.list.empty())
        co_return QString();
    const auto& first = answer.list.front();
    const auto id = first.is_object() ? first.find("id") : first.end();
    if (!first.is_object() || id == first.end() || id->is_null())
        co_return QString();
    co_return id->is_string() ? id->get<QString>() : jsonText(*id);
}

QCoro::Task<void> LoginLogic::getOpenId()
{
    Json query{{"key", "val"}};
    const OpenIdResponseModel answer = co_await LoginAPI::getOpenId(std::move(query));
    // An empty list marks a personal account; one entry is enough for a company account.
    Global::isPersonalAccount = answer.list.empty();
    logger::debug(Global::isPersonalAccount ? QStringLiteral("个人") : QStringLiteral("公司"));
}
