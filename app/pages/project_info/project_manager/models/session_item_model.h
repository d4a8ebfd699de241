// One AI session of a project (`SessionItemModel`) and a project's sessions
// (`SessionListModel`). Plain values held by the session list and the workspace.
#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

struct SessionItemModel {
    QString id; // the "project_p_id" of every workspace request
    QString prompt;
    QString name;
    QString create_time;
    QString project_p_model_id;
    qint64 collect = 0; // 0 not collected; anything else collected
    nlohmann::ordered_json project_p_model = nlohmann::ordered_json::object(); // target, bg, analysis

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static SessionItemModel fromJson(const nlohmann::ordered_json& json);
    // id, prompt, name, create_time, collect, project_p_model, project_p_model_id.
    nlohmann::ordered_json toJson() const;

    bool operator==(const SessionItemModel&) const = default;
};

struct SessionListModel {
    QList<SessionItemModel> data;

    // "data" must be a list of session objects.
    static SessionListModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const SessionListModel&) const = default;
};
