// Outline generation (form checks, exact bodies, the streamed log, the filter and its overlay)
// and writing points relayed on the bus.
#include "report_fixture.h"

#include "devserver/reply.h"

#include "requests_sent.h"

#include "pages/project_report/report_overlays.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <functional>

namespace {

using devserver::Reply;

// Runs outline generation and writing points through the logic's coroutines. Tests fill
// outlineForm and outlineContent, await the send, then wait for isAnswering or isWritingPoints to
// fall before reading the log, the tree or the recorded bodies, because the await can return while
// the stream is still running. States that pass during a stream are caught by a watcher on
// "outlineView" or a listener on the bus. Tests that start several runs end automatic writing with
// the server's "all_end" event, so that the next run begins at rest.
constexpr auto kStreamPath = "/im-p/api/v1/project/report_outline/stream_add";
constexpr auto kPointsPath = "/im-p/api/v1/project/report_outline/stream_writing_points";
constexpr auto kFilterPath = "/im-p/api/v1/project/p/auto_filter";

// The log must hold an item, since back() on an empty JSON array is undefined. Callers check that
// first.
QString lastText(const Json& log)
{
    return log.back()["content"]["content"].get<QString>();
}

TEST_F(ReportTest, OutlineFormIsCheckedInOrder)
{
    openPage();
    struct FormCase {
        const char* title;
        const char* expert;
        const char* own;
        bool points;
        // Held as JSON because the form's number can be a number or text: the cases use 5, "5.5"
        // and an empty string.
        Json num;
        const char* toast;
    };
    // Each row breaks one rule. The word count is refused when it is empty or not whole, in rows
    // that have writing points on. An outline of blanks counts as given but empty, and the last
    // two rows show that an outline of one's own does not lift the need for a title and an expert.
    const FormCase cases[] = {
        {"", "1", "", false, 5, "请填写标题"},
        {"标题", "", "", false, 5, "请选择专家"},
        {"标题", "1", "", true, "5.5", "请输入文章总字数"},
        {"标题", "1", "", true, "", "请输入文章总字数"},
        {"标题", "1", "   \n ", false, 5, "请输入你的大纲"},
        {"", "1", "一、背景", false, 5, "请填写标题"},
        {"标题", "", "一、背景", false, 5, "请选择专家"},
    };
    for (const FormCase& c : cases) {
        logic->outlineForm["title"] = c.title;
        logic->outlineForm["expert_id"] = c.expert;
        logic->outlineForm["openWP"] = c.points;
        logic->outlineForm["num"] = c.num;
        logic->outlineContent = QString::fromUtf8(c.own);
        // Neighbouring rows expect the same text, so the old notice has to go or it could pass for
        // the new one.
        Overlay::instance().dismiss();
        testing_support::await(logic->sendMsgOutline());
        EXPECT_EQ(toast(), QString::fromUtf8(c.toast)) << c.title << "/" << c.expert << "/" << c.own;
    }
    // Checked after all the rows: no refused form may have reached the server.
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kStreamPath)).isEmpty());
}

TEST_F(ReportTest, OutlineBodiesAreExact)
{
    openPage();
    struct BodyCase {
        const char* own;
        bool points;
        Json num;
        Json inputObj;
    };
    // With writing points off, the "9" is ignored and 50000 is sent. With them on, "3" becomes 3 *
    // 10000 = 30000. With an outline of one's own, the body has just three fields and the 5
    // appears nowhere.
    const BodyCase cases[] = {
        {"", false, "9",
            {{"outline", "要求"}, {"article", ""}, {"title", "标题"}, {"important", ""}, {"is_write_points", false},
                {"project_p_kg_ids", Json::array()}, {"number_of_words", 50000}}},
        {"", true, "3",
            {{"outline", "要求"}, {"article", ""}, {"title", "标题"}, {"important", ""}, {"is_write_points", true},
                {"project_p_kg_ids", Json::array()}, {"number_of_words", 30000}}},
        {"一、背景", true, 5, {{"title", "标题"}, {"outline_content", "一、背景"}, {"is_write_points", true}}},
    };
    // Requests are not cleared between the rows, so the expected count grows by one each time and
    // last() is the present row's request.
    int sent = 0;
    for (const BodyCase& c : cases) {
        logic->outlineForm["title"] = "标题";
        logic->outlineForm["require"] = "要求";
        logic->outlineForm["expert_id"] = "7";
        logic->outlineForm["openWP"] = c.points;
        logic->outlineForm["num"] = c.num;
        logic->outlineContent = QString::fromUtf8(c.own);
        testing_support::await(logic->sendMsgOutline());
        ASSERT_TRUE(received(QString::fromLatin1(kStreamPath), ++sent));
        const Json body = Json::parse(server.requestsTo(QString::fromLatin1(kStreamPath)).last().body.toStdString());
        // The outer fields are the same for all rows, and input_obj is the part that depends on
        // the form.
        EXPECT_EQ(body,
            (Json{{"report_id", "501"}, {"project_id", "p-1"}, {"pid", "0"}, {"path", "0"}, {"outline_expert_id", "7"},
                {"input_obj", c.inputObj}}));
        // The stream, the reload and automatic writing have to end in turn before the next row, or
        // its send would meet a page that is still busy.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAnswering; }));
        ASSERT_TRUE(testing_support::requestsAnswered()); // the outline's reload too
        // The server's end of automatic writing.
        fire("thread_auto_write_report",
            QStringLiteral(R"({"event":"all_end","data":{"project_id":"p-1","report_id":"501"}})"));
        ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAutoWriting; }));
    }
}

