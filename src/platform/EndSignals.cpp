/*
 * Turns ending signals into Qt signals through a pipe, and runs a last callback when the process
 * exits outside the normal quit path. The handler writes the signal's number to the pipe; the
 * notifier wakes the event loop, and onReadable emits it. The pipe and the request flag are
 * file-wide because a handler gets no object.
 */
#include "platform/EndSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Opened once and left open when an EndSignals goes, so a handler still running never writes to a
// closed descriptor.
int s_pipe[2] = {-1, -1};
std::atomic<bool> s_requested{false};

void onSignal(int sig)
{
    if (s_requested.exchange(true)) {
        // Asked again while ending: end now, as without a handler.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        // The raised signal is blocked while its own handler runs, so the default action takes
        // effect on return.
        return;
    }
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
    // The interrupted code may be about to read errno, which write can change.
    errno = saved;
}

struct UnexpectedExit
{
    QPointer<QObject> context;
    std::function<void()> last;
    bool registered = false;
    bool quitting = false;
};

UnexpectedExit &unexpectedExit()
{
    static UnexpectedExit e;
    return e;
}

void runAtExit()
{
    UnexpectedExit &e = unexpectedExit();
    // The event loop came to its end: the program is ending its own way.
    if (e.quitting || !e.context || !e.last || !QCoreApplication::instance())
        return;
    std::function<void()> last = std::exchange(e.last, {});
    last();
}

} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    if (s_pipe[0] < 0 && ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    s_requested = false;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::onReadable);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
}

EndSignals::~EndSignals()
{
    for (int sig : kSignals)
        ::signal(sig, SIG_DFL);
}

void EndSignals::onReadable()
{
    unsigned char byte = 0;
    while (::read(s_pipe[0], &byte, 1) == 1)
        emit EndRequested(byte);
}

void atUnexpectedExit(QObject *context, std::function<void()> last)
{
    // Built before atexit registers runAtExit, so it is destroyed only after that has run.
    UnexpectedExit &e = unexpectedExit();
    e.context = context;
    e.last = std::move(last);
    e.quitting = false;
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, context, [] { unexpectedExit().quitting = true; });
    if (!e.registered) {
        e.registered = true;
        std::atexit(runAtExit);
    }
}

} // namespace platform
