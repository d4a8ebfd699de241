/*
 * Four level functions escape a message, turn it into UTF-8 and hand it to one shared spdlog
 * logger, which feeds a console sink and a file sink. The logger is built on first use. Its file
 * sink opens in a second step, because `init` needs the finished logger to report to.
 */
#include "utils/log/logger.h"

#include "utils/log/file_logger_output.h"
#include "utils/log/log_mask.h"

#include <QDir>
#include <QStandardPaths>
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace {

struct AppLog {
    std::shared_ptr<FileLoggerOutput> file;
    std::shared_ptr<spdlog::logger> log;
};

AppLog makeAppLog()
{
    auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    console->set_pattern("%^%L %H:%M:%S.%e%$ | %v");
    // A "logs" folder that someone else planted in the working folder is not written to.
    const QString privateFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    auto file = std::make_shared<FileLoggerOutput>(QDir::currentPath() + QStringLiteral("/logs"),
        &QDateTime::currentDateTime, privateFolder.isEmpty() ? QString() : privateFolder + QStringLiteral("/logs"));
    auto log = std::make_shared<spdlog::logger>("app", spdlog::sinks_init_list{console, file});
    // spdlog starts a logger at info level, which would drop debug entries.
    log->set_level(spdlog::level::trace);
    return {std::move(file), std::move(log)};
}

spdlog::logger& appLog()
{
    // Both statics are set up once, in this order, even when several threads log first at the same
    // time.
    static const AppLog app = makeAppLog();
    // The file opens once the logger exists, so the clean-up's own messages reach the console only.
    static const bool opened = (app.file->init(*app.log), true);
    Q_UNUSED(opened);
    return *app.log;
}

void write(spdlog::level::level_enum level, const QString& message)
{
    // The view only borrows these bytes, so they need a named owner that lives through the call.
    const QByteArray text = log_mask::entry(message).toUtf8();
    appLog().log(level, spdlog::string_view_t(text.constData(), size_t(text.size())));
}

} // namespace

namespace logger {
void debug(const QString& message)
{
    write(spdlog::level::debug, message);
}
void info(const QString& message)
{
    write(spdlog::level::info, message);
}
void warning(const QString& message)
{
    write(spdlog::level::warn, message);
}
void error(const QString& message)
{
    write(spdlog::level::err, message);
}
} // namespace logger
