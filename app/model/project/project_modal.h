// One page of the project board or archive (`ProjectModal`) and its rows (`ProjectDatum`), as
// the project list answers them. Plain values; the board's controller holds them.
#pragma once

#include "model/page_modal.h"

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
    static ProjectDatum fromJson(const nlohmann::ordered_json& json);
    // The 15 keys in the order above.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ProjectDatum&) const = default;
};

using ProjectModal = PageModal<ProjectDatum>;
