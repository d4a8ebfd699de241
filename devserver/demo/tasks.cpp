// The demo projects' tasks, the demo user's task group and the projects' members and join
// requests, kept in memory while the server runs.
#include "devserver/demo/demo.h"
#include "devserver/demo/people.h"
#include "devserver/demo/project_custody.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <algorithm>
#include <memory>

namespace devserver::demo {

namespace {

// The state behind the task, task group and member routes; their handlers share one instance, so a
// change in one route shows in the others.
struct Work {
    Json tasks = Json::array();
    Json members = Json::array(); // status 1: member; 2: join request waiting for review; 3: refused
    // Ids of people, in the order the group is listed. The rows sent to the client are looked up
    // afresh on each request.
    std::vector<int> taskGroup{10002, 10003};
    int nextId = 0;

    // One counter serves tasks and members, so the numbers run on across both: seeding starts with
    // t1 to t3 and goes on with m4. The prefix only tells the kinds apart.
    std::string newId(const char* prefix) { return prefix + std::to_string(++nextId); }
};

// Builds a full task row and draws a new id on each call. The demo user is the creator whoever the
// assignee is, and user_p joins the assignee's nickname and post.
Json task(Work& work, const std::string& projectId, const Person& assignee, const char* name, const char* description,
    const char* start, const char* end, int status)
{
    return {{"create_time", "2025-04-01 09:00:00"}, {"creator", std::to_string(kUserId)}, {"deleted", 0},
        {"description", description}, {"end_time", end}, {"id", work.newId("t")}, {"name", name}, {"open_id", kOpenId},
        {"project_id", projectId}, {"start_time", start}, {"status", status}, {"update_time", "2025-04-01 09:00:00"},
        {"updater", std::to_string(kUserId)}, {"user_id", std::to_string(assignee.id)},
        {"user_p", std::string(assignee.nickname) + " · " + assignee.post}};
}

// Power is 1 only for the demo user at first; seed raises it for one more row. Unlike in a task,
// user_p here joins department and post.
Json member(Work& work, const std::string& projectId, const Person& person, int status)
{
    return {{"create_time", "2025-03-20 10:00:00"}, {"creator", std::to_string(kUserId)}, {"deleted", 0},
        {"id", work.newId("m")}, {"name", person.nickname}, {"open_id", kOpenId}, {"project_id", projectId},
        {"update_time", "2025-03-20 10:00:00"}, {"updater", std::to_string(kUserId)},
        {"user_id", std::to_string(person.id)}, {"post", person.post}, {"power", person.id == kUserId ? 1 : 0},
        {"power_id", std::to_string(kUserId)}, {"alarm_clock", 0}, {"unread_count", 0},
        {"user_p", std::string(person.dept) + " · " + person.post}, {"status", status}};
}

// The task under review and the join request that the demo's conversation messages of project
// 3106 name (ids fixed, as the messages carry them).
void addReviewRecords(Work& work)
{
    // People are picked by position, so the order of people() decides who gets these records, here
    // and in seed.
    const auto& all = people();
    Json review = task(work, "3106", all[2], "能耗数据看板设计", "完成能耗看板的页面设计与指标口径说明",
        "2025-04-10 09:00:00", "2025-04-25 18:00:00", 3);
    // The fixed id replaces the one drawn by task(), whose number is simply left unused.
    review["id"] = "t3106-review";
    review["name_is_gl"] = true;
    work.tasks.push_back(review);
    Json join = member(work, "3106", all[4], 2);
    join["id"] = "m3106-join";
    work.members.push_back(join);
}

// 周航's tasks in the energy project show every status of the task page: under way, not yet
// started (its start lies ahead), finished, under review, refused, faulty and unknown.
void addStatusTour(Work& work)
{
    const Person& member = people()[1];
    struct Tour {
        const char* name;
        const char* description;
        const char* start;
        const char* end;
        int status;
    };
    // The first row shares status 1 with the seeded meter task, and only the start tells them
    // apart: 2099 lies ahead, while the meter task's start has passed.
    const Tour tours[] = {
        {"二期扩容方案", "", "2099-01-05 09:00:00", "2099-02-28 18:00:00", 1},
        {"电表选型对比", "对比三家厂商的精度、接口与价格", "2025-03-10 09:00:00", "2025-03-20 18:00:00", 2},
        {"数据接口联调", "与物业系统联调实时读数接口", "2025-04-05 09:00:00", "2025-04-18 18:00:00", 3},
        {"告警短信模板", "短信模板未通过审核，需重新提交", "2025-04-06 09:00:00", "2025-04-09 18:00:00", 4},
        {"历史数据迁移", "迁移 2023 年以来的抄表记录", "2025-04-02 09:00:00", "2025-04-30 18:00:00", 0},
        {"现场巡检记录", "整理三月份的巡检记录", "2025-03-25 09:00:00", "2025-04-03 18:00:00", 5},
    };
    for (const Tour& tour : tours)
        work.tasks.push_back(
            task(work, "3106", member, tour.name, tour.description, tour.start, tour.end, tour.status));
}

// The order of the calls matters twice: it fixes the numbers in the generated ids, and the index
// used on members below relies on which rows were added first.
std::shared_ptr<Work> seed()
{
    auto work = std::make_shared<Work>();
    const auto& all = people();
    work->tasks.push_back(task(*work, "3106", all[1], "接入园区电表数据", "完成 A/B 两栋楼电表的数据接入与校验",
        "2025-04-01 09:00:00", "2025-04-15 18:00:00", 1));
    work->tasks.push_back(task(*work, "3106", all[0], "能耗告警规则评审", "整理告警阈值并组织评审会",
        "2025-04-08 09:00:00", "2025-04-20 18:00:00", 0));
    work->tasks.push_back(task(*work, "3105", all[2], "回收政策梳理", "汇总近三年国家与地方回收政策",
        "2025-04-02 09:00:00", "2025-04-12 18:00:00", 2));
    // Project 3106 must stay first and the people in order, because members[1] below means the
    // second person of that project. Each of these projects gets the first three people as
    // members.
    for (const char* project : {"3106", "3105", "3104"})
        for (size_t i = 0; i < 3; ++i)
            work->members.push_back(member(*work, project, all[i], 1));
    // Status 2 makes this row a waiting join request, so it shows in the audit list and not among
    // the members.
    work->members.push_back(member(*work, "3106", all[3], 2));
    // 周航 has tasks and AI reminders in the energy project.
    work->members[1]["power"] = 1;
    work->members[1]["alarm_clock"] = 1;
    // A colleague's project (王磊 is its owner) and a project without a group chat yet.
    for (const size_t i : {3, 0, 4})
        work->members.push_back(member(*work, "3109", all[i], 1));
    for (const size_t i : {0, 1})
        work->members.push_back(member(*work, "3110", all[i], 1));
    addReviewRecords(*work);
    addStatusTour(*work);
    return work;
}

// Gives a pointer into the array, or null when no row has the id. Use it before rows are added or
// erased, since both can move them. Each row must have an "id", because at() throws without one.
Json* rowById(Json& rows, const std::string& id)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Json& row) { return row.at("id") == id; });
    return found == rows.end() ? nullptr : &*found;
}

