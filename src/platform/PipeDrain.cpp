#include "platform/PipeDrain.h"

#include "platform/ChildProcess.h"
#include "platform/SpawnAttributes.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace PipeDrain {

namespace {

// "cat" with the pipe as input and /dev/null as output reads and discards
// until the end of the pipe; it is on every system this program runs on. It
// is taken by absolute path, never looked up on PATH.
constexpr const char *kDrainPrograms[] = {"/bin/cat", "/usr/bin/cat"};

pid_t spawnDrain(const char *program, int readFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, readFd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // Its own session: no terminal hang-up or job-control signal of ours
    // reaches it.
    const platform::CleanSpawnAttributes attr(POSIX_SPAWN_SETSID);

    char *argv[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program, &actions, attr.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

} // namespace

pid_t handOver(int readFd)
{
    if (readFd < 0)
        return 0;
    // The drain must block on an empty pipe rather than see "try again".
    platform::makeBlocking(readFd);
    for (const char *program : kDrainPrograms) {
        if (::access(program, X_OK) != 0)
            continue;
        if (const pid_t pid = spawnDrain(program, readFd)) {
            platform::reapInBackground(pid);
            return pid;
        }
    }
    return 0;
}

} // namespace PipeDrain