TEST_F(ReportTest, TheStreamFillsTheLogAndReloads)
{
    openPage();
    logic->outlineForm["title"] = "储能电站调研";
    // The tree has already been loaded with the page, so the reload is recognised as one more
    // request than this count.
    const int trees = int(server.requestsTo(QString::fromLatin1(kTreePath)).size());
    bool sawThinking = false;
    QString joined; // the placeholder goes with the first piece, never stays before it
    // The placeholder is gone when the stream ends, so it has to be seen in passing. The bare
    // placeholder counts if it appears while answering. A text that begins with it and goes on is
    // kept in joined, which must stay empty.
    logic->watch(logic, QStringLiteral("outlineView"), [&] {
        if (logic->logList.empty())
            return;
        const QString text = lastText(logic->logList);
        if (text == QStringLiteral("思考中..."))
            sawThinking = sawThinking || logic->isAnswering;
        else if (text.startsWith(QStringLiteral("思考中...")))
            joined = text;
    });
    testing_support::await(logic->sendMsgOutline());
    // The send returns once the stream is under way, so the page must still be answering here.
    EXPECT_TRUE(logic->isAnswering);
    EXPECT_TRUE(sawThinking);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAnswering; }));
    EXPECT_TRUE(joined.isEmpty()) << joined.toStdString();
    EXPECT_FALSE(logic->isStreaming);
    EXPECT_TRUE(received(QString::fromLatin1(kTreePath), trees + 1));
    // The reloaded log has four items: index 2 is what this run sent, and the last one is the
    // generated outline.
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->logList.size() == 4; }));
    EXPECT_EQ(logic->logList[2]["content"]["content"], "写作标题：储能电站调研");
    EXPECT_TRUE(lastText(logic->logList).startsWith(QStringLiteral("# 储能电站调研")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return logic->reportInfo["title"] == "储能电站调研"; }));
}

