#include "protocol/im_utils.h"

#include <QUuid>

namespace IMUtils {

std::string checkOperationID(const std::optional<std::string>& id)
{
    if (id)
        return *id;
    // QUuid::createUuid draws from the system's secure random source.
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

} // namespace IMUtils
