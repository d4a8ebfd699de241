// The full record of one project (`ProjectInfoModal`) with the IM group bound to it
// (`ProjectGroupInfo`), as the project info operations answer them. Plain values.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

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
    static ProjectGroupInfo fromJson(const nlohmann::ordered_json& json);
    // The 9 keys in the order above.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ProjectGroupInfo&) const = default;
};

// Built with designated initialisers, e.g. ProjectInfoModal{.id = id, .name = name}.
struct ProjectInfoModal {
    qint64 association_knowledge = 0; // 1: the associated knowledge is used
    qint64 is_creator = 0;
    nlohmann::ordered_json expert = nlohmann::ordered_json::object(); // the chosen expert's details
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
    static ProjectInfoModal fromJson(const nlohmann::ordered_json& json);
    // The 25 keys in the order of the fields, except that "expert_id" comes before "create_time".
    nlohmann::ordered_json toJson() const;

    bool operator==(const ProjectInfoModal&) const = default;
};
