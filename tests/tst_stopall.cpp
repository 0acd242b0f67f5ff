// "Close All Downloads": which processes count as this user's downloaders
// (read from /proc), ending real downloader processes with what they
// started, and dismissing the visible panels one by one on the test clock.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "downloads/StopAll.h"
#include "engine/StartedDownloaders.h"
#include "platform/ProcessTable.h"
#include "platform/Wait.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelFade.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <unistd.h>

using platform::ProcessInfo;
namespace pt = platform::ProcessTable;
using Entry = StartedDownloaders::Entry;

// Lets the type travel in a QVariant, which the columns and QFETCH of the data-driven tests use.
Q_DECLARE_METATYPE(ProcessInfo)
Q_DECLARE_METATYPE(Entry)

namespace {

// A clock that moves one second per reading, except while a panel fades:
// the spacing of the dismissals is then counted in readings of the clock
// alone, whatever the machine's speed.
class FadeAwareClock : public platform::Clock
{
public:
    // The timer is borrowed and must outlive the clock; the tests pass the form's Timer1, which
    // runs while a panel fades.
    explicit FadeAwareClock(const ctl::Timer *fadeTimer) : m_fade(fadeTimer) {}
    qint64 seconds() override
    {
        // The step comes before the value is returned, so the first reading gives 5001. With the
        // fade timer running, any number of readings returns the same second.
        if (!m_fade->isEnabled())
            ++now;
        return now;
    }
    // Read as often as the timers allow: the readings are what count.
    int pollMs() override { return 1; }
    // Public so that a test can look at the time without moving it, as a call of seconds() would.
    // The start value does not matter: the tests use differences.
    qint64 now = 5000;

private:
    const ctl::Timer *m_fade;
};

// The group, start time and zombie mark keep their defaults; member() fills the first two for the
// tests of recorded groups.
ProcessInfo proc(pid_t pid, pid_t ppid, uid_t uid, const QString &comm, const QStringList &argv)
{
    ProcessInfo p;
    p.pid = pid;
    p.ppid = ppid;
    p.uid = uid;
    p.comm = comm;
    p.argv = argv;
    return p;
}

// Running and not a zombie waiting to be reaped.
bool alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No such file means that the process has ended and been collected.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The name stands in parentheses and may contain some itself, so the last one closes it. The
    // state letter follows after a blank: in "42 (sh) S" the parenthesis is at 6 and the letter at
    // 8.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// A process as seen for a recorded group: its parent is process 1, as after the program that
// started it has closed, and its command line follows from its name.
ProcessInfo member(pid_t pid, pid_t group, quint64 start, const QString &comm, uid_t uid = 1000)
{
    ProcessInfo p = proc(pid, 1, uid, comm, {QStringLiteral("/usr/bin/") + comm});
    p.group = group;
    p.startTime = start;
    return p;
}

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

// Each test works on a fresh main window made by the start-up routine and reaches the controller,
// the fade and StopAll as its child objects. Tests that depend on time install a FadeAwareClock.
// Those that end downloaders run real processes and check them through /proc.
class TstStopAll : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    std::unique_ptr<AnsweringPrompt> prompt;
    // Looked up at each call, since init replaces the form for each test; valid only while f holds
    // one.
    StopAll *stopAll() const { return f->findChild<StopAll *>(); }

private slots:
    void init()
    {
        testEnv().reset();
        // Both kinds of downloader are removed: the installed fake, and the plain script that one
        // row of the Close All test writes under the name yt-dlp.
        fakedl::uninstall(testEnv().appFolder());
        QFile::remove(testEnv().appFolder() + QStringLiteral("/yt-dlp"));
        // The prompt exists before the form is built and goes after it in cleanup, so a message
        // shown at any time of the form's life finds it.
        prompt = std::make_unique<AnsweringPrompt>();
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        f.reset();
        prompt.reset();
        // The installed clocks are locals of the test functions, so the pointer must not stay for
        // the next test.
        platform::setClock(nullptr);
    }

    void processRunsTheDownloader_data();
    void processRunsTheDownloader();
    void treeOfTheUsersDownloaders_data();
    void treeOfTheUsersDownloaders();
    void scanReadsProcFiles();
    void scanSeesThisProcess();
    void scanOfGroupsAnswersAsTheWholeTable_data();
    void scanOfGroupsAnswersAsTheWholeTable();
    void closeAllEndsRealDownloadersAndWhatTheyStarted_data();
    void closeAllEndsRealDownloadersAndWhatTheyStarted();
    void dismissAllOneByOneEightSecondsApart_data();
    void dismissAllOneByOneEightSecondsApart();
    void closeAllDuringARunLetsTheQueueGoOn();
    void recordFileKeepsItsEntries();
    void recordedGroupStillRuns_data();
    void recordedGroupStillRuns();
    void closeAllEndsWhatAnEarlierRunLeftRunning();
    void sameAddressIsNotStartedTwice();

private:
    // A run of the program that starts a download of address and is closed
    // while it runs, leaving its downloader going: that downloader's record.
    Entry leaveRunning(const QString &address);
};

