// ReadReceiptInfo: one user's receipt for messages read, as the IM core's read-receipt events
// carry it. A plain value owned by whoever decoded it.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ReadReceiptInfo {
    // Read from "uid", else from "userID"; written as "userID".
    std::optional<QString> userID;
    // clientMsgIDs of the messages read; ids given as numbers are read as their decimal text.
    std::optional<QStringList> msgIDList;
    std::optional<qint64> readTime;
    std::optional<qint64> msgFrom;
    std::optional<qint64> contentType;
    std::optional<qint64> sessionType;

    static ReadReceiptInfo fromJson(const Json& json);
    Json toJson() const;
};
