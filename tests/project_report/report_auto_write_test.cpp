// Automatic writing: the request, the progress events on the bus, stopping, and the ends.
#include "report_fixture.h"

#include "devserver/reply.h"

namespace {

using devserver::Reply;

// Follows automatic writing from the checked chapters to the return to idle. Checking a chapter
// and calling autoWrite sends one request; progress then arrives as events on the bus, which most
// tests fire themselves and the demo test relays from the websocket. Two flags carry the state:
// isAutoWriting lasts until an end or an error, while canStopWrite says whether this page may
// still ask for a stop. The tests check both flags along with the selected chapter, the toast and
// the recorded requests.
constexpr auto kAutoWritePath = "/im-p/api/v1/project/report/auto_write";

// Builds one frame as text: the three ids first, then the extra keys merged over them, so an extra
// key with the same name would win.
QString progress(const char* event, const QString& chapter, Json extra = Json::object(), const char* report = "501")
{
    Json data{{"project_id", "p-1"}, {"report_id", report}, {"report_task_id", chapter.toStdString()}};
    // An argument written as {} arrives as a null Json, not as an empty object, and update throws
    // on anything but an object.
    if (extra.is_object())
        data.update(extra);
    return jsonText(Json{{"event", event}, {"data", data}});
}

class ReportAutoWrite : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        WebsocketClient::instance();
        // The demo test gets its progress over this socket, so it has to be open before any
        // writing starts.
        ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    }

    void check(const char* question)
    {
        // Sets the flag directly, as no click is involved; the logic learns of it only through the
        // updateCheckedIds call that follows.
        node(QString::fromUtf8(question))->task.checked = true;
        logic->updateCheckedIds();
    }
};

TEST_F(ReportAutoWrite, NeedsACheckedChapter)
{
    openPage();
    testing_support::await(logic->autoWrite());
    EXPECT_EQ(toast(), QStringLiteral("最少选择一个章节"));
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kAutoWritePath)).isEmpty());
}

TEST_F(ReportAutoWrite, SendsTheCheckedChaptersInPreOrderAndFollowsTheProgress)
{
    openPage();
    FakeReportChat& chat = installChat();
    // Checked in reverse on purpose: 2.2 comes first here, yet the request must list 1.2 first,
    // following the tree and not the order of checking.
    check("2.2 政策环境");
    check("1.2 研究目标");
    const QString first = node(QStringLiteral("1.2 研究目标"))->task.id;
    const QString second = node(QStringLiteral("2.2 政策环境"))->task.id;
    testing_support::await(logic->autoWrite());
    const auto posts = server.requestsTo(QString::fromLatin1(kAutoWritePath));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(Json::parse(posts[0].body.toStdString()),
        (Json{{"report_task_ids", {first.toStdString(), second.toStdString()}}, {"report_id", "501"},
            {"project_id", "p-1"}}));
    EXPECT_TRUE(logic->isAutoWriting);
    EXPECT_TRUE(logic->canStopWrite);
    // The first chapter is selected by the start itself, before any progress has been fired.
    EXPECT_EQ(logic->selectedNode->task.id, first);

    // Another report of the project changes nothing.
    fire("thread_auto_write_report", progress("message", second, {}, "502"));
    // A change that must not happen cannot be waited for, so the queued events are delivered
    // before looking.
    testing_support::deliverQueued();
    EXPECT_EQ(logic->selectedNode->task.id, first);

    // A chapter's end keeps the editor; the next chapter is selected and the chat emptied.
    const QString before = logic->editorController->getMarkdown();
    // A finished chapter's text sits one level deeper, in data.data.content, whereas the all_end
    // and error frames carry their message in data.content.
    fire("thread_auto_write_report", progress("chapter_end", first, {{"data", {{"content", "写好的正文"}}}}));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return node(QStringLiteral("1.2 研究目标"))->task.answer == QStringLiteral("写好的正文"); }));
    // The answer goes into the chapter's node only; the editor keeps its text although that
    // chapter is still selected.
    EXPECT_EQ(logic->editorController->getMarkdown(), before);
    // Taken as a starting value, since the chat may have been cleared before; only the change of
    // chapter should add one.
    const int clears = chat.clears;
    fire("thread_auto_write_report", progress("message", second));
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->selectedNode->task.id == second; }));
    EXPECT_EQ(chat.clears, clears + 1);

    fire("thread_auto_write_report", progress("all_end", second, {{"content", "自动撰写完成"}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAutoWriting; }));
    EXPECT_FALSE(logic->canStopWrite);
    // The end leaves a selected node in place, but one with an empty id, so no chapter counts as
    // selected.
    EXPECT_TRUE(logic->selectedNode->task.id.isEmpty());
    EXPECT_EQ(toast(), QStringLiteral("自动撰写完成"));
}

