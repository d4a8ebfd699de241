/*
 * Checks the spreadsheet-conversation, project assistant, notice, workflow-key, follow and
 * statistics calls against a scripted server. The tables pair one call with the request it should
 * send, the data in the reply and the value the caller should get, and feed the shared Operation
 * and BadShape suites. Behaviour that does not fit a table row has its own NetworkTest: it scripts
 * the route, awaits the call, then looks at the returned value, the recorded request, the overlay
 * or the log. The route has to be scripted before the call that uses it.
 */
#include "operation_case.h"

#include "services/assistant_api.h"
#include "services/follow_api.h"

namespace account_api_test {
namespace {

using devserver::Reply;
using testing_support::await;

// These two pages serve both as the reply's data and, read through their model, as the source of
// the expected value, so the two sides of a case cannot drift apart.
const Json kAiPage = Json::parse(R"({"data":[{"id":"a1","role":"user","message":"本周到期？"}],"total":1})");
const Json kNoticePage = Json::parse(R"({"data":[{"id":"c1","desc":"即将到期","project_name":"园区"}],"total":1})");

// The expected result is what the caller gets, not the raw data: the conversation list arrives as
// {"list":[...]} and the inner array alone comes out. A null list must read as an empty array.
// CreateConversation expects the name 新会话 in the request although the test passes just a project
// id, so the call itself supplies that name. The last argument generates the case names; gtest
// wants them unique within one instantiation and made of ASCII letters, digits and underscores.
// Designated initialisers must follow the order in which the struct declares its fields.
INSTANTIATE_TEST_SUITE_P(ProjectExcelAPI, Operation,
    ::testing::Values(OperationCase{.name = "ConversationList",
                          .method = "GET",
                          .path = "/im-p/api/v1/project/excel/list",
                          .run = op([] { return ProjectExcelAPI::getConversationList(QStringLiteral("3106")); }),
                          .sent = R"({"project_id":"3106"})",
                          .data = Json::parse(R"({"list":[{"id":"x1","name":"能耗月报"}]})"),
                          .result = Json::parse(R"([{"id":"x1","name":"能耗月报"}])"),
                          .empty = Json::array(),
                          .toast = false},
        OperationCase{.name = "HistoryWithNullList",
            .method = "GET",
            .path = "/im-p/api/v1/project/excel/history",
            .run = op([] { return ProjectExcelAPI::getHistory(QStringLiteral("x1"), QStringLiteral("3106")); }),
            .sent = R"({"excel_id":"x1","project_id":"3106"})",
            .data = Json{{"list", nullptr}},
            .result = Json::array(),
            .empty = Json::array(),
            .toast = false},
        OperationCase{.name = "CreateConversation",
            .method = "POST",
            .path = "/im-p/api/v1/project/excel/create",
            .run = op([] { return ProjectExcelAPI::createConversation(QStringLiteral("3106")); }),
            .sent = R"({"name":"新会话","project_id":"3106"})",
            .data = Json{{"id", "x2"}, {"name", "新会话"}},
            .result = Json{{"id", "x2"}, {"name", "新会话"}},
            .empty = nullptr,
            .toast = false},
        OperationCase{.name = "UpdateConversationName",
            .method = "POST",
            .path = "/im-p/api/v1/project/excel/update",
            .run = op([] {
                // The reply carries no data here, so the result is plain success, true or false,
                // rather than the renamed conversation.
                return ProjectExcelAPI::updateConversationName(QStringLiteral("x1"), QStringLiteral("三月能耗"));
            }),
            .sent = R"({"id":"x1","name":"三月能耗"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .toast = false},
        OperationCase{.name = "DeleteConversation",
            .method = "POST",
            .path = "/im-p/api/v1/project/excel/delete",
            .run = op([] { return ProjectExcelAPI::deleteConversation(QStringLiteral("x1")); }),
            .sent = R"({"id":"x1"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .toast = false}),
    caseName);

// The list's expected value goes through ProjectAiModal, so it follows the fields that model
// keeps. Its empty value is a default-constructed model turned into JSON, which need not equal {}.
INSTANTIATE_TEST_SUITE_P(ProjectAiAPI, Operation,
    ::testing::Values(OperationCase{.name = "List",
                          .method = "GET",
                          .path = "/im-p/api/v1/project_ai/list",
                          .run = op([] {
                              // Page and size go in as numbers but are expected as "1" and "20": a
                              // GET carries them in the query string, where values are text.
                              return ProjectAiAPI::list(Json{{"project_id", "3106"}, {"page", 1}, {"size", 20}});
                          }),
                          .sent = R"({"project_id":"3106","page":"1","size":"20"})",
                          .data = kAiPage,
                          .result = readAs<ProjectAiModal>(kAiPage),
                          .empty = ProjectAiModal{}.toJson()},
        OperationCase{.name = "Monitoring",
            .method = "POST",
            .path = "/im-p/api/v1/project_ai/monitoring",
            .run = op([] {
                // The caller gets the bare task id: {"task_id":"task-9"} comes out as "task-9".
                // The empty value is therefore an empty string and not an object.
                return ProjectAiAPI::monitoring(Json{{"project_id", "3106"}});
            }),
            .sent = R"({"project_id":"3106"})",
            .data = Json{{"task_id", "task-9"}},
            .result = "task-9",
            .empty = ""},
        OperationCase{.name = "SendMessage",
            .method = "POST",
            .path = "/im-p/api/v1/project_ai/input",
            .run = op([] {
                // The task id is the one the monitoring case returns; the call sends it back with
                // the user's input and reports just success.
                return ProjectAiAPI::sendMessage(Json{{"task_id", "task-9"}, {"input_data", "继续"}});
            }),
            .sent = R"({"task_id":"task-9","input_data":"继续"})",
            .data = std::nullopt,
            .result = true,
            .empty = false}),
    caseName);

INSTANTIATE_TEST_SUITE_P(AiNoticeAPI, Operation,
    ::testing::Values(OperationCase{.name = "List",
                          .method = "GET",
                          .path = "/im-p/api/v1/task_clock/list",
                          .run = op([] {
                              // Follows the same pattern as the project assistant's list, with
                              // TaskClockModal shaping both the expected and the empty value.
                              return AiNoticeAPI::list(Json{{"project_id", "3106"}, {"page", 1}, {"size", 999}});
                          }),
                          .sent = R"({"project_id":"3106","page":"1","size":"999"})",
                          .data = kNoticePage,
                          .result = readAs<TaskClockModal>(kNoticePage),
                          .empty = TaskClockModal{}.toJson()},
        OperationCase{.name = "Read",
            .method = "POST",
            .path = "/im-p/api/v1/task_clock/read",
            .run = op([] {
                // Status stays the number 2 in the expected request, unlike page and size above,
                // because a POST sends a body that keeps JSON types.
                return AiNoticeAPI::read(Json{{"id", "c1"}, {"status", 2}});
            }),
            .sent = R"({"id":"c1","status":2})",
            .data = std::nullopt,
            .result = true,
            .empty = false},
        OperationCase{.name = "Delete",
            .method = "POST",
            .path = "/im-p/api/v1/task_clock/del",
            .run = op([] {
                // The trailing underscore is needed because delete is a C++ keyword. This is the
                // one case in these tables that names a busy text.
                return AiNoticeAPI::delete_(Json{{"id", "c1"}});
            }),
            .sent = R"({"id":"c1"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "删除中..."}),
    caseName);

INSTANTIATE_TEST_SUITE_P(WorkflowKeyAPI, Operation,
    ::testing::Values(OperationCase{.name = "Info",
                          .method = "GET",
                          .path = "/im-p/api/v1/workflow_key/get_by_id",
                          .run = op([] {
                              // The object comes back whole, key included; the log test at the end
                              // of the file relies on reading that member.
                              return WorkflowKeyAPI::info(Json{{"code", "optimization"}});
                          }),
                          .sent = R"({"code":"optimization"})",
                          .data = Json{{"code", "optimization"}, {"key", "wf-secret"}},
                          .result = Json{{"code", "optimization"}, {"key", "wf-secret"}},
                          .empty = Json::object()},
        OperationCase{.name = "List",
            .method = "GET",
            .path = "/im-p/api/v1/workflow_key/list",
            .run = op([] {
                // Unlike Info, this call unwraps its reply: {"data":[row]} comes out as [row], and
                // the empty value is an array to match.
                return WorkflowKeyAPI::list(Json{{"key", "ai_project_task"}});
            }),
            .sent = R"({"key":"ai_project_task"})",
            .data = Json::parse(R"({"data":[{"key":"wf-secret","welcome":"你好"}]})"),
            .result = Json::parse(R"([{"key":"wf-secret","welcome":"你好"}])"),
            .empty = Json::array()}),
    caseName);

// The four progress cases share one request and differ in the reply's data, to pin down how a
// percentage is read whatever type the server sends.
INSTANTIATE_TEST_SUITE_P(ProjectFollowAPI, Operation,
    ::testing::Values(OperationCase{.name = "List",
                          .method = "GET",
                          .path = "/im-p/api/v1/project_follow/list",
                          .run = op([] {
                              // Here the data is itself the array, with no "list" or "data" member
                              // around it. The progress inside a row stays the text "45.5"; the
                              // conversion to a number belongs to the progress call.
                              return ProjectFollowAPI::list(Json{{"project_id", "3106"}});
                          }),
                          .sent = R"({"project_id":"3106"})",
                          .data = Json::parse(R"([{"desc":"评审","progress":"45.5"}])"),
                          .result = Json::parse(R"([{"desc":"评审","progress":"45.5"}])"),
                          .empty = Json::array(),
                          .toast = false},
        OperationCase{.name = "Add",
            .method = "POST",
            .path = "/im-p/api/v1/project_follow/create",
            .run = op([] {
                // Progress is passed as the text "50" and must be sent as text, without being
                // turned into a number.
                return ProjectFollowAPI::add(Json{{"project_id", "3106"}, {"desc", "评审"}, {"progress", "50"}});
            }),
            .sent = R"({"project_id":"3106","desc":"评审","progress":"50"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .toast = false},
        OperationCase{.name = "ProgressAsText",
            .method = "GET",
            .path = "/im-p/api/v1/project_follow/percent",
            .run = op([] {
                // A percentage sent as text is parsed: "42.5" becomes 42.5.
                return ProjectFollowAPI::progress(Json{{"project_id", "3106"}});
            }),
            .sent = R"({"project_id":"3106"})",
            .data = "42.5",
            .result = 42.5,
            .empty = 0.0,
            .toast = false},
        OperationCase{.name = "ProgressAsNumber",
            .method = "GET",
            .path = "/im-p/api/v1/project_follow/percent",
            .run = op([] {
                // A JSON integer is accepted as well: 60 becomes 60.0.
                return ProjectFollowAPI::progress(Json{{"project_id", "3106"}});
            }),
            .sent = R"({"project_id":"3106"})",
            .data = 60,
            .result = 60.0,
            .empty = 0.0,
            .toast = false},
        OperationCase{.name = "ProgressNull",
            .method = "GET",
            .path = "/im-p/api/v1/project_follow/percent",
            .run = op([] {
                // An explicit null counts as no progress and gives 0.0. Json(nullptr) is a data
                // member that is present and null, whereas std::nullopt in other cases stands for
                // no data.
                return ProjectFollowAPI::progress(Json{{"project_id", "3106"}});
            }),
            .sent = R"({"project_id":"3106"})",
            .data = Json(nullptr),
            .result = 0.0,
            .empty = 0.0,
            .toast = false},
        OperationCase{.name = "ProgressNotNumeric",
            .method = "GET",
            .path = "/im-p/api/v1/project_follow/percent",
            .run = op([] {
                // Text that is not a number also gives 0.0, so the caller receives a usable number
                // in this case too.
                return ProjectFollowAPI::progress(Json{{"project_id", "3106"}});
            }),
            .sent = R"({"project_id":"3106"})",
            .data = "进行中",
            .result = 0.0,
            .empty = 0.0,
            .toast = false}),
    caseName);

INSTANTIATE_TEST_SUITE_P(StatisticsAPI, Operation,
    ::testing::Values(OperationCase{.name = "ProjectGraph",
        .method = "GET",
        .path = "/im-p/api/v1/statistics/project",
        .run = op([] {
            // The day goes out as the text "7", while the reply passes through unchanged: the
            // count stays a number and the percentage stays the text "62.5".
            return StatisticsAPI::projectGraph(Json{{"day", 7}});
        }),
        .sent = R"({"day":"7"})",
        .data = Json{{"project_afoot", 5}, {"percentage_afoot", "62.5"}, {"list_afoot", Json::array()}},
        .result = Json{{"project_afoot", 5}, {"percentage_afoot", "62.5"}, {"list_afoot", Json::array()}},
        .empty = Json::object(),
        .toast = false}),
    caseName);

// Each row answers with valid JSON whose shape does not suit the call: a text where a list or an
// object belongs, an object without the task_id or data member the call reads, a numeric row id
// where the model has text, or a list and an object swapped. Compare {"list":"x1"} here with the
// null list in the first table: null reads as an empty list, a text does not. A call that starts
// to read a new required member deserves a row here.
INSTANTIATE_TEST_SUITE_P(Assistants, BadShape,
    ::testing::Values(
        BadShapeCase{"ConversationListNotAList", "GET", "/im-p/api/v1/project/excel/list",
            op([] { return ProjectExcelAPI::getConversationList(QStringLiteral("3106")); }), Json{{"list", "x1"}}},
        BadShapeCase{"ConversationListUnderAText", "GET", "/im-p/api/v1/project/excel/list",
            op([] { return ProjectExcelAPI::getConversationList(QStringLiteral("3106")); }), "x1"},
        BadShapeCase{"CreatedConversationAsText", "POST", "/im-p/api/v1/project/excel/create",
            op([] { return ProjectExcelAPI::createConversation(QStringLiteral("3106")); }), "x2"},
        BadShapeCase{"MonitoringWithoutTaskId", "POST", "/im-p/api/v1/project_ai/monitoring",
            op([] { return ProjectAiAPI::monitoring(Json::object()); }), Json::object()},
        BadShapeCase{"NoticeRowIdAsNumber", "GET", "/im-p/api/v1/task_clock/list",
            op([] { return AiNoticeAPI::list(Json::object()); }), Json::parse(R"({"data":[{"id":1}]})")},
        BadShapeCase{"WorkflowListMissing", "GET", "/im-p/api/v1/workflow_key/list",
            op([] { return WorkflowKeyAPI::list(Json::object()); }), Json::object()},
        BadShapeCase{"FollowListAnObject", "GET", "/im-p/api/v1/project_follow/list",
            op([] { return ProjectFollowAPI::list(Json::object()); }), Json::object()},
        BadShapeCase{"GraphAList", "GET", "/im-p/api/v1/statistics/project",
            op([] { return StatisticsAPI::projectGraph(Json::object()); }), Json::array()}),
    badShapeName);

TEST_F(NetworkTest, ACreatedConversationCountsOnCode200AsOnCode0)
{
    // The envelope's code is 200 instead of 0, and both must count as success. The data lacks a
    // name, and the object is still returned as it came.
    server.answer("POST", "/im-p/api/v1/project/excel/create", Reply::envelope(Json{{"id", "x2"}}, 200, "创建成功"));
    // The extra parentheses around the Json value are needed: the preprocessor would take the
    // comma inside the braces as a separator between macro arguments.
    EXPECT_EQ(await(ProjectExcelAPI::createConversation(QStringLiteral("3106"))), (Json{{"id", "x2"}}));
    // Scripting the same route again replaces its answer. Success without data gives null, the
    // same empty value the table states for this call.
    server.answer("POST", "/im-p/api/v1/project/excel/create", Reply::envelope(std::nullopt, 200, "创建成功"));
    EXPECT_EQ(await(ProjectExcelAPI::createConversation(QStringLiteral("3106"))), nullptr);
    // Neither call may leave anything on the overlay, although both replies carry a message.
    EXPECT_FALSE(Overlay::instance().isShowing());
}

TEST_F(NetworkTest, TheSpreadsheetExportIsTheRawBody)
{
    // QByteArrayLiteral takes its length from the literal, so the bytes after the NUL are kept.
    // The body is neither JSON nor an envelope, so an export that tried to parse it, or treated it
    // as a C string, would fail the comparison below.
    const QByteArray file = QByteArrayLiteral("PK\x03\x04 sheet bytes \x00\xff\xfe"); // a NUL inside too
    server.answer("GET", "/im-p/api/v1/project/excel/export", Reply::raw(file));
    EXPECT_EQ(await(ProjectExcelAPI::exportReport(Json{{"id", "h2"}})), file);
    EXPECT_EQ(server.requests().front().query.queryItemValue(QStringLiteral("id")), QStringLiteral("h2"));
}

TEST_F(NetworkTest, ProjectGraphClosesTheBusyIndicatorThePageLeftOpen)
{
    // A failure with code 1 and an empty message, so there is no text to show and the result falls
    // back to an empty object.
    server.answer("GET", "/im-p/api/v1/statistics/project", Reply::failure(1, ""));
    // Stands in for the page, which opens the indicator before it asks for the graph. The call has
    // to close it on failure too, or it would stay on screen.
    Overlay::instance().showLoading(QStringLiteral("加载中..."));
    EXPECT_EQ(await(StatisticsAPI::projectGraph(Json{{"day", 30}})), Json::object());
    EXPECT_FALSE(Overlay::instance().isShowing());
}

// The workflow key reaches the chat's headers but never the log, neither from the key's answer
// nor from the parameters request that carries it.
TEST_F(NetworkTest, WorkflowParametersSendExactlyTheGivenHeadersAndTheKeyIsNeverLogged)
{
    signIn();
    server.answer("GET", "/im-p/api/v1/workflow_key/get_by_id",
        Reply::envelope(Json{{"code", "task_history"}, {"key", "wf-key-5c1d"}}));
    // This answer is a bare JSON body without the code and data envelope, and the call must return
    // it whole.
    server.answer("GET", "/workflow/v1/parameters", Reply::json(Json{{"suggested_questions", {"下一步做什么？"}}}));

    const Json entry = await(WorkflowKeyAPI::info(Json{{"code", "task_history"}}));
    // The key travels in the Token header with the Bearer prefix, while Authorization carries the
    // session's token. Reading it with at() makes a missing key throw here instead of sending an
    // empty one.
    const QByteArray bearer = "Bearer " + QByteArray::fromStdString(entry.at("key").get<std::string>());
    const HeaderList headers{{"Content-Type", "application/json"}, {"Accept", "text/event-stream"},
        {"Authorization", "tok-123"}, {"Token", bearer}, {"open-id", "oid-9"}};
    const Json parameters = await(WorkflowKeyAPI::workflowParameters(headers, Json{{"user", "7"}}));
    EXPECT_EQ(parameters, (Json{{"suggested_questions", {"下一步做什么？"}}}));

    // Selected by path because the server has also recorded the key lookup that came first.
    const auto request
        = server.requestsTo(QStringLiteral("/workflow/v1/parameters")).front(); // a copy: the list is a temporary
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("user")), QStringLiteral("7"));
    EXPECT_EQ(request.header("Token"), bearer);
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Authorization"), "tok-123");

    const QByteArray written = todaysLog();
    // Shows that the request was logged at all; without this, an empty log would let the next
    // check pass.
    EXPECT_TRUE(written.contains("/workflow/v1/parameters"));
    // Searches for the bare key without its prefix, so it would catch a leak from the lookup's
    // answer as well as from the Token header.
    EXPECT_FALSE(written.contains("wf-key-5c1d"));
}

} // namespace
} // namespace account_api_test