void TstStopAll::processRunsTheDownloader_data()
{
    QTest::addColumn<ProcessInfo>("process");
    QTest::addColumn<bool>("runs");
    const QStringList ytdlp{"/usr/bin/yt-dlp", "--", "https://v/"};
    // With an empty command line the kernel's name for the process decides alone.
    QTest::newRow("kernel name") << proc(10, 1, 0, "yt-dlp", {}) << true;
    QTest::newRow("script started by name") << proc(10, 1, 0, "yt-dlp", ytdlp) << true;
    // For an interpreter the script it runs counts, not its own name: here the second word, by its
    // file name.
    QTest::newRow("through python") << proc(10, 1, 0, "python3", {"python3", "/usr/bin/yt-dlp", "-v"}) << true;
    QTest::newRow("through python3.11 by path")
        << proc(10, 1, 0, "python3.11", {"/usr/bin/python3.11", "/opt/yt-dlp"}) << true;
    QTest::newRow("through sh") << proc(10, 1, 0, "sh", {"/bin/sh", "/home/u/bin/yt-dlp"}) << true;
    QTest::newRow("other downloader") << proc(10, 1, 0, "youtube-dl", {"/usr/bin/youtube-dl"}) << false;
    // The downloader's name among the arguments is not enough; the process itself must run it.
    QTest::newRow("merger it started") << proc(10, 1, 0, "ffmpeg", {"ffmpeg", "-i", "yt-dlp"}) << false;
    // The same shape as the python row, but vim is no interpreter, so the path is just a file it
    // has open.
    QTest::newRow("editor on a file of that name") << proc(10, 1, 0, "vim", {"vim", "/usr/bin/yt-dlp"}) << false;
    // Names are compared whole, so one that merely begins alike does not match.
    QTest::newRow("similar name") << proc(10, 1, 0, "yt-dlp-gui", {"/usr/bin/yt-dlp-gui"}) << false;
    QTest::newRow("kernel thread") << proc(10, 2, 0, "kworker/0:1", {}) << false;
}

void TstStopAll::processRunsTheDownloader()
{
    QFETCH(ProcessInfo, process);
    QFETCH(bool, runs);
    QCOMPARE(pt::runs(process, {QStringLiteral("yt-dlp")}), runs);
}

void TstStopAll::treeOfTheUsersDownloaders_data()
{
    QTest::addColumn<QList<ProcessInfo>>("table");
    QTest::addColumn<pid_t>("within");
    QTest::addColumn<QList<pid_t>>("ended");

    const uid_t me = 1000, other = 1001;
    // Two downloaders of this user: 300, started by the program (200) with the chain 310 and 311
    // below it, and 400, started from the shell. 500 and 510 belong to another user, and 600 is a
    // child of the program that is no downloader.
    const QList<ProcessInfo> table{
        proc(1, 0, 0, "init", {"/sbin/init"}),
        proc(100, 1, me, "bash", {"bash"}),
        proc(200, 100, me, "zok", {"zok"}),
        proc(300, 200, me, "yt-dlp", {"/usr/bin/yt-dlp", "u"}),
        proc(310, 300, me, "ffmpeg", {"ffmpeg"}),
        proc(311, 310, me, "ffprobe", {"ffprobe"}),
        proc(400, 100, me, "yt-dlp", {"/usr/bin/yt-dlp", "v"}),
        proc(500, 1, other, "yt-dlp", {"/usr/bin/yt-dlp", "w"}),
        proc(510, 500, other, "ffmpeg", {"ffmpeg"}),
        proc(600, 200, me, "sleep", {"sleep", "100"}),
    };
    // A limit of 0 means the whole table. The order is part of the check: the downloaders first,
    // then their descendants level by level, hence 400 before 310.
    QTest::newRow("this user's, with their descendants") << table << pid_t(0) << QList<pid_t>{300, 400, 310, 311};
    // 400 hangs from 100, beside 200 and not below it, so it drops out. 600 is below 200 but
    // neither is a downloader nor was started by one.
    QTest::newRow("within one process tree") << table << pid_t(200) << QList<pid_t>{300, 310, 311};
    QTest::newRow("nothing running") << QList<ProcessInfo>{table[0], table[1]} << pid_t(0) << QList<pid_t>{};
    // A table read while pids were reused can hold a loop: each pid once.
    QTest::newRow("parent loop")
        << QList<ProcessInfo>{proc(700, 701, me, "yt-dlp", {}), proc(701, 700, me, "sh", {})} << pid_t(0)
        << QList<pid_t>{700, 701};
}

void TstStopAll::treeOfTheUsersDownloaders()
{
    QFETCH(QList<ProcessInfo>, table);
    QFETCH(pid_t, within);
    QFETCH(QList<pid_t>, ended);
    QCOMPARE(pt::downloaderTree(table, {QStringLiteral("yt-dlp")}, 1000, within), ended);
}

