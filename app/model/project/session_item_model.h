// One AI session of a project (`SessionItemModel`) and a project's sessions
// (`SessionListModel`). Plain values held by the session list and the workspace.
#pragma once

#include "model/record_fields.h"

struct SessionItemModel {
    QString id; // the "project_p_id" of every workspace request
    QString prompt;
    QString name;
    QString create_time;
    QString project_p_model_id;
    qint64 collect = 0; // 0 not collected; anything else collected
    Json project_p_model = Json::object(); // target, bg, analysis

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static SessionItemModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const SessionItemModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("prompt", self.prompt);
        field("name", self.name);
        field("create_time", self.create_time);
        field("collect", self.collect);
        field("project_p_model", self.project_p_model, record_fields::rawObject);
        field("project_p_model_id", self.project_p_model_id);
    }
};

struct SessionListModel {
    QList<SessionItemModel> data;

    // "data" must be a list of session objects.
    static SessionListModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const SessionListModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("data", self.data, record_fields::required);
    }
};
