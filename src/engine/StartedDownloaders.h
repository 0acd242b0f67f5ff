#pragma once
// The record of the downloaders this program started, kept in
// StartedDownloaders.dat in the data folder so that it outlives the program:
// a downloader goes on when the window is closed, and the next start still
// knows it as its own. "Close All Downloads" ends only these, and an address
// one of them still downloads is not started a second time.
//
// A downloader runs as the leader of a process group of its own; the record
// names the group, the leader's start time and program, and the address. A
// recorded group counts as still running only while it is provably the same
// one: its leader with that start time and program, or, once the leader has
// ended, what it left in the group (a group's number is not given to a new
// process while the group has members).
#include "platform/ProcessTable.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <sys/types.h>

class StartedDownloaders : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        pid_t group = 0;
        quint64 startTime = 0; // the leader's, in clock ticks after boot
        QString program;       // the file name of the program started
        QString address;
        bool operator==(const Entry &) const = default;
    };

    static const QString kFileName; // "StartedDownloaders.dat"
    static QString filePath();

    // One JSON object a line, one a downloader.
    static QByteArray fileContents(const QList<Entry> &entries);
    // The entries of the file; lines that are not an entry are left out.
    static QList<Entry> readFile(const QByteArray &contents);
    // Whether the recorded group is still that downloader (or what it
    // started), among the processes of user uid in table.
    static bool stillRuns(const Entry &entry, const QList<platform::ProcessInfo> &table, uid_t uid);

    explicit StartedDownloaders(QObject *parent = nullptr);

    // A downloader has just been started as the leader of group.
    void Add(pid_t group, const QString &program, const QString &address);
    // The recorded downloaders still running; the others leave the record.
    QList<Entry> Running();
    // Whether a recorded downloader still runs for this address (compared
    // without surrounding blanks).
    bool isDownloading(const QString &address);
    // Asks every recorded downloader still running to end, with everything
    // in its group, and ends by force what is left after graceMs. Returns
    // how many groups were asked.
    int EndAll(int graceMs = 2000);

private:
    QList<Entry> load() const;
    void store(const QList<Entry> &entries);
};
