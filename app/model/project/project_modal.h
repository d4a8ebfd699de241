// One page of the project board or archive (`ProjectModal`) and its rows (`ProjectDatum`), as
// the project list answers them. Plain values; the board's controller holds them.
#pragma once

#include "model/page_modal.h"
#include "model/record_fields.h"

#include <QString>

struct ProjectDatum {
    QString creator;
    QString description;
    QString endTime; // "end_time", as the server sends it
    QString delayEndTime; // "delay_end_time"
    QString id;
    qint64 level = 0;
    QString name;
    QString openId; // "open_id"
    QString pid;
    qint64 status = 0; // 1 on the board, 2 archived
    QString userId; // "user_id"
    qint64 isCreator = 0; // "is_creator": 1 when the signed-in user created it
    qint64 isTop = 0; // "is_top": 1 when pinned
    QString userName; // "user_name": the person in charge
    QString progress;

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static ProjectDatum fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ProjectDatum&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("creator", self.creator);
        field("description", self.description);
        field("end_time", self.endTime);
        field("delay_end_time", self.delayEndTime);
        field("id", self.id);
        field("level", self.level);
        field("name", self.name);
        field("open_id", self.openId);
        field("pid", self.pid);
        field("status", self.status);
        field("user_id", self.userId);
        field("is_creator", self.isCreator);
        field("is_top", self.isTop);
        field("user_name", self.userName);
        field("progress", self.progress);
    }
};

using ProjectModal = PageModal<ProjectDatum>;