// Outline generation (from the form or from an outline the user wrote) and automatic writing over
// written chapters ask first: "取消" sends nothing
// and keeps every chapter and the report's title, "确定" goes on.
TEST_F(ReportTest, ReplacingWrittenChaptersAsksFirst)
{
    openPage();
    // openPage() has put in an answer that agrees at once. It has to be removed, or no dialog
    // would appear to be clicked.
    logic->askOverwrite = nullptr; // the real dialog
    const struct {
        const char* name;
        const char* path;
        const char* question;
        // Returns the running task instead of awaiting it, so that the test can click in the
        // dialog while the task is held up by the question.
        std::function<QCoro::Task<void>(ProjectReportLogic&)> start;
    } actions[] = {
        {"重新生成", kStreamPath, "重新生成将覆盖已撰写的章节内容，",
            [](ProjectReportLogic& owner) {
                owner.outlineForm["title"] = "储能电站调研";
                return owner.sendMsgOutline();
            }},
        {"重新生成（自己写的大纲）", kStreamPath, "重新生成将覆盖已撰写的章节内容，",
            [](ProjectReportLogic& owner) {
                owner.outlineForm["title"] = "储能电站调研";
                owner.outlineContent = QStringLiteral("# 储能电站调研\n## 一、建设背景\n## 二、技术路线");
                return owner.sendMsgOutline();
            }},
        {"自动撰写", "/im-p/api/v1/project/report/auto_write", "自动撰写将覆盖已撰写的章节内容，",
            [](ProjectReportLogic& owner) {
                // Collects the chapters without children that already have text, so automatic
                // writing has something to overwrite and must ask.
                owner.reportTaskIds.clear();
                for (const ReportNodePtr& listed : owner.nodeList)
                    if (listed->children.empty() && !listed->task.answer.isEmpty())
                        owner.reportTaskIds.append(listed->task.id);
                return owner.autoWrite();
            }},
    };
    // Looks for a visible overlay, so that one already answered but not yet deleted is not taken
    // for the next question.
    const auto shownQuestion = [this]() -> ReportConfirmOverlay* {
        for (auto* overlay : host.findChildren<ReportConfirmOverlay*>())
            if (overlay->isVisible())
                return overlay;
        return nullptr;
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        // The chapters' texts before the action, in list order, to be compared with those left
        // after "取消".
        QStringList texts;
        for (const ReportNodePtr& listed : logic->nodeList)
            texts.append(listed->task.answer);
        ASSERT_FALSE(texts.join(QString()).trimmed().isEmpty()); // the demo's chapters are written
        const QString title = logic->reportInfo.value("title", QString());
        const QString path = QString::fromLatin1(action.path);
        server.clearRequests(); // the action before posted to the same path

        // Cancelling comes first because it must leave everything as it was. Confirming then
        // starts from the same chapters and is the round that replaces them.
        for (const bool confirm : {false, true}) {
            // A QCoro task starts running at once, up to its first real wait. It is kept in a
            // variable because it has to be awaited after the click.
            auto started = action.start(*logic);
            ReportConfirmOverlay* overlay = nullptr;
            ASSERT_TRUE(testing_support::waitUntil([&] { return (overlay = shownQuestion()) != nullptr; }));
            auto* question = overlay->findChild<QLabel*>(QStringLiteral("reportOverlayQuestion"));
            ASSERT_NE(question, nullptr);
            // The label holds rich text, so the markup is taken off before the wording is
            // compared.
            EXPECT_EQ(QTextDocumentFragment::fromHtml(question->text()).toPlainText(),
                QString::fromUtf8(action.question) + QStringLiteral("确认继续？"));
            overlay
                ->findChild<QPushButton*>(
                    confirm ? QStringLiteral("reportOverlayConfirm") : QStringLiteral("reportOverlayCancel"))
                ->click();
            testing_support::await(std::move(started));
            // What follows in the loop checks that nothing changed, which holds for the cancelled
            // round alone.
            if (confirm)
                break;
            // Requests are settled before the path is checked, so an empty list shows that nothing
            // was sent and not that it was still on its way.
            EXPECT_TRUE(testing_support::requestsAnswered());
            EXPECT_TRUE(server.requestsTo(path).isEmpty());
            EXPECT_FALSE(logic->isAnswering || logic->isAutoWriting);
            QStringList kept;
            for (const ReportNodePtr& listed : logic->nodeList)
                kept.append(listed->task.answer);
            EXPECT_EQ(kept, texts);
            EXPECT_EQ(logic->reportInfo.value("title", QString()), title);
        }
        EXPECT_TRUE(received(path, 1));
        ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAnswering; }));
        ASSERT_TRUE(testing_support::requestsAnswered()); // the outline's reload too
        // The server's end of automatic writing.
        fire("thread_auto_write_report",
            QStringLiteral(R"({"event":"all_end","data":{"project_id":"p-1","report_id":"501"}})"));
        ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAutoWriting; }));
    }
}

TEST_F(ReportTest, StreamErrorsAreShownInTheLastItem)
{
    openPage();
    logic->outlineForm["title"] = "标题";
    // The request itself succeeds here, and the failure comes as an event inside the stream.
    server.answer("POST", QString::fromLatin1(kStreamPath),
        Reply::stream({devserver::streamEvent({{"event", "error"}, {"data", "模型繁忙"}})}));
    // The log reloaded after the stream is empty, so the error item vanishes again. That is why
    // the watcher below has to catch it while it is shown.
    server.answer("GET", QStringLiteral("/im-p/api/v1/project/report_outline/log"), Reply::envelope(Json::array()));
    bool sawError = false;
    logic->watch(logic, QStringLiteral("outlineView"), [&] {
        if (!logic->logList.empty() && lastText(logic->logList) == QStringLiteral("错误信息：模型繁忙"))
            sawError = true;
    });
    testing_support::await(logic->sendMsgOutline());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAnswering; }));
    EXPECT_TRUE(sawError);
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->logList.empty(); })); // the log reloaded

    // Now the request fails before any stream begins. This error item stays in the log, so it can
    // be read after the run without a watcher.
    server.answer("POST", QString::fromLatin1(kStreamPath), Reply::status(500));
    testing_support::await(logic->sendMsgOutline());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAnswering; }));
    ASSERT_FALSE(logic->logList.empty());
    EXPECT_TRUE(lastText(logic->logList).startsWith(QStringLiteral("流请求失败：")))
        << lastText(logic->logList).toStdString();
    EXPECT_EQ(logic->logList.back()["content"]["type"], "error");
}

