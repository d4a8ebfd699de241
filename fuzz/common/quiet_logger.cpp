// The logger of the fuzz targets: the readers build and mask their entries as in the client,
// and the entries are dropped (no log files, no console noise while fuzzing).
#include "utils/log/logger.h"

namespace logger {
void debug(const QString&)
{
}
void info(const QString&)
{
}
void warning(const QString&)
{
}
void error(const QString&)
{
}
} // namespace logger
