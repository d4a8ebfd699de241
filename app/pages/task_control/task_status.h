// How the task page shows a task's state and dates: the status text and its colour, and a
// date-time text as "yyyy-MM-dd". Pure; the clock is handed in.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

namespace task_status {

// "进行中" (status 1, `now` after the start) or "未开始", "已完成", "审核中", "审核失败", else "异常".
QString text(qint64 status, const QString& startTime, const QDateTime& now);
// Green for 2, red for 4, grey for 0, blue for every other status.
QColor color(qint64 status);
// The year, then the month and the day as two digits; a text that is no date stays as it is.
QString formatDate(const QString& dateTime);
// A server date-time ("yyyy-MM-dd HH:mm:ss", ISO forms, a bare day) as local time; invalid else.
QDateTime readDateTime(const QString& text);

} // namespace task_status
