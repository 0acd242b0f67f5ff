#pragma once
// Runs a short-lived program (a version query, a signature check) without
// holding up the window: its output is collected in the background and
// handed over once it ends, or once its time limit is up (it is then killed).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace platform {

struct ProgramResult
{
    bool started = false;  // false: not found or not runnable
    bool timedOut = false; // killed at the time limit
    bool crashed = false;  // ended by a signal
    int exitCode = -1;
    QByteArray output; // standard output and error, merged
    QString error;     // why it could not be started
};

// done runs from the event loop, unless context is gone by then.
void runForOutput(const QString &program, const QStringList &arguments, int timeLimitMs, QObject *context,
                  std::function<void(const ProgramResult &)> done);

} // namespace platform