void TstStopAll::scanReadsProcFiles()
{
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    // Writes one process folder of a made-up /proc. A null array for stat or status leaves that
    // file out, as when a process ends while it is being read; cmdline is written in any case,
    // perhaps empty.
    auto add = [&](const QString &pid, const QByteArray &stat, const QByteArray &status,
                   const QByteArray &cmdline) {
        QDir(proc.path()).mkdir(pid);
        const QString dir = proc.path() + QLatin1Char('/') + pid;
        if (!stat.isNull())
            writeFile(dir + QStringLiteral("/stat"), stat);
        if (!status.isNull())
            writeFile(dir + QStringLiteral("/status"), status);
        writeFile(dir + QStringLiteral("/cmdline"), cmdline);
    };
    // The figure after the state letter is the parent, 7. The literal keeps the null bytes that
    // separate the arguments; a plain C string would end at the first one.
    add("42", "42 (yt-dlp) S 7 42 42 0 -1 4194560 0\n", "Name:\tyt-dlp\nUid:\t1000\t1000\t1000\t1000\n",
        QByteArrayLiteral("/usr/bin/python3\0/usr/bin/yt-dlp\0--\0https://v/\0"));
    // A name with blanks and parentheses of its own.
    add("43", "43 (a) b (c) R 42 1 1\n", "Uid:\t0\t0\t0\t0\n", QByteArray());
    add("44", "44 (gone", "Uid:\t0\n", QByteArray());   // cut short while read
    add("45", QByteArray(), "Uid:\t0\n", QByteArray()); // ended while read
    add("self", "1 (x) S 0\n", "Uid:\t0\n", QByteArray());
    QDir(proc.path()).mkdir(QStringLiteral("sys"));

    QList<ProcessInfo> table = pt::scan(proc.path());
    // The order in which a folder lists its entries is not fixed, and the checks below go by
    // index.
    std::sort(table.begin(), table.end(), [](auto &a, auto &b) { return a.pid < b.pid; });
    // Just 42 and 43 are left: 44 has no closing parenthesis, 45 has no stat file, and "self" and
    // "sys" are not numbers.
    QCOMPARE(table.size(), 2);
    QCOMPARE(table[0].pid, pid_t(42));
    QCOMPARE(table[0].ppid, pid_t(7));
    QCOMPARE(table[0].uid, uid_t(1000));
    QCOMPARE(table[0].comm, QStringLiteral("yt-dlp"));
    QCOMPARE(table[0].argv, (QStringList{"/usr/bin/python3", "/usr/bin/yt-dlp", "--", "https://v/"}));
    // The name runs from the first opening to the last closing parenthesis. Stopping at the first
    // closing one would give "a" and misread the parent too.
    QCOMPARE(table[1].comm, QStringLiteral("a) b (c"));
    QCOMPARE(table[1].ppid, pid_t(42));
    // An empty command line gives no arguments, not a single empty one.
    QVERIFY(table[1].argv.isEmpty());
}

void TstStopAll::scanSeesThisProcess()
{
    const QList<ProcessInfo> table = pt::scan();
    const auto self = std::find_if(table.begin(), table.end(),
                                   [](const ProcessInfo &p) { return p.pid == ::getpid(); });
    QVERIFY(self != table.end());
    QCOMPARE(self->ppid, ::getppid());
    QCOMPARE(self->uid, ::getuid());
    // The kernel cuts this name to 15 characters. The test program's has 11, so it can be compared
    // whole.
    QCOMPARE(self->comm, QStringLiteral("tst_stopall"));
    QCOMPARE(self->group, ::getpgrp());
    QVERIFY(self->startTime > 0);
    QVERIFY(!self->zombie);
    QCOMPARE(QFileInfo(self->argv.value(0)).fileName(), QStringLiteral("tst_stopall"));
}

void TstStopAll::scanOfGroupsAnswersAsTheWholeTable_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("runs");
    QTest::newRow("its leader runs") << "leader" << true;
    QTest::newRow("leader ended, what it started goes on") << "member" << true;
    QTest::newRow("every process ended") << "ended" << false;
    QTest::newRow("pid of a process in another group") << "not a leader" << false;
}

