// The logger's file output: one file a day in a `logs` folder, named after the start's local
// date, and old files cleaned at start. The folder (0700) and the file (0600) must be this user's
// own: a symbolic link, a pipe, another user's file or one with other hard links is refused, and
// the log goes to the fallback folder instead. Owned by the application logger (utils/log/logger.h).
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

    // `fallbackFolder`: where the log goes when `folder` or its day's file is refused (none: the
    // console only).
    explicit FileLoggerOutput(
        QString folder, Clock clock = &QDateTime::currentDateTime, QString fallbackFolder = QString());

    // Opens the day's file (cleaning old files first). Until it is open, and for the whole run
    // when opening fails, entries go to the console only. The clean-up reports through `report`,
    // and so does a refused folder (as the first entry of the fallback's file).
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
    // Opens the day's file in `folder`; false with the reason in `problem`.
    bool openIn(const QString& folder, spdlog::logger& report, QString& problem);
    void cleanOldLogs(const QString& folder, spdlog::logger& report);

    const QString m_folder;
    const QString m_fallbackFolder;
    const Clock m_clock;
    QFile m_file;
    QString m_path;
};
