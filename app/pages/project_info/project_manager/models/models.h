// One AI model a project offers (`Model`, also used as a plain value/label menu entry) and the
// project's models (`Models`). Plain values held by the workspace and the chat panels.
#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

struct Model {
    QString value; // what a chat request sends as its model
    QString label; // the name shown
    QString content; // a description
    qint64 visible = 1; // 1: offered
    qint64 reasoning = 1; // 1: the general model ("通用")
    qint64 instructions = 1; // 1: the writing-enhancement model ("写作增强")

    // Missing keys and nulls give the defaults (the three flags 1); a value of another JSON type
    // throws JsonReadError.
    static Model fromJson(const nlohmann::ordered_json& json);
    // value, label, content, visible, reasoning, instructions.
    nlohmann::ordered_json toJson() const;

    bool operator==(const Model&) const = default;
};

struct Models {
    QList<Model> data;

    // "data" must be a list of model objects.
    static Models fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Models&) const = default;
};