// Asks stillRuns twice about the same real processes, once with the small table of scanGroups and
// once with the full scan; both must give the expected answer.
void TstStopAll::scanOfGroupsAnswersAsTheWholeTable()
{
    QFETCH(QString, shape);
    QFETCH(bool, runs);
    // Real processes, each shape in a process group of its own but the last.
    QProcess process;
    // The modifier runs in the child between fork and exec, so the process leads a group numbered
    // like its pid before its program starts. Left out for the last shape, which stays in the
    // test's own group.
    if (shape != QLatin1String("not a leader"))
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // The shell puts sleep in the background and ends, which leaves a group without its leader.
    // The redirection keeps sleep from holding the pipes that QProcess reads.
    if (shape == QLatin1String("member"))
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 120 >/dev/null 2>&1 &")});
    else if (shape == QLatin1String("ended"))
        process.start(QStringLiteral("true"), {});
    else
        process.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    QVERIFY(process.waitForStarted());
    const auto group = static_cast<pid_t>(process.processId());
    Entry entry{group, 0, QFileInfo(process.program()).fileName(), QStringLiteral("https://v.example/g")};
    // In these two shapes the leader must be gone and collected before the table is read, or it
    // would still be listed.
    if (shape == QLatin1String("member") || shape == QLatin1String("ended"))
        QVERIFY(process.waitForFinished());
    // Takes the earliest start among the leader and the members of its group. With the leader
    // gone, that is the start of the sleep it left behind, so the entry is not later than the
    // process it has to match.
    for (const ProcessInfo &p : pt::scan())
        if (p.pid == group || p.group == group)
            entry.startTime = entry.startTime ? std::min(entry.startTime, p.startTime) : p.startTime;
    // When every process has ended the loop finds nothing and the start stays 0.
    QCOMPARE(entry.startTime > 0, shape != QLatin1String("ended"));

    const QList<ProcessInfo> some = pt::scanGroups({group});
    for (const ProcessInfo &p : some)
        QVERIFY(p.pid == group || p.group == group);
    QCOMPARE(StartedDownloaders::stillRuns(entry, some, ::getuid()), runs);
    QCOMPARE(StartedDownloaders::stillRuns(entry, pt::scan(), ::getuid()), runs);
    // A running leader answers for its group alone.
    if (shape == QLatin1String("leader"))
        QCOMPARE(some.size(), 1);

    // A negative number signals the whole group, which also reaches the sleep whose shell has
    // ended. The last shape leads no group, so process.kill() below ends it by itself.
    if (shape != QLatin1String("not a leader"))
        ::kill(-group, SIGKILL);
    process.kill();
    process.waitForFinished();
    // For the last shape the condition holds at once; for the others it waits until nothing of the
    // group is left in the table.
    AWAIT_VERIFY(pt::scanGroups({group}).isEmpty() || shape == QLatin1String("not a leader"));
}

void TstStopAll::closeAllEndsRealDownloadersAndWhatTheyStarted_data()
{
    QTest::addColumn<QString>("kind");
    // How many processes must be seen before Close All is pressed: the downloader and its child.
    QTest::addColumn<int>("minimumTree");
    // The fake downloader, copied in under the real one's name; its child
    // is a copy of itself.
    QTest::newRow("fake downloader and its child") << "fake" << 2;
    // A script named as the downloader whose child has another name: it
    // goes only because the downloader started it.
    QTest::newRow("script and a child of another name") << "script" << 2;
}

