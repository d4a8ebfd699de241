// One message of a workspace conversation (`ChatItemModel`) and the messages of one branch,
// oldest first (`ChatItemListModel`). Plain values held by the workspace and the chat panels.
#pragma once

#include "model/record_fields.h"

struct ChatItemModel {
    QString id; // the server's id; "1" / "0" for a local question / answer placeholder
    qint64 answer_type = 0; // 0 an AI model, 1 one expert, 2 several experts
    QString role; // "user" or "assistant"
    QString think;
    Json content = Json::object(); // "content", "think", "type", ...
    QString ex; // the attachments, as the JSON text of a list of file records
    QString path = QStringLiteral("0"); // message ids from the root joined by "_"
    bool edit = false; // the question is being edited in its card
    QString pid = QStringLiteral("0"); // the parent message's id
    QString level_ids; // the children's ids joined by "_"
    Json expert_ids = Json::array();
    Json expert_info = Json::array();
    Json expert_msgs = Json::array();

    // Missing keys and nulls give the reading defaults (empty texts, so "path" and "pid" are
    // empty, unlike a constructed message); a value of another JSON type throws JsonReadError.
    static ChatItemModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ChatItemModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("answer_type", self.answer_type);
        field("role", self.role);
        field("content", self.content, record_fields::rawObject);
        field("think", self.think);
        field("ex", self.ex);
        field("path", self.path);
        field("edit", self.edit);
        field("pid", self.pid);
        field("level_ids", self.level_ids);
        field("expert_ids", self.expert_ids, record_fields::rawArray);
        field("expert_info", self.expert_info, record_fields::rawArray);
        field("expert_msgs", self.expert_msgs, record_fields::rawArray);
    }
};

struct ChatItemListModel {
    QList<ChatItemModel> data;

    // "data" must be a list of message objects.
    static ChatItemListModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ChatItemListModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("data", self.data, record_fields::required);
    }
};
