// One message of a workspace conversation (`ChatItemModel`) and the messages of one branch,
// oldest first (`ChatItemListModel`). Plain values held by the workspace and the chat panels.
#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

struct ChatItemModel {
    QString id; // the server's id; "1" / "0" for a local question / answer placeholder
    qint64 answer_type = 0; // 0 an AI model, 1 one expert, 2 several experts
    QString role; // "user" or "assistant"
    QString think;
    nlohmann::ordered_json content = nlohmann::ordered_json::object(); // "content", "think", "type", ...
    QString ex; // the attachments, as the JSON text of a list of file records
    QString path = QStringLiteral("0"); // message ids from the root joined by "_"
    bool edit = false; // the question is being edited in its card
    QString pid = QStringLiteral("0"); // the parent message's id
    QString level_ids; // the children's ids joined by "_"
    nlohmann::ordered_json expert_ids = nlohmann::ordered_json::array();
    nlohmann::ordered_json expert_info = nlohmann::ordered_json::array();
    nlohmann::ordered_json expert_msgs = nlohmann::ordered_json::array();

    // Missing keys and nulls give the reading defaults (empty texts, so "path" and "pid" are
    // empty, unlike a constructed message); a value of another JSON type throws JsonReadError.
    static ChatItemModel fromJson(const nlohmann::ordered_json& json);
    // All 13 keys: id, answer_type, role, content, think, ex, path, edit, pid, level_ids,
    // expert_ids, expert_info, expert_msgs.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ChatItemModel&) const = default;
};

struct ChatItemListModel {
    QList<ChatItemModel> data;

    // "data" must be a list of message objects.
    static ChatItemListModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ChatItemListModel&) const = default;
};