void TstStopAll::closeAllEndsRealDownloadersAndWhatTheyStarted()
{
    QFETCH(QString, kind);
    QFETCH(int, minimumTree);
    const QString app = testEnv().appFolder();
    if (kind == QLatin1String("fake")) {
        fakedl::install(app,
                        {"out [download] Destination: /tmp/clip.mp4\\n", "grandchild 120000 late\\n",
                         "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00",
                         "out \\r[download]  10.1% of 1.00MiB at 1.00KiB/s ETA 08:59", "sleep 120000", "exit 0"});
    } else {
        // An address containing "queued" is answered at once with a finished download. Any other
        // address makes the script start a sleep of its own and stay in wait, so it runs until it
        // is ended. In printf, %% stands for one percent sign.
        writeFile(app + QStringLiteral("/yt-dlp"),
                  "#!/bin/sh\n"
                  "case \"$*\" in *queued*) printf '[download] 100%% of 1.00MiB in 00:01\\n'; exit 0;; esac\n"
                  "printf '[download] Destination: /tmp/clip.mp4\\n'\n"
                  "sleep 120 &\n"
                  "printf '\\r[download]  10.0%% of 1.00MiB at 1.00KiB/s ETA 09:00'\n"
                  "printf '\\r[download]  10.1%% of 1.00MiB at 1.00KiB/s ETA 08:59'\n"
                  "wait\n",
                  true);
    }

    // Bystanders: a process of another name, and one named as the other
    // downloader (the one in use is yt-dlp).
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    QVERIFY(other.waitForStarted());
    QTemporaryDir elsewhere;
    const QString otherDownloader = elsewhere.path() + QStringLiteral("/youtube-dl");
    // A copy of sleep under another name gives a real, long-running process that the kernel lists
    // by that name.
    QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), otherDownloader));
    QFile(otherDownloader).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    QProcess olderName;
    olderName.start(otherDownloader, {QStringLiteral("120")});
    QVERIFY(olderName.waitForStarted());
    // The downloader in use, run by the user in a terminal: not this
    // program's to end.
    const QString terminalDownloader = elsewhere.path() + QStringLiteral("/yt-dlp");
    QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), terminalDownloader));
    QFile(terminalDownloader).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    QProcess terminal;
    terminal.start(terminalDownloader, {QStringLiteral("120")});
    QVERIFY(terminal.waitForStarted());

    // The rests between runs at test speed (nothing fades here).
    FadeAwareClock clock(f->Timer1);
    // Each reading moves this clock by a second, so the rest between the first run and the queued
    // one takes a number of readings, not real seconds.
    platform::setClock(&clock);
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    QList<pid_t> tree;
    QTimer closeAll;
    closeAll.setInterval(5);
    // Runs inside the key click below, which comes back only when the run has ended; that is why
    // the button has to be pressed from a timer.
    connect(&closeAll, &QTimer::timeout, this, [&] {
        DOSOutputs *dos = controller->objDOS();
        // Asked again every 5 ms until the downloader runs and its panel shows 10%. The label is
        // checked first because the panel may not have been made yet.
        if (!dos || dos->processId() <= 0 || !f->Label3[1] || f->Label3[1]->caption() != QLatin1String("10%"))
            return;
        // The downloader and everything it started, as they stand now. (A
        // progress line is taken once the next one begins.)
        tree = pt::downloaderTree(pt::scan(), {QStringLiteral("yt-dlp")}, ::getuid(), ::getpid());
        // The terminal's copy was started by this test process, in which the form runs too, so the
        // tree below getpid() contains it. It is taken out because it must survive.
        tree.removeAll(static_cast<pid_t>(terminal.processId()));
        // The progress may show before the child is in the process table. Waiting for both makes
        // sure that the list to check afterwards is complete.
        if (tree.size() < minimumTree || !tree.contains(dos->processId()))
            return;
        // Stopped before the press, so that events handled during it cannot bring the timer here a
        // second time.
        closeAll.stop();
        // The secondary button ends the processes but dismisses nothing.
        QTest::mousePress(f->Label9[2], Qt::RightButton, {}, QPoint(3, 3));
        QTest::mouseRelease(f->Label9[2], Qt::RightButton, {}, QPoint(3, 3));
    });
    closeAll.start();
    // The script finishes a queued address at once: the queue goes on
    // after Close All as after any other end.
    const bool queued = kind == QLatin1String("script");
    if (queued)
        f->List4->addItem(QStringLiteral("https://video.example/queued"));
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    // Returns after the run, and after the queued one if there is one, so the results can be
    // compared directly below.
    QTest::keyClick(f->Text1, Qt::Key_Return);
    closeAll.stop();

    // If the timer never found what it waited for, the button was not pressed, and the later
    // checks would say nothing about Close All.
    QVERIFY2(tree.size() >= minimumTree, "the downloader never showed its progress");
    QCOMPARE(finished.count(), queued ? 2 : 1);
    QCOMPARE(finished.first().at(1).value<RunEnding>().how, RunEnding::How::Signalled);
    if (queued) {
        // The queued address ran in a panel of its own, number 2.
        QCOMPARE(finished.last().at(0).toInt(), 2);
        QVERIFY(finished.last().at(1).value<RunEnding>().succeeded());
        QCOMPARE(f->List4->count(), 0);
    }
    QVERIFY2(f->Label1[1]->caption().startsWith(QStringLiteral("Download Failed: ")),
             qPrintable(f->Label1[1]->caption()));
    // Each process gets up to 10 seconds to go. Zombies count as gone, see alive().
    for (pid_t pid : tree)
        AWAIT_VERIFY2_WITH_TIMEOUT(!alive(pid), qPrintable(QString::number(pid)), 10000);
    // The three bystanders cover the ways of ending too much: by any name, by another downloader's
    // name, and by the right name in a process that the program did not start.
    QVERIFY(alive(static_cast<pid_t>(other.processId())));
    QVERIFY(alive(static_cast<pid_t>(olderName.processId())));
    QVERIFY(alive(static_cast<pid_t>(terminal.processId())));
    // Nothing was dismissed.
    QVERIFY(f->findChild<PanelFade *>()->fading().isEmpty());
    QVERIFY(!f->Picture2[1]->isHidden());

    other.kill();
    olderName.kill();
    terminal.kill();
    other.waitForFinished();
    olderName.waitForFinished();
    terminal.waitForFinished();
}

void TstStopAll::dismissAllOneByOneEightSecondsApart_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<QList<int>>("hiddenBefore");
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("three panels") << 3 << QList<int>{} << QList<int>{1, 2, 3};
    // Panel 2 is hidden beforehand, so the order skips it, and it takes no time either: the
    // expected times depend on the length of the order alone.
    QTest::newRow("hidden ones skipped") << 4 << QList<int>{2} << QList<int>{1, 3, 4};
    QTest::newRow("no panel") << 0 << QList<int>{} << QList<int>{};
}

