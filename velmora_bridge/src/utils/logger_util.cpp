/*
 * Writes developer text at debug level to a Qt logging category, which Qt's logging rules can
 * switch on or off.
 */
#include "utils/logger_util.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(velmoraBridgeLog, "velmora_bridge")

namespace LoggerUtil {

void print(const std::string& text)
{
    qCDebug(velmoraBridgeLog).noquote() << "**" << QString::fromStdString(text);
}

} // namespace LoggerUtil
