// Signing in through the real login page against the stand-in server and the stand-in IM core:
// what is sent, what is stored, where the user lands; the input checks; and a sign-in whose
// later step fails leaving nothing behind.
#include "login_fixture.h"

#include "config/data_sp.h"
#include "im_fixture.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/app_main/app_main_page.h"
#include "pages/login/login_logic.h"

#include "requests_sent.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Also the one API path that may be requested without an Authorization header, as no token exists
// before it is answered.
const QString kLoginPath = QStringLiteral("/app/sys/user/login");

} // namespace

// Follows one sign-in from the click to the project board and checks each trace it leaves: the
// request, the IM user, the stored records, the socket frame, the signed lookups and the selected
// tab.
TEST_F(LoginTest, TheDemoAccountSignsInToTheServerAndImAndReachesTheBoardTab)
{
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    fillIn(page, QStringLiteral("13800138000"), QStringLiteral("123456"));
    ASSERT_TRUE(page->loginButton()->isEnabled());
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);

    ASSERT_TRUE(testing_support::waitUntil(
        [] { return Router::instance().currentRoute() == QStringLiteral("/app_main"); }, 10000));
    // The login page is no longer on the stack, so going back cannot return to it.
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/app_main")});

    // The request body: account, MD5 of the password, platform 3 and the code, in this order.
    const auto logins = server.requestsTo(kLoginPath);
    // Stops the test here, since front() on an empty list is undefined.
    ASSERT_EQ(logins.size(), 1);
    // Comparing the dumped text checks key order and value types along with the values: platform
    // is a number, while code is a string.
    EXPECT_EQ(logins.front().json().dump(),
        R"({"account":"13800138000","password":"e10adc3949ba59abbe56e057f20f883e","platform":3,"code":"827"})");

    // IM signed in as the user the server named.
    ASSERT_TRUE(im()->userInfo().has_value());
    EXPECT_EQ(im()->userInfo()->userID, QStringLiteral("10001"));

    // The login record, stored with the open id, and the certificate.
    const auto stored = LoacalStorage::instance().getJSON(QStringLiteral("user_token"));
    ASSERT_TRUE(stored.has_value());
    // user_id is stored as a string, though the server's record carries it as a number, and openid
    // is added from the lookup.
    EXPECT_EQ(stored->dump(),
        R"({"user_id":"10001","im_token":"demo-im-token-52b1e8","token":"demo-token-7f3a9c","openid":"2001"})");
    const auto certificate = velmora_common::DataSp::getLoginCertificate();
    ASSERT_TRUE(certificate.has_value());
    EXPECT_EQ(certificate->chatToken, QStringLiteral("demo-token-7f3a9c"));

    // "login" over the WebSocket with the new token, and both open-id lookups signed with it.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The frame travels apart from the HTTP answers, so it is polled for, and all login frames
        // are searched for the one with the new token.
        for (const auto& frame : server.socket().receivedEvents(QStringLiteral("login"))) {
            if (frame.json().at("data") == "demo-token-7f3a9c")
                return true;
        }
        return false;
    }));
    const auto openIds = server.requestsTo(QStringLiteral("/app/sys/user/user_open"));
    // Guards the two indexed reads below. The first lookup has no query and the second carries
    // key=val.
    ASSERT_EQ(openIds.size(), 2);
    EXPECT_TRUE(openIds[0].query.isEmpty());
    EXPECT_EQ(openIds[1].query.queryItemValue(QStringLiteral("key")), QStringLiteral("val"));
    EXPECT_EQ(openIds[0].header("Authorization"), QByteArrayLiteral("demo-token-7f3a9c"));
    EXPECT_FALSE(Global::isPersonalAccount);

    // The main window on the project board.
    auto* main = currentPage<AppMainPage>();
    ASSERT_NE(main, nullptr);
    // The controller's index and the visible page are held separately, so both must say 1.
    EXPECT_EQ(Registry::instance().find<AppMainController>()->selectedIndex(), 1);
    EXPECT_EQ(main->bodies()->currentIndex(), 1);
    // The nickname arrives after the window opens, so it is waited for.
    EXPECT_TRUE(testing_support::waitUntil(
        [] { return Registry::instance().find<AppMainController>()->nickname() == QStringLiteral("林晓"); }));
}

