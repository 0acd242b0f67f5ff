#include "platform/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform::ProcessTable {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// "pid (comm) state ppid ...": the name may hold blanks and parentheses, so
// the fields after it are found from the last ')'.
bool parseStat(const QByteArray &stat, ProcessInfo &p)
{
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    p.comm = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt
    // utime stime cutime cstime priority nice threads itrealvalue starttime
    const QList<QByteArray> rest = stat.mid(close + 1).trimmed().split(' ');
    if (rest.size() < 2)
        return false;
    bool ok = false;
    p.zombie = rest.at(0) == "Z" || rest.at(0) == "X";
    p.ppid = static_cast<pid_t>(rest.at(1).toLong(&ok));
    // Unknown (0) where a table leaves them out.
    p.group = static_cast<pid_t>(rest.value(2).toLong());
    p.startTime = rest.value(19).toULongLong();
    return ok;
}

// The real user id: the first number of the "Uid:" line of status.
bool parseUid(const QByteArray &status, uid_t &uid)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The numbers are separated by tabs; simplified() makes them single blanks, so
        // "Uid:\t1000\t1001" gives 1000. A line without numbers fails in toULong and the process
        // is left out.
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        bool ok = false;
        uid = static_cast<uid_t>(fields.value(0).toULong(&ok));
        return ok;
    }
    return false;
}

QStringList parseCmdline(const QByteArray &cmdline)
{
    QStringList argv;
    QByteArray text = cmdline;
    // Each argument ends in a null byte. Without dropping the last one, "yt-dlp\0-v\0" would split
    // into three arguments, the third empty. Only one is dropped, so an empty last argument
    // survives.
    if (text.endsWith('\0'))
        text.chop(1);
    if (text.isEmpty())
        return argv;
    for (const QByteArray &arg : text.split('\0'))
        argv << QString::fromUtf8(arg);
    return argv;
}

QString baseName(const QString &path) { return QFileInfo(path).fileName(); }

// Interpreters a downloader script may be started through.
bool isInterpreter(const QString &name)
{
    return name.startsWith(QLatin1String("python")) || name == QLatin1String("sh") || name == QLatin1String("bash")
           || name == QLatin1String("dash");
}

// The process in dir; false when it has ended meanwhile.
bool readProcess(const QString &dir, pid_t pid, ProcessInfo &p)
{
    p.pid = pid;
    if (!parseStat(readAll(dir + QStringLiteral("/stat")), p)
        || !parseUid(readAll(dir + QStringLiteral("/status")), p.uid))
        return false;
    p.argv = parseCmdline(readAll(dir + QStringLiteral("/cmdline")));
    return true;
}

} // namespace

QList<ProcessInfo> scan(const QString &procRoot)
{
    QList<ProcessInfo> table;
    const QDir root(procRoot);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const long pid = entry.toLong(&isPid);
        if (!isPid || pid <= 0)
            continue;
        ProcessInfo p;
        if (readProcess(root.filePath(entry), static_cast<pid_t>(pid), p))
            table << p;
    }
    return table;
}

QList<ProcessInfo> scanGroups(const QList<pid_t> &groups)
{
    // Reading the whole table costs a few files per process on the window's
    // thread; a leader that still runs answers for its group alone.
    QList<ProcessInfo> table;
    QSet<pid_t> leaderless;
    for (const pid_t group : groups) {
        if (group <= 1 || (::kill(-group, 0) != 0 && errno == ESRCH))
            continue;
        ProcessInfo leader;
        if (readProcess(QStringLiteral("/proc/%1").arg(group), group, leader) && !leader.zombie)
            table << leader;
        else
            leaderless.insert(group);
    }
    if (leaderless.isEmpty())
        return table;
    for (const ProcessInfo &p : scan())
        if (leaderless.contains(p.group))
            table << p;
    return table;
}

bool runs(const ProcessInfo &p, const QStringList &names)
{
    if (names.contains(p.comm))
        return true;
    if (p.argv.isEmpty())
        return false;
    // For "python3 /usr/bin/yt-dlp" this is python3, and the script is then sought only in the
    // argument right after it.
    const QString program = baseName(p.argv.at(0));
    if (names.contains(program))
        return true;
    // The kernel name is cut at 15 bytes; the command line is not.
    if (p.argv.size() >= 2 && isInterpreter(program) && names.contains(baseName(p.argv.at(1))))
        return true;
    return false;
}

QList<pid_t> downloaderTree(const QList<ProcessInfo> &table, const QStringList &names, uid_t uid, pid_t within)
{
    QHash<pid_t, pid_t> parent;
    for (const ProcessInfo &p : table)
        parent.insert(p.pid, p.ppid);
    auto descends = [&](pid_t pid) {
        // Bounded: a table read while processes came and went may loop.
        for (int depth = 0; pid > 0 && depth <= table.size(); ++depth) {
            // Steps up before comparing, so within itself does not count as its own descendant. A
            // parent missing from the table gives 0, which ends the climb.
            pid = parent.value(pid, 0);
            if (pid == within)
                return true;
        }
        return false;
    };

    QList<pid_t> matched;
    for (const ProcessInfo &p : table)
        if (p.uid == uid && runs(p, names) && (within <= 0 || descends(p.pid)))
            matched << p.pid;
    std::sort(matched.begin(), matched.end());

    QHash<pid_t, QList<pid_t>> children;
    for (const ProcessInfo &p : table)
        children[p.ppid] << p.pid;

    QList<pid_t> result = matched;
    // Starting with the matched pids keeps a match that is also a child of a match from appearing
    // twice: with 10 and 12 matched, 12 started by 10 and 15 by 12, the result is 10, 12, 15.
    QSet<pid_t> seen(matched.begin(), matched.end());
    // Breadth first from the matched processes; seen guards against a
    // table read while processes came and went.
    for (qsizetype i = 0; i < result.size(); ++i) {
        // The list grows during this walk, which is why it goes by index: appending could
        // invalidate iterators.
        QList<pid_t> kids = children.value(result.at(i));
        std::sort(kids.begin(), kids.end());
        for (pid_t kid : kids)
            if (!seen.contains(kid)) {
                seen.insert(kid);
                result << kid;
            }
    }
    return result;
}

uid_t currentUser() { return ::getuid(); }

} // namespace platform::ProcessTable
