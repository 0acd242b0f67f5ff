/*
 * Keeps a list of process groups on disk and tests it against the live process table. The object
 * holds no copy of the list: Add and Running both load the file afresh, filter it through
 * stillRuns and store what is left. isDownloading and EndAll start from Running, so they work on
 * groups that have just been checked. Add takes the leader's start time from the process table, so
 * the leader must already exist when it is called.
 */
#include "engine/StartedDownloaders.h"

#include "engine/DOSOutputs.h"
#include "platform/DataFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

const QString StartedDownloaders::kFileName = QStringLiteral("StartedDownloaders.dat");

QString StartedDownloaders::filePath() { return platform::writableDataFile(kFileName); }

QByteArray StartedDownloaders::fileContents(const QList<Entry> &entries)
{
    QByteArray out;
    for (const Entry &e : entries) {
        QJsonObject o;
        o.insert(QStringLiteral("group"), static_cast<qint64>(e.group));
        // As text: a start time may be larger than a JSON number holds exactly.
        o.insert(QStringLiteral("start"), QString::number(e.startTime));
        o.insert(QStringLiteral("program"), e.program);
        o.insert(QStringLiteral("address"), e.address);
        // Compact JSON has no line breaks and escapes those inside strings, so an entry cannot
        // spill over the single line that readFile expects.
        out += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    }
    return out;
}

QList<StartedDownloaders::Entry> StartedDownloaders::readFile(const QByteArray &contents)
{
    QList<Entry> entries;
    for (const QByteArray &line : contents.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        Entry e;
        e.group = static_cast<pid_t>(o.value(QStringLiteral("group")).toInteger());
        bool ok = false;
        // A missing or non-numeric start leaves ok false. That also drops the empty piece that
        // split yields after the last newline.
        e.startTime = o.value(QStringLiteral("start")).toString().toULongLong(&ok);
        e.program = o.value(QStringLiteral("program")).toString();
        e.address = o.value(QStringLiteral("address")).toString();
        // Never group 1 or below: those are not a downloader's own.
        if (ok && e.group > 1 && !e.program.isEmpty())
            entries << e;
    }
    return entries;
}

bool StartedDownloaders::stillRuns(const Entry &entry, const QList<platform::ProcessInfo> &table, uid_t uid)
{
    bool members = false;
    for (const platform::ProcessInfo &p : table) {
        // A live process with the group's number settles the answer, whatever members were seen
        // before it. For group 500 recorded with start 9000, a pid 500 started at 12000 gives
        // false. If the leader is gone or a zombie, a member started at 9040 gives true, one
        // started at 8990 does not.
        if (p.pid == entry.group && !p.zombie) {
            // The leader itself: the same process only with its start time,
            // its group and its program.
            return p.uid == uid && p.group == entry.group && p.startTime == entry.startTime
                   && platform::ProcessTable::runs(p, {entry.program});
        }
        // Started by the leader, so not before it.
        if (p.group == entry.group && !p.zombie && p.uid == uid && p.startTime >= entry.startTime)
            members = true;
    }
    return members;
}

StartedDownloaders::StartedDownloaders(QObject *parent) : QObject(parent) {}

QList<StartedDownloaders::Entry> StartedDownloaders::load() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readFile(file.readAll());
}

void StartedDownloaders::store(const QList<Entry> &entries)
{
    if (entries.isEmpty()) {
        // load() reads a missing file as an empty list.
        QFile::remove(filePath());
        return;
    }
    // A record that cannot be written only costs the next start its
    // knowledge of these downloaders; nothing else depends on it.
    const QByteArray contents = fileContents(entries);
    // The old file is replaced only by commit(), so a failed or short write leaves the previous
    // record whole.
    QSaveFile file(filePath());
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush())
        file.commit();
}

void StartedDownloaders::Add(pid_t group, const QString &program, const QString &address)
{
    if (group <= 1)
        return;
    const QList<Entry> recorded = load();
    // One scan covers the new group and the recorded ones.
    QList<pid_t> groups{group};
    for (const Entry &e : recorded)
        groups << e.group;
    const QList<platform::ProcessInfo> table = platform::ProcessTable::scanGroups(groups);
    Entry added;
    added.group = group;
    added.program = program;
    added.address = address.trimmed();
    for (const platform::ProcessInfo &p : table)
        if (p.pid == group)
            added.startTime = p.startTime;
    QList<Entry> kept;
    const uid_t uid = platform::ProcessTable::currentUser();
    // An older entry with the same group number is dropped, since that number now belongs to the
    // new leader.
    for (const Entry &e : recorded)
        if (e.group != group && stillRuns(e, table, uid))
            kept << e;
    kept << added;
    store(kept);
}

QList<StartedDownloaders::Entry> StartedDownloaders::Running()
{
    const QList<Entry> recorded = load();
    if (recorded.isEmpty())
        return {};
    QList<pid_t> groups;
    for (const Entry &e : recorded)
        groups << e.group;
    const QList<platform::ProcessInfo> table = platform::ProcessTable::scanGroups(groups);
    const uid_t uid = platform::ProcessTable::currentUser();
    QList<Entry> running;
    for (const Entry &e : recorded)
        if (stillRuns(e, table, uid))
            running << e;
    // Entries are only ever filtered out, so equal sizes mean an unchanged list and no write is
    // needed.
    if (running.size() != recorded.size())
        store(running);
    return running;
}

bool StartedDownloaders::isDownloading(const QString &address)
{
    // Add stores the address trimmed, so trimming here makes plain equality enough.
    const QString wanted = address.trimmed();
    for (const Entry &e : Running())
        if (e.address == wanted)
            return true;
    return false;
}

int StartedDownloaders::EndAll(int graceMs)
{
    int asked = 0;
    // The record is not changed after this check; groups that end here leave it at the next
    // Running or Add.
    for (const Entry &e : Running())
        if (DOSOutputs::StopProcessGroup(e.group, graceMs))
            ++asked;
    return asked;
}
