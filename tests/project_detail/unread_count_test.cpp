// The unread counts of the project detail page: IM counts of this project's conversations added to
// the server's counts, recomputed from scratch, and kept current from the IM streams.
#include "detail_fixture.h"
#include "pages/project_info/member/member_page.h"
#include "pages/project_info/member/member_row.h"

TEST_F(ProjectDetailTest, CountsAddThisProjectsUnreadConversationsToTheServersCounts)
{
    serveMembers({{"10002", "周航", 2}, {"10003", "陈雨桐", 0}, {"10004", "王磊", 5}});
    projectMessage("10002", projectId);
    projectMessage("10002", projectId);
    projectMessage("10003", newProjectId()); // another project
    projectMessage("10005", projectId); // not a member: counts nowhere
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "10004"}, {"text", "在吗"}}); // no project
    groupMessage("g-" + projectId.toStdString(), Json{{"projectID", projectId.toStdString()}}.dump());

    MemberController controller;
    load(controller, projectId);
    const std::map<std::string, qint64> expected{{"10002", 4}, {"10003", 0}, {"10004", 5}};
    EXPECT_EQ(counts(controller), expected);
    EXPECT_EQ(controller.groupItem.unreadCount, 1);

    await(controller.updateUnreadCount()); // nothing changed: nothing is added twice
    EXPECT_EQ(counts(controller), expected);
    EXPECT_EQ(controller.groupItem.unreadCount, 1);

    // Reading 周航's conversation brings the row back to the server's count.
    const QString suffix = QStringLiteral("_p_") + projectId;
    for (const ConversationInfo& conversation : allConversations())
        if (conversation.conversationID.endsWith(suffix) && conversation.userID == QStringLiteral("10002"))
            await(Velmora::iMManager().conversationManager.markConversationMessageAsRead(conversation.conversationID));
    controller.conversations = allConversations();
    await(controller.updateUnreadCount());
    EXPECT_EQ(counts(controller), (std::map<std::string, qint64>{{"10002", 2}, {"10003", 0}, {"10004", 5}}));
    EXPECT_EQ(controller.groupItem.unreadCount, 1);
}

TEST_F(ProjectDetailTest, GroupChatsBelongToTheProjectInTheirGroupsExElseInTheirId)
{
    const struct {
        const char* name;
        const char* groupID; // %1: the project id
        const char* ex;
        bool counted;
    } cases[] = {
        {"ex names the project", "g-%1", R"({"projectID":"%1"})", true},
        {"ex names it as a number", "n-%1", R"({"projectID":%1})", true},
        {"ex names another project", "o_%1", R"({"projectID":"1"})", false},
        {"ex is not an object", "a_%1", "[1,2]", true},
        {"ex is not JSON", "t_%1", "项目群", true},
        {"ex is empty", "e_%1", "", true},
    };
    for (const auto& c : cases) {
        projectId = newProjectId();
        serveMembers({{"10003", "陈雨桐", 0}});
        const auto fill = [&](const char* pattern) { return QString::fromUtf8(pattern).arg(projectId).toStdString(); };
        groupMessage(fill(c.groupID), fill(c.ex));
        MemberController controller;
        load(controller, projectId);
        EXPECT_EQ(controller.groupItem.unreadCount, c.counted ? 1 : 0) << c.name;
        EXPECT_EQ(counts(controller)["10003"], 0) << c.name;
    }
}

TEST_F(ProjectDetailTest, AnEmptyMemberListAddsNothingToTheGroupRow)
{
    serveMembers({});
    groupMessage("g-" + projectId.toStdString(), Json{{"projectID", projectId.toStdString()}}.dump());
    MemberController controller;
    load(controller, projectId);
    EXPECT_EQ(controller.groupItem.unreadCount, 0);
}

TEST_F(ProjectDetailTest, NewAndChangedConversationsFromTheImStreamsUpdateTheBadges)
{
    serveMembers({{"10002", "周航", 1}, {"10003", "陈雨桐", 0}});
    auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", projectId}, {"title", "能耗平台"}});
    auto* controller = Registry::instance().find<MemberController>();
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 3; }));
    EXPECT_EQ(page->rows()[1]->badgeText(), "1");

    projectMessage("10002", projectId); // a new conversation
    ASSERT_TRUE(waitUntil([&] { return page->rows()[1]->badgeText() == "2"; }));
    projectMessage("10002", projectId); // the same conversation, changed
    ASSERT_TRUE(waitUntil([&] { return page->rows()[1]->badgeText() == "3"; }));

    const QString suffix = QStringLiteral("_p_") + projectId;
    const auto ours = std::count_if(controller->conversations.cbegin(), controller->conversations.cend(),
        [&](const ConversationInfo& c) { return c.conversationID.endsWith(suffix); });
    EXPECT_EQ(ours, 1) << "a changed conversation replaces its earlier state";
    EXPECT_TRUE(controller->conversations.first().conversationID.endsWith(suffix));
    EXPECT_EQ(controller->conversations.first().unreadCount, 2);
}

TEST_F(ProjectDetailTest, ASecondInitKeepsTheOneSubscriptionToEachStream)
{
    serveMembers({{"10002", "周航", 0}});
    auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", projectId}, {"title", "能耗平台"}});
    auto* controller = Registry::instance().find<MemberController>();
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 2; }));

    // A conversation only the stream knows of: a new subscription would have it replayed.
    ConversationInfo streamed;
    streamed.conversationID = QStringLiteral("si_10002_me_p_") + projectId;
    streamed.userID = QStringLiteral("10002");
    streamed.unreadCount = 5;
    im->conversationChanged({streamed});
    ASSERT_TRUE(waitUntil([&] { return page->rows()[1]->badgeText() == "5"; }));

    await(controller->init()); // the conversations come from the IM core again
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/personal/list"), 2));
    EXPECT_TRUE(waitUntil([&] { return page->rows().size() == 2 && page->rows()[1]->badgeText().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(counts(*controller)["10002"], 0);
}

TEST_F(ProjectDetailTest, AFailingImCallEndsTheLoadOrTheCountThere)
{
    serveMembers({{"10002", "周航", 3}});
    groupMessage("g-" + projectId.toStdString(), Json{{"projectID", projectId.toStdString()}}.dump());
    projectMessage("10002", projectId);
    MemberController counted;
    load(counted, projectId);
    ASSERT_EQ(counted.groupItem.unreadCount, 1);
    ASSERT_EQ(counts(counted)["10002"], 4);

    im_fixture::control({{"command", "kickedOffline"}}); // every IM call fails until the next login
    struct SignInAgain {
        ~SignInAgain() { im_fixture::request("Login", {{"userID", "me"}, {"token", "t-me"}}); }
    } signInAgain;

    // 周航's conversation was read, but the group's information cannot be read: the count ends
    // there and changes nothing.
    for (ConversationInfo& conversation : counted.conversations)
        if (conversation.conversationID.contains(QStringLiteral("_p_") + projectId))
            conversation.unreadCount = 0;
    await(counted.updateUnreadCount());
    EXPECT_EQ(counted.groupItem.unreadCount, 1);
    EXPECT_EQ(counts(counted)["10002"], 4);

    // The conversations cannot be read: init loads nothing else.
    MemberController loading;
    loading.projectId = projectId;
    await(loading.init());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/info")).isEmpty());
    EXPECT_TRUE(loading.memberModal.data.isEmpty());
}
