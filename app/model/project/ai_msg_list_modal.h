// The AI assistant's notices of one project (`AiMsgListModal`): task-history items (`History`)
// and reminder items (`Clock`), as the project notice list reads them. Plain values.
#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

struct History {
    QString due_date;
    QString id;
    QString start_date;
    qint64 status = 0;
    QString task_id;
    QString task_name;

    static History fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const History&) const = default;
};

struct Clock {
    QString desc;
    QString id;
    qint64 status = 0;
    QString task_id;
    QString time;

    static Clock fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Clock&) const = default;
};

struct AiMsgListModal {
    QList<Clock> clocks;
    QList<History> histories;
    QString id; // the project id
    QString name; // the project name
    QString user_id;

    // Missing keys and nulls give the defaults (missing lists are empty); a value of another JSON
    // type throws JsonReadError. toJson writes the keys in the order above.
    static AiMsgListModal fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const AiMsgListModal&) const = default;
};
