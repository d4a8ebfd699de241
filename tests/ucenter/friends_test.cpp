// The friends hub's badge, the phone search and the user card in both record shapes.
#include "ucenter_fixture.h"

#include "../im_core/im_fixture.h"
#include "components/circle_avatar/circle_avatar.h"
#include "first_paint.h"
#include "framework/first_frame.h"
#include "manager/im_manager.h"
#include "manual_timers.h"
#include "pages/my_friend/add_friend/add_friend_logic.h"
#include "pages/my_friend/add_friend/add_friend_page.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_logic.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_page.h"
#include "pages/my_friend/friend_list/friend_list_page.h"
#include "pages/my_friend/friend_request_count.h"
#include "pages/my_friend/my_friend_logic.h"
#include "pages/my_friend/my_friend_page.h"
#include "pages/my_friend/new_friend/new_friend_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

namespace {

// Looks through the widgets of every window, because a dialog's button need not be a child of the
// page under test. Hidden buttons with the same caption are passed over. Null means nothing
// matches at this moment, so a caller can poll it until a dialog has come up.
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
    // The Id128 form has neither braces nor dashes, so the first ten characters are plain hex
    // digits, as in "u-3f9a0c12be". A random id keeps this user apart from those that earlier
    // tests left in the core.
    const QString id = QStringLiteral("u-") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    im_fixture::control({{"command", "addUser"}, {"userID", id.toStdString()}, {"nickname", nickname}});
    return id;
}

} // namespace

class FriendsTest : public UcenterTest {
protected:
    // Gives null both when the main window does not open and when the route is not reached, so a
    // test has to assert the pointer before using it. Arguments are handed to the router
    // unchanged.
    template <typename Page> Page* open(const char* route, const RouteArguments& arguments = {})
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QLatin1String(route), arguments);
        return onRoute(route) ? currentPage<Page>() : nullptr;
    }

    // Read from the server's request log, so it counts searches really sent, whatever the page
    // shows. Comparing two readings tells whether typing or clearing caused a request.
    qsizetype searches() const { return server.requestsTo(QStringLiteral("/app/sys/user/user_simple_list")).size(); }
};

