// AdvancedMessage: one page of a conversation's history, the answer to a history request. It owns
// its messages until the caller takes them into its list.
#pragma once

#include "models/message.h"
#include "utils/json_fields.h"

#include <QList>
#include <QString>
#include <optional>

struct AdvancedMessage {
    std::optional<QList<Message>> messageList;
    // No older messages remain.
    std::optional<bool> isEnd;
    std::optional<qint64> errCode;
    std::optional<QString> errMsg;
    // Passed back with the next request for older messages.
    std::optional<qint64> lastMinSeq;

    static AdvancedMessage fromJson(const Json& json);
    Json toJson() const;
};
