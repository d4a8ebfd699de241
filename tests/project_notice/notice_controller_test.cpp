// The conversation list's controller and views against the stand-in core and server: grouping of
// real conversations, names from the server, updates from the IM streams and the event bus, the
// row actions and the AI sheet.
#include "notice_fixture.h"

#include "components/slide_row/slide_row.h"
#include "config/get_tags.h"
#include "framework/debouncer.h"
#include "manager/im_manager.h"
#include "pages/home_project/home_project_controller.h"
#include "pages/project_form/project_form_controller.h"
#include "pages/project_form/project_form_page.h"
#include "pages/project_notice/ai_notice_sheet.h"
#include "pages/project_notice/notice_avatar.h"
#include "pages/project_notice/notice_grouping.h"
#include "pages/project_notice/project_notice_page.h"
#include "utils/event_bus.h"

#include "requests_sent.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QStringList rowNames(const ProjectNoticeModel* group)
{
    QStringList names;
    if (group)
        for (const ConversationInfo& row : group->conversations)
            names << row.showName.value_or(row.conversationID);
    return names;
}

QString previewOf(const ProjectNoticeModel* group, const QString& userID)
{
    for (const ConversationInfo& row : group->conversations)
        if (row.userID == userID)
            return noticePreview(row);
    return QStringLiteral("(no row)");
}

int heldAnswers()
{
    return im_fixture::control({{"command", "state"}}).value("heldAnswers", 0);
}

// How often the core was asked `method` since its reset.
int coreCalls(const char* method)
{
    return im_fixture::control({{"command", "state"}})["calls"].value(method, 0);
}

// Whether the list's regrouping waits for its delay.
bool regroupPending(const ProjectNoticeController* controller)
{
    const QList<Debouncer*> debouncers = controller->findChildren<Debouncer*>();
    return std::any_of(debouncers.cbegin(), debouncers.cend(), [](const Debouncer* d) { return d->isPending(); });
}

// Waits until nothing that changes the list is on its way: every HTTP request and IM call has
// its answer, what the answers queued has run and no regrouping waits; false on time-out.
[[nodiscard]] bool listAtRest(const ProjectNoticeController* controller)
{
    return waitUntil([&] {
        testing_support::deliverQueued();
        return testing_support::requestsOnTheirWay() == 0 && testing_support::imCallsOnTheirWay() == 0
            && !regroupPending(controller);
    });
}

// Sends the held answers and stops holding. A call on its way to the core between the two commands
// is held after the first release: the second sends it.
void releaseAndStopHolding()
{
    im_fixture::control({{"command", "releaseAnswers"}, {"reversed", false}});
    im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});
    im_fixture::control({{"command", "releaseAnswers"}, {"reversed", false}});
}

} // namespace

