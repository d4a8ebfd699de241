// The friends hub's badge, the phone search and the user card in both record shapes.
#include "ucenter_fixture.h"

#include "../im_core/im_fixture.h"
#include "components/circle_avatar/circle_avatar.h"
#include "manager/im_manager.h"
#include "pages/my_friend/add_friend/add_friend_logic.h"
#include "pages/my_friend/add_friend/add_friend_page.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_logic.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_page.h"
#include "pages/my_friend/friend_request_count.h"
#include "pages/my_friend/my_friend_logic.h"
#include "pages/my_friend/my_friend_page.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {

QPushButton* shownButton(const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QPushButton*>(widget); button && button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// A user of the core that nobody knows yet.
QString newCoreUser(const char* nickname)
{
    const QString id = QStringLiteral("u-") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    im_fixture::control({{"command", "addUser"}, {"userID", id.toStdString()}, {"nickname", nickname}});
    return id;
}

} // namespace

class FriendsTest : public UcenterTest {
protected:
    template <typename Page> Page* open(const char* route, const RouteArguments& arguments = {})
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QLatin1String(route), arguments);
        return onRoute(route) ? currentPage<Page>() : nullptr;
    }

    qsizetype searches() const { return server.requestsTo(QStringLiteral("/app/sys/user/user_simple_list")).size(); }
};

TEST_F(FriendsTest, TheHubBadgeCountsUnansweredRequestsFollowsNewOnesAndDropsOnATap)
{
    MyFriendPage* page = open<MyFriendPage>("/my_friend");
    ASSERT_NE(page, nullptr);
    // The core's store lives as long as the process: requests of earlier tests may wait there.
    const int count = countUnanswered(
        testing_support::await(Velmora::iMManager().friendshipManager.getFriendApplicationListAsRecipient()));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return page->logic()->count == count && page->badgeText() == (count > 0 ? QString::number(count) : QString());
    }));

    // An answered request does not count; a new one arrives while the hub is open.
    const QString answered = newCoreUser("已处理");
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", answered.toStdString()}, {"reqMsg", "a"}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->count == count + 1; }));
    testing_support::await(Velmora::iMManager().friendshipManager.refuseFriendApplication(answered));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->count == count; }));
    const QString waiting = newCoreUser("等待中");
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", waiting.toStdString()}, {"reqMsg", "b"}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->badgeText() == QString::number(count + 1); }));

    QTest::mouseClick(page->newFriendsRow(), Qt::LeftButton);
    EXPECT_EQ(page->logic()->count, count);
    EXPECT_EQ(page->badgeText(), count > 0 ? QString::number(count) : QString());
    EXPECT_TRUE(onRoute("/new_friend"));
}

TEST_F(FriendsTest, ThePhoneSearchAsksOnceAfterTheTypingAndKeepsRowsWhenEmptied)
{
    AddFriendPage* page = open<AddFriendPage>("/add_friend");
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(page->searchField(), QStringLiteral("138"));
    EXPECT_EQ(searches(), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 5; }));
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/user/user_simple_list")).constLast().json(),
        Json::parse(R"({"mobile":"138"})"));
    EXPECT_EQ(page->rows().first()->findChild<QLabel*>(QStringLiteral("foundUserName"))->text(),
        QStringLiteral("昵称：周航"));
    EXPECT_TRUE(page->rows().first()->findChild<CircleAvatar*>()->showsPersonIcon());

    // An emptied field sends nothing and keeps the rows; the clear icon empties both.
    page->searchField()->selectAll();
    QTest::keyClick(page->searchField(), Qt::Key_Backspace);
    EXPECT_TRUE(page->logic()->text.isEmpty());
    testing_support::await(page->logic()->getFriendsList()); // what the debounce runs
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(page->rows().size(), 5);

    QTest::keyClicks(page->searchField(), QStringLiteral("13800138004"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 1; }));
    EXPECT_TRUE(page->clearButton()->isVisibleTo(page));
    page->clearButton()->click();
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    EXPECT_TRUE(page->rows().isEmpty());

    // A row opens the user card with the server's record.
    QTest::keyClicks(page->searchField(), QStringLiteral("13800138002"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 1; }));
    QTest::mouseClick(page->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(onRoute("/is_friend"));
    auto* card = currentPage<IsFriendPage>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->logic()->targetId(), QStringLiteral("10003"));
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("陈雨桐"));
    EXPECT_EQ(card->subtitleLabel()->text(), QStringLiteral("13800138002"));
    EXPECT_EQ(card->avatar()->letter(), QStringLiteral("陈"));
}

