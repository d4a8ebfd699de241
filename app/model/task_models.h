// The records of TaskAPI, MemberAPI and TaskGroupAPI: pages of tasks and of project members (or
// join requests) and the task group's user lists. Plain values read from the server's JSON.
#pragma once

#include "model/list_model.h"
#include "model/page_modal.h"
#include "model/record_fields.h"

// One task.
struct TaskDatum : record_fields::Record<TaskDatum> {
    static constexpr const char* kName = "TaskDatum";

    QString createTime; // "create_time", as the server formats it
    QString creator; // id of the user who created it
    qint64 deleted = 0;
    QString description;
    QString endTime; // "end_time", due date and time
    QString id;
    QString name;
    QString openId; // "open_id", organisation id
    QString projectId; // "project_id"
    QString startTime; // "start_time"
    qint64 status = 0;
    QString updateTime; // "update_time"
    QString updater;
    QString userId; // "user_id", the assignee
    QString userP; // "user_p", a descriptive text about the assignee

    bool operator==(const TaskDatum&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("create_time", self.createTime);
        field("creator", self.creator);
        field("deleted", self.deleted);
        field("description", self.description);
        field("end_time", self.endTime);
        field("id", self.id);
        field("name", self.name);
        field("open_id", self.openId);
        field("project_id", self.projectId);
        field("start_time", self.startTime);
        field("status", self.status);
        field("update_time", self.updateTime);
        field("updater", self.updater);
        field("user_id", self.userId);
        field("user_p", self.userP);
    }
};

// One member of a project, or one request to join it.
struct MemberDatum : record_fields::Record<MemberDatum> {
    static constexpr const char* kName = "MemberDatum";

    QString createTime; // "create_time"
    QString creator;
    qint64 deleted = 0;
    QString id; // the member's or the request's id in the project
    QString name;
    QString openId; // "open_id"
    QString projectId; // "project_id"
    QString updateTime; // "update_time"
    QString updater;
    QString userId; // "user_id"
    QString post;
    qint64 power = 0; // permission flag in the project
    QString powerId; // "power_id", the user id the permission belongs to
    qint64 alarmClock = 0; // "alarm_clock", 1: set
    qint64 unreadCount = 0; // "unread_count"
    QString userP; // "user_p", the line shown under the name
    qint64 status = 0;

    bool operator==(const MemberDatum&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("create_time", self.createTime);
        field("creator", self.creator);
        field("deleted", self.deleted);
        field("id", self.id);
        field("name", self.name);
        field("open_id", self.openId);
        field("project_id", self.projectId);
        field("update_time", self.updateTime);
        field("updater", self.updater);
        field("user_id", self.userId);
        field("post", self.post);
        field("power", self.power);
        field("power_id", self.powerId);
        field("alarm_clock", self.alarmClock);
        field("unread_count", self.unreadCount);
        field("user_p", self.userP);
        field("status", self.status);
    }
};

using TaskModal = PageModal<TaskDatum>;
using MemberModal = PageModal<MemberDatum>;

// The task group's users, or the organisation's users to pick them from: objects the pages read
// themselves ("id", "avatar", "nickname", and "mobile" or "dept" and "post"). No writer.
struct Jobs {
    Json list = Json::array();

    static Jobs fromJson(const Json& json) { return {readListKey(json, "Jobs")}; }

    bool operator==(const Jobs&) const = default;
};
