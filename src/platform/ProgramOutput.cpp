/*
 * Runs a program without blocking and hands its collected output, exit code or start failure to a
 * callback. The process's signals fill one shared result; a normal end, a crash, a time-out and a
 * failed start all lead to the same closing step, which calls back unless the context is gone.
 * Output beyond a fixed size is dropped, and a failed start is explained by looking at the
 * program's file afterwards.
 */
#include "platform/ProgramOutput.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace platform {

namespace {
// A program that floods its output is not a version query any more.
constexpr qsizetype kMaxOutput = 1 << 20;

QString startError(const QString &program)
{
    const QFileInfo fi(program);
    if (fi.isFile() && !fi.isExecutable())
        return QStringLiteral("it may not be run");
    if (fi.isFile()) {
        // A script whose interpreter is missing fails to start as well.
        QFile f(program);
        if (f.open(QIODevice::ReadOnly)) {
            // The limit keeps a binary without line breaks from being read whole.
            const QByteArray first = f.readLine(4096).trimmed();
            if (first.startsWith("#!")) {
                QList<QByteArray> words = first.mid(2).simplified().split(' ');
                QString interpreter = QString::fromLocal8Bit(words.value(0));
                // For "#!/usr/bin/env python3" the words are "/usr/bin/env" and "python3", and
                // python3 is the one reported.
                if (interpreter.endsWith(QLatin1String("/env")) && words.size() > 1)
                    interpreter = QString::fromLocal8Bit(words.value(1));
                return QStringLiteral("its interpreter %1 was not found").arg(interpreter);
            }
        }
    }
    return QStringLiteral("it was not found");
}
} // namespace

void runForOutput(const QString &program, const QStringList &arguments, int timeLimitMs, QObject *context,
                  std::function<void(const ProgramResult &)> done, OutputChannels channels)
{
    // Owned by the context: a program still running when the context goes
    // (the program ends) is ended with it rather than left behind.
    auto *process = new QProcess(context);
    auto *timer = new QTimer(process);
    auto result = std::make_shared<ProgramResult>();
    QPointer<QObject> guard(context);
    // Disconnecting first keeps a later signal from calling done twice. The process is deleted
    // later because this runs inside one of its own signals.
    auto finish = [process, result, guard, done, timer] {
        timer->stop();
        process->disconnect();
        process->deleteLater();
        if (guard)
            done(*result);
    };
    if (channels == OutputChannels::Merged) {
        process->setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    // A program that asks for input meets end of file at once instead of waiting for the time
    // limit.
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, result] {
        const QByteArray chunk = process->readAllStandardOutput();
        // With 1048000 bytes held, a chunk of 4096 adds only 576. Later chunks are still read, so
        // the program does not block on a full pipe.
        if (result->output.size() < kMaxOutput)
            result->output += chunk.left(kMaxOutput - result->output.size());
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, result, finish](int code, QProcess::ExitStatus status) {
                         result->output += process->readAllStandardOutput().left(
                             std::max<qsizetype>(0, kMaxOutput - result->output.size()));
                         result->started = true;
                         result->exitCode = code;
                         // The kill after a time-out also arrives as CrashExit, so timedOut has to
                         // be set before it.
                         result->crashed = status == QProcess::CrashExit && !result->timedOut;
                         finish();
                     });
    // A failed start brings no finished(), so the result has to be delivered from here.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [program, result, finish](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // finished() follows
                         result->error = startError(program);
                         finish();
                     });
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process, [process, result] {
        result->timedOut = true;
        process->kill(); // finished() follows
    });
    timer->start(timeLimitMs);
    process->start(program, arguments);
}

} // namespace platform
