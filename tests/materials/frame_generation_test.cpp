// The analysis frame streamed by the AI over a table of chunkings, its error and end, the abort by
// a new generation and by closing the page, and the save and start actions of every mode.
#include "materials_fixture.h"

#include "devserver/reply.h"
#include "pages/project_info/session_list/commpoents/project_start_point/report_chat_hand_over.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialog.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_md_page.h"
#include "pages/project_info/session_list/session_list_page.h"

#include <QSignalSpy>

namespace {

const QString kGeneratePath = QStringLiteral("/im-p/api/v1/project/p/model/generate_prompt");

// Stands in for the report chat: records what it was asked to send.
class RecordingReportChat : public ReportChatHandOver {
public:
    // Keeps each text in order, so a test can check both what was handed over and how often.
    void sendAnalysis(const QString& analysis) override { sent << analysis; }
    QStringList sent;
};

// A stream with a thought, two message pieces and an unknown event between them. With an end it
// carries a text that differs from the joined pieces, so a test can tell which of the two became
// the frame.
QByteArray frameBody(bool withEnd)
{
    QByteArray body = devserver::streamEvent({{"event", "think"}, {"data", "先想一想"}});
    body += devserver::streamEvent({{"event", "message"}, {"data", {{"content", "一、现状"}}}});
    // An event of an unknown kind, with a number where others have text or an object, must neither
    // stop the stream nor leave a trace in the frame.
    body += devserver::streamEvent({{"event", "other"}, {"data", 1}});
    body += devserver::streamEvent({{"event", "message"}, {"data", {{"content", "；二、建议"}}}});
    if (withEnd)
        body += devserver::streamEvent({{"event", "end"}, {"data", {{"content", "完整框架"}}}});
    return body;
}

// Creates controllers for the three modes: a session id, a report id, or neither for a new
// session.
class FrameGenerationTest : public MaterialsTest {
protected:
    StartPointController* form(const QString& session = {}, const QString& report = {})
    {
        // The registry owns the controller and hands back a plain pointer, which is dead once the
        // test removes the controller.
        auto* controller = Registry::instance().put(std::make_unique<StartPointController>());
        controller->blockPause = std::chrono::milliseconds(0);
        controller->projectId = QStringLiteral("3106");
        controller->sessionId = session;
        controller->reportId = report;
        return controller;
    }

    // Fills what the checks before a store ask for: a target, a frame and one background item.
    static void fill(StartPointController& controller)
    {
        controller.target = QStringLiteral("目标");
        controller.analysis = QStringLiteral("框架");
        controller.bg().addBgItem();
    }
};

} // namespace

TEST_F(FrameGenerationTest, EveryChunkingGivesTheSameFrameAndThinking)
{
    const QByteArray body = frameBody(true);
    const struct {
        const char* name;
        int step; // 0: one chunk
    } chunkings[] = {{"whole", 0}, {"every byte", 1}, {"every 7 bytes", 7}, {"every 40 bytes", 40}};
    for (const auto& chunking : chunkings) {
        QList<int> cuts;
        // Cuts fall at each multiple of the step, so 7 gives 7, 14, 21 and so on. The test for
        // step > 0 keeps the single-chunk case from looping forever. A step of 1 also splits the
        // Chinese characters, which take three bytes each in UTF-8.
        for (int at = chunking.step; chunking.step > 0 && at < body.size(); at += chunking.step)
            cuts.append(at);
        server.answer("POST", kGeneratePath, devserver::Reply::stream(devserver::cutAt(body, cuts)));
        StartPointController* controller = form();
        controller->target = QStringLiteral("目标");
        controller->analysisCreate();
        // The flag is set within the call, so the wait below cannot pass before the run has begun.
        EXPECT_TRUE(controller->generating);
        ASSERT_TRUE(waitUntil([&] { return !controller->generating; })) << chunking.name;
        // The text of the end event replaces the pieces gathered so far.
        EXPECT_EQ(controller->analysis, QStringLiteral("完整框架")) << chunking.name;
        EXPECT_EQ(controller->thinking, QStringLiteral("先想一想")) << chunking.name;
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("生成结束"));
        // The next chunking starts with a new controller, so no frame or thought of this round can
        // make it pass.
        Registry::instance().remove<StartPointController>();
    }
    // Without background items the request still carries "bg", as an empty array.
    const Json sent = bodies(kGeneratePath).first();
    EXPECT_EQ(sent, (Json{{"target", "目标"}, {"bg", Json::array()}}));
    EXPECT_EQ(server.requestsTo(kGeneratePath).first().header("Accept"), QByteArray("text/event-stream"));
}

