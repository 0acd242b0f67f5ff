// Idle wake-ups: how often the application's main thread wakes while its
// window is shown and nothing happens, against a one-label Qt Widgets window
// idling beside it. Both are started as a user would (see Launch.h), both
// windows mapped, then left alone for a settling time (the one-shot timers of
// the start run out in it, and the caret's blinking, which rests after 10 s
// without input); the context switches the kernel counts in
// /proc/<pid>/status (voluntary and not) are read before and after the
// measured time. The figure is the main thread's; the whole process (every
// thread, from /proc/<pid>/task) is printed beside it.
// Goal: at most 1.5 wake-ups a second (the seconds clock).
//
//   xvfb-run -a build/bench/bench-idle [seconds] [program]
#include "Launch.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace launch;

// Voluntary plus involuntary context switches of one task's status file.
long switchesIn(const QString &statusFile)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    long sum = 0;
    int found = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:")) {
            sum += line.mid(line.indexOf(':') + 1).trimmed().toLong();
            ++found;
        }
    }
    return found == 2 ? sum : -1;
}

struct Switches
{
    long main = -1;          // the main thread (the process's own status file)
    QMap<QString, long> all; // every thread alive at the reading, by its id
};

Switches readSwitches(pid_t pid)
{
    Switches s;
    s.main = switchesIn(QStringLiteral("/proc/%1/status").arg(pid));
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const long n = switchesIn(tasks.filePath(task) + QStringLiteral("/status"));
        if (n >= 0)
            s.all.insert(task, n);
    }
    return s;
}

// The switches of the threads alive at the end since the start (a thread
// that ended in between takes its count with it).
long allSince(const Switches &before, const Switches &after)
{
    long sum = 0;
    for (auto it = after.all.begin(); it != after.all.end(); ++it)
        sum += it.value() - before.all.value(it.key(), 0);
    return sum;
}

struct Idler
{
    World world;
    pid_t pid = -1;
    Switches before, after;
};

bool startAndMap(Watcher &watcher, Idler &p)
{
    const double t0 = nowMs();
    p.pid = spawn(p.world);
    if (p.pid <= 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", qPrintable(p.world.name), qPrintable(p.world.program));
        return false;
    }
    const Watcher::Mapped mapped = watcher.waitForMap(
        [&](xcb_window_t window) { return watcher.windowPid(window) == p.pid; }, t0 + 60000, p.pid);
    if (mapped.at < 0 || !watcher.viewable(mapped.window)) {
        std::fprintf(stderr, "%s: no window was shown (see %s)\n", qPrintable(p.world.name),
                     qPrintable(p.world.log));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 60;
    const QString program = argc > 2 ? QFile::decodeName(argv[2]) : QStringLiteral(ZOK_PROGRAM);
    constexpr double kSettleMs = 12000;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs an X server: xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    Watcher watcher;
    if (!watcher.open()) {
        std::fprintf(stderr, "cannot watch the X server\n");
        return 2;
    }
    QTemporaryDir base;
    Idler app, reference;
    if (!base.isValid() || !makeWorld(app.world, base.path(), QStringLiteral("application"), program, true)
        || !makeWorld(reference.world, base.path(), QStringLiteral("reference"), QStringLiteral(ZOK_REFERENCE),
                      false))
        return 1;
    const bool started = startAndMap(watcher, app) && startAndMap(watcher, reference);
    if (started) {
        sleepMs(kSettleMs);
        app.before = readSwitches(app.pid);
        reference.before = readSwitches(reference.pid);
        sleepMs(seconds * 1000);
        app.after = readSwitches(app.pid);
        reference.after = readSwitches(reference.pid);
    }
    const bool alive = started && !hasExited(app.pid) && !hasExited(reference.pid);
    for (const Idler *p : {&app, &reference})
        if (p->pid > 0)
            stop(p->pid);
    if (!alive || app.before.main < 0 || app.after.main < 0 || reference.before.main < 0
        || reference.after.main < 0) {
        std::fprintf(stderr, "a program ended or could not be read during the measurement\n");
        return 1;
    }
    const auto rate = [seconds](long from, long to) { return double(to - from) / seconds; };
    const double appMain = rate(app.before.main, app.after.main);
    const double refMain = rate(reference.before.main, reference.after.main);
    const double appAll = allSince(app.before, app.after) / seconds;
    const double refAll = allSince(reference.before, reference.after) / seconds;
    std::printf("idle for %.0f s after %.0f s of settling, context switches a second:\n", seconds,
                kSettleMs / 1000);
    std::printf("  application: main thread %.2f, every thread %.2f\n", appMain, appAll);
    std::printf("  reference:   main thread %.2f, every thread %.2f\n", refMain, refAll);
    std::printf(
        "RESULT\tidle wake-ups a second, main thread (over %.0f s; reference: a one-label window)\t%.2f\t/s\t"
        "%.2f\t<= 1.5\n",
        seconds, appMain, refMain);
    std::printf(
        "RESULT\tidle wake-ups a second, every thread (over %.0f s; reference: a one-label window)\t%.2f\t/s"
        "\t%.2f\n",
        seconds, appAll, refAll);
    return 0;
}