TEST_F(NoticeTest, GroupsTheCoresConversationsByProjectWithNamesAndAiRows)
{
    receive("amy", text("进度如何"), "3106");
    receive("bob", ofType(102), "3105");
    receive("carl", ofType(103), "3110");
    receive("dan", ofType(104), "3108");
    receive("eve", ofType(105), "3104");
    receive("bob", text("已读的消息"), "3102");
    im_fixture::request("MarkConversationMessageAsRead", {{"conversationID", "si_bob_" + user + "_p_3102"}});
    for (int i = 0; i < 150; ++i)
        receive("fay", text("第" + std::to_string(i) + "条"), "3109");
    groupMessage("g-" + user, Json{{"projectID", "3104"}}.dump());
    receive("admin", text("系统维护通知"));

    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] {
        const ProjectNoticeModel* group = groupOf(controller, "3104");
        return group && group->project.name == "客户服务知识库建设";
    }));

    ASSERT_FALSE(controller->noticeList.isEmpty());
    EXPECT_EQ(controller->noticeList.first().project.name, "系统消息");
    EXPECT_EQ(rowNames(&controller->noticeList.first()), QStringList{"通知"});
    // The AI notices: histories above reminders above the conversations; a project without a
    // conversation forms its own group, one without notices an empty one.
    const ProjectNoticeModel* park = groupOf(controller, "3106");
    ASSERT_NE(park, nullptr);
    EXPECT_EQ(park->project.name, "智慧园区能耗监测平台");
    EXPECT_EQ(rowNames(park).mid(0, 2), (QStringList{"AI助理-任务", "AI助理-提醒"}));
    EXPECT_EQ(previewOf(park, "amy"), "进度如何");
    EXPECT_EQ(rowNames(groupOf(controller, "3103")), QStringList{"AI助理-提醒"});
    EXPECT_EQ(groupOf(controller, "3102"), nullptr) << "a read conversation is not shown";

    EXPECT_EQ(previewOf(groupOf(controller, "3105"), "bob"), "[图片]");
    EXPECT_EQ(previewOf(groupOf(controller, "3110"), "carl"), "[语音]");
    EXPECT_EQ(previewOf(groupOf(controller, "3108"), "dan"), "[视频]");
    // The group chat joins its project through the group's settings.
    const ProjectNoticeModel* service = groupOf(controller, "3104");
    EXPECT_EQ(previewOf(service, "eve"), "[文件]");
    EXPECT_TRUE(std::any_of(service->conversations.cbegin(), service->conversations.cend(),
        [](const ConversationInfo& row) { return isGroupConversation(row) && row.unreadCount == 1; }));

    // The page draws the same: the full unread count and the group mark.
    ASSERT_TRUE(waitUntil([&] { return !page->showsEmptyState(); }));
    QStringList badges;
    bool groupMark = false;
    for (const NoticeAvatar* avatar : page->findChildren<NoticeAvatar*>()) {
        badges << avatar->badgeText();
        groupMark = groupMark || avatar->showsGroupMark();
    }
    EXPECT_TRUE(badges.contains("150"));
    EXPECT_TRUE(groupMark);
}

TEST_F(NoticeTest, FollowsTheImStreamsAndTheEventBus)
{
    receive("amy", text("第一条"), "3106");
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return rowNames(groupOf(controller, "3106")).contains("amy"); }));
    const qsizetype reloads = server.requestsTo("/im-p/api/v1/project/im_msg").size();

    // A new conversation and a changed one arrive through the streams and regroup the list.
    receive("bob", text("新消息"), "3105");
    receive("amy", text("第二条"), "3106");
    ASSERT_TRUE(waitUntil([&] { return rowNames(groupOf(controller, "3105")).contains("bob"); }));
    // The new conversation goes in front, the changed one stays in its place.
    EXPECT_EQ(controller->conversationList.first().userID, "bob");
    EXPECT_TRUE(waitUntil([&] {
        const ProjectNoticeModel* park = groupOf(controller, "3106");
        return park && previewOf(park, "amy") == "第二条" && park->conversations.last().unreadCount == 2;
    }));

    // "删除" marks the conversation read; the next run drops it.
    const ConversationInfo recycling = groupOf(controller, "3105")->conversations.first();
    controller->markMsgRead(recycling);
    EXPECT_TRUE(waitUntil([&] { return groupOf(controller, "3105") == nullptr; }));

    // Any message on the bus reloads the list.
    const qsizetype before = server.requestsTo("/im-p/api/v1/project/im_msg").size();
    EXPECT_GT(before, reloads);
    // The socket's state is no change of the list (it comes with every outage): a reload would
    // empty it at once.
    const qsizetype groups = controller->noticeList.size();
    ASSERT_GT(groups, 0);
    eventBus().fire(BusModel{QStringLiteral("changeSocketConnectStatus"), QStringLiteral("false")});
    testing_support::deliverQueued();
    EXPECT_EQ(controller->noticeList.size(), groups);
    eventBus().fire(BusModel{QStringLiteral("anything")});
    testing_support::deliverQueued();
    EXPECT_TRUE(controller->noticeList.isEmpty()) << "emptied for the reload";
    EXPECT_TRUE(received("/im-p/api/v1/project/im_msg", int(before) + 1));
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/im_msg").size(), before + 1);
    EXPECT_TRUE(waitUntil([&] { return groupOf(controller, "3106") != nullptr; }));
}