Reply page(const Json& rows)
{
    return Reply::envelope(Json{{"data", rows}, {"total", rows.size()}});
}

// The rows of the asked page ("page" from 1, "size" rows; all rows when no size is asked).
Reply pageOf(const Json& rows, long long pageNumber, long long size)
{
    // The size is 0 when the query leaves it out, which is how a request without paging gets all
    // rows.
    if (size <= 0)
        return page(rows);
    Json shown = Json::array();
    // Page 2 with size 10 starts at index 10, and a page below 1 counts as 1. Past the end the
    // data is empty, but the total still counts all rows.
    for (long long at = (std::max(pageNumber, 1LL) - 1) * size;
         at < (long long)rows.size() && (long long)shown.size() < size; ++at)
        shown.push_back(rows[size_t(at)]);
    return Reply::envelope(Json{{"data", shown}, {"total", rows.size()}});
}

// Applies `change` to the task named by the body's "id".
template <typename Change> Handler changeTask(std::shared_ptr<Work> work, Change change)
{
    // Covers the steps that edit, complete and delay have in common: sign-in, body, lookup and the
    // answer. The change gets the stored row itself, so what it writes stays.
    return signedIn([work, change](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        Json* row = rowById(work->tasks, textOf(body, "id"));
        if (!row)
            return Reply::failure(1, "任务不存在");
        change(*row, body);
        return Reply::envelope(std::nullopt);
    });
}

