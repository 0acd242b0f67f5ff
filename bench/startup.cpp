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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void sleepMs(double ms)
{
    if (ms <= 0)
        return;
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(static_cast<long long>(ms * 1e6) % 1000000000)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool hasExited(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

class Watcher
{
public:
    struct Mapped
    {
        double at = -1;
        xcb_window_t window = 0;
    };

    ~Watcher()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    bool open()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return false;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (xcb_generic_error_t *e = xcb_request_check(
                m_c, xcb_change_window_attributes_checked(m_c, m_screen->root, XCB_CW_EVENT_MASK, &mask))) {
            std::free(e);
            return false;
        }
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name),
                                                              nullptr);
        if (!atom)
            return false;
        m_pidAtom = atom->atom;
        std::free(atom);
        return true;
    }

    // Waits until a top-level window that `wanted` accepts is mapped, or the
    // deadline passes, or `child` (when given) exits.
    Mapped waitForMap(const std::function<bool(xcb_window_t)> &wanted, double deadline, pid_t child)
    {
        for (;;) {
            std::vector<Mapped> seen;
            while (xcb_generic_event_t *ev = xcb_poll_for_event(m_c)) {
                const double at = nowMs();
                if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(ev);
                    if (map->event == m_screen->root)
                        seen.push_back({at, map->window});
                }
                std::free(ev);
            }
            for (const Mapped &m : seen)
                if (wanted(m.window))
                    return m;
            if (xcb_connection_has_error(m_c) || nowMs() >= deadline || (child > 0 && hasExited(child)))
                return {};
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::clamp(deadline - nowMs(), 1.0, 50.0)));
        }
    }

    long windowPid(xcb_window_t w)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long pid = -1;
        if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
            pid = *static_cast<const uint32_t *>(xcb_get_property_value(r));
        std::free(r);
        return pid;
    }

    bool viewable(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t *r = xcb_get_window_attributes_reply(
            m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool yes = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return yes;
    }

    std::pair<int, int> size(xcb_window_t w)
    {
        xcb_get_geometry_reply_t *r = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr);
        const std::pair<int, int> s = r ? std::pair<int, int>(r->width, r->height) : std::pair<int, int>(0, 0);
        std::free(r);
        return s;
    }

    // Map request to notice, on a small window of the watcher's own.
    double ownLatency()
    {
        const xcb_window_t w = xcb_generate_id(m_c);
        const uint32_t values[] = {1};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_screen->root, 0, 0, 8, 8, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_flush(m_c);
        const double t0 = nowMs();
        xcb_map_window(m_c, w);
        xcb_flush(m_c);
        const Mapped m = waitForMap([w](xcb_window_t seen) { return seen == w; }, t0 + 5000, 0);
        xcb_destroy_window(m_c, w);
        xcb_flush(m_c);
        return m.at < 0 ? -1 : m.at - t0;
    }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

struct World
{
    QString name, program, home, log;
    std::vector<std::string> env;
};

bool makeWorld(World &w, const QString &base, const QString &name, const QString &program, bool withData)
{
    w.name = name;
    const QString root = base + QLatin1Char('/') + name;
    const QString app = root + QStringLiteral("/app");
    w.home = root + QStringLiteral("/home");
    for (const QString &dir :
         {app, w.home, w.home + QStringLiteral("/.config"), w.home + QStringLiteral("/.local/share"),
          w.home + QStringLiteral("/.cache"), root + QStringLiteral("/runtime")})
        if (!QDir().mkpath(dir))
            return false;
    ::chmod(QFile::encodeName(root + QStringLiteral("/runtime")).constData(), 0700);
    w.program = app + QLatin1Char('/') + QFileInfo(program).fileName();
    if (!QFile::copy(program, w.program)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(program));
        return false;
    }
    if (withData) {
        const QDir data(QStringLiteral(ZOK_DATA_DIR));
        for (const QString &file : data.entryList({QStringLiteral("*.dat")}, QDir::Files))
            if (!QFile::copy(data.filePath(file), app + QLatin1Char('/') + file))
                return false;
    }
    w.log = root + QStringLiteral("/output.log");

    for (char **e = environ; *e; ++e) {
        const std::string var(*e);
        if (var.rfind("HOME=", 0) == 0 || var.rfind("XDG_", 0) == 0 || var.rfind("QT_", 0) == 0)
            continue;
        w.env.push_back(var);
    }
    const auto set = [&w](const char *key, const QString &value) {
        w.env.push_back(std::string(key) + '=' + QFile::encodeName(value).toStdString());
    };
    set("HOME", w.home);
    set("XDG_CONFIG_HOME", w.home + QStringLiteral("/.config"));
    set("XDG_DATA_HOME", w.home + QStringLiteral("/.local/share"));
    set("XDG_CACHE_HOME", w.home + QStringLiteral("/.cache"));
    set("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    set("QT_QPA_PLATFORM", QStringLiteral("xcb"));
    return true;
}

pid_t spawn(const World &w)
{
    const QByteArray program = QFile::encodeName(w.program);
    const QByteArray home = QFile::encodeName(w.home);
    const QByteArray log = QFile::encodeName(w.log);
    std::vector<char *> envp;
    for (const std::string &var : w.env)
        envp.push_back(const_cast<char *>(var.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, home.constData());
    pid_t pid = -1;
    const int err = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

struct Memory
{
    long rss = -1, anon = -1, file = -1, shmem = -1; // KiB
};

Memory readMemory(pid_t pid)
{
    Memory m;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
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
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are fields 14 and 15 of the line; 12 and 13 after the name.
    return (fields[11].toLong() + fields[12].toLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && !hasExited(pid); ++i)
        sleepMs(10);
    if (!hasExited(pid))
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

struct Run
{
    double startMs = -1;
    Memory memory;
    long cpu = -1;
    std::pair<int, int> size;
};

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
    run.startMs = mapped.at - t0;
    run.cpu = cpuMs(pid);
    run.size = watcher.size(mapped.window);
    if (!watcher.viewable(mapped.window)) {
        std::fprintf(stderr, "%s: the mapped window is not viewable\n", qPrintable(w.name));
        stop(pid);
        return false;
    }
    sleepMs(mapped.at + 3000 - nowMs());
    run.memory = readMemory(pid);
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
