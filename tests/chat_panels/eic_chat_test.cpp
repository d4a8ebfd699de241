// The external-information-collection chat on the chat engine: the three send modes' bodies, the
// parent-id guard before the files are taken, the branch switch and the deletion of the
// conversation, against the stand-in server.
#include "../project_pages/pages_fixture.h"

#include "components/eic/chat/eic_chat_config.h"
#include "components/eic/chat/eic_chat_view_controller.h"
#include "devserver/reply.h"
#include "utils/web_view/embedded_web_view.h"

namespace {

constexpr auto kEicLog = "/im-p/api/v1/project/kg/chat/log";
constexpr auto kEicSwitch = "/im-p/api/v1/project/kg/chat/switch";
constexpr auto kEicDelete = "/im-p/api/v1/project/kg/chat/delete";

Json eicMessage(const char* role, const char* id, const char* path, const char* text, const char* levelIds = "")
{
    return Json{{"role", role}, {"id", id}, {"path", path}, {"pid", "300001"}, {"level_ids", levelIds}, {"ex", ""},
        {"content", {{"content", text}}}};
}

// A root, a question and its answer with a sibling.
Json eicLog()
{
    return Json::array({eicMessage("assistant", "300001", "300001", "开始", "300002"),
        eicMessage("user", "300002", "300001_300002", "问一", "300003_300005"),
        eicMessage("assistant", "300003", "300001_300002_300003", "答一")});
}

class EicChat : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        server.answer("GET", QString::fromLatin1(kEicLog), devserver::Reply::envelope(eicLog()));
        server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath),
            devserver::Reply::stream({devserver::streamEvent({{"event", "end"}, {"data", {{"content", "完"}}}})}));
        controller = Registry::instance().put(std::make_unique<EICChatViewController>());
        controller->initState(QStringLiteral("3106"));
        EXPECT_TRUE(waitUntil([&] { return controller->engine().messages().size() == 3; }));
        EXPECT_TRUE(waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        server.clearRequests();
    }

    void TearDown() override
    {
        Registry::instance().remove<EICChatViewController>();
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    // The keys of the last streamed body, in order.
    std::vector<std::string> sentKeys()
    {
        std::vector<std::string> keys;
        const Json body = sentBody();
        for (const auto& entry : body.items())
            keys.push_back(entry.key());
        return keys;
    }

    Json sentBody()
    {
        const auto requests = server.requestsTo(QString::fromLatin1(eic_chat::kStreamPath));
        return requests.isEmpty() ? Json() : Json::parse(requests.last().body.toStdString());
    }

    void waitForEnd()
    {
        ASSERT_TRUE(waitUntil([&] { return !controller->engine().isAnswering(); }));
    }

    EICChatViewController* controller = nullptr;
};

} // namespace

TEST_F(EicChat, TheThreeModesSendTheirKeysInOrderAndTakeTheFiles)
{
    ChatEngine& engine = controller->engine();
    engine.inputFiles = Json::array({Json{{"name", "a.pdf"}, {"status", "success"}}, Json{{"status", "start"}}});
    engine.input = QStringLiteral("问二");
    await(engine.sendMsg(SendMode::Normal));
    waitForEnd();
    EXPECT_EQ(sentKeys(), (std::vector<std::string>{"inp", "project_id", "ex", "pid", "path", "project_p_ids"}));
    const Json normal = sentBody();
    EXPECT_EQ(normal["inp"], "问二");
    EXPECT_EQ(normal["pid"], "300003");
    EXPECT_EQ(normal["path"], "300001_300002_300003");
    EXPECT_EQ(Json::parse(normal["ex"].get<std::string>()).size(), 1u); // only the processed file
    EXPECT_EQ(normal["project_p_ids"], Json::array());
    EXPECT_TRUE(engine.inputFiles.empty());

    engine.setMessages({eicLog()[0], eicLog()[1], eicLog()[2]});
    await(engine.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = 2}));
    waitForEnd();
    EXPECT_EQ(
        sentKeys(), (std::vector<std::string>{"inp", "project_id", "ex", "retry_id", "pid", "path", "project_p_ids"}));
    EXPECT_EQ(sentBody()["retry_id"], "300003");
    EXPECT_EQ(sentBody()["inp"], "问一");

    engine.setMessages({eicLog()[0], eicLog()[1], eicLog()[2]});
    engine.changeEdit(1, true);
    engine.changeContent(1, QStringLiteral("改过的问题"));
    await(engine.sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = 1}));
    waitForEnd();
    EXPECT_EQ(sentKeys(), (std::vector<std::string>{"inp", "project_id", "ex", "pid", "path", "project_p_ids"}));
    EXPECT_EQ(sentBody()["inp"], "改过的问题");
    EXPECT_EQ(sentBody()["pid"], "300001");
}

TEST_F(EicChat, AnEmptyConversationRefusesTheSendAndKeepsTheFiles)
{
    ChatEngine& engine = controller->engine();
    engine.setMessages({});
    engine.inputFiles = Json::array({Json{{"status", "success"}}});
    engine.input = QStringLiteral("问");
    await(engine.sendMsg(SendMode::Normal));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("系统出错，请关闭当前回话并重新进入..."));
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(eic_chat::kStreamPath)).isEmpty());
    EXPECT_EQ(engine.inputFiles.size(), 1u);
    EXPECT_TRUE(engine.messages().empty());
}

TEST_F(EicChat, SwitchLoadsTheBranchAndDeletionReloadsOrRefuses)
{
    Json branch = eicLog();
    branch[2] = eicMessage("assistant", "300005", "300001_300002_300005", "答二");
    branch[2]["edit"] = true;
    server.answer("POST", QString::fromLatin1(kEicSwitch), devserver::Reply::envelope(branch));
    await(controller->engine().switchHistoryList(QStringLiteral("300001_300002_300005")));
    const auto switched = server.requestsTo(QString::fromLatin1(kEicSwitch));
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(
        Json::parse(switched[0].body.toStdString()), (Json{{"project_id", "3106"}, {"path", "300001_300002_300005"}}));
    ASSERT_EQ(controller->engine().messages().size(), 3);
    EXPECT_EQ(controller->engine().messages().at(2)["id"], "300005");
    EXPECT_EQ(controller->engine().messages().at(2)["edit"], false);

    server.answer("POST", QString::fromLatin1(kEicDelete), devserver::Reply::envelope(std::nullopt));
    QStringList shown; // the reload's "加载中..." follows the toast at once
    const auto noting
        = QObject::connect(&Overlay::instance(), &Overlay::changed, [&shown] { shown << Overlay::instance().text(); });
    EXPECT_TRUE(await(controller->resetChat()));
    QObject::disconnect(noting);
    EXPECT_TRUE(shown.contains(QStringLiteral("删除成功")));
    EXPECT_TRUE(received(QString::fromLatin1(kEicLog), 1)); // the conversation loads again
    EXPECT_EQ(Json::parse(server.requestsTo(QString::fromLatin1(kEicDelete))[0].body.toStdString()),
        (Json{{"project_id", "3106"}}));

    server.answer("POST", QString::fromLatin1(kEicDelete), devserver::Reply::failure(1, "不可删除"));
    EXPECT_FALSE(await(controller->resetChat()));
    EXPECT_TRUE(waitUntil([] { return Overlay::instance().text() == QStringLiteral("删除失败"); }));
}
