/*
 * Writes log entries to a dated file that it first checks for ownership and type. The constructor
 * only stores its settings; init() does the opening, trying the main folder and then the fallback
 * through openIn(). That opens the folder, cleans old logs, opens the day's file relative to the
 * folder's descriptor and hands the file's descriptor to m_file. From then on sink_it_ adds a time
 * prefix to each message and writes it, while messages that arrive earlier are dropped here. The
 * sink's mutex guards m_file during the switch.
 */
#include "utils/log/file_logger_output.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spdlog/logger.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kKeepSeconds = 5 * 24 * 60 * 60;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Reads errno, so it must run before another system call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A descriptor closed when it goes out of scope unless released.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would make two owners close the same descriptor number, which by then may belong to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Leaves -1 behind, so the destructor closes nothing and the caller owns the descriptor.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// What is wrong with the opened `fd` for a private log folder or file; empty when nothing is.
QString privacyProblem(int fd, bool folder)
{
    // Works on the open descriptor rather than on a path, so what is checked is what will be
    // written to, even if the name is replaced meanwhile.
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return systemError();
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return folder ? QStringLiteral("不是目录") : QStringLiteral("不是普通文件");
    if (st.st_uid != ::getuid())
        return QStringLiteral("属于其他用户");
    // Folders are exempt, as their link count is commonly above one through "." and their
    // subfolders.
    if (!folder && st.st_nlink != 1)
        return QStringLiteral("有多个硬链接");
    // Comes last, once type and owner are known to fit. It also narrows the mode of a folder or
    // file that existed before, which the mode given at creation cannot do.
    if (::fchmod(fd, folder ? 0700 : 0600) != 0)
        return systemError();
    return {};
}

// The log folder, created when missing, opened without following a symbolic link.
int openFolder(const QString& folder, QString& problem)
{
    // exists() follows links, so a dangling link would look like a missing folder. isSymLink() is
    // asked first to keep mkpath away from it, and the open below then refuses it.
    if (!QFileInfo(folder).isSymLink() && !QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        problem = QStringLiteral("无法创建");
        return -1;
    }
    Descriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        // With O_DIRECTORY and O_NOFOLLOW together, a link can fail with either code, so both
        // share one message.
        problem = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("是符号链接或不是目录") : systemError();
        return -1;
    }
    problem = privacyProblem(fd.get(), true);
    return problem.isEmpty() ? fd.release() : -1;
}

// The day's file in the opened folder, for appending; `created` tells whether it is new.
int openFile(int folder, const QString& name, bool& created, QString& problem)
{
    const QByteArray file = QFile::encodeName(name);
    // Non-blocking: a planted pipe must not stall the start; it is refused below.
    constexpr int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    // O_EXCL lets this succeed only for a new file, which makes `created` exact. On EEXIST the
    // second open takes the existing file without O_CREAT, as on a second start the same day.
    int raw = ::openat(folder, file.constData(), flags | O_CREAT | O_EXCL, 0600);
    created = raw >= 0;
    if (!created && errno == EEXIST)
        raw = ::openat(folder, file.constData(), flags);
    Descriptor fd(raw);
    if (fd.get() < 0) {
        problem = errno == ELOOP ? QStringLiteral("是符号链接") : systemError();
        return -1;
    }
    problem = privacyProblem(fd.get(), false);
    if (!problem.isEmpty())
        return -1;
    ::fcntl(fd.get(), F_SETFL, O_APPEND);
    return fd.release();
}

} // namespace

FileLoggerOutput::FileLoggerOutput(QString folder, Clock clock, QString fallbackFolder)
    : m_folder(std::move(folder))
    , m_fallbackFolder(std::move(fallbackFolder))
    , m_clock(std::move(clock))
{
}

void FileLoggerOutput::init(spdlog::logger& report)
{
    QString problem;
    if (openIn(m_folder, report, problem))
        return;
    qDebug().noquote() << "Error creating log file:" << m_folder << problem;
    if (m_fallbackFolder.isEmpty())
        return;
    const QString refused = m_folder;
    QString fallbackProblem;
    if (!openIn(m_fallbackFolder, report, fallbackProblem)) {
        qDebug().noquote() << "Error creating log file:" << m_fallbackFolder << fallbackProblem;
        return;
    }
    // Logged after the fallback is open, so that the entry can land in its file, and after
    // openIn() has released the mutex.
    report.warn("日志目录 {} 不安全（{}），日志改写到 {}", utf8(refused), utf8(problem), utf8(m_fallbackFolder));
}

bool FileLoggerOutput::openIn(const QString& folder, spdlog::logger& report, QString& problem)
{
    const Descriptor folderFd(openFolder(folder, problem));
    if (folderFd.get() < 0)
        return false;
    // Runs before the mutex is taken below. Its reports may come back into this very sink, and
    // std::mutex cannot be locked twice by one thread.
    cleanOldLogs(folder, report);

    const QDateTime now = m_clock();
    const QString name = fileNameFor(now.date());
    bool created = false;
    // Owned by hand from here until m_file takes it over with AutoCloseHandle.
    const int fd = openFile(folderFd.get(), name, created, problem);
    if (fd < 0) {
        problem = name + QLatin1Char(' ') + problem;
        return false;
    }
    qDebug().noquote() << "Log file path:" << folder + QLatin1Char('/') + name;
    std::lock_guard lock(mutex_);
    m_file.setFileName(QString());
    // Unbuffered: each line reaches the system in one write, so a crash loses no entry.
    if (!m_file.open(
            fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        problem = m_file.errorString();
        return false;
    }
    // Set only after a successful open, so filePath() is empty until then.
    m_path = folder + QLatin1Char('/') + name;
    if (created) {
        const QByteArray header
            = "=== Log started at " + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + " ===\n";
        m_file.write(header);
    }
    return true;
}

bool FileLoggerOutput::isOpen() const
{
    return m_file.isOpen();
}

QString FileLoggerOutput::filePath() const
{
    return m_path;
}

QString FileLoggerOutput::linePrefix(const QDateTime& time)
{
    // Only the year is padded: five past seven on 9 March 2025 gives "[9-3-2025 | 7:5] ".
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("[%1-%2-%3 | %4:%5] ")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour())
        .arg(t.minute());
}

void FileLoggerOutput::cleanOldLogs(const QString& path, spdlog::logger& report)
{
    QDir folder(path);
    try {
        // A file goes when its day began before this moment. At noon on the 10th the limit is noon
        // on the 5th, so the file of the 5th is deleted and that of the 6th stays.
        const QDateTime cutOff = m_clock().addSecs(-kKeepSeconds);
        const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (!entry.filePath().endsWith(QLatin1String(".log")))
                continue;
            const QString name = entry.fileName();
            const QDate day = QDate::fromString(name.left(10), QStringLiteral("yyyy-MM-dd"));
            // Only the first ten characters must form a date. Other .log files are reported and
            // kept.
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
    // The whole entry is built first so that it goes out in a single write. A message with line
    // feeds inside gets one prefix, at its start.
    QByteArray line = linePrefix(m_clock()).toUtf8();
    line.append(msg.payload.data(), qsizetype(msg.payload.size()));
    line.append('\n');
    // A failed write loses this entry only; the next one is tried again.
    m_file.write(line);
}
