// One entry of a project's own knowledge list (made from a chat message). Unlike the other
// project records its fields have no defaults: a missing key or null stays null. Plain value.
#pragma once

#include "model/record_fields.h"

struct ProjectKgModel {
    std::optional<QString> content;
    std::optional<QString> create_time;
    std::optional<QString> creator;
    std::optional<qint64> deleted;
    std::optional<QString> id;
    std::optional<QString> open_id;
    std::optional<QString> project_id;
    std::optional<QString> type;
    std::optional<QString> update_time;
    std::optional<QString> updater;

    // A value of another JSON type throws JsonReadError.
    static ProjectKgModel fromJson(const Json& json);
    // Every key, null where the field is null.
    Json toJson() const;
    bool operator==(const ProjectKgModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("content", self.content);
        field("create_time", self.create_time);
        field("creator", self.creator);
        field("deleted", self.deleted);
        field("id", self.id);
        field("open_id", self.open_id);
        field("project_id", self.project_id);
        field("type", self.type);
        field("update_time", self.update_time);
        field("updater", self.updater);
    }
};
