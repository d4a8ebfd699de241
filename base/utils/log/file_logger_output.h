// The logger's file output: one file a day in a `logs` folder, named after the start's local
// date, and old files cleaned at start. Owned by the application logger (utils/log/logger.h).
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <mutex>
#include <spdlog/sinks/base_sink.h>

namespace spdlog {
class logger;
}

class FileLoggerOutput : public spdlog::sinks::base_sink<std::mutex> {
public:
    using Clock = std::function<QDateTime()>;

    explicit FileLoggerOutput(QString folder, Clock clock = &QDateTime::currentDateTime);

    // Opens the day's file (cleaning old files first). Until it is open, and for the whole run
    // when opening fails, entries go to the console only. The clean-up reports through `report`.
    void init(spdlog::logger& report);
    bool isOpen() const;
    QString filePath() const;

    // "[d-M-yyyy | H:m] " : the prefix of every line after the first.
    static QString linePrefix(const QDateTime& time);
    static QString fileNameFor(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + ".log"; }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override { }

private:
    QString createLogFile(spdlog::logger& report);
    void cleanOldLogs(spdlog::logger& report);

    const QString m_folder;
    const Clock m_clock;
    QFile m_file;
};