TEST_F(ReportAutoWrite, StoppingWaitsForTheEndAndErrorsReturnToIdle)
{
    // The writing runs until the test ends it: the stand-in's own writing ends on a timer, which a
    // slow run could let pass before the stop arrives.
    server.answer("POST", QString::fromLatin1(kAutoWritePath), Reply::envelope(std::nullopt));
    server.answer("POST", QStringLiteral("/im-p/api/v1/project/report/auto_write_stop"), Reply::envelope(std::nullopt));
    openPage();
    check("1.1 项目背景");
    testing_support::await(logic->autoWrite());
    testing_support::await(logic->stopWrite());
    EXPECT_EQ(toast(), QStringLiteral("自动撰写已停止,请等待当前章节撰写完成"));
    // Stopping takes away only the right to stop again. The writing flag stays up, because the
    // server still finishes the current chapter.
    EXPECT_FALSE(logic->canStopWrite);
    EXPECT_TRUE(logic->isAutoWriting);

    // A page that follows writing it did not start, then an error.
    logic->canStopWrite = true;
    fire("thread_auto_write_report",
        progress("error", node(QStringLiteral("1.1 项目背景"))->task.id, {{"content", "写作服务繁忙"}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAutoWriting; }));
    EXPECT_FALSE(logic->canStopWrite);
    EXPECT_EQ(toast(), QStringLiteral("写作服务繁忙"));
    // A message reaching an idle page turns the writing flag on again, but stopping stays
    // unavailable because this page did not start the writing.
    fire("thread_auto_write_report", progress("message", node(QStringLiteral("1.1 项目背景"))->task.id));
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->isAutoWriting; }));
    EXPECT_FALSE(logic->canStopWrite);
    ASSERT_TRUE(logic->selectedNode);
    const QString selected = logic->selectedNode->task.id;
    fire("thread_auto_write_report", QStringLiteral("不是 JSON")); // ignored: the writing goes on
    testing_support::deliverQueued();
    EXPECT_TRUE(logic->isAutoWriting);
    EXPECT_EQ(logic->selectedNode->task.id, selected);
}

TEST_F(ReportAutoWrite, ARefusedStartReturnsToIdle)
{
    openPage();
    check("1.1 项目背景");
    server.answer("POST", QString::fromLatin1(kAutoWritePath), Reply::failure(1, "余额不足"));
    // The refusal comes with the start request, so no event follows; autoWrite itself has to lower
    // the flags and show the server's message.
    testing_support::await(logic->autoWrite());
    EXPECT_FALSE(logic->isAutoWriting);
    EXPECT_FALSE(logic->canStopWrite);
    EXPECT_EQ(toast(), QStringLiteral("余额不足"));
}

TEST_F(ReportAutoWrite, TheDemoWritesEveryCheckedChapter)
{
    openPage();
    // The workspace relays the frames to the bus; here the test does.
    WebsocketClient::instance().onAny(logic, [](const QString& event, const Json& data) {
        // onAny passes on every event, so others are filtered out; the data is turned back into
        // text, the form that progress gives its frames.
        if (event == QLatin1String("thread_auto_write_report"))
            eventBus().fire(BusModel{event, jsonText(data)});
    });
    check("1.1 项目背景");
    check("2.2 政策环境");
    testing_support::await(logic->autoWrite());
    EXPECT_TRUE(logic->isAutoWriting);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAutoWriting; }));
    EXPECT_FALSE(node(QStringLiteral("2.2 政策环境"))->task.answer.isEmpty());
    EXPECT_EQ(toast(), QStringLiteral("自动撰写完成"));
    // Fetches the tree again, so the next check reads what the server stored and not what the
    // events put into the page.
    testing_support::await(logic->getReportTree());
    EXPECT_FALSE(node(QStringLiteral("2.2 政策环境"))->task.answer.isEmpty()); // kept by the server
}

} // namespace
