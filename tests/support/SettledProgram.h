#pragma once
// Whether a program started by a test is up and idle: its window system
// plugin and the widgets are mapped and its main thread waits for events
// without having used processor time since the previous look. An event to
// wait for instead of a fixed time.
#include <QByteArray>
#include <QProcess>

namespace settledprogram {

// /proc/PID/NAME (PID 0: this process); empty when unreadable.
QByteArray procFile(qint64 pid, const char *name);

// Waits, with the event loop running, until the program has settled or is
// no longer running, at most timeoutMs. True when it settled; maps (when
// given) receives its last memory map.
bool waitUntilSettled(QProcess &program, int timeoutMs, QByteArray *maps = nullptr);

} // namespace settledprogram