TEST_F(FrameGenerationTest, WithoutAnEndTheFrameIsTheSumOfItsPiecesAndErrorsAreShown)
{
    // The error follows the pieces in the same chunk, and no end event comes, so the stream simply
    // closes.
    server.answer("POST", kGeneratePath,
        devserver::Reply::stream(
            {frameBody(false) + devserver::streamEvent({{"event", "error"}, {"data", "额度不足"}})}));
    StartPointController* controller = form();
    controller->target = QStringLiteral("目标");
    QStringList shown;
    // Notices are gathered as they appear, since a later one may have replaced the error when the
    // run is over.
    QObject::connect(&Overlay::instance(), &Overlay::changed, controller, [&] { shown << Overlay::instance().text(); });
    controller->analysisCreate();
    ASSERT_TRUE(waitUntil([&] { return !controller->generating; }));
    // The error leaves the pieces received before it in place.
    EXPECT_EQ(controller->analysis, QStringLiteral("一、现状；二、建议"));
    EXPECT_TRUE(shown.contains(QStringLiteral("报错： 额度不足")));
}

TEST_F(FrameGenerationTest, ANewGenerationAndClosingThePageAbortTheRunningOne)
{
    // The server keeps the stream open after the last piece, so a run cannot finish by itself and
    // a drop has to come from the client's side.
    server.answer("POST", kGeneratePath, devserver::Reply::stream({frameBody(false)}).withKeepOpen());
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    StartPointController* controller = form();
    controller->target = QStringLiteral("目标");
    controller->analysisCreate();
    // Both pieces are in, so the first run is surely under way when the second begins.
    ASSERT_TRUE(waitUntil([&] { return controller->analysis == QStringLiteral("一、现状；二、建议"); }));
    controller->analysisCreate();
    ASSERT_TRUE(waitUntil([&] { return dropped.count() == 1; }));
    // The new run starts from an empty frame; appended to the old one, the text would stand there
    // twice.
    ASSERT_TRUE(waitUntil([&] { return controller->analysis == QStringLiteral("一、现状；二、建议"); }));
    // Removing the controller destroys it, and that alone has to end its stream.
    Registry::instance().remove<StartPointController>();
    ASSERT_TRUE(waitUntil([&] { return dropped.count() == 2; }));

    start_point_dialog::open(QStringLiteral("3106"), {}, {}, {});
    StartPointMdPage* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = window.findChild<StartPointMdPage*>()) != nullptr; }));
    page->controller().target = QStringLiteral("目标");
    page->controller().analysisCreate();
    ASSERT_TRUE(waitUntil([&] { return page->controller().analysis == QStringLiteral("一、现状；二、建议"); }));
    // Leaving the page is the third way to end a run. It must also take the controller out of the
    // registry.
    Router::instance().back();
    ASSERT_TRUE(waitUntil([&] { return dropped.count() == 3; }));
    EXPECT_FALSE(Registry::instance().isRegistered<StartPointController>());
}

