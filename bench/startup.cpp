// Start-up: how long the application takes from exec to its first visible
// window, and how much resident memory (VmRSS) it holds 3 s later, against a
// one-label Qt Widgets window started the same way: same X server, each
// program copied into a folder of its own (the application with its shipped
// data files beside it), private HOME and XDG folders, the working folder at
// that home. One unmeasured warm-up run each, then 7 runs each, the two
// programs taking turns so that other load on the machine falls on both
// alike; the medians are compared.
// Goals: start-up within 1.35x the reference's time, memory within 1.3x; on
// two processors (the benchmark, the X server and both programs run under
// `taskset -c 0,1`) the application's start-up also within 150 ms.
//
// The window is seen through the X server, without polling: the watcher
// selects SubstructureNotify on the root window and notes the time at which
// the MapNotify of a top-level window carrying the child's _NET_WM_PID comes
// in, then checks that the window is viewable. Its own latency (map request
// to notice, on a window of its own) is printed as the resolution.
//
//   xvfb-run -a build/bench/bench-startup [runs] [program]
//   taskset -c 0,1 xvfb-run -a build/bench/bench-startup [runs] [program]
#include "Launch.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <vector>

namespace {

using namespace launch;

// A value of -1 means that the line was not found, as opposed to a true 0.
struct Memory
{
    long rss = -1, anon = -1, file = -1, shmem = -1; // KiB
};

// Picks the values out of the process's status text. A process that has exited but is not yet
// reaped has no memory lines there, so rss stays -1 and runOnce can tell.
Memory readMemory(pid_t pid)
{
    Memory m;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // For a line such as "VmRSS:   51234 kB" the key is cut off, the blanks are trimmed and
        // the first word, 51234, is converted. Lines with another key leave out untouched.
        const auto value = [&line](const char *key, long &out) {
            if (line.startsWith(key))
                out = line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').value(0).toLong();
        };
        value("VmRSS:", m.rss);
        value("RssAnon:", m.anon);
        value("RssFile:", m.file);
        value("RssShmem:", m.shmem);
    }
    return m;
}