void TstStopAll::dismissAllOneByOneEightSecondsApart()
{
    QFETCH(int, panels);
    QFETCH(QList<int>, hiddenBefore);
    QFETCH(QList<int>, order);

    for (int i = 0; i < panels; ++i)
        DownloadPanel::Create(*f);
    for (int i : hiddenBefore)
        f->Picture2[i]->hide();

    // The real clock is read every 20 ms; this one as often as the timers allow.
    QCOMPARE(platform::clock().pollMs(), 20);
    FadeAwareClock clock(f->Timer1);
    platform::setClock(&clock);
    // Read from the field, since a call of seconds() would already move the clock and shift each
    // time by one.
    const qint64 start = clock.now;
    // Timer1 drives the fade; at 1 ms a step the fades pass quickly, while the clock stands still
    // during them.
    f->Timer1->setInterval(1);

    QList<int> cancelled;
    QList<qint64> at;
    connect(f->findChild<PanelFade *>(), &PanelFade::FadeStarted, this, [&](int index) {
        cancelled << index;
        at << clock.now - start;
    });
    QSignalSpy done(stopAll(), &StopAll::DismissAllFinished);
    // Stays -1 if the signal does not come, which cannot be mistaken for the 0 expected with no
    // panel.
    qint64 finishedAt = -1;
    connect(stopAll(), &StopAll::DismissAllFinished, this, [&] { finishedAt = clock.now - start; });

    QTest::mouseClick(f->Label9[2], Qt::LeftButton, {}, QPoint(3, 3));
    // The dismissal goes on beside the rest of the program; a second click
    // meanwhile adds nothing (no second scan, no panel faded twice).
    if (!order.isEmpty()) {
        QCOMPARE(done.count(), 0);
        QTest::mouseClick(f->Label9[2], Qt::LeftButton, {}, QPoint(3, 3));
    }
    // wait() looks for a further signal, so one already sent during the click, as may happen with
    // no panel, has to be checked first.
    QVERIFY(done.count() == 1 || done.wait(30000));
    // A second pass started by the second click would report its end in this time and make the
    // count 2.
    QTest::qWait(50);
    QCOMPARE(done.count(), 1);
    QCOMPARE(cancelled, order);
    // With three panels the fades start at 0, 9 and 18. The last panel is followed by a wait as
    // well, so the end comes at 27; with no panel it comes at 0.
    QList<qint64> expected;
    for (int k = 0; k < order.size(); ++k)
        expected << 9 * k; // 8 whole seconds: the wait ends once 9 have passed
    QCOMPARE(at, expected);
    QCOMPARE(finishedAt, qint64(9 * order.size()));
    for (int i = 1; i <= panels; ++i)
        QVERIFY(f->Picture2[i]->isHidden());
}

// Events are noted in one list, so the order of the click, the two runs, the idle controller and
// the end of the dismissal can be compared.
void TstStopAll::closeAllDuringARunLetsTheQueueGoOn()
{
    // A download that would run for minutes, and a queued one that ends at once.
    const QString app = testEnv().appFolder();
    fakedl::install(app, {"out [download] Destination: /tmp/clip.mp4\\n",
                          "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00",
                          "out \\r[download]  10.1% of 1.00MiB at 1.00KiB/s ETA 08:59", "sleep 120000", "exit 0"});
    f->List4->addItem(QStringLiteral("https://video.example/queued"));
    auto *controller = f->findChild<DownloadController *>();
    FadeAwareClock clock(f->Timer1);
    platform::setClock(&clock);
    f->Timer1->setInterval(1);

    QStringList events;
    // The short script is put in place as soon as the first run reports its end, before the queued
    // address is started after its rest. With the long one the second run would last for minutes.
    connect(controller, &DownloadController::RunFinished, this, [&](int panel) {
        events << QStringLiteral("run %1 ended").arg(panel);
        if (panel == 1)
            fakedl::install(app, {"out [download] 100% of 1.00MiB in 00:01\\n", "exit 0"});
    });
    connect(controller, &DownloadController::Idle, this, [&] { events << QStringLiteral("idle"); });
    QSignalSpy done(stopAll(), &StopAll::DismissAllFinished);
    QList<int> cancelled;
    connect(f->findChild<PanelFade *>(), &PanelFade::FadeStarted, this, [&](int index) { cancelled << index; });
    connect(stopAll(), &StopAll::DismissAllFinished, this, [&] { events << QStringLiteral("dismissed"); });
    QTimer closeAll;
    closeAll.setInterval(5);
    connect(&closeAll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("10%"))
            return;
        closeAll.stop();
        // The note "clicked" is made after the click has returned. Standing before "run 1 ended",
        // it shows that the click did not wait for the run.
        QTest::mouseClick(f->Label9[2], Qt::LeftButton, {}, QPoint(3, 3));
        events << QStringLiteral("clicked");
    });
    closeAll.start();
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    closeAll.stop();
    QVERIFY(done.count() == 1 || done.wait(30000));

    // The click returns at once, the stopped run ends, and the queued address
    // starts after its usual rest, while the panels are still being dismissed.
    // The queued run's panel came after the click: it stays, showing its run.
    QCOMPARE(events.mid(0, 2), (QStringList{"clicked", "run 1 ended"}));
    // indexOf gives -1 for an event that is missing, so both comparisons fail then too. Idle must
    // follow the second run, not the one that was stopped.
    QVERIFY2(events.indexOf("run 2 ended") > 1 && events.indexOf("idle") > events.indexOf("run 2 ended"),
             qPrintable(events.join(u'|')));
    QCOMPARE(events.count("dismissed"), 1);
    // Panel 2 was made after the click and is not among the panels to dismiss.
    QCOMPARE(cancelled, (QList<int>{1}));
    QVERIFY(f->Picture2[1]->isHidden());
    QVERIFY(!f->Picture2[2]->isHidden());
    QVERIFY(!f->Label6[2]->isHidden());
    QCOMPARE(f->Label3[2]->caption(), QStringLiteral("100%"));
    // (The record starts anew with the second script.)
    QCOMPARE(fakedl::records(app).size(), 1);
    QCOMPARE(fakedl::records(app).first().args.last(), QStringLiteral("https://video.example/queued"));
}

