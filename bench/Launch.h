/*
 * makeWorld() fills a World with paths and an environment, spawn() starts the program from it, and
 * a Watcher on its own X connection sees the window come up, with windowPid() tying a window to
 * the pid spawn() returned. Open the Watcher before spawning, since the server reports maps only
 * from then on. Deadlines and map times are on nowMs()'s scale. hasExited() only peeks at a child;
 * stop() is what ends and reaps it, so each started pid needs one stop().
 */
#pragma once
// Starting the program and its reference as a user would, for the benchmarks
// that watch them from outside: each program copied into a folder of its own
// (the application with its shipped data files beside it), private HOME and
// XDG folders, the working folder at that home; and an X server watcher that
// notes when a program's top-level window is mapped. Needs ZOK_DATA_DIR.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace launch {

// Monotonic time, so a change of the wall clock cannot bend a difference or a deadline; the value
// means nothing by itself.
inline double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline void sleepMs(double ms)
{
    if (ms <= 0)
        return;
    // tv_nsec has to stay below one second: 1500.25 ms becomes 1 s and 1500250000 % 1000000000 =
    // 500250000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(static_cast<long long>(ms * 1e6) % 1000000000)};
    // nanosleep() writes the time still left into its second argument, so a sleep cut short by a
    // signal goes on with the rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Sorts its own copy, so the caller's order stays. The vector must not be empty; with an even
// count the upper middle is taken, 3 for {1, 2, 3, 4}.
template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline bool hasExited(pid_t pid)
{
    // Zeroed because waitid() with WNOHANG also returns 0 while the child still runs; only si_pid
    // tells the two cases apart. WNOWAIT leaves the ended child unreaped, so its pid cannot pass
    // to another process before stop() waits for it.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

class Watcher
{
public:
    struct Mapped
    {
        // Stays negative when no window came; callers test this, not window.
        double at = -1;
        xcb_window_t window = 0;
    };

    ~Watcher()
    {
        // xcb_connect() returns an object even when connecting failed, and that one has to be
        // released too.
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
        // The checked request waits for the server's answer, so the selection is in force when
        // open() returns and a program started afterwards cannot map its window unnoticed.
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
            // The queue is emptied before any window is judged: wanted() may ask the server and
            // wait, which would delay the times of events still queued. On a match the rest of the
            // batch is dropped, so a later call does not see those windows.
            std::vector<Mapped> seen;
            while (xcb_generic_event_t *ev = xcb_poll_for_event(m_c)) {
                const double at = nowMs();
                // The top bit only marks events sent by another client and is masked off for the
                // comparison.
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
            // Checked after the queue, so a window mapped just before the deadline or the child's
            // exit still counts.
            if (xcb_connection_has_error(m_c) || nowMs() >= deadline || (child > 0 && hasExited(child)))
                return {};
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            // Waits 50 ms at most, as the child's exit does not wake this poll, and neither do
            // events that xcb read into its own queue during wanted(). With 3 ms left it waits 3
            // ms; past the deadline, 1 ms.
            poll(&fd, 1, static_cast<int>(std::clamp(deadline - nowMs(), 1.0, 50.0)));
        }
    }

    // The pid the window's client wrote on it, or -1 when the property is absent, is not a single
    // 32-bit value, or the window is gone.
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

    // Viewable means the window and all its ancestors are mapped; a window that is gone gives
    // false.
    bool viewable(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t *r = xcb_get_window_attributes_reply(
            m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool yes = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return yes;
    }

    // Width and height without the border, or 0 by 0 when the window is gone.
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
        // Override-redirect keeps a window manager from intercepting the map, so only the server
        // and waitForMap() are timed.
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
        // -1 when the notice did not come within 5 s.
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
    // Complete KEY=value strings; spawn() hands out pointers into them.
    std::vector<std::string> env;
};

// Expects a fresh World, as env is appended to, and a name not yet used under base, as
// QFile::copy() does not overwrite. It stops at the first failure and leaves what it has made in
// place.
inline bool makeWorld(World &w, const QString &base, const QString &name, const QString &program, bool withData)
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

    // The user's own values are left out, not just followed by new ones, so no key appears twice
    // and no personal setting reaches the program. The equals sign in HOME= keeps a variable such
    // as HOMEPAGE.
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

// Returns the child's pid, or -1 when it could not be started. The World's paths should be
// absolute, because the child changes to its home before the program is executed.
inline pid_t spawn(const World &w)
{
    const QByteArray program = QFile::encodeName(w.program);
    const QByteArray home = QFile::encodeName(w.home);
    const QByteArray log = QFile::encodeName(w.log);
    std::vector<char *> envp;
    for (const std::string &var : w.env)
        envp.push_back(const_cast<char *>(var.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};

    // The child carries these out in order: output must be open on 1 before 2 is made a copy of
    // it, so both streams end up in the log.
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

// Gives the child 500 looks 10 ms apart, about 5 s, to end on SIGTERM before SIGKILL. Never pass
// spawn()'s -1: kill() takes it as every process it may signal. The pid is void once waitpid() has
// reaped it.
inline void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && !hasExited(pid); ++i)
        sleepMs(10);
    if (!hasExited(pid))
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace launch