TEST_F(FriendsTest, TheCardShowsFriendsAndStrangersInBothShapesAndRemovesAFriend)
{
    ASSERT_TRUE(openMainWindow());
    const QString friendId = newCoreUser("老朋友");
    im_fixture::control({{"command", "makeFriend"}, {"userID", friendId.toStdString()}});
    const QString strangerId = newCoreUser("陌生人");
    const struct {
        const char* name;
        QVariant record;
        bool isFriend;
        QString subtitle;
    } cases[] = {
        {"server record of a friend",
            QVariantMap{{"id", friendId}, {"nickname", "老朋友"}, {"avatar", ""}, {"mobile", "139"}}, true,
            QStringLiteral("139")},
        {"IM record text of a stranger",
            QString::fromStdString(
                Json{{"userID", strangerId.toStdString()}, {"nickname", "陌生人"}, {"faceURL", ""}}.dump()),
            false, strangerId},
        {"IM record map of a friend", QVariantMap{{"userID", friendId}, {"nickname", "老朋友"}, {"faceURL", ""}}, true,
            friendId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Router::instance().toNamed(QStringLiteral("/is_friend"), {{"data", c.record}});
        ASSERT_TRUE(onRoute("/is_friend"));
        auto* card = currentPage<IsFriendPage>();
        ASSERT_TRUE(testing_support::waitUntil([&] { return card->logic()->isFriend == c.isFriend; }));
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return card->actionButton()->text() == (c.isFriend ? QStringLiteral("解除") : QStringLiteral("添加"));
        }));
        EXPECT_EQ(card->subtitleLabel()->text(), c.subtitle);
        EXPECT_EQ(card->personalDataRow()->isVisibleTo(card), c.isFriend);
        EXPECT_EQ(card->messageButton()->isVisibleTo(card), c.isFriend);
        Router::instance().back();
        ASSERT_TRUE(onRoute("/app_main"));
    }

    // "解除": confirm, busy caption, then a fresh check turns the card to a stranger's.
    Router::instance().toNamed(QStringLiteral("/is_friend"), {{"data", QVariantMap{{"userID", friendId}}}});
    ASSERT_TRUE(onRoute("/is_friend"));
    auto* card = currentPage<IsFriendPage>();
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->logic()->isFriend; }));
    card->actionButton()->click();
    QPushButton* remove = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (remove = shownButton(QStringLiteral("删除"))); }));
    remove->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除中..."));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !card->logic()->isFriend; }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return card->actionButton()->text() == QStringLiteral("添加"); }))
        << card->actionButton()->text().toStdString();

    // A removal the IM service refuses.
    testing_support::await(card->logic()->removeFriend());
    EXPECT_EQ(Overlay::instance().snackbarTitle(), QStringLiteral("错误"));
    EXPECT_TRUE(Overlay::instance().snackbarMessage().startsWith(QStringLiteral("删除失败：")));
}

TEST_F(FriendsTest, TheCardsMessageButtonOpensTheSingleChat)
{
    ASSERT_TRUE(openMainWindow());
    const QString friendId = newCoreUser("聊天对象");
    im_fixture::control({{"command", "makeFriend"}, {"userID", friendId.toStdString()}});
    Router::instance().toNamed(QStringLiteral("/is_friend"), {{"data", QVariantMap{{"userID", friendId}}}});
    ASSERT_TRUE(onRoute("/is_friend"));
    auto* card = currentPage<IsFriendPage>();
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->messageButton()->isVisibleTo(card); }));
    card->messageButton()->click();
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return Router::instance().arguments().value("page").toString() == QStringLiteral("is_friend"); }));
    const RouteArguments arguments = Router::instance().arguments();
    EXPECT_EQ(arguments.value("projectId").toString(), QString());
    EXPECT_TRUE(arguments.value("conversationInfo").value<ConversationInfo>().conversationID.contains(friendId));
}
