/*
 * Checks the department and post calls from a table: a row gives the HTTP method and path, the
 * call with its arguments, the request content, the answered data and the value the caller should
 * get. The parameterised suites Operation and BadShape come from operation_case.h, so this code
 * supplies their rows and holds no test body. List and add calls give JSON objects, while edit and
 * delete calls give an integer. Two further rows answer with data of the wrong type.
 */
#include "operation_case.h"

#include "services/organisation_api.h"

namespace account_api_test {
namespace {

// Used both as the answered data and as the expected result, so a change to a row on the way would
// show. One pid is the text "0" and the other is null, which a reader insisting on a number would
// refuse.
const Json kDepartments
    = Json::parse(R"({"list":[{"id":10,"pid":"0","name":"星河"},{"id":11,"pid":null,"name":"研发"}]})");
const Json kPosts = Json::parse(R"({"list":[{"id":3,"name":"项目经理","sort":3}]})");

// Designated initialisers must follow the order in which OperationCase declares its fields, so a
// new row keeps the order used here. Calls whose answer carries no data use std::nullopt, which is
// not the same as answering an empty object.
INSTANTIATE_TEST_SUITE_P(DepartMentAPI, Operation,
    ::testing::Values(OperationCase{.name = "GetDeparMents",
                          .method = "GET",
                          .path = "/app/sys/dept/list",
                          .run = op([] {
                              return DepartMentAPI::getDeparMents(Json{{"key", "value"}});
                          }),
                          .sent = R"({"key":"value"})",
                          .data = kDepartments,
                          .result = kDepartments,
                          .empty = Json::parse(R"({"list":[]})")},
        OperationCase{.name = "AddDeparMents",
            .method = "POST",
            .path = "/app/sys/dept/add",
            .run = op([] {
                return DepartMentAPI::addDeparMents(Json{{"pid", 0}, {"name", "新部门"}});
            }),
            .sent = R"({"pid":0,"name":"新部门"})",
            .data = Json{{"id", 101}},
            .result = Json{{"id", 101}},
            .empty = Json{{"id", 0}}},
        OperationCase{.name = "AddDeparMentsWithoutId",
            .method = "POST",
            .path = "/app/sys/dept/add",
            .run = op([] {
                // The answered object has no id, and the missing id reads as 0: {} gives {"id":0}.
                // That equals the `empty` value, so the id alone does not tell a caller which of
                // the two happened.
                return DepartMentAPI::addDeparMents(Json{{"pid", 10}, {"name", "新部门"}});
            }),
            .sent = R"({"pid":10,"name":"新部门"})",
            .data = Json::object(),
            .result = Json{{"id", 0}},
            .empty = Json{{"id", 0}}},
        OperationCase{.name = "UpdateName",
            .method = "POST",
            .path = "/app/sys/dept/edit",
            .run = op([] {
                return DepartMentAPI::updateName(Json{{"id", 11}, {"pid", 10}, {"name", "研发中心"}});
            }),
            .sent = R"({"id":11,"pid":10,"name":"研发中心"})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7},
        OperationCase{.name = "RemoveDeparMent",
            .method = "POST",
            .path = "/app/sys/dept/del",
            .run = op([] {
                // The id goes out as the text "11" inside a list, while the post removal below
                // passes the number 3. Both keep their type in the request body.
                return DepartMentAPI::removeDeparMent(Json{{"ids", Json::array({"11"})}});
            }),
            .sent = R"({"ids":["11"]})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7}),
    caseName);

INSTANTIATE_TEST_SUITE_P(JobsAPI, Operation,
    ::testing::Values(OperationCase{.name = "GetList",
                          .method = "GET",
                          .path = "/app/sys/post/list",
                          .run = op([] {
                              return JobsAPI::getList(Json{{"key", "value"}});
                          }),
                          .sent = R"({"key":"value"})",
                          .data = kPosts,
                          .result = kPosts,
                          .empty = Json::parse(R"({"list":[]})")},
        OperationCase{.name = "Add",
            .method = "POST",
            .path = "/app/sys/post/add",
            .run = op([] {
                return JobsAPI::add(Json{{"name", "新职位"}, {"code", "新职位"}, {"sort", 1}});
            }),
            .sent = R"({"name":"新职位","code":"新职位","sort":1})",
            .data = Json{{"id", 31}},
            .result = Json{{"id", 31}},
            .empty = Json{{"id", 0}}},
        OperationCase{.name = "Update",
            .method = "POST",
            .path = "/app/sys/post/edit",
            .run = op([] {
                return JobsAPI::update(Json{{"id", 3}, {"code", "经理"}, {"name", "经理"}, {"sort", 2}});
            }),
            .sent = R"({"id":3,"code":"经理","name":"经理","sort":2})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7},
        OperationCase{.name = "Remove",
            .method = "POST",
            .path = "/app/sys/post/del",
            .run = op([] {
                return JobsAPI::remove(Json{{"ids", Json::array({3})}});
            }),
            .sent = R"({"ids":[3]})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7}),
    caseName);

// The id is the text "31" where the Add row above answers a number, and the department list is a
// bare array where an object holding `list` belongs.
INSTANTIATE_TEST_SUITE_P(Organisation, BadShape,
    ::testing::Values(BadShapeCase{"AddedIdAsText", "POST", "/app/sys/post/add",
                          op([] { return JobsAPI::add(Json::object()); }), Json{{"id", "31"}}},
        BadShapeCase{"DepartmentsNotAnObject", "GET", "/app/sys/dept/list",
            op([] { return DepartMentAPI::getDeparMents(Json::object()); }), Json::array()}),
    badShapeName);

} // namespace
} // namespace account_api_test
