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
    QByteArray output; // standard output and error, merged (or as asked)
    QString error;     // why it could not be started
};

// Merged: standard output and error together. StandardOutputOnly: standard
// error is thrown away, for a program whose standard output is a channel of
// its own (gpgv's status lines).
enum class OutputChannels { Merged, StandardOutputOnly };

// done runs from the event loop, unless context is gone by then.
void runForOutput(const QString &program, const QStringList &arguments, int timeLimitMs, QObject *context,
                  std::function<void(const ProgramResult &)> done,
                  OutputChannels channels = OutputChannels::Merged);

} // namespace platform
