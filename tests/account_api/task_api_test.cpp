/*
 * Checks the calls for tasks, task groups and project members, mostly as table rows for the shared
 * Operation and BadShape suites. The rows show how arguments turn into a request: GET arguments
 * become query text, POST arguments keep their JSON types. They also show the kinds of result:
 * records read from a page, lists passed on unread, booleans, integer codes and plain objects. Two
 * tests at the end use the local server directly, for the busy indicator and for answers that
 * carry no usable code.
 */
#include "operation_case.h"

#include "services/task_api.h"

namespace account_api_test {
namespace {

using devserver::Reply;
using testing_support::await;

// The row names three members. The expected result is built with readAs, so the members it lacks
// appear with the defaults of the record.
const Json kTaskPage = Json::parse(R"({"data":[{"id":"t1","name":"接入园区电表数据","status":1}],"total":1})");
const Json kMemberPage = Json::parse(R"({"data":[{"id":"m1","name":"周航","power":0}],"total":1})");
// Answered to two different calls and expected back unchanged, since neither call turns the rows
// into records.
const Json kPickers = Json::parse(R"({"list":[{"id":10002,"avatar":"","nickname":"周航","mobile":"13800138001"}]})");

// The calls that change a task give true or false, so their caller learns whether it worked but
// not the reason. List gives a page and Detail a plain object.
INSTANTIATE_TEST_SUITE_P(TaskAPI, Operation,
    ::testing::Values(
        OperationCase{.name = "List",
            .method = "GET",
            .path = "/im-p/api/v1/task/list",
            .run = op([] {
                // The numbers 1 and 999 are expected as the texts "1" and "999", because a query
                // string has no number type.
                return TaskAPI::list(Json{{"project_id", "3106"}, {"user_id", "10001"}, {"page", 1}, {"size", 999}});
            }),
            .sent = R"({"project_id":"3106","user_id":"10001","page":"1","size":"999"})",
            .data = kTaskPage,
            .result = readAs<TaskModal>(kTaskPage),
            .empty = TaskModal{}.toJson(),
            .busy = "加载中..."},
        OperationCase{.name = "Add",
            .method = "POST",
            .path = "/im-p/api/v1/task/add",
            .run = op([] {
                // An empty description is still sent. Compare the member list further down, where
                // an empty name is left out of the query.
                return TaskAPI::add(Json{{"name", "评审"}, {"description", ""}, {"start_time", "2025-04-01"},
                    {"end_time", "2025-04-02"}, {"project_id", "3106"}, {"user_id", "10002"}});
            }),
            .sent = R"({"name":"评审","description":"","start_time":"2025-04-01","end_time":"2025-04-02",)"
                    R"("project_id":"3106","user_id":"10002"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "提交中..."},
        OperationCase{.name = "Edit",
            .method = "POST",
            .path = "/im-p/api/v1/task/edit",
            .run = op([] {
                // In a POST body the status stays the number 1, unlike the numbers of the List
                // query above.
                return TaskAPI::edit(Json{{"id", "t1"}, {"status", 1}, {"name", "评审"}});
            }),
            .sent = R"({"id":"t1","status":1,"name":"评审"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "提交中..."},
        OperationCase{.name = "Delete",
            .method = "POST",
            .path = "/im-p/api/v1/task/del",
            .run = op([] {
                // The trailing underscore is needed because `delete` is a C++ keyword.
                return TaskAPI::delete_(Json{{"id", "t1"}});
            }),
            .sent = R"({"id":"t1"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "删除中..."},
        OperationCase{.name = "Complete",
            .method = "POST",
            .path = "/im-p/api/v1/task/complete",
            .run = op([] {
                return TaskAPI::complete(Json{{"id", "t1"}, {"extra", "已完成接入"}});
            }),
            .sent = R"({"id":"t1","extra":"已完成接入"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "提交中..."},
        OperationCase{.name = "Delay",
            .method = "POST",
            .path = "/im-p/api/v1/task/delay",
            .run = op([] {
                return TaskAPI::delay(Json{{"id", "t1"}, {"new_due_date", "2025-04-30"}, {"delay_reason", "等数据"}});
            }),
            .sent = R"({"id":"t1","new_due_date":"2025-04-30","delay_reason":"等数据"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "提交中..."},
        OperationCase{.name = "Detail",
            .method = "GET",
            .path = "/im-p/api/v1/task/info",
            .run = op([] {
                // The answered object comes back as it is, without the defaults a TaskDatum would
                // add. The row also turns `toast` off, as the following one does.
                return TaskAPI::detail(Json{{"id", "t1"}});
            }),
            .sent = R"({"id":"t1"})",
            .data = Json{{"id", "t1"}, {"name", "评审"}},
            .result = Json{{"id", "t1"}, {"name", "评审"}},
            .empty = Json::object(),
            .toast = false},
        OperationCase{.name = "DetailWithNullData",
            .method = "GET",
            .path = "/im-p/api/v1/task/info",
            .run = op([] {
                // Null data gives an empty object and not a JSON null, so a page can look up keys
                // in the result without testing for null first.
                return TaskAPI::detail(Json{{"id", "t1"}});
            }),
            .sent = R"({"id":"t1"})",
            .data = Json(nullptr),
            .result = Json::object(),
            .empty = Json::object(),
            .toast = false}),
    caseName);

// The lists come back unread and the two changing calls give an integer: 0 as the result, and 7 in
// `empty` where the task calls above have false.
INSTANTIATE_TEST_SUITE_P(TaskGroupAPI, Operation,
    ::testing::Values(OperationCase{.name = "GetList",
                          .method = "GET",
                          .path = "/app/sys/task_user/list",
                          .run = op([] {
                              return TaskGroupAPI::getList(Json{{"key", "val"}});
                          }),
                          .sent = R"({"key":"val"})",
                          .data = kPickers,
                          .result = kPickers,
                          .empty = Json::parse(R"({"list":[]})")},
        OperationCase{.name = "GetMembers",
            .method = "GET",
            .path = "/app/sys/user/dept_users",
            .run = op([] {
                // A dept_id of 0 is sent as "0"; a zero is not treated as a missing argument.
                return TaskGroupAPI::getMembers(Json{{"dept_id", 0}, {"all", 1}});
            }),
            .sent = R"({"dept_id":"0","all":"1"})",
            .data = kPickers,
            .result = kPickers,
            .empty = Json::parse(R"({"list":[]})")},
        OperationCase{.name = "Add",
            .method = "POST",
            .path = "/app/sys/task_user/add",
            .run = op([] {
                // A braced pair of numbers becomes a JSON array. With a text as its first element,
                // such a pair could be taken for a key and its value instead.
                return TaskGroupAPI::add(Json{{"task_user_id", {10002, 10003}}});
            }),
            .sent = R"({"task_user_id":[10002,10003]})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7},
        OperationCase{.name = "Remove",
            .method = "POST",
            .path = "/app/sys/task_user/del",
            .run = op([] {
                // Json::array makes the one-element list explicit, so the body holds [10003] and
                // not the bare number.
                return TaskGroupAPI::remove(Json{{"task_user_id", Json::array({10003})}});
            }),
            .sent = R"({"task_user_id":[10003]})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7}),
    caseName);

// Covers the member list with and without a search text, the changes, which give booleans, and the
// detail, which gives a plain object.
INSTANTIATE_TEST_SUITE_P(MemberAPI, Operation,
    ::testing::Values(OperationCase{.name = "ListWithoutSearchText",
                          .method = "GET",
                          .path = "/im-p/api/v1/personal/list",
                          .run = op([] {
                              // The empty name is missing from the expected query, while is_audit,
                              // which is 0, stays as "0". Dropping falsy values in general would
                              // therefore break this row.
                              return MemberAPI::list(Json{
                                  {"page", 1}, {"size", 999}, {"project_id", "3106"}, {"is_audit", 0}, {"name", ""}});
                          }),
                          .sent = R"({"page":"1","size":"999","project_id":"3106","is_audit":"0"})",
                          .data = kMemberPage,
                          .result = readAs<MemberModal>(kMemberPage),
                          .empty = MemberModal{}.toJson(),
                          .busy = "加载中..."},
        OperationCase{.name = "ListWithSearchText",
            .method = "GET",
            .path = "/im-p/api/v1/personal/list",
            .run = op([] {
                // The name holds a space, so this row also shows that a search text survives being
                // encoded into the query and decoded again.
                return MemberAPI::list(
                    Json{{"page", 1}, {"size", 999}, {"project_id", "3106"}, {"is_audit", 1}, {"name", "周 航"}});
            }),
            .sent = R"({"page":"1","size":"999","project_id":"3106","is_audit":"1","name":"周 航"})",
            .data = kMemberPage,
            .result = readAs<MemberModal>(kMemberPage),
            .empty = MemberModal{}.toJson(),
            .busy = "加载中..."},
        OperationCase{.name = "AddPersonal",
            .method = "POST",
            .path = "/im-p/api/v1/personal/add",
            .run = op([] {
                // Counting braces matters here: the inner pair {"id", 10002} makes an object and
                // the braces around it make the list, giving [{"id":10002}]. With one level fewer,
                // memberList would be the object itself. The empty friendList is still sent as [].
                return MemberAPI::addPersonal(
                    Json{{"memberList", {{{"id", 10002}}}}, {"friendList", Json::array()}, {"project_id", "3106"}});
            }),
            .sent = R"({"memberList":[{"id":10002}],"friendList":[],"project_id":"3106"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "提交中..."},
        OperationCase{.name = "DeletePersonal",
            .method = "POST",
            .path = "/im-p/api/v1/personal/del",
            .run = op([] {
                return MemberAPI::deletePersonal(Json{{"id", "m1"}});
            }),
            .sent = R"({"id":"m1"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "删除中..."},
        OperationCase{.name = "Audit",
            .method = "POST",
            .path = "/im-p/api/v1/personal/audit",
            .run = op([] {
                // The number and text types are kept side by side: status goes out as 1 and
                // applicant_id as "10004".
                return MemberAPI::audit(Json{{"personal_id", "m4"}, {"status", 1}, {"applicant_id", "10004"}});
            }),
            .sent = R"({"personal_id":"m4","status":1,"applicant_id":"10004"})",
            .data = std::nullopt,
            .result = true,
            .empty = false,
            .busy = "审核中..."},
        OperationCase{.name = "Detail",
            .method = "GET",
            .path = "/im-p/api/v1/personal/detail",
            .run = op([] {
                return MemberAPI::detail(Json{{"personal_id", "m4"}});
            }),
            .sent = R"({"personal_id":"m4"})",
            .data = Json{{"id", "m4"}, {"status", 0}},
            .result = Json{{"id", "m4"}, {"status", 0}},
            .empty = Json::object(),
            .toast = false}),
    caseName);

// The wrong shape sits at different depths: a page without `data`, a row whose status is text, an
// array where the detail should be an object, and a `list` that is a number. A single bad member
// in one row is enough to spoil the whole member page.
INSTANTIATE_TEST_SUITE_P(Tasks, BadShape,
    ::testing::Values(BadShapeCase{"TaskPageWithoutData", "GET", "/im-p/api/v1/task/list",
                          op([] { return TaskAPI::list(Json::object()); }), Json{{"total", 3}}},
        BadShapeCase{"MemberRowStatusAsText", "GET", "/im-p/api/v1/personal/list",
            op([] { return MemberAPI::list(Json::object()); }), Json::parse(R"({"data":[{"status":"1"}]})")},
        BadShapeCase{"DetailAsAList", "GET", "/im-p/api/v1/task/info", op([] {
                         return TaskAPI::detail(Json{{"id", "t1"}});
                     }),
            Json::array()},
        BadShapeCase{"GroupListNotAList", "GET", "/app/sys/task_user/list",
            op([] { return TaskGroupAPI::getList(Json::object()); }), Json{{"list", 3}}}),
    badShapeName);

// The detail call shows no busy text of its own in the table, yet it must end an indicator that
// someone else opened.
TEST_F(NetworkTest, TaskDetailClosesTheBusyIndicatorThePageLeftOpen)
{
    server.answer("GET", "/im-p/api/v1/task/info", Reply::envelope(Json{{"id", "t1"}}));
    // Plays the part of the page, which opens the indicator before it asks for the detail. Without
    // this line the last check would hold even if the call closed nothing.
    Overlay::instance().showLoading(QStringLiteral("加载中..."));
    EXPECT_EQ(await(TaskAPI::detail(Json{{"id", "t1"}})), (Json{{"id", "t1"}}));
    // Read after the await, so it describes the state a caller finds once it has the result.
    EXPECT_FALSE(Overlay::instance().isShowing());
}

// Separates "no code" from a real one: 0 is what the table expects of a successful call, so an
// unreadable answer needs a value of its own, -1.
TEST_F(NetworkTest, ACodeOperationGivesMinusOneForAnAnswerWithoutACode)
{
    // The body is HTML and cannot be read as an envelope at all.
    server.answer("POST", "/app/sys/task_user/add", Reply::raw("<html>", "text/html"));
    EXPECT_EQ(await(TaskGroupAPI::add(Json{{"task_user_id", Json::array({1})}})), -1);
    // This body is valid JSON, but its code is the text "0". It must not be converted to the
    // number 0, as the caller would then take a refused call for a success.
    server.answer("POST", "/app/sys/task_user/add", Reply::json(Json{{"code", "0"}, {"msg", "失败"}}));
    EXPECT_EQ(await(TaskGroupAPI::add(Json{{"task_user_id", Json::array({1})}})), -1);
    // The message is still shown although the code could not be used.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("失败"));
}

} // namespace
} // namespace account_api_test