TEST_F(FriendsTest, TheHubBadgeCountsUnansweredRequestsFollowsNewOnesAndDropsOnATap)
{
    MyFriendPage* page = open<MyFriendPage>("/my_friend");
    // The starting count is taken from the IM service itself and everything below is checked
    // relative to it, since the test cannot assume an empty store.
    ASSERT_NE(page, nullptr);
    // The core's store lives as long as the process: requests of earlier tests may wait there.
    const int count = countUnanswered(
        testing_support::await(Velmora::iMManager().friendshipManager.getFriendApplicationListAsRecipient()));
    // The page fetches its count on its own, so both the number and the badge are waited for. At
    // zero the badge is an empty text, not "0".
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return page->logic()->count == count && page->badgeText() == (count > 0 ? QString::number(count) : QString());
    }));

    // An answered request does not count; a new one arrives while the hub is open.
    const QString answered = newCoreUser("已处理");
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", answered.toStdString()}, {"reqMsg", "a"}});
    // This rise has to be seen before the refusal. Otherwise the wait for the old count further
    // down could succeed before the request had even arrived.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->count == count + 1; }));
    // A refusal is an answer too, so the request leaves the count although it was not accepted.
    testing_support::await(Velmora::iMManager().friendshipManager.refuseFriendApplication(answered));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->count == count; }));
    const QString waiting = newCoreUser("等待中");
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", waiting.toStdString()}, {"reqMsg", "b"}});
    // This request stays unanswered: with two left over from earlier tests the badge goes from "2"
    // to "3".
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->badgeText() == QString::number(count + 1); }));

    // The tap takes one off and does not reset to zero: 3 becomes 2, and 1 becomes 0 with an empty
    // badge. Nothing is waited for between the click and the checks, so the drop must happen
    // within the click itself.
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
    // Read straight after the third key, before the debounce has run out. A search sent per key
    // would already show up here.
    EXPECT_EQ(searches(), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 5; }));
    // Three keys led to one request, and the body checked next holds the finished text "138"
    // rather than "1" or "13".
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/user/user_simple_list")).constLast().json(),
        Json::parse(R"({"mobile":"138"})"));
    EXPECT_EQ(page->rows().first()->findChild<QLabel*>(QStringLiteral("foundUserName"))->text(),
        QStringLiteral("昵称：周航"));
    EXPECT_TRUE(page->rows().first()->findChild<CircleAvatar*>()->showsPersonIcon());

    // An emptied field sends nothing and keeps the rows; the clear icon empties both.
    page->searchField()->selectAll();
    // With the whole text selected, one Backspace empties the field in a single change, so no
    // shorter number such as "13" is passed on in between.
    QTest::keyClick(page->searchField(), Qt::Key_Backspace);
    EXPECT_TRUE(page->logic()->text.isEmpty());
    // Calling the search directly and awaiting it proves that nothing is sent without having to
    // sleep past the debounce and hope that it ran.
    testing_support::await(page->logic()->getFriendsList()); // what the debounce runs
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(page->rows().size(), 5);

    QTest::keyClicks(page->searchField(), QStringLiteral("13800138004"));
    // The five old rows are still there, so a single row can only come from the answer to the full
    // number.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 1; }));
    EXPECT_TRUE(page->clearButton()->isVisibleTo(page));
    page->clearButton()->click();
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    // Checked without waiting: the clear icon removes the rows at once, unlike the Backspace
    // above, which left five of them.
    EXPECT_TRUE(page->rows().isEmpty());

    // A row opens the user card with the server's record.
    QTest::keyClicks(page->searchField(), QStringLiteral("13800138002"));
    // The list was empty after the clear icon, so this one row belongs to the new number.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->rows().size() == 1; }));
    QTest::mouseClick(page->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(onRoute("/is_friend"));
    auto* card = currentPage<IsFriendPage>();
    ASSERT_NE(card, nullptr);
    // The row passes its record on to the card: the id becomes the target, the nickname the title
    // and the mobile the subtitle. The avatar's letter is the first character of the nickname, 陈
    // from 陈雨桐.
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
    // The record reaches the card as a map with the server's keys (id, avatar, mobile), as JSON
    // text with the IM keys (userID, faceURL), or as a map with the IM keys. The subtitle is the
    // mobile where the record has one, "139" in the first case, and the user id in the others.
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
        // The flag alone does not prove that the button has been redrawn, so the caption is waited
        // for as well. The checks after it read the card without waiting.
        ASSERT_TRUE(testing_support::waitUntil([&] { return card->logic()->isFriend == c.isFriend; }));
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return card->actionButton()->text() == (c.isFriend ? QStringLiteral("解除") : QStringLiteral("添加"));
        }));
        EXPECT_EQ(card->subtitleLabel()->text(), c.subtitle);
        // The personal data row and the message button belong to friends only. isVisibleTo asks
        // about the widget relative to the card, so the state of the window around it does not
        // matter.
        EXPECT_EQ(card->personalDataRow()->isVisibleTo(card), c.isFriend);
        EXPECT_EQ(card->messageButton()->isVisibleTo(card), c.isFriend);
        // Going back makes the next case start from the main page with a card of its own, not on
        // top of the previous one.
        Router::instance().back();
        ASSERT_TRUE(onRoute("/app_main"));
    }

    // "解除": confirm, busy caption, then a fresh check turns the card to a stranger's.
    Router::instance().toNamed(QStringLiteral("/is_friend"), {{"data", QVariantMap{{"userID", friendId}}}});
    ASSERT_TRUE(onRoute("/is_friend"));
    auto* card = currentPage<IsFriendPage>();
    // The button removes only when the card knows the user as a friend. A click before the check
    // has answered would not lead to the confirmation.
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->logic()->isFriend; }));
    card->actionButton()->click();
    QPushButton* remove = nullptr;
    // The assignment inside the condition is intended: it keeps the button that was found for the
    // click below, and null counts as "not there yet".
    ASSERT_TRUE(testing_support::waitUntil([&] { return (remove = shownButton(QStringLiteral("删除"))); }));
    remove->click();
    // Read right after the click, before the event loop can deliver an answer, so the busy text
    // must be put up before the removal is awaited.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除中..."));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !card->logic()->isFriend; }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return card->actionButton()->text() == QStringLiteral("添加"); }))
        << card->actionButton()->text().toStdString();

    // A removal the IM service refuses.
    testing_support::await(card->logic()->removeFriend());
    // The user is no longer a friend, so the second removal, called on the logic because the
    // button now says "添加", is turned down by the core. The failure ends in a snackbar whose
    // message starts with a fixed prefix. Only that prefix is compared, as the rest depends on the
    // error.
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
    // The message button shows only after the friendship check has answered, so clicking earlier
    // would press a hidden button.
    ASSERT_TRUE(testing_support::waitUntil([&] { return card->messageButton()->isVisibleTo(card); }));
    card->messageButton()->click();
    // The chat opens some time after the click. The "page" argument names the card as the sender,
    // which tells these arguments from the ones the card itself was opened with.
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return Router::instance().arguments().value("page").toString() == QStringLiteral("is_friend"); }));
    const RouteArguments arguments = Router::instance().arguments();
    // A missing key gives an invalid variant whose text is empty, so this holds whether projectId
    // is absent or empty: the chat belongs to no project.
    EXPECT_EQ(arguments.value("projectId").toString(), QString());
    // Only the friend's id is looked for inside the conversation id, so the test does not depend
    // on what the core puts around it.
    EXPECT_TRUE(arguments.value("conversationInfo").value<ConversationInfo>().conversationID.contains(friendId));
}