TEST_F(LoginTest, AnEmptyAccountOrPasswordIsNamedAndNothingIsSent)
{
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    const struct {
        QString account;
        QString password;
        QString error;
    } cases[] = {
        {QString(), QStringLiteral("123456"), QStringLiteral("请输入账号")},
        {QStringLiteral("13800138000"), QString(), QStringLiteral("请输入密码")},
    };
    // Ticked once before the loop and kept for both cases. Without it the button is disabled, the
    // clicks do nothing and no message appears.
    QTest::mouseClick(page->agreementRow()->checkBox(), Qt::LeftButton);
    for (const auto& c : cases) {
        // setText replaces what the previous case left; typed keys would be added to it.
        page->accountField()->edit()->setText(c.account);
        page->passwordField()->edit()->setText(c.password);
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        // Read straight after the click without waiting, so the check must answer within the click
        // itself.
        EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Error);
        EXPECT_EQ(Overlay::instance().text(), c.error);
    }
    // Lets queued work run first, so a request that was only scheduled would be seen. Then both
    // ends are asked: none under way at the client, none received by the server.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(kLoginPath).empty());
}

TEST_F(LoginTest, TheButtonFollowsTheAgreementAndTheEyeRevealsThePassword)
{
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->loginButton()->isEnabled());
    // The tick enables the button even with both fields empty; empty input is only refused on the
    // click.
    QTest::mouseClick(page->agreementRow()->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(page->loginButton()->isEnabled());
    // A tap elsewhere in the row toggles the tick back.
    QTest::mouseClick(page->agreementRow(), Qt::LeftButton, {}, QPoint(page->agreementRow()->width() - 2, 5));
    EXPECT_FALSE(page->loginButton()->isEnabled());

    QLineEdit* password = page->passwordField()->edit();
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::mouseClick(page->passwordField()->iconButton(), Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(page->passwordField()->iconButton(), Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // The user agreement opens above the login page, which keeps what was typed.
    QTest::keyClicks(page->accountField()->edit(), QStringLiteral("138"));
    QTest::mouseClick(page->agreementRow()->userLink(), Qt::LeftButton);
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/user_agreement_privacy_policy"));
    Router::instance().back();
    // The same pointer means the page stayed alive underneath and was not built anew, which is why
    // the typed text is still there.
    EXPECT_EQ(currentPage<LoginPage>(), page);
    EXPECT_EQ(page->accountField()->edit()->text(), QStringLiteral("138"));
}

TEST_F(LoginTest, ARefusedLoginShowsTheServersMessageAndStoresNothing)
{
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    fillIn(page, QStringLiteral("13800138000"), QStringLiteral("wrong"));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    // The wait ends when the loading overlay gives way to something else; the text below then
    // tells which message came.
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("账号或密码错误"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
    // No value at all is expected here, as a refused login never gets as far as writing the
    // record.
    EXPECT_FALSE(LoacalStorage::instance().getJSON(QStringLiteral("user_token")).has_value());
    EXPECT_FALSE(velmora_common::DataSp::getLoginCertificate().has_value());
}

TEST_F(LoginTest, AFailedStepAfterTheServerAcceptedShowsAnErrorAndUndoesTheHalfSignIn)
{
    // Only the open-id lookup fails. The login request is still accepted, so the error strikes
    // when the client already holds a token and has something to undo.
    server.answer("GET", "/app/sys/user/user_open", devserver::Reply::status(500));
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    fillIn(page, QStringLiteral("13800138000"), QStringLiteral("123456"));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);

    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Error; }, 10000));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("登录失败，请稍后重试"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
    const auto stored = LoacalStorage::instance().getJSON(QStringLiteral("user_token"));
    // Either a removed record or a stored null counts as undone; the first half of the test guards
    // the dereference.
    EXPECT_TRUE(!stored || stored->is_null());
    // The token in memory must go as well, or later requests would still be signed with it.
    EXPECT_FALSE(Global::token.has_value());
    EXPECT_FALSE(velmora_common::DataSp::getLoginCertificate().has_value());
    // The server is told through a logout event, which may arrive after the error is shown, hence
    // the wait.
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !server.socket().receivedEvents(QStringLiteral("logout")).empty(); }));
}

