// The local hint message the chat page inserts after a failed send (refused, no longer a friend,
// removed from the group, group disbanded). Stateless.
#pragma once

#include "manager/message_manager.h"

#include <QCoroTask>

namespace velmora_common {

class MessageManagerExt {
public:
    // A custom message whose data is {"customType": `customType`, "data": {}}, made by the
    // message manager; its failure reaches the caller as VelmoraError.
    static QCoro::Task<Message> createFailedHintMessage(const MessageManager& manager, qint64 customType);
};

} // namespace velmora_common