// At a restart the list may load before IM has signed in again: it loads once IM is ready.
TEST_F(NoticeTest, AListThatFailedBeforeImWasReadyLoadsOnceImIsReady)
{
    receive("amy", text("重启前的消息"), "3106");
    im_fixture::request("Logout");
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    // The first load asks the core, which is signed out; the core answers in order, so its
    // failure is in once a later call has its answer.
    ASSERT_TRUE(waitUntil([] { return heldAnswers() >= 1; }));
    releaseAndStopHolding();
    EXPECT_ANY_THROW(await(Velmora::iMManager().conversationManager.getAllConversationList()));
    ASSERT_TRUE(controller->conversationList.isEmpty());

    im_fixture::request("Login", {{"userID", user}, {"token", "t-" + user}});
    EXPECT_TRUE(waitUntil([&] { return rowNames(groupOf(controller, "3106")).contains("amy"); }));
    EXPECT_TRUE(waitUntil([&] { return !page->showsEmptyState(); }));
}

// Creating a project signs IM out and in again while the socket may report changes (each reloads
// the list); archiving a project and coming back follows. The list shows the conversations after
// each step.
TEST_F(NoticeTest, TheListComesBackAfterCreatingThenArchivingAProject)
{
    // The stored login names this test's IM user: the sign-in after the creation uses it.
    Global::token->userId = QString::fromStdString(user);
    Global::token->imToken = QString::fromStdString("t-" + user);
    LoacalStorage::instance().setJSON(QStringLiteral("user_token"), Global::token->toJson());
    receive("amy", text("创建前的消息"), "3106");
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    const auto listShown = [&] { return groupOf(controller, "3106") && !page->showsEmptyState(); };
    ASSERT_TRUE(waitUntil(listShown));

    Router::instance().toNamed(QStringLiteral("/project_form"));
    auto* form = qobject_cast<ProjectFormPage*>(Router::instance().currentPage());
    ASSERT_TRUE(form);
    typeText(form->nameField(), QStringLiteral("新项目"));
    Registry::instance().find<ProjectFormController>()->setEndTime(QStringLiteral("2026-01-31"));
    // The core's answer to the sign-out is held: the socket's report of the new project reloads
    // the list while IM is signed out.
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    form->submitButton()->click();
    ASSERT_TRUE(waitUntil([] { return heldAnswers() > 0; }));
    eventBus().fire(BusModel{QStringLiteral("project_create")});
    // The sign-out itself has run (its answer held), not only other answers.
    ASSERT_TRUE(waitUntil([] {
        const auto state = im_fixture::control({{"command", "state"}});
        return state.value("heldAnswers", 0) > 1 && !state.value("signedIn", true);
    }));
    releaseAndStopHolding();
    EXPECT_TRUE(waitUntil(listShown));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/base"));

    HomeProjectController* board = HomeProjectController::findOrPut();
    await(board->menuSelected(QStringLiteral("cd"), QStringLiteral("3104"), 1));
    ASSERT_EQ(Overlay::instance().text(), QStringLiteral("存档成功"));
    Router::instance().toNamed(QStringLiteral("/archive_project"));
    eventBus().fire(BusModel{QStringLiteral("project_archive")});
    Router::instance().back();
    EXPECT_TRUE(waitUntil(listShown));
    // No reload still running empties it again.
    ASSERT_TRUE(listAtRest(controller));
    EXPECT_TRUE(listShown());
}

