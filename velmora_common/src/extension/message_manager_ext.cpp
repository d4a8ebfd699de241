/*
 * Packs the type number into a small JSON text, for example {"customType":5,"data":{}}, and awaits
 * the manager's message made from it.
 */
#include "extension/message_manager_ext.h"

namespace velmora_common {

QCoro::Task<Message> MessageManagerExt::createFailedHintMessage(const MessageManager& manager, qint64 customType)
{
    const Json data{{"customType", customType}, {"data", Json::object()}};
    auto creating = manager.createCustomMessage(QString::fromStdString(data.dump()));
    co_return co_await creating;
}

} // namespace velmora_common
