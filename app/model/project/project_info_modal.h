// The full record of one project (`ProjectInfoModal`) with the IM group bound to it
// (`ProjectGroupInfo`), as the project info operations answer them. Plain values.
#pragma once

#include "model/record_fields.h"

struct ProjectGroupInfo {
    QString create_time;
    QString creator;
    qint64 deleted = 0;
    QString group_id; // the IM group's id
    QString id;
    QString open_id;
    QString ProjectInfo_id; // spelt so on the wire
    QString update_time;
    QString updater;

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static ProjectGroupInfo fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ProjectGroupInfo&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("create_time", self.create_time);
        field("creator", self.creator);
        field("deleted", self.deleted);
        field("group_id", self.group_id);
        field("id", self.id);
        field("open_id", self.open_id);
        field("ProjectInfo_id", self.ProjectInfo_id);
        field("update_time", self.update_time);
        field("updater", self.updater);
    }
};

// Built with designated initialisers, e.g. ProjectInfoModal{.id = id, .name = name}.
struct ProjectInfoModal {
    qint64 association_knowledge = 0; // 1: the associated knowledge is used
    qint64 is_creator = 0;
    Json expert = Json::object(); // the chosen expert's details
    QString createTime; // "create_time"
    QString expert_id;
    QString creator;
    qint64 deleted = 0;
    QString description;
    QString endTime; // "end_time"
    QString delayEndTime; // "delay_end_time"
    ProjectGroupInfo group;
    QString id;
    qint64 level = 0;
    QString name;
    QString openId; // "open_id"
    QString path;
    QString pid;
    QString result;
    qint64 status = 0;
    QString updateTime; // "update_time"
    QString updater;
    QString userId; // "user_id"
    QString p_prompt; // the project's prompt
    qint64 source = 0;
    qint64 auto_filter = 0; // 1: project material is matched before each send

    // Missing keys and nulls give the defaults (a missing "group" the all-default group);
    // a value of another JSON type throws JsonReadError.
    static ProjectInfoModal fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ProjectInfoModal&) const = default;

    // The server's order: "expert_id" comes before "create_time".
    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("association_knowledge", self.association_knowledge);
        field("is_creator", self.is_creator);
        field("expert", self.expert, record_fields::rawObject);
        field("expert_id", self.expert_id);
        field("create_time", self.createTime);
        field("creator", self.creator);
        field("deleted", self.deleted);
        field("description", self.description);
        field("end_time", self.endTime);
        field("delay_end_time", self.delayEndTime);
        field("group", self.group);
        field("id", self.id);
        field("level", self.level);
        field("name", self.name);
        field("open_id", self.openId);
        field("path", self.path);
        field("pid", self.pid);
        field("result", self.result);
        field("status", self.status);
        field("update_time", self.updateTime);
        field("updater", self.updater);
        field("user_id", self.userId);
        field("p_prompt", self.p_prompt);
        field("source", self.source);
        field("auto_filter", self.auto_filter);
    }
};
