#pragma once
// Reads this process's memory figures from /proc/self/status, for the
// memory checks of the tests and the benchmarks.
#include <QByteArray>
#include <QFile>

namespace procstatus {

// A field in KiB ("VmRSS", "VmHWM"); -1 when unreadable.
inline qint64 kib(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace procstatus
