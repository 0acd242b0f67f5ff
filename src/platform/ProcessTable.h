#pragma once
// The running processes as /proc shows them: who runs what, in which
// process group, started when, and what descends from a user's downloaders.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <sys/types.h>

namespace platform {

struct ProcessInfo
{
    pid_t pid = 0;
    pid_t ppid = 0;
    pid_t group = 0; // its process group
    uid_t uid = 0;
    // When it started, in clock ticks after boot: with the pid, it tells a
    // process from a later one that was given the same pid.
    quint64 startTime = 0;
    bool zombie = false; // ended, waiting to be collected
    QString comm;        // the kernel's name of the process (at most 15 bytes)
    QStringList argv;    // its command line; empty for kernel threads
};

namespace ProcessTable {

// Every process readable under procRoot ("/proc", or a copy laid out the same
// way). A process that ends while it is read is left out.
QList<ProcessInfo> scan(const QString &procRoot = QStringLiteral("/proc"));

// What tells whether these process groups still run, without reading every
// process where that is not needed: each group's leader, and, where the
// leader has ended or waits to be collected, the other processes of its
// group. A group without any process is left out unread. Always /proc.
QList<ProcessInfo> scanGroups(const QList<pid_t> &groups);

// Whether a process runs a program called one of names: its kernel name, the
// file name of its program, or, for a script started through its interpreter
// ("python3 /usr/bin/yt-dlp"), the file name of the script.
bool runs(const ProcessInfo &p, const QStringList &names);

// The processes of user uid that run one of names, followed by every
// process they started (children, grandchildren, ...), whoever owns those.
// Each process once; the matched ones first, in pid order. With within > 0
// only processes descending from process within are matched (a test's own
// world on a machine shared with other downloads).
QList<pid_t> downloaderTree(const QList<ProcessInfo> &table, const QStringList &names, uid_t uid,
                            pid_t within = 0);

// The user this program runs as.
uid_t currentUser();

} // namespace ProcessTable
} // namespace platform
