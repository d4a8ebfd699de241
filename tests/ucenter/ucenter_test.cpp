// The user centre: the mobile mask, the header before and after the profile, the menu by account
// kind, the friend-request badge, the rows' routes and the sign-out.
#include "ucenter_fixture.h"

#include "../im_core/im_fixture.h"
#include "config/data_sp.h"
#include "manager/im_manager.h"
#include "pages/my_friend/friend_request_count.h"
#include "pages/ucenter/ucenter_controller.h"
#include "pages/ucenter/ucenter_header.h"
#include "utils/storage/loacal_storage.h"

#include <QLabel>
#include <QTest>
#include <QUuid>

namespace {

// Drives the user centre through its widgets and checks the outcome in the header, the rows, the
// router, the storage and the requests the test servers received. Most tests open the page through
// the fixture, which returns once the IM profile is loaded; the server and IM are then changed
// from outside, and waitUntil bridges the time until the page follows. The badge tests share one
// IM core within the process, so a request left waiting by one can still be there for the next.
// The sign-out test runs twice, with IM signed in and with IM signed out beforehand.
const QString kLoginPath = QStringLiteral("/login");

} // namespace

TEST(UcenterMask, HidesTheFourDigitsAfterTheThirdOfTextsOfSevenCharactersOrMore)
{
    const struct {
        const char* mobile;
        const char* shown;
    } cases[] = {{"13812345678", "138****5678"}, {"1234567", "123****"}, {"123456", "123456"}, {"", ""}, {"xx", "xx"}};
    // From seven characters on, positions four to seven become stars: 13812345678 keeps 138 and
    // 5678, while 1234567 has nothing left after the stars. Shorter texts pass unchanged, which
    // also keeps the placeholder "xx" readable.
    for (const auto& c : cases)
        EXPECT_EQ(UcenterController::maskPhoneNumber(QString::fromUtf8(c.mobile)), QString::fromUtf8(c.shown))
            << c.mobile;
}

TEST_F(UcenterTest, TheHeaderShowsThePlaceholderUntilTheProfileArrivesThenTheProfile)
{
    // The profile request stays unanswered at first.
    server.answer("GET", "/app/sys/user/info", devserver::Reply::stream({}).withKeepOpen());
    // Opening waits for the route and the IM profile, not for the held request, so the page is
    // seen here before its own data.
    UcenterPage* page = openUcenter();
    ASSERT_NE(page, nullptr);
    UcenterHeader* header = page->header();
    EXPECT_EQ(header->nickname()->text(), QStringLiteral("xx"));
    EXPECT_EQ(header->mobile()->text(), QStringLiteral("xx"));
    EXPECT_TRUE(header->avatar()->isPlaceholder());
    EXPECT_EQ(header->avatar()->letter(), QStringLiteral("x"));

    // The demo profile: an empty avatar is no placeholder, and shows the nickname's first character.
    devserver::demo::installAccount(server);
    // The first request is still held open, so the profile has to be asked for again once the demo
    // answers are in place.
    page->controller()->getUserDetail();
    ASSERT_TRUE(testing_support::waitUntil([&] { return header->nickname()->text() == QStringLiteral("林晓"); }));
    EXPECT_EQ(header->mobile()->text(), QStringLiteral("138****8000"));
    EXPECT_FALSE(header->avatar()->isPlaceholder());
    EXPECT_EQ(header->avatar()->letter(), QStringLiteral("林"));
}

TEST_F(UcenterTest, TheOrganisationRowsShowOnlyForMembersOfAnOrganisation)
{
    UcenterPage* page = openUcenter();
    ASSERT_NE(page, nullptr);
    const QStringList all{QStringLiteral("组织架构"), QStringLiteral("我的团队"), QStringLiteral("我的钱包"),
        QStringLiteral("我的好友"), QStringLiteral("存档项目"), QStringLiteral("密码修改"), QStringLiteral("系统设置"),
        QStringLiteral("意见反馈"), QStringLiteral("系统版本"), QStringLiteral("退出登录")};
    EXPECT_EQ(page->rowTitles(), all); // a run that starts with a stored login

    // Setting the flag alone does not tell the page; update() makes it rebuild its rows.
    Global::isPersonalAccount = true;
    page->controller()->update();
    // The two organisation rows lead the list, so dropping them leaves the other eight in the same
    // order.
    EXPECT_EQ(page->rowTitles(), all.mid(2));
}

TEST_F(UcenterTest, TheBadgeCountsTheRequestsStillWaitingForAnAnswer)
{
    UcenterPage* page = openUcenter();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(testing_support::await(unansweredFriendRequests()), 0); // a clean core
    // A count of zero shows no badge at all, rather than "0".
    EXPECT_FALSE(page->badgeText().has_value());

    const QStringList senders{QStringLiteral("wang"), QStringLiteral("zhao")};
    for (const QString& sender : senders) {
        // The sender is made known to the IM server before a request is sent in its name.
        im_fixture::control({{"command", "addUser"}, {"userID", sender.toStdString()}, {"nickname", "访客"}});
        im_fixture::control(
            {{"command", "friendApplication"}, {"fromUserID", sender.toStdString()}, {"reqMsg", "你好"}});
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->badgeText() == QStringLiteral("2"); }));

    // An accepted request no longer counts (its handleResult is 1).
    testing_support::await(Velmora::iMManager().friendshipManager.acceptFriendApplication(senders[0]));
    EXPECT_TRUE(testing_support::waitUntil([&] { return page->badgeText() == QStringLiteral("1"); }));
}

