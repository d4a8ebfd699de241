// The workspace controller on the demo server: start-up in its order, the answer source kept
// exclusive and stored per session under the three keys.
#include "../server_access/network_fixture.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "global.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/web_view/embedded_web_view.h"

#include <algorithm>

namespace {

using testing_support::await;

// Puts each test in the second session of demo project 3106, signed in and with an empty request
// log, so that the paths a test reads are those requested after SetUp.
class Workspace : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        useQuietSocket();
        // The demo's replies have to be in place before the session list is asked for below.
        devserver::demo::install(server);
        signIn(QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId));
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; }); // start-up goes on without one
        const SessionListModel sessions = await(ProjectMaterialAPI::getSessionList({{"project_id", "3106"}}));
        // Fatal, because the next line takes the second entry.
        ASSERT_EQ(sessions.data.size(), 2);
        sessionId = sessions.data[1].id; // the session with a question and its answer
        // Drops the session list request made just above; otherwise it would come first in
        // requestedPaths() and shift every position the start-up test compares.
        server.clearRequests();
    }

    void TearDown() override
    {
        // The factory is set through a free function and is not part of the fixture, so it is put
        // back here to keep it from reaching later tests.
        setEmbeddedWebViewFactory({});
        NetworkTest::TearDown();
    }

    // Holds no expert and no model, which is the case where start-up has to choose a model itself.
    // A test that hands over a choice adds it to this map.
    RouteArguments arguments() const
    {
        return {{"project_id", "3106"}, {"session_id", sessionId}, {"openExpert", false}};
    }

    // Leaves out the socket's own connection, whose place among the HTTP requests says nothing
    // about the start-up order.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto& request : server.requests())
            if (!request.path.endsWith(QLatin1String("/ws")))
                paths << request.path;
        return paths;
    }

    QString sessionId;
};

TEST_F(Workspace, StartsUpInOrderAndChoosesTheWritingModelForTheSession)
{
    ProjectManagerController controller;
    await(controller.start(arguments()));
    // Six is the full number of start-up requests. The wait also makes the partial sort below stay
    // inside the list.
    ASSERT_TRUE(testing_support::waitUntil([&] { return requestedPaths().size() >= 6; }));
    // The session record, the models and the material usage go out together: they may arrive in
    // any order.
    QStringList paths = requestedPaths();
    // Sorts only positions 2, 3 and 4, as the end is exclusive. The expert list and the project
    // must still come first, in that order, and the history last; the three between them compare
    // as info, model, statistics, whatever their order of arrival.
    std::sort(paths.begin() + 2, paths.begin() + 5);
    EXPECT_EQ(paths,
        (QStringList{"/im-p/api/v1/expert/list", "/im-p/api/v1/project/info", "/im-p/api/v1/project/p/info",
            "/im-p/api/v1/project/p/model", "/im-p/api/v1/project/p/statistics", "/im-p/api/v1/project/p/history"}));
    EXPECT_TRUE(controller.isStarted());
    EXPECT_EQ(controller.preview().sandboxRight, 0);
    EXPECT_EQ(controller.engine().messages().size(), 2);
    EXPECT_EQ(controller.engine().materialUsage.chat_total, 64000);
    // The default, the demo's 24 experts (newest first) and the multi-expert choice.
    ASSERT_EQ(controller.expertList.size(), 26u);
    EXPECT_EQ(controller.expertList.front()["value"], "-2");
    EXPECT_EQ(controller.expertList[1]["value"], "e-1");
    // The label is filled from the expert's name.
    EXPECT_EQ(controller.expertList[1]["label"], controller.expertList[1]["name"]);
    EXPECT_EQ(controller.expertList.back()["value"], "多专家");

    // No choice was handed over: the writing model becomes the chip model, stored for the session.
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller.engine().source.model2 == "qwen-max"; }));
    const std::string id = sessionId.toStdString();
    // Reads the storage afresh at each call. A missing key gives a null Json, and indexing that
    // yields null, so the comparison fails without a throw.
    auto stored = [](const char* key) {
        const auto text = Global::getStorageStrModel(QString::fromLatin1(key));
        return text ? Json::parse(text->toStdString()) : Json();
    };
    // Each key holds an object from session id to choice, so the value is looked up by this
    // session's id. The sources not chosen are stored as empty values under their own keys.
    EXPECT_EQ(stored("models2")[id], "qwen-max");
    EXPECT_EQ(stored("models")[id], "");
    EXPECT_EQ(stored("expertInfo")[id].dump(), R"({"expert_id":"","expert_name":"","openExpert":false})");

    // The four sources stay exclusive.
    controller.expertChange(QStringLiteral("e-1"));
    EXPECT_EQ(controller.engine().source.expertName, QStringLiteral("项目顾问"));
    EXPECT_TRUE(controller.engine().source.model2.isEmpty());
    // The multi-expert choice is stored as an expert with the id "-1", and it replaces "e-1" from
    // the step before.
    controller.openExpertChange(true);
    EXPECT_EQ(controller.engine().source.expertId, QStringLiteral("-1"));
    EXPECT_EQ(controller.engine().source.expertName, QStringLiteral("多专家"));
    EXPECT_EQ(stored("expertInfo")[id].dump(), R"({"expert_id":"-1","expert_name":"多专家","openExpert":true})");
    // Choosing a model works in the other direction: it turns the multi-expert choice off and
    // clears the expert id.
    controller.model2Change(QStringLiteral("deepseek-r1"));
    EXPECT_FALSE(controller.engine().source.openExpert);
    EXPECT_TRUE(controller.engine().source.expertId.isEmpty());
    EXPECT_EQ(stored("models2")[id], "deepseek-r1");
}

