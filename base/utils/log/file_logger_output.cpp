#include "utils/log/file_logger_output.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <spdlog/logger.h>

namespace {
constexpr qint64 kKeepSeconds = 5 * 24 * 60 * 60;
constexpr auto kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;

std::string utf8(const QString& text)
{
    return text.toStdString();
}
} // namespace

FileLoggerOutput::FileLoggerOutput(QString folder, Clock clock)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
{
}

void FileLoggerOutput::init(spdlog::logger& report)
{
    const QString path = createLogFile(report);
    if (path.isEmpty())
        return;
    std::lock_guard lock(mutex_);
    m_file.setFileName(path);
    // Unbuffered: each line reaches the system in one write, so a crash loses no entry.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        qDebug().noquote() << "Error creating log file:" << m_file.errorString();
}

bool FileLoggerOutput::isOpen() const
{
    return m_file.isOpen();
}

QString FileLoggerOutput::filePath() const
{
    return m_file.fileName();
}

QString FileLoggerOutput::linePrefix(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("[%1-%2-%3 | %4:%5] ")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour())
        .arg(t.minute());
}

QString FileLoggerOutput::createLogFile(spdlog::logger& report)
{
    QDir folder(m_folder);
    if (!folder.exists()) {
        if (!folder.mkpath(QStringLiteral("."))) {
            qDebug().noquote() << "Error creating log file: cannot create" << m_folder;
            return {};
        }
        QFile::setPermissions(m_folder, kOwnerOnlyFolder);
    }
    cleanOldLogs(report);

    const QDateTime now = m_clock();
    const QString path = m_folder + QLatin1Char('/') + fileNameFor(now.date());
    qDebug().noquote() << "Log file path:" << path;
    if (QFileInfo::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile)) {
        qDebug().noquote() << "Error creating log file:" << file.errorString();
        return {};
    }
    const QByteArray header
        = "=== Log started at " + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + " ===\n";
    if (file.write(header) != header.size()) {
        qDebug().noquote() << "Error creating log file:" << file.errorString();
        return {};
    }
    return path;
}

void FileLoggerOutput::cleanOldLogs(spdlog::logger& report)
{
    QDir folder(m_folder);
    if (!folder.exists())
        return;
    try {
        const QDateTime cutOff = m_clock().addSecs(-kKeepSeconds);
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (!entry.filePath().endsWith(QLatin1String(".log")))
                continue;
            const QString name = entry.fileName();
            const QDate day = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
            if (name.size() < 10 || !day.isValid()) {
                report.warn("Invalid log file name: {}", utf8(name));
                continue;
            }
            if (day.startOfDay() < cutOff) {
                if (QFile::remove(entry.filePath()))
                    report.info("Deleted old log file: {}", utf8(entry.filePath()));
                else
                    report.error("Error cleaning old logs: cannot delete {}", utf8(entry.filePath()));
            }
        }
    } catch (const std::exception& e) {
        report.error("Error cleaning old logs: {}", e.what());
    }
}

void FileLoggerOutput::sink_it_(const spdlog::details::log_msg& msg)
{
    if (!m_file.isOpen())
        return;
    QByteArray line = linePrefix(m_clock()).toUtf8();
    line.append(msg.payload.data(), qsizetype(msg.payload.size()));
    line.append('\n');
    // A failed write loses this entry only; the next one is tried again.
    m_file.write(line);
}
