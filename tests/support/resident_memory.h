// The test process's resident memory, from /proc: what a hostile answer made it hold.
#pragma once

#include <QFile>

namespace testing_support {

// "VmRSS" (now) or "VmHWM" (the peak) in bytes; 0 where /proc is not there.
inline qint64 residentField(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

inline qint64 peakResident()
{
    return residentField("VmHWM");
}

// Starts the peak afresh at the present resident memory, which it returns.
inline qint64 resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
    return residentField("VmRSS");
}

} // namespace testing_support