TEST_F(ReportTest, TheFilterAsksBeforeGenerating)
{
    openPage();
    logic->outlineForm["title"] = "标题";
    logic->outlineForm["autoFilter"] = true;
    // The ids come as a number and a string on purpose: the dialog must be offered both in the
    // form the server sent them.
    server.answer("POST", QString::fromLatin1(kFilterPath), Reply::envelope(Json::array({3, "9"})));
    Json shownWith;
    // Takes the dialog's place: it notes the ids on offer, picks one of them and then reports that
    // it was closed.
    logic->showOverlayDialog = [&shownWith](ProjectReportLogic& owner) -> QCoro::Task<bool> {
        shownWith = owner.knowledgeIds;
        owner.projectPKgIdsChange(Json::array({3}));
        co_return false; // closed: the outline is generated all the same
    };
    testing_support::await(logic->sendMsgOutline());
    const auto filters = server.requestsTo(QString::fromLatin1(kFilterPath));
    ASSERT_EQ(filters.size(), 1);
    // The filter gets the form's title as its input, along with the project.
    EXPECT_EQ(Json::parse(filters[0].body.toStdString()),
        (Json{{"project_id", "p-1"}, {"inp", "标题"}, {"path", ""}, {"type", 3}, {"ex", ""}}));
    EXPECT_EQ(shownWith, Json::array({3, "9"}));
    ASSERT_TRUE(received(QString::fromLatin1(kStreamPath), 1));
    const Json body = Json::parse(server.requestsTo(QString::fromLatin1(kStreamPath))[0].body.toStdString());
    // The outline is sent with the one id picked in the dialog, not with the two the filter
    // offered, although the dialog returned false.
    EXPECT_EQ(body["input_obj"]["project_p_kg_ids"], Json::array({3}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isAnswering; }));
}

TEST_F(ReportTest, WritingPointsAreRelayedBlockByBlock)
{
    openPage();
    QStringList heard;
    // Notes the messages whose names end in "write_point", with the first 20 characters of their
    // data. That is enough for the check below, which compares the 18 characters of
    // {"event":"message".
    auto listening = eventBus().on(logic, [&heard](const BusModel& message) {
        const QString name = message.name.value_or(QString());
        if (name.endsWith(QLatin1String("write_point")))
            heard << name + QLatin1Char('=') + message.data.value_or(QString()).left(20);
    });
    int finished = 0;
    QObject::connect(logic, &ProjectReportLogic::writePointsFinished, logic, [&finished] { ++finished; });
    testing_support::await(
        logic->createWritePoint(Json{{"expert_id", "7"}, {"requirements", "简洁"}, {"numType", "1"}, {"num", "7"}}));
    // Sent while the first run is still going. The single post and the single finish signal below
    // show that it had no effect.
    testing_support::await(
        logic->createWritePoint(Json{{"expert_id", "7"}, {"numType", "2"}})); // ignored while running
    ASSERT_TRUE(testing_support::waitUntil([&] { return finished == 1; }));
    ASSERT_TRUE(testing_support::requestsAnswered());
    const auto posts = server.requestsTo(QString::fromLatin1(kPointsPath));
    ASSERT_EQ(posts.size(), 1);
    // The requirements become input_obj.outline, and the knowledge ids stand beside input_obj and
    // not inside it. With numType "1" the 7 is sent as 7 * 10000, here as the text "70000".
    EXPECT_EQ(Json::parse(posts[0].body.toStdString()),
        (Json{{"report_id", "501"}, {"project_id", "p-1"}, {"outline_expert_id", "7"},
            {"input_obj", {{"outline", "简洁"}}}, {"project_p_kg_ids", Json::array()}, {"number_of_words", "70000"}}));
    // A start, at least one block and an end. The assertion also makes sure that index 1 exists
    // before it is read.
    ASSERT_GE(heard.size(), 3);
    EXPECT_EQ(heard.first(), QStringLiteral("start_write_point=true"));
    EXPECT_TRUE(heard[1].startsWith(QStringLiteral("ing_write_point={\"event\":\"message\"")));
    EXPECT_EQ(heard.last(), QStringLiteral("end_write_point=false"));
    EXPECT_FALSE(node(QStringLiteral("1.1 项目背景"))->task.prompt.isEmpty()); // the tree reloaded

    server.clearRequests();
    // With numType "2" the number is left out: num is 7 again, yet number_of_words is sent as an
    // empty string.
    testing_support::await(logic->createWritePoint(Json{{"expert_id", "7"}, {"numType", "2"}, {"num", "7"}}));
    ASSERT_TRUE(received(QString::fromLatin1(kPointsPath), 1));
    EXPECT_EQ(
        Json::parse(server.requestsTo(QString::fromLatin1(kPointsPath))[0].body.toStdString())["number_of_words"], "");
    // The run has to be over first, or the next call would be ignored as a second one and its
    // missing expert would not be reported.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logic->isWritingPoints; }));
    testing_support::await(logic->createWritePoint(Json{{"expert_id", ""}}));
    EXPECT_EQ(toast(), QStringLiteral("请选择专家"));
}

} // namespace
