#pragma once
// The system side of running the downloader: starting a program with a pipe
// as its output, reading that pipe, and collecting the program's exit. The
// process runner in the engine reads, decodes and hands out the output.
#include <QByteArray>
#include <sys/types.h>
#include <vector>

namespace platform {

// A program started with a pipe's write end as its output and error and
// /dev/null as its input, default signal handling and an empty signal mask,
// as the leader of a process group of its own: what it starts (fragment
// fetchers, the merger) stays in that group, so that stopping the group
// stops the whole download.
struct StartedChild
{
    pid_t pid = 0;   // 0 when it could not be started
    int readFd = -1; // the pipe's read end, non-blocking and close-on-exec
    int error = 0;   // errno of the failed step
};
// program is looked up on PATH when it names no folder; arguments follow it.
// workingFolder, when not empty, is the child's working folder (this
// program's otherwise).
StartedChild startWithOutputPipe(const QByteArray &program, const std::vector<QByteArray> &arguments,
                                 const QByteArray &workingFolder = QByteArray());

// Asks every process of the group led by a started child to end (SIGTERM);
// with force, ends them at once (SIGKILL). False when no process of the
// group is left (or group is not a valid group id).
bool signalGroup(pid_t group, bool force);
// Whether any process of the group is left.
bool groupExists(pid_t group);

// One read from a non-blocking pipe. bytes > 0: data; bytes == 0 with
// wouldBlock: nothing there yet; bytes == 0 otherwise: end of output (or an
// error, which ends it too).
struct PipeRead
{
    qsizetype bytes = 0;
    bool wouldBlock = false;
};
PipeRead readPipe(int fd, char *buffer, qsizetype size);
// Makes the pipe's reads block again (for a reader of its own).
void makeBlocking(int fd);
void closeDescriptor(int fd);

// How a child has ended, if it has.
struct ChildExit
{
    enum class How { Running, Exited, Signalled, Unknown };
    How how = How::Running;
    int code = 0; // exit code or signal number
};
// Collects the child's exit without waiting; Unknown when someone else
// collected it.
ChildExit collectExit(pid_t pid);
// Collects the exit of a child nobody waits for any more, so it does not stay
// a zombie; the child itself is left alone. The one reaper of this program.
void reapInBackground(pid_t pid);

} // namespace platform
