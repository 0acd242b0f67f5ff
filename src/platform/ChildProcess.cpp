/*
 * Wraps the POSIX calls for running a child in its own process group. startWithOutputPipe yields
 * the pid and the pipe's read end; the caller then reads with readPipe, closes with
 * closeDescriptor and collects the exit with collectExit or reapInBackground. The pid doubles as
 * the group id for signalGroup and groupExists.
 */
#include "platform/ChildProcess.h"

#include "platform/SpawnAttributes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace platform {

StartedChild startWithOutputPipe(const QByteArray &program, const std::vector<QByteArray> &arguments,
                                 const QByteArray &workingFolder)
{
    StartedChild started;
    int fds[2];
    // Both ends are close-on-exec, but the copies that adddup2 makes as descriptors 1 and 2 are
    // not, so the child keeps just those.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        started.error = errno;
        return started;
    }

    // Every other descriptor of ours is close-on-exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!workingFolder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.constData());
    // Process group 0: a group of its own, led by the child.
    const CleanSpawnAttributes attr(POSIX_SPAWN_SETPGROUP);

    // posix_spawnp wants mutable char pointers. They point into storage, so it must be completely
    // filled before they are taken and must outlive the call.
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back(program);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, attr.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]); // only the child (and what it starts) holds the write end now
    // posix_spawnp returns its error number instead of setting errno, so rc is what gets reported.
    if (rc != 0) {
        ::close(fds[0]);
        started.error = rc;
        return started;
    }

    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    started.pid = pid;
    started.readFd = fds[0];
    return started;
}

PipeRead readPipe(int fd, char *buffer, qsizetype size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        // An empty pipe whose write end is still open gives EAGAIN, whereas read returns 0 once
        // the last writer has closed it.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return {0, true};
        return {n > 0 ? static_cast<qsizetype>(n) : 0, false};
    }
}

bool signalGroup(pid_t group, bool force)
{
    // Never this program's own group, nor "every process" (-1) or "this
    // group" (0).
    if (group <= 1 || group == ::getpgrp())
        return false;
    return ::killpg(group, force ? SIGKILL : SIGTERM) == 0;
}

bool groupExists(pid_t group)
{
    if (group <= 1 || group == ::getpgrp())
        return false;
    // Signal 0 delivers nothing and only checks. EPERM means that the group has processes this
    // program may not signal, so it still exists.
    return ::killpg(group, 0) == 0 || errno == EPERM;
}

void makeBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

ChildExit collectExit(pid_t pid)
{
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return {ChildExit::How::Running, 0};
    if (r == pid && WIFEXITED(status))
        return {ChildExit::How::Exited, WEXITSTATUS(status)};
    if (r == pid && WIFSIGNALED(status))
        return {ChildExit::How::Signalled, WTERMSIG(status)};
    // Reached when waitpid fails, for example with ECHILD after the exit was already collected.
    return {ChildExit::How::Unknown, 0};
}

void reapInBackground(pid_t pid)
{
    // The blocking wait gets a detached thread, so the caller returns at once. The pid must not be
    // passed to collectExit afterwards, as the two would compete for one exit status.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace platform
