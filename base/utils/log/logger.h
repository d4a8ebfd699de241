// The application's one logger (`logger`): every entry goes pretty-printed to the console and as
// one plain line to the daily log file in "logs" under the current directory. Created on first use.
// Control characters in a message are escaped but line feeds; outside text in a message goes
// through log_mask::text() (or jsonText()), which keeps it on its line.
#pragma once

#include <QString>

namespace logger {
void debug(const QString& message);
void info(const QString& message);
void warning(const QString& message);
void error(const QString& message);
} // namespace logger