void installTasks(DevServer& server, std::shared_ptr<Work> work)
{
    server.route("GET", "/im-p/api/v1/task/list", signedIn([work](const RecordedRequest& request) {
        // An empty filter lets every task through, so a request with neither project nor user
        // lists the tasks of all projects. The total in the answer counts the rows after
        // filtering.
        const std::string project = queryText(request, "project_id");
        const std::string user = queryText(request, "user_id");
        Json rows = Json::array();
        for (const Json& row : work->tasks)
            if ((project.empty() || row["project_id"] == project) && (user.empty() || row["user_id"] == user))
                rows.push_back(row);
        return pageOf(rows, queryNumber(request, "page"), queryNumber(request, "size"));
    }));
    server.route("POST", "/im-p/api/v1/task/add", signedIn([work](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // A task without a user_id goes to the demo user, while an id that belongs to nobody is
        // refused.
        const Person* assignee = personById(numberOf(body, "user_id", kUserId));
        if (!assignee || textOf(body, "name").empty())
            return Reply::failure(1, "请填写任务名称和负责人");
        // The row is made with blank texts first, to get its id and fixed fields; the loop then
        // fills in the body's texts, with an empty one for each that is missing.
        Json row = task(*work, textOf(body, "project_id"), *assignee, "", "", "", "", 1); // not started
        for (const char* key : {"name", "description", "start_time", "end_time"})
            row[key] = textOf(body, key);
        work->tasks.push_back(row);
        return Reply::envelope(std::nullopt);
    }));
    // Only what the body carries is changed: absent texts are skipped, and the current status is
    // the fallback for a missing or unreadable one.
    server.route("POST", "/im-p/api/v1/task/edit", changeTask(work, [](Json& row, const Json& body) {
        for (const char* key : {"name", "description", "start_time", "end_time"})
            if (body.contains(key))
                row[key] = textOf(body, key);
        row["status"] = numberOf(body, "status", row["status"].get<long long>());
    }));
    server.route(
        "POST", "/im-p/api/v1/task/complete", changeTask(work, [](Json& row, const Json&) { row["status"] = 2; }));
    // Without a new date the task keeps its end time and the call still succeeds.
    server.route("POST", "/im-p/api/v1/task/delay", changeTask(work, [](Json& row, const Json& body) {
        row["end_time"] = textOf(body, "new_due_date", row["end_time"].get<std::string>());
    }));
    // Only the project's owner deletes its tasks.
    server.route("POST", "/im-p/api/v1/task/del", signedIn([work, &server](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        // The row is needed for its project, so the owner is checked before anything is erased. An
        // unknown id skips this check and ends in the failure below, where the row count has not
        // changed.
        if (const Json* row = rowById(work->tasks, id);
            row && projectCustody(server)->owner(textOf(*row, "project_id")) != kUserId)
            return Reply::failure(1, "只有项目主管可以删除任务");
        auto& rows = work->tasks;
        const auto before = rows.size();
        rows.erase(
            std::remove_if(rows.begin(), rows.end(), [&](const Json& row) { return row["id"] == id; }), rows.end());
        return rows.size() < before ? Reply::envelope(std::nullopt) : Reply::failure(1, "任务不存在");
    }));
    server.route("GET", "/im-p/api/v1/task/info", signedIn([work](const RecordedRequest& request) {
        const Json* row = rowById(work->tasks, queryText(request, "id"));
        return row ? Reply::envelope(*row) : Reply::failure(1, "任务不存在");
    }));
}

void installTaskGroup(DevServer& server, std::shared_ptr<Work> work)
{
    server.route("GET", "/app/sys/task_user/list", signedIn([work](const RecordedRequest&) {
        Json list = Json::array();
        // An id that belongs to nobody is left out of the list instead of failing the request.
        for (const int id : work->taskGroup)
            if (const Person* person = personById(id))
                list.push_back(pickerRow(*person));
        return Reply::envelope(Json{{"list", list}});
    }));
    server.route("GET", "/app/sys/user/dept_users", signedIn([](const RecordedRequest&) {
        Json list = Json::array();
        for (const Person& person : people())
            list.push_back(pickerRow(person));
        return Reply::envelope(Json{{"list", list}});
    }));
    // Builds both handlers from one body; the flag decides whether a person is put back after
    // being taken out.
    const auto change = [work](bool add) {
        return signedIn([work, add](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            if (!body.contains("task_user_id") || !body["task_user_id"].is_array())
                return Reply::failure(1, "请选择成员");
            auto& group = work->taskGroup;
            for (const Json& id : body["task_user_id"]) {
                // The bare id is wrapped in a small object so that numberOf can read it as a
                // number or as numeric text. Anything else becomes -1.
                const int userId = int(numberOf(Json{{"id", id}}, "id", -1));
                // Taking the id out first also serves adding: nobody is in the group twice, and a
                // person added again moves to the end. Adding 10002 to 10002, 10003 gives 10003,
                // 10002.
                group.erase(std::remove(group.begin(), group.end(), userId), group.end());
                if (add && personById(userId))
                    group.push_back(userId);
            }
            return Reply::envelope(std::nullopt);
        });
    };
    server.route("POST", "/app/sys/task_user/add", change(true));
    server.route("POST", "/app/sys/task_user/del", change(false));
}