TEST_F(Workspace, AHandedOverChoiceIsKeptAndAnExpertIsSwitchedBeforeTheFirstSend)
{
    // The reply is a complete assistant message, since the switch adds the expert's greeting to
    // the chat.
    server.answer("POST", "/im-p/api/v1/project/p/expert_switch",
        devserver::Reply::envelope(Json{{"id", "900001"}, {"role", "assistant"}, {"path", "x_900001"},
            {"content", {{"content", "你好，我是项目顾问。"}}}}));
    RouteArguments handed = arguments();
    handed.insert(QStringLiteral("expert_id"), QStringLiteral("e-1"));
    handed.insert(QStringLiteral("expert_name"), QStringLiteral("项目顾问"));
    ProjectManagerController controller;
    await(controller.start(handed));
    // The switch comes after the history request, and it has been sent by the time start()
    // finishes.
    EXPECT_EQ(requestedPaths().last(), QStringLiteral("/im-p/api/v1/project/p/expert_switch"));
    const Json body = server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/expert_switch"))[0].json();
    EXPECT_EQ(body["expert_id"], "e-1");
    // The session's id travels as project_p_id.
    EXPECT_EQ(body["project_p_id"], sessionId.toStdString());
    // Two messages come from the history and the greeting follows them at index 2.
    EXPECT_EQ(controller.engine().messages().size(), 3);
    EXPECT_EQ(controller.engine().messages().item(2).id, QStringLiteral("900001"));
    EXPECT_EQ(controller.engine().source.expertId, QStringLiteral("e-1")); // models leave a choice alone
    EXPECT_TRUE(controller.engine().source.model2.isEmpty());
}

} // namespace

namespace {

// The chat needs a second controller here: the SessionListController passes socket frames on to
// the event bus, where the chat's engine hears them. It has to be installed before the first send.
TEST_F(Workspace, TheDemoAnswersByStreamAndBySocketAndSwitchesBranches)
{
    SessionListController router;
    // The router drops chat frames of other projects, so its project must be the one the chat is
    // in.
    router.projectId = QStringLiteral("3106");
    WebsocketClient::instance();
    ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    router.sktOnAny();
    ProjectManagerController controller;
    await(controller.start(arguments()));
    ChatEngine& chat = controller.engine();
    ASSERT_EQ(chat.messages().size(), 2);
    EXPECT_EQ(chat.messages().item(1).id, QStringLiteral("100103"));

    // A path is the message ids from the root down, joined by underscores. This one ends in
    // 100102, so the answer shown at index 1 changes from 100103 to its sibling.
    await(chat.switchHistoryList(QStringLiteral("9001_100101_100102")));
    EXPECT_EQ(chat.messages().item(1).id, QStringLiteral("100102"));

    chat.input = QStringLiteral("本月哪栋楼用电最多？");
    await(chat.sendMsg(SendMode::Normal));
    // The answer can still be arriving when sendMsg finishes, so its text is read only after the
    // chat has stopped answering.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !chat.isAnswering(); }));
    // The history fills indexes 0 and 1, so this question is at 2 and its answer at 3; the next
    // exchange takes 4 and 5.
    const ChatItemModel socketAnswer = chat.messages().item(3);
    EXPECT_TRUE(socketAnswer.content["content"].get<std::string>().starts_with("## 能耗概览"));
    EXPECT_EQ(chat.messages().item(3).id, socketAnswer.id);

    chat.input = QStringLiteral("再分析一次");
    // The text in SendArgs goes out in place of the input box's text, as the question at index 4
    // shows.
    await(chat.sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析：能耗"), -1}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !chat.isAnswering(); }, 10000));
    // The demo gives the same text by both ways, so the streamed answer can be checked against the
    // one that came by socket.
    EXPECT_EQ(chat.messages().item(5).content["content"], chat.messages().item(3).content["content"]);
    EXPECT_EQ(chat.messages().item(4).content["content"], "分析：能耗"); // the server's record of the question
}

TEST_F(Workspace, TheDemoRefusesARenameByAMemberWhoDidNotCreateTheProject)
{
    SessionListController list;
    list.projectId = QStringLiteral("3106");
    list.pNameText = QStringLiteral("新名字");
    // The expected result is read from the demo's own is_creator flag, so the test does not fix
    // which of the two projects belongs to the signed-in member.
    const bool creator = await(ProjectAPI::info({{"id", "3106"}})).is_creator == 1;
    EXPECT_EQ(await(list.editPName()), creator);
    list.projectId = QStringLiteral("3110");
    const bool otherCreator = await(ProjectAPI::info({{"id", "3110"}})).is_creator == 1;
    EXPECT_EQ(await(list.editPName()), otherCreator);
    // Without this, two projects of the same kind would satisfy both checks above and either the
    // rename or the refusal would go untested.
    EXPECT_NE(creator, otherCreator) << "the demo has projects of both kinds";
}

} // namespace
