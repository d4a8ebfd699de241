// One AI model a project offers (`Model`, also used as a plain value/label menu entry) and the
// project's models (`Models`). Plain values held by the workspace and the chat panels.
#pragma once

#include "model/record_fields.h"

#include <optional>

struct Model {
    QString value; // what a chat request sends as its model
    QString label; // the name shown
    QString content; // a description
    qint64 visible = 1; // 1: offered
    qint64 reasoning = 1; // 1: the general model ("通用")
    qint64 instructions = 1; // 1: the writing-enhancement model ("写作增强")

    // Missing keys and nulls give the defaults (the three flags 1); a value of another JSON type
    // throws JsonReadError.
    static Model fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Model&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("value", self.value);
        field("label", self.label);
        field("content", self.content);
        field("visible", self.visible, record_fields::keepDefault);
        field("reasoning", self.reasoning, record_fields::keepDefault);
        field("instructions", self.instructions, record_fields::keepDefault);
    }
};

// What a chat offers of a project's models: the visible ones, and the last general and the last
// writing-enhancement model (none when no model has the flag).
struct ModelChoices {
    QList<Model> offered;
    std::optional<Model> general;
    std::optional<Model> writing;
};

struct Models {
    QList<Model> data;

    ModelChoices choices() const;

    // "data" must be a list of model objects.
    static Models fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Models&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("data", self.data, record_fields::required);
    }
};
