// The IM side's developer log (`Logger.print`): one debug record per call under the logging
// category "Velmora-App", never the application's log files. Stateless.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(velmoraAppLog)

namespace velmora_common {

class Logger {
public:
    // Writes "** <text>, isError [false]".
    static void print(const QString& text);
};

} // namespace velmora_common
