#include "support/SettledProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include <sys/syscall.h>

namespace settledprogram {

QByteArray procFile(qint64 pid, const char *name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid > 0 ? QString::number(pid) : QStringLiteral("self"), name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {
// The main thread waits for events: its system call is poll or ppoll. Where
// the kernel does not tell (no access to the file), the other signs decide.
bool inPoll(qint64 pid)
{
    const QByteArray said = procFile(pid, "syscall");
    if (said.isEmpty())
        return true;
    bool ok = false;
    const long call = said.split(' ').value(0).toLong(&ok);
    if (!ok)
        return false; // "running"
#ifdef SYS_poll
    if (call == SYS_poll)
        return true;
#endif
    return call == SYS_ppoll;
}

// User and system CPU ticks so far ("utime stime" of /proc/PID/stat).
QByteArray cpuTicks(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11) + ' ' + fields.at(12) : QByteArray();
}
} // namespace

bool waitUntilSettled(QProcess &program, int timeoutMs, QByteArray *maps)
{
    const qint64 pid = program.processId();
    QByteArray ticks;
    QByteArray mapped;
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (program.state() != QProcess::Running)
            return false;
        const QByteArray now = cpuTicks(pid);
        const bool same = !now.isEmpty() && now == ticks;
        ticks = now;
        mapped = procFile(pid, "maps");
        if (maps)
            *maps = mapped;
        if (same && mapped.contains("libqoffscreen") && mapped.contains("libQt6Widgets") && inPoll(pid))
            return true;
        if (deadline.hasExpired())
            return false;
        // A clock tick is 10 ms: two looks further apart than that see work done between them.
        QTest::qWait(50);
    }
}

} // namespace settledprogram