void TstStopAll::recordFileKeepsItsEntries()
{
    // The values test the format: a start time too large for 32 bits, an address with a comma and
    // a blank, and one with a letter outside ASCII.
    const QList<Entry> entries{{4242, 987654321012ULL, "yt-dlp", "https://v.example/a, b"},
                               {77, 1, "youtube-dl", "https://v.example/\u00e9"}};
    const QByteArray contents = StartedDownloaders::fileContents(entries);
    QCOMPARE(StartedDownloaders::readFile(contents), entries);
    // Lines that are no entry (cut short, or naming no group of a downloader
    // of its own) are left out; the others stay.
    QCOMPARE(StartedDownloaders::readFile(contents + "{\"group\":1,\"start\":\"5\",\"program\":\"yt-dlp\"}\n"
                                          + "{\"group\":12,\"start\":\"x\",\"program\":\"yt-dlp\"}\n"
                                          + "{\"group\":13,\"start\":\"5\"}\n{\"group\":14,\"sta"),
             entries);
}

void TstStopAll::recordedGroupStillRuns_data()
{
    QTest::addColumn<QList<ProcessInfo>>("table");
    QTest::addColumn<bool>("runs");
    // Each table is judged against the entry in recordedGroupStillRuns: group 500, start 9000,
    // program yt-dlp, user 1000. The rows vary one point at a time.
    const pid_t g = 500;
    const quint64 t = 9000;
    QTest::newRow("its leader") << QList<ProcessInfo>{member(g, g, t, "yt-dlp")} << true;
    QTest::newRow("leader and its merger")
        << QList<ProcessInfo>{member(g, g, t, "yt-dlp"), member(501, g, t + 5, "ffmpeg")} << true;
    // The pid was given to a later process.
    QTest::newRow("later process, same pid") << QList<ProcessInfo>{member(g, g, t + 1, "yt-dlp")} << false;
    QTest::newRow("same start, another program") << QList<ProcessInfo>{member(g, g, t, "bash")} << false;
    QTest::newRow("leader moved to another group") << QList<ProcessInfo>{member(g, 1, t, "yt-dlp")} << false;
    QTest::newRow("another user's") << QList<ProcessInfo>{member(g, g, t, "yt-dlp", 0)} << false;
    // The leader ended, what it started goes on in the group.
    QTest::newRow("merger left in the group") << QList<ProcessInfo>{member(501, g, t + 5, "ffmpeg")} << true;
    // Started at 8995, before the recorded 9000, so the downloader cannot have started it. The row
    // above differs in the start alone, 9005, and counts as running.
    QTest::newRow("older member of the group") << QList<ProcessInfo>{member(501, g, t - 5, "ffmpeg")} << false;
    ProcessInfo zombie = member(g, g, t, "yt-dlp");
    zombie.zombie = true;
    QTest::newRow("ended, not collected") << QList<ProcessInfo>{zombie} << false;
    // The same program and start time, but another pid and group: the group decides, not the
    // likeness.
    QTest::newRow("gone") << QList<ProcessInfo>{member(600, 600, t, "yt-dlp")} << false;
}

void TstStopAll::recordedGroupStillRuns()
{
    QFETCH(QList<ProcessInfo>, table);
    QFETCH(bool, runs);
    const Entry entry{500, 9000, QStringLiteral("yt-dlp"), QStringLiteral("https://v.example/1")};
    QCOMPARE(StartedDownloaders::stillRuns(entry, table, 1000), runs);
}

Entry TstStopAll::leaveRunning(const QString &address)
{
    const QString app = testEnv().appFolder();
    const QString started = testEnv().home() + QStringLiteral("/started");
    // The marker is removed first, so that finding it means that the downloader of this call has
    // started, not that of an earlier one.
    QFile::remove(started);
    fakedl::install(app, {"out [download] Destination: /tmp/clip.mp4\\n", "touch " + started,
                          "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00", "sleep 120000", "exit 0"});
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZOK_CLOSING_PARENT), {started, address});
    // The checks return without a value on failure, which a function returning an Entry does not
    // allow; in the lambda they can.
    [&] {
        QVERIFY(program.waitForStarted(30000));
        QVERIFY2(program.waitForFinished(60000), program.readAll().constData());
        QCOMPARE(program.exitCode(), 0);
    }();
    QFile file(StartedDownloaders::filePath());
    // Without a record the caller gets an empty entry, as it does from value(0) for an empty list.
    // The callers then fail on its group or on its process not being alive.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<Entry> recorded = StartedDownloaders::readFile(file.readAll());
    return recorded.value(0);
}

