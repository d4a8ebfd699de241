// The demo organisation's departments and posts, kept in memory while the server runs.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <algorithm>
#include <memory>

namespace devserver::demo {

namespace {

// The state the department and post routes share. An id is a number, but pid, the parent's id, is
// a text, with "0" for the top department.
struct Organisation {
    Json departments = Json::parse(R"([
        {"id": 10, "pid": "0", "name": "星河智造科技有限公司"},
        {"id": 11, "pid": "10", "name": "产品研发部"},
        {"id": 12, "pid": "10", "name": "市场部"},
        {"id": 13, "pid": "10", "name": "供应链管理部"},
        {"id": 14, "pid": "11", "name": "数据平台组"}])");
    Json posts = Json::parse(R"([
        {"id": 1, "name": "总经理", "sort": 1},
        {"id": 2, "name": "部门经理", "sort": 2},
        {"id": 3, "name": "项目经理", "sort": 3},
        {"id": 4, "name": "高级工程师", "sort": 4}])");
    // One counter for departments and posts alike, counted up before use: the first row added gets
    // 101, whichever kind it is. Starting above the seeded ids keeps new ones unique.
    long long nextId = 100;
};

// The entry of `rows` with that id, or nullptr.
Json* rowById(Json& rows, long long id)
{
    // Stored ids are numbers and a JSON text never equals a number, so callers convert the
    // request's id with numberOf first.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Json& row) { return row.at("id") == id; });
    // The pointer leads into the array itself, so edits through it are kept. It holds only until
    // rows are added or removed.
    return found == rows.end() ? nullptr : &*found;
}

// Removes the rows whose ids (numbers or numeric texts) the body's "ids" names.
Reply removeRows(Json& rows, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    // A body without an "ids" array counts as an empty list, so nothing is removed and the answer
    // is a failure.
    const Json ids = body.contains("ids") && body["ids"].is_array() ? body["ids"] : Json::array();
    size_t removed = 0;
    for (const Json& id : ids) {
        // numberOf reads a field of an object, hence the wrapping of the bare id. The fallback -1
        // is no row's id.
        const long long number = numberOf(Json{{"id", id}}, "id", -1);
        const auto before = rows.size();
        // remove_if moves the kept rows forward in their order and erase cuts off the rest. The
        // change in size tells whether the id matched: for [11, 11] the second pass adds 0.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Json& row) { return row.at("id") == number; }),
            rows.end());
        removed += before - rows.size();
    }
    return removed ? Reply::envelope(std::nullopt) : Reply::failure(1, "记录不存在");
}

} // namespace

void installOrganisation(DevServer& server)
{
    // The handlers share this one object, so an added row shows in the next list answer.
    auto org = std::make_shared<Organisation>();
    server.route("GET", "/app/sys/dept/list", signedIn([org](const RecordedRequest&) {
        return Reply::envelope(Json{{"list", org->departments}});
    }));
    server.route("POST", "/app/sys/dept/add", signedIn([org](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const long long id = ++org->nextId;
        // The parent is read as a number and stored as a text, as in the seeded rows: 11 becomes
        // "11".
        org->departments.push_back(
            Json{{"id", id}, {"pid", std::to_string(numberOf(body, "pid"))}, {"name", textOf(body, "name", "新部门")}});
        return Reply::envelope(Json{{"id", id}});
    }));
    server.route("POST", "/app/sys/dept/edit", signedIn([org](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // Without a usable id the fallback -1 finds no row and the edit fails. Only the name
        // changes; the department keeps its parent.
        Json* row = rowById(org->departments, numberOf(body, "id", -1));
        if (!row)
            return Reply::failure(1, "部门不存在");
        (*row)["name"] = textOf(body, "name");
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/app/sys/dept/del",
        signedIn([org](const RecordedRequest& request) { return removeRows(org->departments, request); }));

    server.route("GET", "/app/sys/post/list", signedIn([org](const RecordedRequest&) {
        return Reply::envelope(Json{{"list", org->posts}});
    }));
    server.route("POST", "/app/sys/post/add", signedIn([org](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const long long id = ++org->nextId;
        // The row goes to the end whatever its sort value: the list route answers in stored order
        // and leaves sorting to the client.
        org->posts.push_back(
            Json{{"id", id}, {"name", textOf(body, "name", "新职位")}, {"sort", numberOf(body, "sort", 1)}});
        return Reply::envelope(Json{{"id", id}});
    }));
    server.route("POST", "/app/sys/post/edit", signedIn([org](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        Json* row = rowById(org->posts, numberOf(body, "id", -1));
        if (!row)
            return Reply::failure(1, "职位不存在");
        (*row)["name"] = textOf(body, "name");
        (*row)["sort"] = numberOf(body, "sort", 1);
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/app/sys/post/del",
        signedIn([org](const RecordedRequest& request) { return removeRows(org->posts, request); }));
}

} // namespace devserver::demo