TEST_F(NoticeTest, RowActionsAndTheAiSheet)
{
    receive("amy", text("你好"), "3106");
    auto* page = new ProjectNoticePage;
    shown(page);
    host->setCurrentWidget(page);
    ProjectNoticeController* controller = page->controller();
    ASSERT_TRUE(waitUntil([&] { return rowNames(groupOf(controller, "3106")).size() == 3; }));
    const ProjectNoticeModel park = *groupOf(controller, "3106");

    // Only conversation rows can be deleted.
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<SlideRow*>().size() >= 3; }));
    int deletable = 0;
    for (const SlideRow* row : page->findChildren<SlideRow*>())
        deletable += row->actionButtons().size();
    EXPECT_EQ(deletable, 1 + 0) << "one conversation row of 3106, none on AI rows";

    // The reminders sheet lists the project's two reminders; a tap closes it.
    controller->openRow(park.conversations[1], "3106");
    AiNoticeSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = window.findChild<AiNoticeSheet*>()) != nullptr; }));
    ASSERT_EQ(sheet->itemButtons().size(), 2);
    sheet->itemButtons().first()->click();
    EXPECT_TRUE(waitUntil([&] { return !Router::instance().isDialogOpen(); }));

    // A kind the project has no items of opens nothing.
    ConversationInfo noHistories = park.conversations[0];
    controller->openRow(noHistories, "3103");
    EXPECT_FALSE(Router::instance().isDialogOpen());

    // A conversation row opens the project conversation with a fresh chat tag.
    const qsizetype tags = velmora_common::GetTags::chatTags().size();
    controller->openRow(park.conversations[2], "3106");
    EXPECT_EQ(velmora_common::GetTags::chatTags().size(), tags + 1);
    const RouteArguments arguments = Router::instance().arguments();
    EXPECT_EQ(arguments.value("projectId").toString(), "3106");
    EXPECT_EQ(arguments.value("page").toString(), "project_notice");
    EXPECT_EQ(arguments.value("conversationInfo").value<ConversationInfo>().userID, "amy");
}

TEST_F(NoticeTest, AnEmptyListShowsTheEmptyState)
{
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    ASSERT_TRUE(received("/im-p/api/v1/project/info_list", 1));
    // The demo's AI notices alone: two groups (3109's notice has no row), no conversation.
    EXPECT_TRUE(waitUntil([&] { return controller->noticeList.size() == 2; }));
    server.route("GET", "/im-p/api/v1/project/im_msg", [](const devserver::RecordedRequest&) {
        return devserver::Reply::envelope(Json{{"data", Json::array()}});
    });
    eventBus().fire(BusModel{QStringLiteral("reload")});
    EXPECT_TRUE(waitUntil([&] { return controller->noticeList.isEmpty() && page->showsEmptyState(); }));
}

TEST_F(NoticeTest, ANewerGroupingRunWinsOverAnOlderOneThatFinishesLater)
{
    groupMessage("g-" + user, Json{{"projectID", "3104"}}.dump());
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    const auto groupChatUnread = [&] {
        const ProjectNoticeModel* group = groupOf(controller, "3104");
        return group && group->project.name == "客户服务知识库建设" ? group->conversations.last().unreadCount : -1;
    };
    ASSERT_TRUE(waitUntil([&] { return groupChatUnread() == 1; }));

    // The older run waits for the group's information with the old count, the newer one with a
    // new count; the core answers the newer one first.
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    controller->getList2();
    ASSERT_TRUE(waitUntil([] { return heldAnswers() == 1; }));
    controller->conversationList.first().unreadCount = 2;
    controller->getList2();
    ASSERT_TRUE(waitUntil([] { return heldAnswers() == 2; }));
    im_fixture::control({{"command", "releaseAnswers"}, {"reversed", true}});
    im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});

    EXPECT_TRUE(waitUntil([&] { return groupChatUnread() == 2; }));
    EXPECT_EQ(controller->noticeList.size(), 3) << "the group chat's project and the two noticed projects, once";
}

