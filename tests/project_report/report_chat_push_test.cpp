// The report chat's pushed replies and automatic-writing progress, and its answer source: which
// pushes a chapter keeps, how pieces, "think", "error" and "father" apply, the expert switch and
// the per-report store of the choice.
#include "report_chat_fixture.h"

#include "components/chat_engine/answer_source_model.h"
#include "global.h"
#include "pages/project_info/session_list/session_list_controller.h"

#include "requests_sent.h"

namespace {

// A pushed event of report 501 for `chapter` (any JSON value) with `extra` keys.
Json pushedEvent(const char* event, Json chapter, Json extra = Json::object(), const char* report = "501")
{
    // The defaults fit the chapter openChat() binds: project p-1 and report 501. Only the chapter
    // id is passed each time, as Json, so a test can send it as a number or as text.
    Json record{{"project_id", "p-1"}, {"report_id", report}, {"report_task_id", std::move(chapter)}, {"event", event}};
    // Keys in `extra` win over the ones set above, so a caller can replace a default as well as
    // add to it.
    record.update(extra);
    return record;
}

} // namespace

// Each row pushes the same answer at a fresh controller with one open question. Whether the push
// was kept shows in the answer entry at index 1.
TEST_F(ReportChatTest, PushesApplyOnlyToTheSelectedChapterOfTheReport)
{
    struct PushRow {
        const char* name;
        Json chapter;
        const char* report;
        bool applies;
    };
    // The chat is bound to chapter "31" of report 501. The first two rows show that 31 and "31"
    // name the same chapter; the last two each change just one of the two ids.
    const std::vector<PushRow> rows{
        {"chapter as a number", 31, "501", true},
        {"chapter as text", "31", "501", true},
        {"another chapter", 32, "501", false},
        {"another report", 31, "502", false},
    };
    for (const PushRow& row : rows) {
        SCOPED_TRACE(row.name);
        filewrite::ChatViewController& c = openChat();
        // pushExchange() adds two entries, the question at 0 and a placeholder answer at 1 reading
        // "思考中". A push needs that placeholder to land in.
        c.engine().pushExchange(Json{{"role", "user"}, {"id", "1"}, {"content", {{"content", "问"}}}});
        push(pushedEvent(
            "message", row.chapter, {{"role", "assistant"}, {"id", 77}, {"data", {{"content", "答复"}}}}, row.report));
        // push() has already delivered the queued events, so a dropped push can be checked without
        // waiting: the placeholder text is simply still there.
        EXPECT_EQ(text(1), row.applies ? QStringLiteral("答复") : QStringLiteral("思考中"));
        Registry::instance().remove<filewrite::ChatViewController>();
    }
}

// Follows one exchange through thinking, the question's own event, two answer pieces, late
// thinking and an error, and checks what each leaves in the two entries.
TEST_F(ReportChatTest, PiecesReplaceTheAnswerAndItsThinkingAndTheEndsApply)
{
    filewrite::ChatViewController& c = openChat();
    c.engine().pushExchange(Json{{"role", "user"}, {"id", "1"}, {"content", {{"content", "问"}}}});
    // Each event carries the whole thinking so far, not the part added since the last one; the
    // pieces below do the same. Appending them would give "第一第一段" where "第一段" is expected.
    for (const char* think : {"a", "ab", "abc"})
        push(pushedEvent("think", 31, {{"data", {{"think", think}}}}));
    // The question's event replaces the local id "1" with 310005, kept as text. Its level_ids name
    // 310006, the id under which the answer's pieces then arrive.
    push(pushedEvent("message", 31,
        {{"role", "user"}, {"id", 310005}, {"ex", "[]"}, {"path", "0_310005"}, {"level_ids", "310006"},
            {"answer_type", 1}, {"data", {{"content", "--"}}}}));
    for (const char* piece : {"第一", "第一段"})
        push(pushedEvent("message", 31,
            {{"role", "assistant"}, {"id", 310006}, {"answer_type", 2}, {"data", {{"content", piece}}}}));
    EXPECT_FALSE(message(1)["content"].contains("think")); // a piece replaces the content whole
    EXPECT_EQ(text(1), QStringLiteral("第一段"));
    // The question was pushed with the content "--" and answer_type 1, and is shown as "模板分析".
    // That answer_type is not stored on the question, while the answer keeps its own 2.
    EXPECT_EQ(text(0), QStringLiteral("模板分析"));
    EXPECT_EQ(message(0)["id"], "310005");
    EXPECT_FALSE(message(0).contains("answer_type"));
    EXPECT_EQ(message(0)["expert_info"], Json::array());
    EXPECT_EQ(message(1)["answer_type"], 2);
    EXPECT_EQ(message(1)["expert_ids"], Json::array());
    // Thinking that arrives after a piece is written into the content again. Neither thinking nor
    // pieces end the busy state, so the chat is still answering here.
    push(pushedEvent("think", 31, {{"data", {{"think", "abc"}}}}));
    EXPECT_EQ(message(1)["content"]["think"], "abc");
    EXPECT_TRUE(c.isAnswering());

    // An error's data is bare text, not an object as for thinking and pieces. It replaces the
    // answer under the prefix "错误信息：" and, unlike them, ends busy.
    push(pushedEvent("error", 31, {{"data", "模型超时"}}));
    EXPECT_EQ(text(1), QStringLiteral("错误信息：模型超时"));
    EXPECT_EQ(message(1)["content"]["type"], "error");
    EXPECT_FALSE(c.isAnswering());
}