void TstStopAll::closeAllEndsWhatAnEarlierRunLeftRunning()
{
    const Entry earlier = leaveRunning(QStringLiteral("https://video.example/earlier"));
    QVERIFY(earlier.group > 1);
    QCOMPARE(earlier.address, QStringLiteral("https://video.example/earlier"));
    QCOMPARE(earlier.program, QStringLiteral("yt-dlp"));
    QVERIFY(alive(earlier.group));

    // Records that no longer name a downloader of ours: a process that
    // took a recorded pid, and one of the user's own in no group of its own.
    QProcess taken;
    taken.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    QVERIFY(taken.waitForStarted());
    const auto tookPid = static_cast<pid_t>(taken.processId());
    // Start 1 cannot be the real start of this sleep, so the entry describes an earlier process
    // with the same pid.
    QList<Entry> entries{earlier,
                         {tookPid, 1, QStringLiteral("sleep"), QStringLiteral("https://video.example/a")}};
    // This entry matches in pid, start and program. It fails because the sleep runs in the test's
    // own group and leads none; signalling that group would reach the test itself.
    for (const ProcessInfo &p : pt::scan())
        if (p.pid == tookPid)
            entries
                << Entry{tookPid, p.startTime, QStringLiteral("sleep"), QStringLiteral("https://video.example/b")};
    // Makes sure that the scan found the sleep; without its entry the harder of the two cases
    // would go untested.
    QCOMPARE(entries.size(), 3);
    writeFile(StartedDownloaders::filePath(), StartedDownloaders::fileContents(entries));

    // One group ended, although the record held three entries.
    QCOMPARE(stopAll()->KillAllDownloads(), 1);
    AWAIT_VERIFY_WITH_TIMEOUT(!alive(earlier.group), 10000);
    QVERIFY(alive(tookPid));
    // Only what still runs stays in the record.
    QVERIFY(StartedDownloaders().Running().isEmpty());
    taken.kill();
    taken.waitForFinished();
}

void TstStopAll::sameAddressIsNotStartedTwice()
{
    const QString app = testEnv().appFolder();
    const QString address = QStringLiteral("https://video.example/watch?v=same");
    const Entry earlier = leaveRunning(address);
    QVERIFY(alive(earlier.group));
    // Replaces the script for what is started from now on; the downloader left running goes on
    // with its sleep.
    fakedl::install(app, {"out [download] 100% of 1.00MiB in 00:01\\n", "exit 0"});
    FadeAwareClock clock(f->Timer1);
    platform::setClock(&clock);
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    // Counted before the attempt, so that a panel made and then left empty would show.
    const int panels = f->Picture2.count();

    // Entered with blanks around it, it is the same address.
    f->Text1->setText(QStringLiteral(" ") + address);
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(prompt->told.size(), 1);
    QVERIFY2(prompt->told.first().text.contains(address), qPrintable(prompt->told.first().text));
    QCOMPARE(f->Picture2.count(), panels);
    QCOMPARE(finished.count(), 0);
    // The refused address stays in the box, so the user need not enter it again.
    QCOMPARE(f->Text1->text().trimmed(), address);
    QVERIFY(fakedl::records(app).isEmpty());

    // Queued behind another address, it is passed over and told too.
    f->List4->addItem(address);
    f->Text1->setText(QStringLiteral("https://video.example/other"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    // Just the other address ran. The queued one was taken from the list without a run and added
    // the second message.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(prompt->told.size(), 2);
    QCOMPARE(f->List4->count(), 0);
    QCOMPARE(fakedl::records(app).size(), 1);
    QCOMPARE(fakedl::records(app).first().args.last(), QStringLiteral("https://video.example/other"));

    // A paused download of it, continued now, stays paused.
    const int pausedPanel = DownloadPanel::Create(*f);
    PausedDownload paused;
    paused.address = address;
    paused.panel = pausedPanel;
    QSignalSpy stillPaused(controller, &DownloadController::RunPaused);
    // The downloader is still running, so Resume reports the same panel as paused again; the count
    // of finished runs and the fake's records stay as they were.
    controller->Resume({paused});
    QCOMPARE(stillPaused.count(), 1);
    QCOMPARE(stillPaused.first().at(0).value<PausedDownload>().panel, pausedPanel);
    QCOMPARE(prompt->told.size(), 3);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(fakedl::records(app).size(), 1);

    // Once that downloader has ended, the address is downloaded.
    stopAll()->KillAllDownloads();
    // The address counts as taken while its process lives, so it must be gone before the next try.
    AWAIT_VERIFY_WITH_TIMEOUT(!alive(earlier.group), 10000);
    f->Text1->setText(address);
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 2);
    // Still three messages: this time the address was accepted without a word.
    QCOMPARE(prompt->told.size(), 3);
    QCOMPARE(fakedl::records(app).last().args.last(), address);
}

ZOK_TEST_MAIN(TstStopAll)
#include "tst_stopall.moc"
