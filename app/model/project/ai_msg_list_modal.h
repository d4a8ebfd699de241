// The AI assistant's notices of one project (`AiMsgListModal`): task-history items (`History`)
// and reminder items (`Clock`), as the project notice list reads them. Plain values.
#pragma once

#include "model/record_fields.h"

struct History {
    QString due_date;
    QString id;
    QString start_date;
    qint64 status = 0;
    QString task_id;
    QString task_name;

    static History fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const History&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("due_date", self.due_date);
        field("id", self.id);
        field("start_date", self.start_date);
        field("status", self.status);
        field("task_id", self.task_id);
        field("task_name", self.task_name);
    }
};

struct Clock {
    QString desc;
    QString id;
    qint64 status = 0;
    QString task_id;
    QString time;

    static Clock fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const Clock&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("desc", self.desc);
        field("id", self.id);
        field("status", self.status);
        field("task_id", self.task_id);
        field("time", self.time);
    }
};

struct AiMsgListModal {
    QList<Clock> clocks;
    QList<History> histories;
    QString id; // the project id
    QString name; // the project name
    QString user_id;

    // Missing keys and nulls give the defaults (missing lists are empty); a value of another JSON
    // type throws JsonReadError.
    static AiMsgListModal fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AiMsgListModal&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("clocks", self.clocks);
        field("histories", self.histories);
        field("id", self.id);
        field("name", self.name);
        field("user_id", self.user_id);
    }
};