TEST_F(ReportChatTest, FatherEndsAnUnansweredPlaceholderAndSetsTheParentsBranches)
{
    filewrite::ChatViewController& c = openChat();
    loadHistory(); // two messages
    c.engine().pushExchange(Json{{"role", "user"}, {"id", "1"}, {"content", {{"content", "问"}}}});
    // log_index 2 is the open question, as the history fills 0 and 1. The branches go to the entry
    // before it, 1, and the placeholder after it, 3, is closed with a notice because no answer
    // came.
    push(pushedEvent("father", 31, {{"log_index", 2}, {"level_ids", "310003_310009"}}));
    EXPECT_EQ(message(1)["level_ids"], "310003_310009");
    EXPECT_EQ(text(3), QStringLiteral("未得到程序响应，请重新生成"));
    EXPECT_FALSE(c.isAnswering());
    // Out of range: nothing changes.
    push(pushedEvent("father", 31, {{"log_index", 99}, {"level_ids", "x"}}));
    // The list holds four entries, so 99 lies past its end and -1 before its start. Both must
    // leave the branches and the length alone.
    push(pushedEvent("father", 31, {{"log_index", -1}, {"level_ids", "y"}}));
    EXPECT_EQ(message(1)["level_ids"], "310003_310009");
    EXPECT_EQ(c.engine().messages().size(), 4);
}

TEST_F(ReportChatTest, AutomaticWritingAddsItsExchangeAtOnceAndDropsPiecesWithoutOne)
{
    filewrite::ChatViewController& c = openChat();
    // These frames are built differently from pushedEvent(): "event" stands beside "data" instead
    // of inside it, and the piece is nested one level deeper, in data.data.
    auto progress = [](const char* event, const char* role, Json piece) {
        fire("thread_auto_write_report",
            jsonText(Json{{"event", event},
                {"data",
                    {{"project_id", "p-1"}, {"report_id", "501"}, {"report_task_id", 31}, {"role", role},
                        {"data", std::move(piece)}, {"id", 310020}, {"path", "0_310020"}, {"pid", "0"}}}}));
        testing_support::deliverQueued();
    };
    progress("message", "assistant", {{"content", "无处安放"}}); // no pending entry: dropped
    EXPECT_TRUE(c.engine().messages().empty());
    // The question's frame creates both entries by itself, the question and its placeholder, and
    // makes the chat busy. No pushExchange() is needed first.
    progress("message", "user", {{"content", "自动撰写：1.1 项目背景"}});
    ASSERT_EQ(c.engine().messages().size(), 2); // at once, no pause
    EXPECT_EQ(message(0)["id"], "310020");
    EXPECT_EQ(text(1), QStringLiteral("思考中"));
    EXPECT_TRUE(c.isAnswering());
    // Here the thinking is plain text, where the chat's own "think" event wraps it in an object
    // with a "think" key.
    progress("think", "assistant", "推敲");
    progress("message", "assistant", {{"content", "本章正文"}});
    EXPECT_EQ(text(1), QStringLiteral("本章正文"));
    // Another chapter's end still ends busy.
    fire("thread_auto_write_report",
        jsonText(Json{{"event", "chapter_end"},
            {"data", {{"project_id", "p-1"}, {"report_id", "501"}, {"report_task_id", "99"}}}}));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !c.isAnswering(); }));
}

