#pragma once
// Keeps reading a pipe after this program has stopped reading it.
//
// A downloader writes its progress into a pipe whose read end is ours; if
// that end were simply closed (the program ends, the runner goes away), the
// downloader's next write would fail and end it halfway. Instead the read
// end is given to a small process of its own session that reads and discards
// everything until every writer has closed the pipe, and then ends. It is
// started directly (no shell) and holds nothing of ours but that pipe.
#include <sys/types.h>

namespace PipeDrain {

// Starts a drain on a duplicate of readFd; the caller still closes its own
// descriptor. Returns the drain's process id, or 0 when none could be
// started. The drain is reaped in the background should this program outlive it.
pid_t handOver(int readFd);

} // namespace PipeDrain
