/*
 * Sends text to one debug category, unquoted so line feeds stay unescaped.
 */
#include "utils/im_logger.h"

Q_LOGGING_CATEGORY(velmoraAppLog, "Velmora-App")

namespace velmora_common {

void Logger::print(const QString& text)
{
    qCDebug(velmoraAppLog).noquote() << QStringLiteral("** %1, isError [false]").arg(text);
}

} // namespace velmora_common
