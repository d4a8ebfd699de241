// FileWriteAPI: every operation once, from the table; then what the table cannot show.
#include "operation_table.h"

#include "model/record_list.h"
#include "services/file_write_api.h"

namespace {

using namespace operation_table;
using devserver::Reply;
using testing_support::await;

// Shared by the chat rows and the wrong-shape test; the second message also serves alone as the
// answer to switchExpertPost.
const Json kChat = Json::array({Json{{"id", "c1"}, {"role", "user"}}, Json{{"id", "c2"}, {"role", "assistant"}}});

// Builds a three-level outline, t1 over t1.1 over t1.1.1, so that writing it must recurse. The
// section gets its child before it is appended, since append stores a copy and later changes to
// the local would be lost. Each call gives an equal tree, which lets a row use one for the
// expected body and another for the call.
ReportTaskModel outlineNode()
{
    ReportTaskModel chapter{.id = "t1", .question = "第一章", .reportId = "501"};
    chapter.position = Json::array({1, 2}); // read from the server, never sent back
    ReportTaskModel section{.id = "t1.1", .pcode = "1", .question = "第一节"};
    section.children.append(ReportTaskModel{.id = "t1.1.1", .question = "要点"});
    chapter.children.append(section);
    return chapter;
}

// Each row gives the name, path, payload, call and expected result, then the busy caption if there
// is one. Where the result differs from "data", value() spells out both: createReport turns the
// number 502 into the text "502", exportReport takes the url out of its object, and both give
// empty text on failure.
const std::vector<Operation> kReports{
    get("getReportlist", "/im-p/api/v1/project/report/list", {{"project_id", "3106"}, {"page", 1}, {"pageSize", 10000}},
        op(&FileWriteAPI::getReportlist), envelopeOrEmpty(Json::array({Json{{"id", "501"}, {"title", "调研报告"}}}))),
    post("createReport", "/im-p/api/v1/project/report/add", {{"project_id", "3106"}}, op(&FileWriteAPI::createReport),
        value(502, "502", ""), "新建中..."),
    post("editReportTitle", "/im-p/api/v1/project/report/edit", {{"id", "501"}, {"title", "新标题"}},
        op(&FileWriteAPI::editReportTitle), flag(), "修改中..."),
    post("shareReport", "/im-p/api/v1/project/report/share", {{"id", "501"}}, op(&FileWriteAPI::shareReport), flag(),
        "loading..."),
    post("deleteReport", "/im-p/api/v1/project/report/del", {{"id", "501"}}, op(&FileWriteAPI::deleteReport), flag(),
        "删除中..."),
    post("updateReportModel", "/im-p/api/v1/project/report/update_model",
        {{"id", "501"}, {"report_model", {{"target", "目标"}, {"bg", Json::array()}, {"analysis", "框架"}}}},
        op(&FileWriteAPI::updateReportModel), flag()),
    post("dealUploadReport", "/im-p/api/v1/project/report/import",
        {{"project_id", "3106"}, {"report_id", "501"}, {"file_path", "https://s/r.docx"}},
        op(&FileWriteAPI::dealUploadReport), unchecked()),
    get("exportReport", "/app/project/report/export", {{"id", "501"}}, op(&FileWriteAPI::exportReport),
        value(Json{{"url", "https://s/r.docx"}}, "https://s/r.docx", "")),
};

// The two rows wrapped in waitsForSocket run in both suites made from this table: with the socket
// open, and again with it down.
const std::vector<Operation> kOutline{
    get("getReportTree", "/im-p/api/v1/project/report_outline/tree", {{"report_id", "501"}},
        op(&FileWriteAPI::getReportTree), data(Json{{"list", Json::array()}, {"title", "调研报告"}})),
    post(
        "editReport", "/im-p/api/v1/project/report_outline/edit",
        {{"report_id", "501"}, {"list", record_list::write(QList<ReportTaskModel>{outlineNode()})},
            {"project_id", "3106"}},
        [](Json payload) {
            // editReport takes a typed outline and two ids instead of one JSON payload, so the
            // lambda takes the ids from the row and builds the outline anew. The row's "list" is
            // the same outline as record_list writes it, and the sent body must match it in text.
            return resultAsJson(FileWriteAPI::editReport(
                {outlineNode()}, payload.at("report_id").get<QString>(), payload.at("project_id").get<QString>()));
        },
        flag()),
    get("getReportLog", "/im-p/api/v1/project/report_outline/log", {{"report_id", "501"}},
        op(&FileWriteAPI::getReportLog), data(Json::array({Json{{"id", "l1"}}}))),
    post(
        "editReportTask", "/im-p/api/v1/project/report_task/edit",
        {{"report_task_id", "t1"}, {"answer", "# 第一章"}, {"source", "ai"}},
        [](Json payload) {
            // The arguments go in as answer, task id, source, while the body is expected with the
            // task id first. Swapping two of these strings would still compile, but the sent body
            // would no longer match.
            return resultAsJson(FileWriteAPI::editReportTask(payload.at("answer").get<QString>(),
                payload.at("report_task_id").get<QString>(), payload.at("source").get<QString>()));
        },
        flag()),
    waitsForSocket(post("autoWrite", "/im-p/api/v1/project/report/auto_write",
        {{"report_task_ids", Json::array({"t1", "t2"})}, {"report_id", "501"}, {"project_id", "3106"}},
        op(&FileWriteAPI::autoWrite), flag())),
    waitsForSocket(post("stopWrite", "/im-p/api/v1/project/report/auto_write_stop", {{"report_id", "501"}},
        op(&FileWriteAPI::stopWrite), flag())),
};

// Rows using data() expect an empty array on failure, because kChat is an array. The getKgChatList
// and switchKgHistoryList rows use value() with Json() instead, since those calls give null on
// failure.
const std::vector<Operation> kChats{
    get("getReportChatList", "/im-p/api/v1/project/report_chat/list", {{"report_task_id", "t1"}},
        op(&FileWriteAPI::getReportChatList), data(kChat)),
    post("switchHistoryList", "/im-p/api/v1/project/report_chat/switch", {{"report_task_id", "t1"}, {"path", "c1_c2"}},
        op(&FileWriteAPI::switchHistoryList), data(kChat)),
    post("resetChat", "/im-p/api/v1/project/report_chat/reset", {{"report_task_id", "t1"}},
        op(&FileWriteAPI::resetChat), flag()),
    post("chatOrExpert", "/im-p/api/v1/project/report/report_chat_or_expert",
        {{"report_task_id", "t1"}, {"content", "扩写"}, {"log_index", 3}}, op(&FileWriteAPI::chatOrExpert),
        unchecked()),
    post("switchExpertPost", "/im-p/api/v1/project/report/expert_switch",
        {{"expert_id", "e1"}, {"project_id", "3106"}, {"pid", "c2"}, {"path", "c1_c2"}, {"report_task_id", "t1"}},
        op(&FileWriteAPI::switchExpertPost), unchecked(kChat[1])),
    get("getExpertChatList", "/im-p/api/v1/expert/chat/log", {{"project_id", "3106"}},
        op(&FileWriteAPI::getExpertChatList), data(kChat)),
    post("switchExpertHistoryList", "/im-p/api/v1/expert/chat/switch", {{"expert_id", "e1"}, {"path", "c1"}},
        op(&FileWriteAPI::switchExpertHistoryList), data(kChat)),
    post("resetExpertChat", "/im-p/api/v1/expert/chat/delete", {{"expert_id", "e1"}, {"project_id", "3106"}},
        op(&FileWriteAPI::resetExpertChat), flag()),
    get("getKgChatList", "/im-p/api/v1/project/kg/chat/log", {{"project_id", "3106"}}, op(&FileWriteAPI::getKgChatList),
        value(kChat, kChat, Json())),
    post("switchKgHistoryList", "/im-p/api/v1/project/kg/chat/switch", {{"project_id", "3106"}, {"path", "c1"}},
        op(&FileWriteAPI::switchKgHistoryList), value(kChat, kChat, Json())),
    post("resetKgChat", "/im-p/api/v1/project/kg/chat/delete", {{"project_id", "3106"}}, op(&FileWriteAPI::resetKgChat),
        flag()),
};

INSTANTIATE_TEST_SUITE_P(FileWriteAPI, Operations, ::testing::ValuesIn(kReports), rowName);
INSTANTIATE_TEST_SUITE_P(FileWriteAPIOutline, Operations, ::testing::ValuesIn(kOutline), rowName);
INSTANTIATE_TEST_SUITE_P(FileWriteAPIChats, Operations, ::testing::ValuesIn(kChats), rowName);
// Only kOutline has rows that wait for the socket. The prefix may repeat the one above because the
// fixture's name is also part of the full test name.
INSTANTIATE_TEST_SUITE_P(
    FileWriteAPIOutline, SocketOperations, ::testing::ValuesIn(waitingForTheSocket(kOutline)), rowName);

// Complements the editReport row, whose expected list comes from the same record_list code: here
// the sent JSON is checked by hand.
TEST_F(NetworkTest, TheOutlineGoesOutWholeWithoutPositions)
{
    server.answer("POST", "/im-p/api/v1/project/report_outline/edit", Reply::envelope(std::nullopt));
    EXPECT_TRUE(await(FileWriteAPI::editReport({outlineNode()}, "501", "3106")));
    const Json sent = server.requestsTo("/im-p/api/v1/project/report_outline/edit").front().json();
    // Follows chapter, section and point down to the deepest question, so a level dropped on the
    // way out fails here.
    EXPECT_EQ(sent.at("list").at(0).at("children").at(0).at("children").at(0).at("question"), "要点");
    // Searching the whole text finds the key at any depth, not just on the chapter that had it
    // set.
    EXPECT_EQ(sent.dump().find("position"), std::string::npos);
}

TEST_F(NetworkTest, ANewReportsIdIsTheTextOfDataWhateverItsType)
{
    // Both values are wrapped in Json so that the two pairs have one type, which a braced list in
    // a range-for needs. The number 42 must come back as "42", and the text "r-9" without JSON
    // quotes.
    for (const auto& [data, id] : {std::pair{Json(42), "42"}, std::pair{Json("r-9"), "r-9"}}) {
        server.answer("POST", "/im-p/api/v1/project/report/add", Reply::envelope(data));
        EXPECT_EQ(await(FileWriteAPI::createReport({{"project_id", "3106"}})), id);
    }
}

// These envelopes report success but carry the wrong data: an object where the list of messages
// should be, then no data and so no url. The calls must throw, not return the empty result that a
// failure envelope gives.
TEST_F(NetworkTest, ReportAnswersOfTheWrongShapeFailTheOperation)
{
    server.answer("GET", "/im-p/api/v1/project/report_chat/list", Reply::envelope(Json{{"list", kChat}}));
    EXPECT_THROW(await(FileWriteAPI::getReportChatList({})), ErrorEntity);
    server.answer("GET", "/app/project/report/export", Reply::envelope(std::nullopt));
    EXPECT_THROW(await(FileWriteAPI::exportReport({})), ErrorEntity);
}

} // namespace
