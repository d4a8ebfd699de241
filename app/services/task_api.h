// Work assignment on the application server: a project's tasks (TaskAPI), the task group and the
// organisation's users to pick it from (TaskGroupAPI), and a project's members and join requests
// (MemberAPI). Stateless; each operation sends the caller's map unchanged (MemberAPI.list drops an
// empty "name") and a failed request ends it with ErrorEntity.
#pragma once

#include "model/task_models.h"

#include <QCoroTask>

class TaskAPI {
public:
    // {"project_id", "user_id", "page", "size"}; "加载中...".
    static QCoro::Task<TaskModal> list(Json map);
    // {"name", "description", "start_time", "end_time", "project_id", "user_id"}; "提交中...".
    static QCoro::Task<bool> add(Json map);
    // {"id", "status", "name", "description", "start_time", "end_time"}; "提交中...".
    static QCoro::Task<bool> edit(Json map);
    // {"id"}; "删除中..." (`delete` is a keyword).
    static QCoro::Task<bool> delete_(Json map);
    // {"id", "extra"}; "提交中...".
    static QCoro::Task<bool> complete(Json map);
    // {"id", "new_due_date", "delay_reason"}; "提交中...".
    static QCoro::Task<bool> delay(Json map);
    // {"id"}: the task, or an empty object (silently). Closes a busy indicator left open.
    static QCoro::Task<Json> detail(Json map);
};

class TaskGroupAPI {
public:
    // {"key": "val"}: the task group's users.
    static QCoro::Task<Jobs> getList(Json map);
    // {"dept_id", "all"}: the organisation's users.
    static QCoro::Task<Jobs> getMembers(Json map);
    // {"task_user_id": [integer user ids]}: the server's "code".
    static QCoro::Task<qint64> add(Json map);
    static QCoro::Task<qint64> remove(Json map);
};

class MemberAPI {
public:
    // {"page", "size", "project_id", "is_audit", "name" (only with a search text)}; "加载中...".
    static QCoro::Task<MemberModal> list(Json map);
    // {"memberList", "friendList", "project_id"}; "提交中...".
    static QCoro::Task<bool> addPersonal(Json map);
    // {"id"}; "删除中...".
    static QCoro::Task<bool> deletePersonal(Json map);
    // {"personal_id", "status", "applicant_id"}; "审核中...".
    static QCoro::Task<bool> audit(Json map);
    // {"personal_id"}: the join request, or an empty object (silently).
    static QCoro::Task<Json> detail(Json map);
};
