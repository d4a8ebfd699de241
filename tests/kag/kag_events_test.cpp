// The pure parts of the KAG dialogs: what each answer event does to its record and flags, the
// question's records and body, the log timeline's connectors, the row status and the save name.
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_events.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_text_tools.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_log_timeline.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_row.h"

#include <gtest/gtest.h>

namespace {

// Runs the dialogs' pure functions on hand-made input and compares what they return. For the chat,
// kagEvent() wraps a payload as an event and resultMessage() makes the step list inside it as JSON
// text; applyEvent() then changes a record and its flags in place, and the checks read both back
// along with the returned effect. The log, row and file name tests pass plain values and keep no
// state. Texts are compared exactly, so half-width and full-width colons matter.
Json kagEvent(const char* name, Json data)
{
    return Json{{"event", name}, {"data", std::move(data)}};
}

// A resultMessage text with steps; the last is the answer step when `answer` is given.
std::string resultMessage(const char* state, const char* answer = nullptr)
{
    // Both steps share one state, so a RUNNING message leaves two running steps for failExchange()
    // to end.
    Json answerStep{{"title", "问题答案"}, {"question", "作答"}, {"state", state}};
    // Without an answer the key is absent, which the second FINISH row uses: it brings steps but
    // keeps "思考中" and stays thinking.
    if (answer)
        answerStep["answer"] = answer;
    return Json{{"nodes", Json::array({{{"title", "检索"}, {"question", "查找"}, {"state", state}}, answerStep})}}
        .dump();
}

} // namespace

TEST(KagChatEvents, EachEventChangesTheRecordAndFlagsAsItsRowSays)
{
    // Which flag falls depends on the event: the end of the file clears busy, a FINISH with an
    // answer clears thinking, and ERROR, CANCEL and TIMEOUT clear both. A payload that is not text
    // is written out as JSON, so TIMEOUT with 30 gives "超时：30" and FILE_ERROR with {"code":3} puts
    // that object's text after its prefix.
    const struct {
        const char* name;
        // May be an object, a text or a number; a FILE_FINISH whose content is empty or not a text
        // must end as "error".
        Json data;
        const char* content; // the answer text after the event
        const char* fileState;
        const char* fileContent;
        bool busy;
        bool thinking;
        bool scroll;
        const char* toast;
        size_t steps;
    } rows[] = {
        {"FILE_INIT", Json::object(), "思考中", "running", "", true, true, true, "", 0},
        {"FILE_FINISH", {{"content", "文件正文"}}, "思考中", "success", "文件正文", false, true, true, "", 0},
        {"FILE_FINISH", {{"content", ""}}, "思考中", "error", "", false, true, true, "", 0},
        {"FILE_FINISH", {{"content", 12}}, "思考中", "error", "", false, true, true, "", 0},
        {"FILE_ERROR", "磁盘已满", "思考中", "error", "文件生成失败:磁盘已满", false, true, true,
            "文件生成失败:磁盘已满", 0},
        {"FILE_ERROR", {{"code", 3}}, "思考中", "error", "文件生成失败:{\"code\":3}", false, true, true,
            "文件生成失败:{\"code\":3}", 0},
        {"ERROR", "检索失败", "错误：检索失败", "", "", false, false, false, "", 0},
        {"CANCEL", "已取消", "取消：已取消", "", "", false, false, false, "", 0},
        {"TIMEOUT", 30, "超时：30", "", "", false, false, false, "", 0},
        {"FINISH", {{"resultMessage", resultMessage("FINISH", "## 答案")}}, "## 答案", "", "", true, false, true, "",
            2},
        {"FINISH", {{"resultMessage", resultMessage("FINISH")}}, "思考中", "", "", true, true, true, "", 2},
        {"PROGRESS", {{"resultMessage", resultMessage("RUNNING", "不取")}}, "思考中", "", "", true, true, true, "", 2},
        {"PROGRESS", {{"resultMessage", "不是JSON"}}, "思考中", "", "", true, true, true, "", 0},
        {"PROGRESS", "纯文本", "思考中", "", "", true, true, true, "", 0},
        {"FINISH", {{"resultMessage", Json::array()}}, "思考中", "", "", true, true, true, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.data.dump());
        Json record = kag_chat::assistantRecord(QStringLiteral("问题"));
        // Both start as true, so a false in the table shows that the event cleared the flag.
        kag_chat::Flags flags{true, true};
        const kag_chat::EventEffect effect = kag_chat::applyEvent(record, flags, kagEvent(row.name, row.data));
        EXPECT_EQ(record["content"]["content"], row.content);
        EXPECT_EQ(record["file"]["state"], row.fileState);
        EXPECT_EQ(record["file"]["content"], row.fileContent);
        EXPECT_EQ(flags.busy, row.busy);
        EXPECT_EQ(flags.thinking, row.thinking);
        EXPECT_EQ(effect.scroll, row.scroll);
        EXPECT_EQ(effect.toast, QString::fromUtf8(row.toast));
        EXPECT_EQ(record["content"]["nodes"].size(), row.steps);
    }
}

