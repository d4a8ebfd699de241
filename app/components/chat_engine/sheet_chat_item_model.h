// One message of a spreadsheet-assistant conversation (`SheetChatItemModel`): the workspace
// message's fields without the expert ones, in the order the server's records carry them.
// Plain value, held by the spreadsheet page's chat engine as JSON.
#pragma once

#include "model/record_fields.h"

struct SheetChatItemModel {
    QString id; // the server's id; the next request's pid
    QString role; // "user", "assistant", or empty for the greeting
    Json content = Json::object(); // "content", "filepath", "type", "think"
    QString think;
    QString ex;
    QString path = QStringLiteral("0"); // the next request's path
    bool edit = false;
    QString pid = QStringLiteral("0");
    QString level_ids;

    // Missing keys and nulls read as empty texts (so "path" and "pid" are empty, unlike a message
    // made here); a value of another JSON type throws JsonReadError.
    static SheetChatItemModel fromJson(const Json& json);
    Json toJson() const;

    // The page's first message: "你好，请输入项目建设内容！".
    static SheetChatItemModel greeting();

    bool operator==(const SheetChatItemModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("role", self.role);
        field("content", self.content, record_fields::rawObject);
        field("think", self.think);
        field("ex", self.ex);
        field("path", self.path);
        field("edit", self.edit);
        field("pid", self.pid);
        field("level_ids", self.level_ids);
    }
};
