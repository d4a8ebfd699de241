// Signing out and in again through the real pages: nothing of the previous sign-in stays, and the
// board, the rail and the user centre load what the server answers the new sign-in.
#include "login_fixture.h"

#include "pages/app_main/app_main_controller.h"
#include "pages/home_project/home_project_controller.h"
#include "pages/ucenter/ucenter_controller.h"

#include <QPushButton>

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

const QString kListPath = QStringLiteral("/im-p/api/v1/project/list");
const QString kInfoPath = QStringLiteral("/app/sys/user/info");

// Only the id and name vary between rows; the other fields are fixed, so a test tells rows apart
// by name.
Json projectRow(const char* id, const char* name)
{
    return Json{{"id", id}, {"name", name}, {"end_time", "2026-12-31"}, {"delay_end_time", ""}, {"is_creator", 1},
        {"is_top", 0}};
}

class SignOut : public LoginTest {
protected:
    // A failed ASSERT here returns from this helper only, and the calling test goes on to its next
    // line.
    void signInThroughThePage()
    {
        LoginPage* page = nullptr;
        // The predicate also stores the page it finds, so `page` is set once the wait succeeds.
        ASSERT_TRUE(waitUntil([&] { return (page = currentPage<LoginPage>()) != nullptr; }, 10000));
        fillIn(page, QString::fromLatin1(devserver::demo::kAccount), QStringLiteral("123456"));
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/app_main"); }, 10000));
    }

    // Gives an empty list while no board controller is registered, so it can be polled during a
    // sign-in. The creation card shares the list with the projects and is left out: the card plus
    // one project gives one name.
    static QStringList boardNames()
    {
        QStringList names;
        if (auto* board = Registry::instance().find<HomeProjectController>())
            for (const ProjectDatum& row : board->projectModal.data)
                if (row != HomeProjectController::creationCard())
                    names << row.name;
        return names;
    }
};

TEST_F(SignOut, TheNextSignInLoadsItsOwnBoardRailAndUserCentre)
{
    ASSERT_NE(openLoginPage(), nullptr);
    signInThroughThePage();
    // The first board must have filled, or there would be no earlier rows that could stay behind.
    ASSERT_TRUE(waitUntil([] { return boardNames().size() > 0; }, 10000));
    ASSERT_TRUE(
        waitUntil([] { return Registry::instance().find<AppMainController>()->nickname() == QStringLiteral("林晓"); }));
    auto* centre = Registry::instance().find<UcenterController>();
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(waitUntil([&] { return centre->nickname == QStringLiteral("林晓"); }));

    // The route is checked without a further wait, so the logout task must have reached the login
    // page by the time it ends.
    await(centre->logout());
    ASSERT_EQ(Router::instance().currentRoute(), QStringLiteral("/login"));

    // The server answers the next sign-in with another account's board and profile.
    server.answer("GET", kListPath,
        Reply::envelope(Json{{"data", Json::array({projectRow("7001", "乙方的项目")})}, {"total", 1}}));
    server.answer("GET", kInfoPath,
        Reply::envelope(Json{{"id", devserver::demo::kUserId}, {"avatar", ""}, {"username", "13900139000"},
            {"nickname", "周航"}, {"mobile", "13900139000"}, {"sex", 1}, {"remark", ""}, {"dept_id", 11},
            {"post_ids", "4"}, {"dept", "产品研发部"}, {"post", "工程师"}, {"open", "星河智造科技有限公司"}}));
    // Drops the first sign-in's requests; otherwise the wait for a list request below would be met
    // at once by an old one.
    server.clearRequests();
    signInThroughThePage();

    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(kListPath).isEmpty(); }, 10000))
        << "the board kept the previous sign-in's list";
    // Compares the whole list, so an old row left beside the new one fails too.
    ASSERT_TRUE(waitUntil([] { return boardNames() == QStringList{QStringLiteral("乙方的项目")}; }, 10000))
        << boardNames().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(
        waitUntil([] { return Registry::instance().find<AppMainController>()->nickname() == QStringLiteral("周航"); }));
    // Looked up afresh, so the test does not rely on the earlier controller outliving the
    // sign-out.
    auto* nextCentre = Registry::instance().find<UcenterController>();
    ASSERT_NE(nextCentre, nullptr);
    EXPECT_TRUE(waitUntil([&] { return nextCentre->nickname == QStringLiteral("周航"); }));
    // The middle four digits are masked: 13900139000 becomes 139****9000.
    EXPECT_EQ(nextCentre->mobile, QStringLiteral("139****9000"));
}

} // namespace