// User and system CPU of the process so far, in ms (kernel ticks, 10 ms).
long cpuMs(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain blanks or parentheses, so
    // splitting starts after the last closing one. The first entry is then field 3 of the line,
    // which puts fields 14 and 15 at indexes 11 and 12. At 100 ticks per second, 12 + 3 ticks give
    // 150 ms.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are fields 14 and 15 of the line; 12 and 13 after the name.
    return (fields[11].toLong() + fields[12].toLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

struct Run
{
    double startMs = -1;
    Memory memory;
    long cpu = -1;
    std::pair<int, int> size;
};

// Measures one start from just before the spawn. Every failure after the spawn also passes through
// stop(), so no child is left behind.
bool runOnce(Watcher &watcher, const World &w, Run &run)
{
    const double t0 = nowMs();
    const pid_t pid = spawn(w);
    if (pid <= 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", qPrintable(w.name), qPrintable(w.program));
        return false;
    }
    const Watcher::Mapped mapped = watcher.waitForMap(
        [&](xcb_window_t window) { return watcher.windowPid(window) == pid; }, t0 + 60000, pid);
    if (mapped.at < 0) {
        std::fprintf(stderr, "%s: no window was mapped (see %s)\n", qPrintable(w.name), qPrintable(w.log));
        stop(pid);
        return false;
    }
    // The start time comes from the event's stamp, so the queries that follow do not add to it.
    // The CPU time is read first among them, to stay close to the moment of mapping.
    run.startMs = mapped.at - t0;
    run.cpu = cpuMs(pid);
    run.size = watcher.size(mapped.window);
    if (!watcher.viewable(mapped.window)) {
        std::fprintf(stderr, "%s: the mapped window is not viewable\n", qPrintable(w.name));
        stop(pid);
        return false;
    }
    // Counts the 3 s from the mapping, not from now: if the queries took 20 ms, it sleeps for 2980
    // ms. Both programs are thus read at the same age.
    sleepMs(mapped.at + 3000 - nowMs());
    run.memory = readMemory(pid);
    // Must be asked before stop(), which ends and reaps the process. A program that quit by itself
    // during the wait makes the run fail.
    const bool alive = !hasExited(pid);
    stop(pid);
    if (!alive || run.memory.rss < 0) {
        std::fprintf(stderr, "%s: the program ended before its memory was read\n", qPrintable(w.name));
        return false;
    }
    return true;
}

void printRun(const char *label, const Run &r)
{
    std::printf("  %-11s %6.0f ms to a %dx%d window (CPU %4ld ms); %6ld KiB resident "
                "(anonymous %ld, file %ld, shared %ld)\n",
                label, r.startMs, r.size.first, r.size.second, r.cpu, r.memory.rss, r.memory.anon, r.memory.file,
                r.memory.shmem);
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString program = argc > 2 ? QFile::decodeName(argv[2]) : QStringLiteral(ZOK_PROGRAM);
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
    World app, reference;
    if (!base.isValid() || !makeWorld(app, base.path(), QStringLiteral("application"), program, true)
        || !makeWorld(reference, base.path(), QStringLiteral("reference"), QStringLiteral(ZOK_REFERENCE), false))
        return 1;

    std::vector<double> latency;
    for (int i = 0; i < 5; ++i)
        latency.push_back(watcher.ownLatency());
    std::printf("start-up to the first visible window, memory 3 s later; %d runs each after a warm-up\n", runs);
    std::printf("watcher resolution (map request to notice): median %.3f ms\n", median(latency));

    Run warmApp, warmRef;
    if (!runOnce(watcher, app, warmApp) || !runOnce(watcher, reference, warmRef))
        return 1;
    std::vector<double> appMs, refMs;
    std::vector<long> appKb, refKb;
    for (int i = 0; i < runs; ++i) {
        Run a, r;
        if (!runOnce(watcher, app, a) || !runOnce(watcher, reference, r))
            return 1;
        std::printf("run %d\n", i + 1);
        printRun("application", a);
        printRun("reference", r);
        appMs.push_back(a.startMs);
        refMs.push_back(r.startMs);
        appKb.push_back(a.memory.rss);
        refKb.push_back(r.memory.rss);
    }
    const double ms = median(appMs), refMsMedian = median(refMs);
    const double mib = median(appKb) / 1024.0, refMib = median(refKb) / 1024.0;
    // The processors this run had (taskset), for the absolute bound.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : -1;
    const bool twoProcessors = processors > 0 && processors <= 2;
    const std::string on = twoProcessors ? " on " + std::to_string(processors) + " processors" : std::string();
    std::printf("median start-up%s: application %.0f ms, reference %.0f ms, ratio %.2f (goal <= 1.35%s)\n",
                on.c_str(), ms, refMsMedian, ms / refMsMedian, twoProcessors ? ", and <= 150 ms" : "");
    std::printf("median resident memory: application %.1f MiB, reference %.1f MiB, ratio %.2f (goal <= 1.3)\n",
                mib, refMib, mib / refMib);
    std::printf("RESULT\tstart-up time%s (median of %d)\t%.1f\tms\t%.1f\t<= 1.35x reference\n", on.c_str(), runs,
                ms, refMsMedian);
    if (twoProcessors)
        std::printf("RESULT\tstart-up time%s, absolute (median of %d)\t%.1f\tms\t\t<= 150\n", on.c_str(), runs,
                    ms);
    std::printf(
        "RESULT\tresident memory 3 s after start-up%s (median of %d)\t%.1f\tMiB\t%.1f\t<= 1.3x reference\n",
        on.c_str(), runs, mib, refMib);
    std::printf("RESULT\tstart-up watcher resolution%s (map request to notice)\t%.3f\tms\n", on.c_str(),
                median(latency));
    return 0;
}
