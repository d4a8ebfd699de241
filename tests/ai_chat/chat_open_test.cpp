// What opening a chat costs: every chat page builds only the rows near its view and rests once
// open (no timer, animation or busy bar), and the conversation list left behind is not rebuilt
// while hidden and asks the IM core one question for all of its group chats.
#include "ai_chat_fixture.h"

#include "moving_parts.h"
#include "out_of_sight.h"
#include "pages/my_friend/friend_chat/friend_chat_page.h"
#include "pages/project_notice/project_notice_page.h"
#include "requests_sent.h"

namespace {

int coreCalls(const char* name)
{
    return im_fixture::control({{"command", "state"}})["calls"].value(name, 0);
}

bool listsConversation(const ProjectNoticeController* controller, const QString& conversationID)
{
    for (const ProjectNoticeModel& group : controller->noticeList)
        for (const ConversationInfo& row : group.conversations)
            if (row.conversationID == conversationID)
                return true;
    return false;
}

qint64 unreadOf(const ProjectNoticeController* controller, const QString& conversationID)
{
    for (const ProjectNoticeModel& group : controller->noticeList)
        for (const ConversationInfo& row : group.conversations)
            if (row.conversationID == conversationID)
                return row.unreadCount;
    return -1;
}

qsizetype rowCount(const ProjectNoticeController* controller)
{
    qsizetype rows = 0;
    for (const ProjectNoticeModel& group : controller->noticeList)
        rows += group.conversations.size();
    return rows;
}

} // namespace

class ChatOpenTest : public AiChatTest {
protected:
    // A group chat of the signed-in user in `projectId`, with one unread message.
    void unreadGroup(const std::string& groupID, const std::string& projectId)
    {
        im_fixture::control({{"command", "addGroup"}, {"groupID", groupID}, {"groupName", "项目群"},
            {"ownerUserID", "amy"}, {"ex", Json{{"projectID", projectId}}.dump()},
            {"memberUserIDs", Json::array({user.toStdString(), "amy"})}});
        receive("amy", text("群里的消息"), groupID);
    }

    // The page rests: nothing under it moves, and nothing that could set it moving again is on its
    // way (every request and IM call answered, what the answers queued run).
    static void expectAtRest(const QWidget& page)
    {
        EXPECT_TRUE(waitUntil([&] {
            testing_support::deliverQueued();
            return testing_support::requestsOnTheirWay() == 0 && testing_support::imCallsOnTheirWay() == 0
                && testing_support::movingParts(page).isEmpty();
        })) << testing_support::movingParts(page).join(", ").toStdString();
    }
};

TEST_F(ChatOpenTest, TheListLeftBehindWaitsHiddenAndAsksOnceForAllItsGroups)
{
    constexpr int kGroups = 8;
    for (int i = 0; i < kGroups; ++i)
        unreadGroup("team-" + std::to_string(i), "p" + std::to_string(i));
    Router::instance().addRoutes(
        {{QStringLiteral("/notice_list"), [] { return static_cast<QWidget*>(new ProjectNoticePage); }}});
    auto* list = open<ProjectNoticePage>(QStringLiteral("/notice_list"));
    ProjectNoticeController* controller = list->controller();
    ASSERT_TRUE(waitUntil([&] { return listsConversation(controller, QStringLiteral("sg_team-7")); }));
    // The first load is over, the names of its projects included, before its rows are counted.
    expectAtRest(*list);
    QList<QPointer<QWidget>> rowsBefore;
    for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("noticeRow")))
        rowsBefore << row;
    ASSERT_GE(rowsBefore.size(), kGroups);
    const int asked = coreCalls("GetGroupInfo");

    // While a chat is open, another group's unread count changes: the list regroups behind it.
    const ConversationInfo opened
        = await(Velmora::iMManager().conversationManager.getOneConversation(3, QStringLiteral("team-0"), {}));
    openChat(opened, {{"projectId", "p0"}});
    receive("amy", text("又一条"), "team-1");
    ASSERT_TRUE(waitUntil([&] { return unreadOf(controller, QStringLiteral("sg_team-1")) == 2; }));
    ASSERT_TRUE(testing_support::requestsAnswered());
    // The chat asks for its own group; the list for all of its groups at once.
    EXPECT_GE(coreCalls("GetGroupInfo") - asked, 1);
    EXPECT_LT(coreCalls("GetGroupInfo") - asked, kGroups - 1);
    // Nothing of the hidden list was built again.
    EXPECT_EQ(std::count_if(rowsBefore.cbegin(), rowsBefore.cend(), [](const auto& row) { return row.isNull(); }), 0);

    // Back on the list (which reloads it): it shows what it holds.
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentPage() == list; }));
    ASSERT_TRUE(waitUntil([&] { return listsConversation(controller, QStringLiteral("sg_team-7")); }));
    ASSERT_TRUE(testing_support::requestsAnswered());
    const auto rowsShown = [&] { return list->findChildren<QWidget*>(QStringLiteral("noticeRow")).size(); };
    EXPECT_TRUE(waitUntil([&] { return rowsShown() == rowCount(controller); }))
        << rowsShown() << " rows for " << rowCount(controller);
}

