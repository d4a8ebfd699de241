// The records of ProjectAiAPI and AiNoticeAPI: pages of the project AI assistant's messages and of
// a project's AI notices. Plain values read from the server's JSON.
#pragma once

#include "model/page_modal.h"
#include "model/record_fields.h"

// One message of the project AI assistant. The assistant page also makes rows of its own (the
// user's message, the answer being streamed).
struct ProjectAiDatum : record_fields::Record<ProjectAiDatum> {
    static constexpr const char* kName = "ProjectAiDatum";

    QString createTime; // "create_time"
    qint64 deleted = 0;
    QString id;
    QString message;
    QString projectId; // "project_id"
    QString role; // "user" or "assistant"
    QString updateTime; // "update_time"
    QString userId; // "user_id"
    // Shown only, never read or written as JSON: the question's send failed; what cut the answer;
    // the id under which a question asked here is kept in the local store (unsent_questions).
    bool unsent = false;
    QString cut;
    QString localId;

    bool operator==(const ProjectAiDatum&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("create_time", self.createTime);
        field("deleted", self.deleted);
        field("id", self.id);
        field("message", self.message);
        field("project_id", self.projectId);
        field("role", self.role);
        field("update_time", self.updateTime);
        field("user_id", self.userId);
    }
};

// One AI notice (a task alarm clock).
struct TaskClockDatum : record_fields::Record<TaskClockDatum> {
    static constexpr const char* kName = "TaskClockDatum";

    QString userId; // "user_id", the user it is for
    QString id;
    qint64 status = 0; // 2 once read
    QString openId; // "open_id"
    QString createTime; // "create_time"
    qint64 deleted = 0;
    QString time; // the date the notice is for
    QString projectId; // "project_id"
    QString projectName; // "project_name"
    QString desc; // the notice's text
    QString extend; // further data of the notice
    QString updateTime; // "update_time"

    bool operator==(const TaskClockDatum&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("user_id", self.userId);
        field("id", self.id);
        field("status", self.status);
        field("open_id", self.openId);
        field("create_time", self.createTime);
        field("deleted", self.deleted);
        field("time", self.time);
        field("project_id", self.projectId);
        field("project_name", self.projectName);
        field("desc", self.desc);
        field("extend", self.extend);
        field("update_time", self.updateTime);
    }
};

using ProjectAiModal = PageModal<ProjectAiDatum>;
using TaskClockModal = PageModal<TaskClockDatum>;
