/*
 * Fixes what the notes calls send and how they read the answers, as rows for the Operation and
 * BadShape tests. A failure envelope gives an empty result of the call's own kind: null for a
 * created note, an empty list, false, or an empty text. Success data of the wrong shape is kept
 * apart from that and must throw.
 */
#include "operation_case.h"

#include "services/notes_api.h"

namespace account_api_test {
namespace {

// The server's answer to a create, and the expected result as well: the id "n4" comes from the
// server, as the request holds just a title and a content.
const Json kNote = Json::parse(R"({"id":"n4","title":"新笔记","content":""})");

// List asks for page 1 with 100 notes, sent as texts, and makes one request. It keeps the server's
// order (n2 before n1) and drops "time" and "total", so neither is needed in the answer. Delete
// takes one id but sends it inside an array, ["n1"]. Update sends title and content together.
INSTANTIATE_TEST_SUITE_P(NotesAPI, Operation,
    ::testing::Values(OperationCase{.name = "Create",
                          .method = "POST",
                          .path = "/app/note/add",
                          .run = op([] { return NotesAPI::create(); }),
                          .sent = R"({"title":"新笔记","content":""})",
                          .data = kNote,
                          .result = kNote,
                          .empty = nullptr},
        OperationCase{.name = "List",
            .method = "GET",
            .path = "/app/note/list",
            .run = op([] { return NotesAPI::list(); }),
            .sent = R"({"page":"1","page_size":"100"})",
            .data = Json::parse(R"({"list":[{"id":"n2","title":"周会","content":"# 议题","time":1},)"
                                R"({"id":"n1","title":"待办","content":""}],"total":2})"),
            .result
            = Json::parse(R"([{"id":"n2","title":"周会","content":"# 议题"},{"id":"n1","title":"待办","content":""}])"),
            .empty = Json::array()},
        OperationCase{.name = "ListEmpty",
            .method = "GET",
            .path = "/app/note/list",
            .run = op([] { return NotesAPI::list(); }),
            .sent = R"({"page":"1","page_size":"100"})",
            .data = Json{{"list", Json::array()}},
            .result = Json::array(),
            .empty = Json::array()},
        OperationCase{.name = "Update",
            .method = "POST",
            .path = "/app/note/update",
            .run
            = op([] { return NotesAPI::update(QStringLiteral("n1"), QStringLiteral("待办"), QStringLiteral("- 一")); }),
            .sent = R"({"id":"n1","title":"待办","content":"- 一"})",
            .data = std::nullopt,
            .result = true,
            .empty = false},
        OperationCase{.name = "Delete",
            .method = "POST",
            .path = "/app/note/delete",
            .run = op([] { return NotesAPI::delete_(QStringLiteral("n1")); }),
            .sent = R"({"id":["n1"]})",
            .data = std::nullopt,
            .result = true,
            .empty = false},
        OperationCase{.name = "Export",
            .method = "GET",
            .path = "/app/note/export",
            .run = op([] { return NotesAPI::export_(QStringLiteral("n1")); }),
            .sent = R"({"id":"n1"})",
            .data = Json{{"url", "https://files.example.cn/n1.docx"}},
            .result = "https://files.example.cn/n1.docx",
            .empty = ""}),
    caseName);

// A missing "list" is an error, not an empty list. Note ids must be text: the number 1 is refused
// rather than converted, unlike the "sn" of BaseAPI::getSn. A created note without its title and
// an export without its url fail too.
INSTANTIATE_TEST_SUITE_P(NotesAPI, BadShape,
    ::testing::Values(
        BadShapeCase{"ListWithoutList", "GET", "/app/note/list", op([] { return NotesAPI::list(); }), Json::object()},
        BadShapeCase{"ListWithNumericId", "GET", "/app/note/list", op([] { return NotesAPI::list(); }),
            Json::parse(R"({"list":[{"id":1,"title":"t","content":""}]})")},
        BadShapeCase{"CreateWithoutTitle", "POST", "/app/note/add", op([] { return NotesAPI::create(); }),
            Json{{"id", "n4"}, {"content", ""}}},
        BadShapeCase{"ExportWithoutUrl", "GET", "/app/note/export",
            op([] { return NotesAPI::export_(QStringLiteral("n1")); }), Json::object()},
        BadShapeCase{"ExportDataNotAnObject", "GET", "/app/note/export",
            op([] { return NotesAPI::export_(QStringLiteral("n1")); }), "n1.docx"}),
    badShapeName);

} // namespace
} // namespace account_api_test