TEST_F(UcenterTest, TheBadgeIsCountedOnceImHasSignedIn)
{
    ASSERT_NE(openMainWindow(), nullptr);
    // A random suffix makes a new sender on each run, so the request is not a repeat of one the IM
    // server already holds.
    const QString sender = QStringLiteral("sun-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    im_fixture::control({{"command", "addUser"}, {"userID", sender.toStdString()}, {"nickname", "访客"}});
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", sender.toStdString()}, {"reqMsg", "你好"}});
    // The count is read instead of taken as 1, since requests from other tests may still be
    // waiting.
    const int waiting = testing_support::await(unansweredFriendRequests());
    ASSERT_GT(waiting, 0);

    // A start with a stored login: the user centre counts before IM has signed in.
    testing_support::await(im()->logout());
    // With no profile the controller finds IM not signed in, as at an early start.
    im()->userInfo.set(std::nullopt);
    // The tag keeps this controller apart from the one registered for the open page.
    const Registry::Options fresh{.tag = QStringLiteral("before-im"), .permanent = false};
    UcenterController* controller = Registry::instance().put(std::make_unique<UcenterController>(), fresh);
    testing_support::await(controller->addNum());
    // The count stays 0 although requests are waiting, which shows that nothing was counted yet.
    EXPECT_EQ(controller->friendApplyCount, 0);

    testing_support::await(im()->checkLogin());
    // addNum() is not called again here: the controller itself has to count once the sign-in
    // completes.
    EXPECT_TRUE(testing_support::waitUntil([&] { return controller->friendApplyCount == waiting; }));
    Registry::instance().remove<UcenterController>(fresh.tag, true);
}

TEST_F(UcenterTest, RowsOpenTheirPagesOnTopAndSystemSettingsReplacesTheStack)
{
    UcenterPage* page = openUcenter();
    ASSERT_NE(page, nullptr);
    const struct {
        const char* title;
        const char* route;
    } cases[] = {{"存档项目", "/archive_project"}, {"密码修改", "/pwd_set"}, {"系统版本", "/version"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QTest::mouseClick(page->row(QString::fromUtf8(c.title)), Qt::LeftButton);
        ASSERT_TRUE(onRoute(c.route));
        // The page lies on top of the main window, so back() returns to the same page object and
        // `page` stays usable in the next round.
        EXPECT_EQ(Router::instance().stack(), (QStringList{QStringLiteral("/app_main"), QLatin1String(c.route)}));
        Router::instance().back();
        ASSERT_TRUE(onRoute("/app_main"));
    }

    // Comes last because it takes /app_main off the stack, leaving no main window to go back to.
    QTest::mouseClick(page->row(QStringLiteral("系统设置")), Qt::LeftButton);
    ASSERT_TRUE(onRoute("/system_set"));
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/system_set")});
}

// The parameter is true when IM is signed out before the row is clicked.
class UcenterSignOutTest : public UcenterTest, public ::testing::WithParamInterface<bool> { };

TEST_P(UcenterSignOutTest, SignOutClearsTheLoginAndOpensTheLoginPageAlsoWhenImIsSignedOutAlready)
{
    UcenterPage* page = openUcenter();
    ASSERT_NE(page, nullptr);
    if (GetParam())
        testing_support::await(Velmora::iMManager().logout());
    // Stored so that the sign-out has tokens to remove; without it the checks for an absent
    // certificate would prove nothing.
    velmora_common::LoginCertificate certificate;
    certificate.imToken = QStringLiteral("im-secret");
    certificate.chatToken = QStringLiteral("chat-secret");
    ASSERT_TRUE(velmora_common::DataSp::putLoginCertificate(certificate));
    QTest::mouseClick(page->row(QStringLiteral("退出登录")), Qt::LeftButton);
    // Read straight after the click, before any wait, so the overlay must be up while the sign-out
    // is still running.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("登出中..."));
    EXPECT_EQ(Overlay::instance().mask(), Overlay::Mask::Dark);

    ASSERT_TRUE(onRoute("/login"));
    EXPECT_EQ(Router::instance().stack(), QStringList{kLoginPath});
    EXPECT_FALSE(Global::token.has_value());
    // The two logins are cleared differently: user_token stays as an entry holding JSON null,
    // while loginCertificate is gone altogether.
    const auto stored = LoacalStorage::instance().getJSON(QStringLiteral("user_token"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->is_null());
    EXPECT_FALSE(velmora_common::DataSp::getLoginCertificate()); // nor the IM and chat tokens
    EXPECT_FALSE(LoacalStorage::instance().contains(QStringLiteral("loginCertificate")));
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !server.socket().receivedEvents(QStringLiteral("logout")).empty(); }));
    // The controller goes with its page, so `page` must not be used from here on.
    EXPECT_FALSE(Registry::instance().isRegistered<UcenterController>());
}

INSTANTIATE_TEST_SUITE_P(ImState, UcenterSignOutTest, ::testing::Bool(),
    [](const auto& info) { return info.param ? std::string("ImSignedOutBefore") : std::string("ImSignedIn"); });