// The automatic writing's frames carry the chapter's whole answer so far: the workspace's socket
// router reads a frame once and hands the value on (no text on the bus for the chat to parse again).
TEST_F(ReportChatTest, TheAutomaticWritingsFrameGoesOnAsTheValueTheSocketRead)
{
    // The fixture's relay turns frames into text on the bus. With it still attached each frame
    // would also be heard in that form, and the checks on `heard` would fail.
    WebsocketClient::instance().offAny(&relay);
    SessionListController router;
    router.projectId = QString::fromLatin1(kProject);
    router.sktOnAny();
    filewrite::ChatViewController& c = openChat();
    QObject listener;
    std::vector<BusModel> heard;
    eventBus().on(&listener, [&](const BusModel& m) {
        if (m.name == QStringLiteral("thread_auto_write_report"))
            heard.push_back(m);
    });
    // The letter takes one byte in the std::string and one unit in a QString, so the two sizes
    // compared at the end of the test can be equal.
    const std::string answer(100000, 'a');
    auto send = [&](const char* event, const char* role, Json piece) {
        server.socket().send("thread_auto_write_report",
            Json{{"event", event},
                {"data",
                    {{"project_id", kProject}, {"report_id", kReport}, {"report_task_id", 31}, {"role", role},
                        {"data", std::move(piece)}, {"id", 310020}, {"path", "0_310020"}, {"pid", "0"}}}});
    };
    // The question has to go first: an answer piece that finds no placeholder is dropped.
    send("message", "user", {{"content", "自动撰写：1.1 项目背景"}});
    send("message", "assistant", {{"content", answer}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == 2; }));
    for (const BusModel& m : heard) {
        // `data` is the bus model's optional text. It must be empty for both frames, yet the chat
        // below still fills its two entries from them.
        EXPECT_FALSE(m.data.has_value());
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return c.engine().messages().size() == 2; }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return text(1).size() == qsizetype(answer.size()); }));
}

TEST_F(ReportChatTest, TheExpertSwitchAppendsTheServersAnswer)
{
    filewrite::ChatViewController& c = openChat();
    // An empty list posts nothing.
    c.expertChange(QStringLiteral("-2"));
    // Queued calls run first, so a request started by one of them would be counted by the next two
    // checks.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/report/expert_switch")).isEmpty());
    // The choice itself is applied even though nothing was posted: "-2" stands for no expert.
    EXPECT_EQ(c.engine().source.expertName, QStringLiteral("无专家"));

    loadHistory();
    c.expertChange(QStringLiteral("-2"));
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/report/expert_switch"), 1));
    // The switch is attached to the end of the loaded history: pid 310003 is also the last step of
    // the path.
    EXPECT_EQ(Json::parse(
                  server.requestsTo(QStringLiteral("/im-p/api/v1/project/report/expert_switch"))[0].body.toStdString()),
        (Json{{"expert_id", "-2"}, {"project_id", "p-1"}, {"pid", "310003"}, {"path", "0_310001_310003"},
            {"report_task_id", "31"}}));
    // Only the server's answer is added, without a question of its own, so two messages become
    // three.
    ASSERT_TRUE(testing_support::waitUntil([&] { return c.engine().messages().size() == 3; }));
    EXPECT_EQ(text(2), QStringLiteral("已切换为无专家模式。"));
    EXPECT_EQ(message(2)["role"], "assistant");

    // While an answer runs the choice is refused.
    c.engine().pushExchange(Json{{"role", "user"}, {"id", "1"}, {"content", {{"content", "问"}}}});
    c.expertChange(QStringLiteral("e-1"));
    EXPECT_EQ(toast(), QStringLiteral("思考中，请等待..."));
    EXPECT_EQ(c.engine().source.expertId, QStringLiteral("-2"));
}

TEST_F(ReportChatTest, TheChoiceIsStoredUnderTheReportAndTheWritingModelPresetOnlyWithoutOne)
{
    // A choice stored for another report beforehand lets the last check on it show that saving
    // under rp-9 leaves other reports alone.
    answer_source::saveLocal(QStringLiteral("rp-other"), AnswerSource{.model = QStringLiteral("kept")});
    filewrite::ChatViewController& c = openChat();
    // The demo project offers models: nothing chosen gives the writing model.
    EXPECT_EQ(c.engine().source.model2, c.writingModel.value);
    EXPECT_FALSE(c.writingModel.value.isEmpty());
    c.reportId = QStringLiteral("rp-9");
    // Switching to several experts sets the id "-1" and clears the preset model. The choice is
    // saved under the controller's current reportId, which was just changed to rp-9.
    c.openExpertChange(true);
    EXPECT_EQ(c.engine().source.expertId, QStringLiteral("-1"));
    EXPECT_EQ(c.engine().source.model2, QString());
    const AnswerSource stored = answer_source::loadLocal(QStringLiteral("rp-9"));
    EXPECT_EQ(stored.expertName, QStringLiteral("多专家"));
    EXPECT_TRUE(stored.openExpert);
    EXPECT_EQ(answer_source::loadLocal(QStringLiteral("rp-other")).model, QStringLiteral("kept"));

    // A chosen source keeps the preset away.
    testing_support::await(c.getModels());
    // Loading the models again is what could bring the preset back. The source now names experts,
    // so model2 has to stay empty.
    EXPECT_EQ(c.engine().source.model2, QString());
}