TEST_F(ChatOpenTest, EveryChatPageBuildsOnlyTheRowsNearItsViewAndRests)
{
    const auto many = [](int count, const std::string& projectId) {
        Json list = Json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back(text("第 " + std::to_string(i) + " 条：仓储和物流两章的数据已经补上。", projectId));
        return list;
    };
    receiveMany("peer", many(60, "p7"));
    receiveMany("friend", many(60, {}));
    unreadGroup("team", "p8");
    receiveMany("amy", many(60, {})); // single messages from the group's owner too
    for (int i = 0; i < 30; ++i)
        receive("amy", text("群消息 " + std::to_string(i)), "team");
    im_fixture::control({{"command", "makeFriend"}, {"userID", "friend"}});

    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } pages[] = {
        {"project chat",
            [&]() -> QWidget* {
                return openChat(singleChat(QStringLiteral("peer"), QStringLiteral("p7")), {{"projectId", "p7"}});
            }},
        {"group chat",
            [&]() -> QWidget* {
                return openChat(
                    await(Velmora::iMManager().conversationManager.getOneConversation(3, QStringLiteral("team"), {})),
                    {{"projectId", "p8"}});
            }},
        {"friend chat",
            [&]() -> QWidget* {
                return open<FriendChatPage>(QStringLiteral("/friend_chat"),
                    {{"userId", QStringLiteral("friend")}, {"name", QStringLiteral("周航")}, {"avatar", QString()}});
            }},
        {"friend info",
            [&]() -> QWidget* {
                return open<QWidget>(QStringLiteral("/personal_data"), {{"data", QStringLiteral("friend")}});
            }},
        {"friend card",
            [&]() -> QWidget* {
                return open<QWidget>(QStringLiteral("/is_friend"),
                    {{"data", QVariantMap{{"userID", "friend"}, {"nickname", "周航"}, {"faceURL", ""}}}});
            }},
    };
    for (const auto& c : pages) {
        SCOPED_TRACE(c.name);
        QWidget* page = c.open();
        ASSERT_NE(page, nullptr);
        expectAtRest(*page);
        const auto lists = page->findChildren<velmora_common::ChatListView*>();
        for (const velmora_common::ChatListView* list : lists)
            EXPECT_GT(list->realisedRows().size(), 2); // the rows in view are there
        EXPECT_TRUE(testing_support::builtOutOfSight(*page, velmora_common::ChatListView::kRealiseMargin).isEmpty())
            << testing_support::builtOutOfSight(*page, velmora_common::ChatListView::kRealiseMargin)
                   .join(", ")
                   .toStdString();
        Router::instance().back();
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == QStringLiteral("/base"); }));
    }
}