TEST_F(FrameGenerationTest, ChecksComeInOrderAndASaveSendsTheTemplateBody)
{
    StartPointController* controller = form(QStringLiteral("9002"));
    // The rows build on each other, as each changes the same controller. With flag 1 the missing
    // template name is reported before the missing target. A target of one space passes, so the
    // third row gets as far as the frame, and the fourth as far as the background.
    const struct {
        int flag;
        std::function<void(StartPointController&)> prepare;
        const char* toast;
    } checks[] = {
        {1, [](StartPointController&) {}, "请输入模版名称"},
        {0, [](StartPointController&) {}, "请输入目标设定"},
        {0, [](StartPointController& c) { c.target = QStringLiteral(" "); }, "请输入处理框架"},
        {0, [](StartPointController& c) { c.analysis = QStringLiteral("框架"); }, "背景信息最少添加一条"},
    };
    for (const auto& check : checks) {
        check.prepare(*controller);
        EXPECT_FALSE(testing_support::await(controller->addAndAnalysis(check.flag)));
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(check.toast));
    }
    controller->bg().addBgItem();
    controller->templateName = QStringLiteral("我的模板");
    EXPECT_TRUE(testing_support::await(controller->saveToModel()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("保存成功"));
    // The target goes out as the single space it was given, and the session id is sent as
    // project_p_id. The template's name and mark come on top of the usual fields.
    const Json body = bodies(QStringLiteral("/im-p/api/v1/project/p/model/add")).first();
    EXPECT_EQ(body,
        (Json{{"target", " "}, {"bg", controller->bg().list()}, {"analysis", "框架"}, {"project_p_id", "9002"},
            {"is_model", 1}, {"m_name", "我的模板"}}));
}

TEST_F(FrameGenerationTest, StartingNeedsItsReceiverAndSendsOnlyAfterTheStore)
{
    // Report mode: nothing without the report chat.
    StartPointController* controller = form({}, QStringLiteral("501"));
    // The form is complete, so the missing receiver is the only reason left to refuse.
    fill(*controller);
    EXPECT_FALSE(testing_support::await(controller->startAnalysis()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("无法开始处理：会话未就绪"));
    // The receiver is looked for before the store, so a refused start leaves the report on the
    // server unchanged.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/report/update_model")).isEmpty());

    // Registered under the interface type, which is how the controller finds it. The cast back is
    // valid because the object was created in this same statement.
    auto* chat = static_cast<RecordingReportChat*>(
        Registry::instance().put<ReportChatHandOver>(std::make_unique<RecordingReportChat>()));
    EXPECT_TRUE(testing_support::await(controller->startAnalysis()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("处理成功"));
    // The chat receives the target "目标" and not the frame "框架", whatever the parameter's name
    // suggests.
    EXPECT_EQ(chat->sent, QStringList{QStringLiteral("目标")});
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/project/report/update_model")).first(),
        (Json{{"id", "501"}, {"report_model", controller->startPointRecord()}}));

    // This answer replaces the successful one, so the next start fails at the store.
    server.answer("POST", "/im-p/api/v1/project/report/update_model", devserver::Reply::failure(1, "报告不存在"));
    EXPECT_FALSE(testing_support::await(controller->startAnalysis()));
    EXPECT_EQ(chat->sent.size(), 1); // refused: nothing sent
    // The report controller leaves the registry before another one is put in for the next mode.
    Registry::instance().remove<StartPointController>();

    // New-session mode: the session list creates the session with the record and opens it.
    auto* list = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", ""}});
    // Neither a session nor a report id is given, which selects the mode that creates a session.
    controller = form();
    fill(*controller);
    EXPECT_TRUE(testing_support::await(controller->startAnalysis()));
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/create"), 1));
    const Json created = bodies(QStringLiteral("/im-p/api/v1/project/p/create")).first();
    EXPECT_EQ(created["project_p_model"], controller->startPointRecord());
    // The new session is named after the target.
    EXPECT_EQ(created["name"], "目标");
    EXPECT_EQ(list->controller().projectPModel, controller->startPointRecord());
    // The start ends on the page of the new session, which opens only after the create request has
    // been answered.
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/project_manager"); }));
}