TEST_F(NoticeTest, AConnectionChangeOnlyUpdatesTheStatusAndLeavingTheTabRemovesTheController)
{
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    // Loaded: the demo's AI notices alone, two groups.
    ASSERT_TRUE(waitUntil([&] { return controller->noticeList.size() == 2; }));
    ASSERT_TRUE(testing_support::requestsAnswered());
    const qsizetype loads = server.requestsTo("/im-p/api/v1/project/im_msg").size();
    const qsizetype rows = controller->conversationList.size();

    im->onConnecting();
    EXPECT_TRUE(waitUntil([&] { return controller->imSdkStatus() == IMSdkStatus::connecting; }));
    im->onConnectSuccess();
    EXPECT_TRUE(waitUntil([&] { return controller->imSdkStatus() == IMSdkStatus::connectionSucceeded; }));
    testing_support::deliverQueued();
    EXPECT_EQ(controller->noticeList.size(), 2) << "a reload would have emptied it at once";
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/im_msg").size(), loads) << "no reload";
    EXPECT_EQ(controller->conversationList.size(), rows);

    delete page;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Registry::instance().isRegistered<ProjectNoticeController>());
    auto* again = new ProjectNoticePage;
    shown(again);
    EXPECT_NE(again->controller(), nullptr);
    EXPECT_TRUE(Registry::instance().isRegistered<ProjectNoticeController>());
}

// The way back from a chat reloads the list: what the page shows meanwhile is the old list with its
// project names, never the empty state or a group without its name.
TEST_F(NoticeTest, AReloadShowsTheOldListUntilTheNewOneIsInWithItsNames)
{
    groupMessage("g-" + user, Json{{"projectID", "3104"}}.dump());
    auto* page = new ProjectNoticePage;
    shown(page);
    ProjectNoticeController* controller = page->controller();
    const auto named = [&] {
        const ProjectNoticeModel* group = groupOf(controller, "3104");
        return group && group->project.name == "客户服务知识库建设";
    };
    ASSERT_TRUE(waitUntil(named));
    const int groupsBefore = int(controller->noticeList.size());

    QStringList seen; // every group name the page was rebuilt with
    QObject::connect(controller, &Controller::updated, page, [&] {
        if (page->showsEmptyState())
            seen << QStringLiteral("(empty)");
        for (const ProjectNoticeModel& group : controller->noticeList)
            seen << group.project.name;
    });
    server.hold(QStringLiteral("/im-p/api/v1/project/info_list"));
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    const int loads = coreCalls("GetAllConversationList");
    controller->getList();
    ASSERT_TRUE(waitUntil([&] { return coreCalls("GetAllConversationList") == loads + 1; }));
    testing_support::deliverQueued();
    EXPECT_FALSE(page->showsEmptyState()) << "while the conversations are asked for";
    EXPECT_EQ(controller->noticeList.size(), groupsBefore);
    releaseAndStopHolding();
    // The new list is grouped and shown before its names are asked for.
    ASSERT_TRUE(received("/im-p/api/v1/project/info_list", 2));
    testing_support::deliverQueued();
    EXPECT_FALSE(seen.isEmpty()) << "the new list was shown before the server named its projects";
    EXPECT_FALSE(seen.contains(QStringLiteral("(empty)")));
    EXPECT_FALSE(seen.contains(QStringLiteral("--"))) << "a group without its name was shown";
    server.release(QStringLiteral("/im-p/api/v1/project/info_list"));
    EXPECT_TRUE(waitUntil(named));
}

// Until the first load ends the list says nothing: "暂无数据" would be a false answer while the IM
// core is still asked.
TEST_F(NoticeTest, TheEmptyStateWaitsForTheFirstLoad)
{
    receive("amy", text("进度如何"), "3106");
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    auto* page = new ProjectNoticePage;
    shown(page);
    EXPECT_FALSE(page->showsEmptyState()) << "shown before anything was asked";
    // The first load's call is at the core, its answer held.
    ASSERT_TRUE(waitUntil([] { return coreCalls("GetAllConversationList") == 1; }));
    testing_support::deliverQueued();
    EXPECT_FALSE(page->controller()->hasLoaded());
    EXPECT_FALSE(page->showsEmptyState());
    releaseAndStopHolding();
    EXPECT_TRUE(waitUntil([&] { return groupOf(page->controller(), "3106") != nullptr; }));
    EXPECT_FALSE(page->showsEmptyState());
}
