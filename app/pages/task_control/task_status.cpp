/*
 * Translates a task's raw status and date strings into the texts and colours shown to the user.
 * The functions keep no state, and both text() and formatDate() rely on readDateTime() for
 * parsing.
 */
#include "pages/task_control/task_status.h"

namespace task_status {

// Accepts a blank or a T between date and time, with or without milliseconds; a bare date counts
// as the start of that day. Unreadable or empty input gives an invalid QDateTime, which callers
// must check.
QDateTime readDateTime(const QString& text)
{
    QString iso = text.trimmed();
    iso.replace(QChar(u' '), QChar(u'T'));
    QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(iso, Qt::ISODate);
    if (!moment.isValid()) {
        const QDate day = QDate::fromString(iso, Qt::ISODate);
        if (day.isValid())
            moment = day.startOfDay();
    }
    return moment;
}

QString text(qint64 status, const QString& startTime, const QDateTime& now)
{
    switch (status) {
    case 1: {
        const QDateTime start = readDateTime(startTime);
        // An unreadable start counts as not started, and so does the exact moment of the start.
        return start.isValid() && now > start ? QStringLiteral("进行中") : QStringLiteral("未开始");
    }
    case 2:
        return QStringLiteral("已完成");
    case 3:
        return QStringLiteral("审核中");
    case 4:
        return QStringLiteral("审核失败");
    default:
        return QStringLiteral("异常");
    }
}

QColor color(qint64 status)
{
    switch (status) {
    case 0:
        return QColor(0x73, 0x73, 0x73);
    case 2:
        return QColor(0x15, 0x80, 0x3D);
    case 4:
        return QColor(0xF0, 0x41, 0x41);
    default:
        return QColor(0x25, 0x78, 0xFF);
    }
}

QString formatDate(const QString& dateTime)
{
    const QDateTime moment = readDateTime(dateTime);
    // Unreadable text is shown unchanged rather than lost.
    if (!moment.isValid())
        return dateTime;
    const QDate day = moment.date();
    // Month and day are padded to two digits, so month 3 becomes 03.
    return QStringLiteral("%1-%2-%3")
        .arg(day.year())
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.day(), 2, 10, QChar(u'0'));
}

} // namespace task_status