// Each friends page's first frame holds what the IM service answers when it comes within the
// bound of the click; when it is late (the core's answers held back), the page says so in its
// place: no hub row without its badge, no empty list, no "添加" to a friend.
TEST_F(FriendsTest, TheFirstFrameShowsTheAnswerOrSaysItIsLoading)
{
    ASSERT_TRUE(openMainWindow());
    // With the timers in the test's hands, the bound on the first frame passes only through
    // advance(). Slow steps in the in-time rounds therefore cannot draw a page early.
    ManualTimers timers;
    const QString friendId = newCoreUser("首帧好友");
    // One friend and one open request give each of the four pages something to show: a badge of at
    // least "1", a request row, a friend's card and a friend row. An empty or "0" result then
    // always means that the answer is not there.
    im_fixture::control({{"command", "makeFriend"}, {"userID", friendId.toStdString()}});
    const QString asking = newCoreUser("首帧申请");
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", asking.toStdString()}, {"reqMsg", "你好"}});
    const QString loading = QStringLiteral("加载中...");
    // Each entry reduces its page to one text, so the same steps serve all four. The text is the
    // loading caption while the page waits, and otherwise the badge, the number of rows or the
    // button caption.
    const struct {
        const char* route;
        RouteArguments arguments;
        // What the page shows in the place of its answer.
        std::function<QString(QWidget*)> place;
    } pages[] = {
        {"/my_friend", {}, [](QWidget* page) { return static_cast<MyFriendPage*>(page)->badgeText(); }},
        {"/new_friend", {},
            [&](QWidget* page) {
                auto* requests = static_cast<NewFriendPage*>(page);
                // The label is asked first, so a waiting page reads as loading and not as "0". A
                // "0" therefore means that the page claims to be empty.
                return requests->loadingLabel()->isVisibleTo(page) ? loading : QString::number(requests->rows().size());
            }},
        {"/is_friend", {{"data", QVariantMap{{"userID", friendId}, {"nickname", "首帧好友"}}}},
            [](QWidget* page) {
                auto* card = static_cast<IsFriendPage*>(page);
                // Caption and message button are joined, so a friend's card reads "解除+发消息". A
                // frame with the right caption but without the button would differ from it.
                return card->actionButton()->text() + (card->messageButton()->isVisibleTo(page) ? "+发消息" : "");
            }},
        {"/friend_list", {},
            [&](QWidget* page) {
                auto* list = static_cast<FriendListPage*>(page);
                return list->loadingLabel()->isVisibleTo(page) ? loading : QString::number(list->list()->count());
            }},
    };
    for (const auto& page : pages) {
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(page.route) + (late ? " late" : " in time"));
            // Holding starts before the navigation. Otherwise the core could answer before the
            // observer below exists, and a late round would turn into an in-time one.
            im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
            Router::instance().toNamed(QLatin1String(page.route), page.arguments);
            QWidget* shown = Router::instance().currentPage();
            ASSERT_NE(shown, nullptr);
            // Installed before the event loop gets another turn, so the very first paint is
            // caught. It calls the function at that paint and keeps the text in "seen".
            testing_support::FirstPaint first(shown, [&] { return QStringList{page.place(shown)}; });
            // A held answer proves that the page has sent its question. Without this wait the
            // release further down could come too early and find nothing to let go.
            ASSERT_TRUE(testing_support::waitUntil([] {
                return im_fixture::control({{"command", "state"}}).value("heldAnswers", 0) > 0;
            }));
            // Turns of the event loop in which a page shown at once would be drawn.
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            if (late) {
                // Moves the clock by exactly the bound while the answer is still held, so the page
                // has to be drawn without it.
                timers.advance(framework::kFirstFrameWaitMs);
                ASSERT_TRUE(testing_support::waitUntil([&] { return first.painted; }));
                // A prefix is enough, because the card's text may have the message button's part
                // after the caption.
                EXPECT_TRUE(first.seen.value(0).startsWith(loading)) << first.seen.value(0).toStdString();
            } else {
                // The answer is held and the bound has not passed, so the page must still be
                // undrawn after those turns of the event loop.
                EXPECT_FALSE(first.painted) << "drawn before its answer: " << first.seen.value(0).toStdString();
            }
            // Holding ends before the release, so an answer that comes between the two calls goes
            // straight through instead of being held with nobody left to release it.
            im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});
            im_fixture::control({{"command", "releaseAnswers"}});
            // The page is at rest once it has been drawn and its text is neither empty, loading
            // nor "0". In a late round this also shows that the loading text gives way to the
            // answer.
            ASSERT_TRUE(testing_support::waitUntil([&] {
                const QString atRest = page.place(shown);
                return first.painted && !atRest.isEmpty() && !atRest.startsWith(loading) && atRest != "0";
            })) << page.place(shown).toStdString();
            if (!late) {
                // The text of the first frame equals the final one, so an in-time page never shows
                // loading, an empty list or a stranger's button first.
                EXPECT_EQ(first.seen, QStringList{page.place(shown)});
            }
            Router::instance().back();
            ASSERT_TRUE(onRoute("/app_main"));
        }
    }
}