TEST(KagChatEvents, FailuresMarkTheAnswerAsAnErrorAndAStepListSurvivesLaterProgress)
{
    Json record = kag_chat::assistantRecord(QStringLiteral("问题"));
    kag_chat::Flags flags{true, true};
    kag_chat::applyEvent(record, flags, kagEvent("PROGRESS", {{"resultMessage", resultMessage("RUNNING")}}));
    kag_chat::applyEvent(record, flags, kagEvent("PROGRESS", Json::object())); // no steps: kept
    EXPECT_EQ(record["content"]["nodes"].size(), 2U);
    // The table's ERROR row leaves an empty file state empty; here a file is in the making, so the
    // failure has to end it too.
    record["file"]["state"] = "running";
    kag_chat::failExchange(record, flags, QStringLiteral("流错误：连接中断"));
    // No step keeps turning: the running ones failed, as did the file being made.
    for (const Json& step : record["content"]["nodes"])
        EXPECT_EQ(
            kag_marks::ofStepState(QString::fromStdString(step["state"].get<std::string>())), kag_marks::Mark::Failed);
    EXPECT_EQ(record["file"]["state"], "error");
    EXPECT_EQ(record["content"]["type"], "error");
    EXPECT_EQ(record["content"]["content"], "流错误：连接中断");
    EXPECT_FALSE(flags.busy);
    EXPECT_FALSE(flags.thinking);
    // Not an object at all: nothing breaks.
    kag_chat::applyEvent(record, flags, Json("garbage"));
    EXPECT_EQ(record["content"]["content"], "流错误：连接中断");
}

TEST(KagChatEvents, TheQuestionsRecordsAndBody)
{
    // "--" is a special question: the record shows "模板分析" while the file keeps the name "--".
    EXPECT_EQ(kag_chat::userRecord(QStringLiteral("--"))["content"]["content"], "模板分析");
    EXPECT_EQ(kag_chat::userRecord(QStringLiteral("--"))["file"]["name"], "--");
    // The record keeps the blanks as typed, while requestBody() below trims them: "  能耗？\n" goes
    // out as "能耗？".
    EXPECT_EQ(kag_chat::userRecord(QStringLiteral("  能耗？ "))["content"]["content"], "  能耗？ ");
    const Json assistant = kag_chat::assistantRecord(QStringLiteral("能耗"));
    // Comparing the dumped text also pins the order of the keys and the empty nodes array.
    EXPECT_EQ(assistant.dump(),
        R"({"role":"assistant","content":{"content":"思考中","nodes":[]},"file":{"name":"能耗","type":"text","content":"","state":""}})");
    EXPECT_EQ(kag_chat::requestBody(QStringLiteral("101"), QStringLiteral("  能耗？\n"), QStringLiteral("g-1")).dump(),
        R"({"projectId":"101","instruction":"能耗？","kg_project_uuid":"g-1"})");
}

TEST(KagLog, ConnectorsAreBlueUpToTheLastFinishedStepAndTheLastHasNone)
{
    const auto steps = [](std::initializer_list<const char*> states) {
        Json list = Json::array();
        for (const char* state : states)
            list.push_back({{"name", "步骤"}, {"status", state}, {"traceLog", ""}});
        return list;
    };
    const QColor blue(0x09, 0x84, 0xF9);
    const QColor grey(0xC0, 0xC4, 0xCC);
    const struct {
        Json steps;
        // 0 stands for the first step and also for no finished step, so the first connector is
        // blue even when all steps wait.
        int lastFinished;
        // One colour per step. With FINISH, FINISH, RUNNING, WAITING the last finished position is
        // 1: connectors 0 and 1 are blue, 2 is grey and 3, the last, is transparent.
        std::vector<QColor> connectors;
    } rows[] = {
        {steps({"WAITING", "WAITING", "WAITING"}), 0, {blue, grey, Qt::transparent}},
        {steps({"FINISH", "FINISH", "RUNNING", "WAITING"}), 1, {blue, blue, grey, Qt::transparent}},
        {steps({"FINISH", "OTHER", "FINISH"}), 2, {blue, blue, Qt::transparent}},
        {steps({"RUNNING"}), 0, {Qt::transparent}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.steps.dump());
        EXPECT_EQ(kag_log::lastFinishedPosition(row.steps), row.lastFinished);
        // Fed with the expected position, not the computed one, so an error in
        // lastFinishedPosition() does not spread to the colours.
        for (int i = 0; i < int(row.connectors.size()); ++i)
            EXPECT_EQ(
                kag_log::connectorColour(i, int(row.connectors.size()), row.lastFinished), row.connectors[size_t(i)]);
    }
}

TEST(KagTaskRow, OnlyRunningReadsAsRunning)
{
    EXPECT_EQ(KagTaskRow::statusLabel(Json{{"status", "RUNNING"}}), QStringLiteral("执行中"));
    // The match is exact: lower case, a missing status and a number all read as done, without
    // throwing.
    for (const Json& job :
        {Json{{"status", "FINISH"}}, Json{{"status", "running"}}, Json::object(), Json{{"status", 1}}})
        EXPECT_EQ(KagTaskRow::statusLabel(job), QStringLiteral("已完成")) << job.dump();
}

TEST(KagTextTools, TheProposedNameIsOneSafeFileName)
{
    EXPECT_EQ(kag_text_tools::proposedTxtName(QStringLiteral("能耗分析"), 1700000000123),
        QStringLiteral("能耗分析_1700000000123.txt"));
    const QString unsafe = kag_text_tools::proposedTxtName(QStringLiteral("../a/b\\c:d*e?f\"g<h>i|j\x01"), 5);
    for (const QChar c : QStringLiteral("/\\:*?\"<>|\x01"))
        EXPECT_FALSE(unsafe.contains(c)) << unsafe.toStdString();
    EXPECT_TRUE(unsafe.endsWith(QStringLiteral("_5.txt")));
    // 500 characters plus "_5.txt" would pass 255, so the title has to be cut and the ending kept.
    EXPECT_LE(kag_text_tools::proposedTxtName(QString(500, QLatin1Char('x')), 5).size(), 255);
    EXPECT_TRUE(kag_text_tools::proposedTxtName(QString(500, QLatin1Char('x')), 5).endsWith(QStringLiteral(".txt")));
}