void installMembers(DevServer& server, std::shared_ptr<Work> work)
{
    server.route("GET", "/im-p/api/v1/personal/list", signedIn([work](const RecordedRequest& request) {
        const std::string project = queryText(request, "project_id");
        // The flag is_audit=1 asks for waiting join requests (status 2), and any other value for
        // members (status 1). Refused requests are in neither list.
        const int status = queryNumber(request, "is_audit") == 1 ? 2 : 1;
        const QString name = QString::fromStdString(queryText(request, "name"));
        Json rows = Json::array();
        // The name filter matches any part of the name, and an empty one matches every row.
        for (const Json& row : work->members)
            if (row["project_id"] == project && row["status"] == status
                && QString::fromStdString(row["name"].get<std::string>()).contains(name))
                rows.push_back(row);
        return page(rows);
    }));
    server.route("POST", "/im-p/api/v1/personal/add", signedIn([work](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const std::string project = textOf(body, "project_id");
        // Picks from both lists become members at once with status 1, without a join request. A
        // missing list counts as empty, and a pick that names nobody is skipped.
        for (const char* list : {"memberList", "friendList"})
            for (const Json& picked : body.value(list, Json::array()))
                // A pick is {"id"} or, from the add-members popup, {"u_id", "u_name"}.
                if (const Person* person = personById(numberOf(picked, picked.contains("u_id") ? "u_id" : "id", -1)))
                    work->members.push_back(member(*work, project, *person, 1));
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/personal/del", signedIn([work, &server](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        // As with tasks, the project's owner is looked up through the row before the removal, and
        // an unknown id passes on to the failure at the end.
        if (const Json* row = rowById(work->members, id);
            row && projectCustody(server)->owner(textOf(*row, "project_id")) != kUserId)
            return Reply::failure(1, "只有项目主管可以删除成员");
        auto& rows = work->members;
        const auto before = rows.size();
        rows.erase(
            std::remove_if(rows.begin(), rows.end(), [&](const Json& row) { return row["id"] == id; }), rows.end());
        return rows.size() < before ? Reply::envelope(std::nullopt) : Reply::failure(1, "成员不存在");
    }));
    server.route("POST", "/im-p/api/v1/personal/audit", signedIn([work](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        Json* row = rowById(work->members, textOf(body, "personal_id"));
        if (!row)
            return Reply::failure(1, "申请不存在");
        // Only a waiting request can be decided, so a second decision cannot overturn the first.
        // Status 1 in the body accepts it, and any other value refuses it with 3.
        if ((*row)["status"] != 2)
            return Reply::failure(1, "该申请已处理");
        (*row)["status"] = numberOf(body, "status") == 1 ? 1 : 3;
        return Reply::envelope(std::nullopt);
    }));
    // The lookup ignores the status, so a request can still be read by its id after it was
    // accepted or refused.
    server.route("GET", "/im-p/api/v1/personal/detail", signedIn([work](const RecordedRequest& request) {
        const Json* row = rowById(work->members, queryText(request, "personal_id"));
        return row ? Reply::envelope(*row) : Reply::failure(1, "申请不存在");
    }));
}

} // namespace

void installWork(DevServer& server)
{
    // Seeded once and handed to all three installers, so member and task routes work on the same
    // rows. The handlers' copies of the pointer keep it alive after this returns.
    auto work = seed();
    installTasks(server, work);
    installTaskGroup(server, work);
    installMembers(server, work);
}

} // namespace devserver::demo