// The IM core answers the login late and meanwhile reports an unread count. The main window does
// not start before the login is stored, so no request leaves unsigned and no 401 undoes the
// sign-in.
TEST_F(LoginTest, AnUnreadCountDuringTheImLoginNeitherSendsUnsignedRequestsNorUndoesTheSignIn)
{
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    fillIn(page, QStringLiteral("13800138000"), QStringLiteral("123456"));
    QObject listener;
    // Empty until the first count arrives, so the wait for 3 below cannot pass early.
    std::optional<qint64> unread;
    im()->unreadMsgCountSubject.listen(&listener, [&](qint64 count) { unread = count; });

    // Held only after openLoginPage, which itself needs an answer from the IM core, and before the
    // click, so that the login's answer is sure to be caught.
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    // Once an answer is held, the client is waiting in the middle of its IM login, which is the
    // moment the count has to arrive. A state without the field counts as 0.
    ASSERT_TRUE(testing_support::waitUntil(
        [] {
            return im_fixture::control({{"command", "state"}}).value("heldAnswers", 0) > 0;
        },
        10000));
    im_fixture::control({{"command", "emit"}, {"method", "OnTotalUnreadMessageCountChanged"}, {"data", 3}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return unread == 3; }));
    // Runs whatever the count has queued; otherwise the two checks that nothing happened could
    // pass too early.
    testing_support::deliverQueued();
    EXPECT_NE(Router::instance().currentRoute(), QStringLiteral("/app_main"));
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0) << "a main window started now sends its upgrade check";
    // Lets out the answers held so far, then stops holding, so the calls that follow the login are
    // answered too.
    im_fixture::control({{"command", "releaseAnswers"}, {"reversed", false}});
    im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});

    ASSERT_TRUE(testing_support::waitUntil(
        [] { return Router::instance().currentRoute() == QStringLiteral("/app_main"); }, 10000));
    // The main window sends this request, so waiting for it makes sure the scan below covers what
    // the window asked for at its start.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !server.requestsTo(QStringLiteral("/im-p/api/v1/upgrade/check")).empty(); }));
    ASSERT_TRUE(testing_support::requestsAnswered());
    for (const auto& request : server.requests()) {
        // Only API paths are judged. /im-p/api/v1/upgrade/check must be signed, the login itself
        // is exempt, and paths outside the two prefixes are passed over.
        const bool api
            = request.path.startsWith(QStringLiteral("/app/")) || request.path.startsWith(QStringLiteral("/im-p/"));
        EXPECT_FALSE(api && request.path != kLoginPath && request.header("Authorization").isEmpty())
            << request.path.toStdString();
    }
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/app_main")});
    ASSERT_TRUE(Global::token.has_value());
    EXPECT_EQ(Global::token->token, QStringLiteral("demo-token-7f3a9c"));
    EXPECT_NE(Overlay::instance().text(), QStringLiteral("登录失败，请稍后重试"));
}

// An accepted answer whose record cannot be read is a failure: no "登录成功", a notice that says
// so, nothing stored, and the page stays.
TEST_F(LoginTest, AnAcceptedAnswerWithAnUnreadableRecordIsAFailureTheUserSees)
{
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    QStringList notices;
    QObject listener;
    // Records every text shown, since a brief "登录成功" could be replaced before the final look.
    // `listener` is declared after `notices` and so destroyed first, which ends the connection
    // before the list is gone.
    QObject::connect(&Overlay::instance(), &Overlay::changed, &listener, [&] {
        if (Overlay::instance().isShowing())
            notices << Overlay::instance().text();
    });
    // A record with a usable value in each field; every case spoils exactly one, so a failure
    // points to that field.
    const Json good{{"im_token", "im-1"}, {"token", "tok-1"}, {"user_id", 10001}, {"code", ""}};
    const struct {
        const char* field;
        Json value;
    } cases[] = {
        {"im_token", 5},
        {"token", Json::array()},
        {"user_id", "10001"},
        {"user_id", 1e26},
        {"code", Json::object()},
    };
    // Filled in once for all cases, since the page stays. Calling it again would add to the typed
    // text and take the agreement tick off.
    fillIn(page, QStringLiteral("13800138000"), QStringLiteral("123456"));
    for (const auto& c : cases) {
        // A fresh copy each time, so the faults of earlier cases do not pile up.
        Json record = good;
        record[c.field] = c.value;
        server.answer("POST", kLoginPath, devserver::Reply::envelope(record));
        // Cleared before the click; a notice from the previous case would otherwise end the wait
        // at once.
        notices.clear();
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return !notices.isEmpty() && Overlay::instance().kind() != Overlay::Kind::Loading;
        })) << c.field;
        EXPECT_FALSE(notices.contains(QStringLiteral("登录成功"))) << c.field << " " << c.value.dump();
        EXPECT_TRUE(Overlay::instance().isShowing()) << c.field;
        // The notice names the data format, unlike the general "登录失败，请稍后重试" shown when a later
        // step fails.
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据格式错误")) << c.field << " " << c.value.dump();
        EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));
        // Checked in every round, so a record stored by one case cannot be blamed on another.
        EXPECT_FALSE(LoacalStorage::instance().getJSON(QStringLiteral("user_token")).has_value());
        EXPECT_FALSE(velmora_common::DataSp::getLoginCertificate().has_value());
    }
}
