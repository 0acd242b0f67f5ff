#include "engine/DOSOutputs.h"

#include "platform/ChildProcess.h"
#include "platform/PipeDrain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <vector>

namespace {

// Why an existing program file gave ENOENT: a script names an interpreter
// that is not there, or a binary a loader that is not.
QString missingPartOf(const QString &program)
{
    if (!program.contains(QLatin1Char('/')))
        return QString();
    QFile file(program);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = file.read(256);
    if (!head.startsWith("#!"))
        return QCoreApplication::translate("DOSOutputs", "a file it needs");
    QByteArray line = head.mid(2);
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    const QByteArray interpreter = line.simplified().split(' ').value(0);
    if (interpreter.isEmpty())
        return QCoreApplication::translate("DOSOutputs", "a file it needs");
    return QCoreApplication::translate("DOSOutputs", "its interpreter %1").arg(QFile::decodeName(interpreter));
}

// Output is handed out in chunks of at most 256 bytes, so progress shows in
// small steps; the pipe itself is read in larger blocks, because on a busy
// pipe the system calls would cost more than everything else together.
constexpr qsizetype ChunkSize = 256;
constexpr qsizetype PipeReadSize = 16384;
// One notifier wake-up reads until the pipe is empty or this much time has
// passed, so a flood of output cannot keep timers and input waiting.
constexpr qint64 ReadBudgetNs = 4'000'000;
constexpr int ExitPollMs = 1;

QString quotedForDisplay(const QString &arg)
{
    static const QString plain = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./:=+,@%~");
    bool needsQuotes = arg.isEmpty();
    for (QChar c : arg)
        if (!plain.contains(c))
            needsQuotes = true;
    if (!needsQuotes)
        return arg;
    QString out = arg;
    out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

DOSOutputs::DOSOutputs(QObject *parent) : QObject(parent), m_alive(std::make_shared<bool>(true)) {}

DOSOutputs::~DOSOutputs()
{
    *m_alive = false;
    delete m_notifier;
    releasePipe();
    releaseChild();
}

void DOSOutputs::releasePipe()
{
    if (m_readFd < 0)
        return;
    // The output has not ended: the program (or something it started) still
    // writes. Closing the pipe would end it at its next write.
    PipeDrain::handOver(m_readFd);
    platform::closeDescriptor(m_readFd);
    m_readFd = -1;
}

QString DOSOutputs::CommandLine() const
{
    if (m_program.isEmpty())
        return QString();
    QStringList parts{quotedForDisplay(m_program)};
    for (const QString &a : m_arguments)
        parts << quotedForDisplay(a);
    return parts.join(QLatin1Char(' '));
}

bool DOSOutputs::Start()
{
    if (m_running || m_program.isEmpty())
        return false;

    std::vector<QByteArray> arguments;
    arguments.reserve(static_cast<size_t>(m_arguments.size()));
    for (const QString &a : m_arguments)
        arguments.push_back(a.toUtf8());
    const platform::StartedChild child = platform::startWithOutputPipe(QFile::encodeName(m_program), arguments,
                                                                       QFile::encodeName(m_workingFolder));
    if (!child.pid) {
        const int rc = child.error;
        m_ending = {RunEnding::How::NotStarted, rc, rc == ENOENT ? missingPartOf(m_program) : QString()};
        return false;
    }

    m_pid = child.pid;
    m_group = child.pid;
    m_readFd = child.readFd;
    m_running = true;
    m_ending = {RunEnding::How::Unknown, 0};
    m_outputs.clear();
    m_pending.clear();
    m_pendingAt = 0;
    m_unsettled = false;
    m_decoder.resetState();
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DOSOutputs::onReadable);
    if (!m_resume) {
        m_resume = new QTimer(this);
        m_resume->setSingleShot(true);
        m_resume->setInterval(0);
        connect(m_resume, &QTimer::timeout, this, &DOSOutputs::readBatch);
    }
    const std::shared_ptr<bool> alive = m_alive;
    emit Started(m_pid);
    return *alive;
}

void DOSOutputs::LetGo()
{
    if (!m_running)
        return;
    // What it has written so far is handed out first (its title, its file).
    if (m_notifier) {
        const std::shared_ptr<bool> alive = m_alive;
        readBatch();
        if (!*alive || !m_running)
            return;
    }
    if (m_resume)
        m_resume->stop();
    delete m_exitPoll;
    m_exitPoll = nullptr;
    delete m_notifier;
    m_notifier = nullptr;
    releasePipe();
    if (!reapChild())
        releaseChild();
    finishRun();
}

bool DOSOutputs::StopGroup(int graceMs)
{
    if (!m_running || m_group <= 0)
        return false;
    StopProcessGroup(m_group, graceMs);
    return true;
}

bool DOSOutputs::StopProcessGroup(pid_t group, int graceMs)
{
    if (!platform::signalGroup(group, false))
        return false;
    // The follow-up outlives the runner (it is released when the run ends):
    // a process that ignores the request must not keep the download going.
    QTimer::singleShot(graceMs, QCoreApplication::instance(), [group] {
        if (platform::groupExists(group))
            platform::signalGroup(group, true);
    });
    return true;
}

void DOSOutputs::onReadable()
{
    // No wake-ups while a handler runs: a handler that yields to events must
    // not see the next chunk before it has finished with this one.
    m_notifier->setEnabled(false);
    readBatch();
}

void DOSOutputs::readBatch()
{
    const std::shared_ptr<bool> alive = m_alive;
    QElapsedTimer budget;
    budget.start();
    for (;;) {
        if (m_pendingAt == m_pending.size()) {
            m_pending.resize(PipeReadSize);
            const platform::PipeRead read = platform::readPipe(m_readFd, m_pending.data(), PipeReadSize);
            m_pending.resize(read.bytes);
            m_pendingAt = 0;
            if (read.wouldBlock) {
                if (m_unsettled) {
                    m_unsettled = false;
                    emit OutputsPaused();
                    if (!*alive || !m_notifier)
                        return;
                }
                m_notifier->setEnabled(true);
                return;
            }
            if (read.bytes == 0) {
                onEndOfOutput();
                return;
            }
        }
        const qsizetype size = std::min(ChunkSize, m_pending.size() - m_pendingAt);
        const QByteArray chunk(m_pending.constData() + m_pendingAt, size);
        m_pendingAt += size;
        const QString text = m_decoder.decode(chunk);
        keepOutputs(text);
        m_unsettled = true;
        emit ReceiveOutputs(chunk, text);
        if (!*alive || !m_notifier)
            return;
        if (budget.nsecsElapsed() > ReadBudgetNs)
            break;
    }
    // More output is waiting. Resuming from a timer, rather than at once,
    // lets the timers and input that are due run first: a pipe that is never
    // empty would otherwise keep them waiting.
    m_resume->start();
}

// The text is let grow to twice the limit before the oldest part is dropped,
// so the cost of moving the kept text stays small per character.
void DOSOutputs::keepOutputs(const QString &text)
{
    m_outputs += text;
    if (m_outputs.size() > 2 * MaxOutputsChars)
        trimOutputs();
}

void DOSOutputs::trimOutputs()
{
    if (m_outputs.size() <= MaxOutputsChars)
        return;
    qsizetype drop = m_outputs.size() - MaxOutputsChars;
    if (m_outputs.at(drop).isLowSurrogate())
        ++drop; // never keep half of a character
    m_outputs.remove(0, drop);
}

void DOSOutputs::onEndOfOutput()
{
    m_notifier->setEnabled(false);
    m_notifier->deleteLater(); // we may be inside its signal
    m_notifier = nullptr;
    if (m_decoder.pending())
        keepOutputs(QString(QChar::ReplacementCharacter)); // an unfinished last character
    platform::closeDescriptor(m_readFd);
    m_readFd = -1;
    if (reapChild()) {
        finishRun();
        return;
    }
    // The last writer has closed the pipe but the program has not been seen
    // exiting yet; give it a moment without blocking the window.
    m_sinceEof.start();
    m_exitPoll = new QTimer(this);
    m_exitPoll->setInterval(ExitPollMs);
    connect(m_exitPoll, &QTimer::timeout, this, &DOSOutputs::pollExit);
    m_exitPoll->start();
}

void DOSOutputs::pollExit()
{
    const bool exited = reapChild();
    if (!exited && !m_sinceEof.hasExpired(m_exitGraceMs))
        return;
    m_exitPoll->stop();
    m_exitPoll->deleteLater();
    m_exitPoll = nullptr;
    if (!exited)
        releaseChild();
    finishRun();
}

void DOSOutputs::finishRun()
{
    const std::shared_ptr<bool> alive = m_alive;
    trimOutputs();
    emit ReceiveOutputs(QByteArray(), QString());
    if (!*alive)
        return;
    m_running = false;
    emit Finished();
}

bool DOSOutputs::reapChild()
{
    if (m_pid <= 0)
        return true;
    using Exit = platform::ChildExit::How;
    const platform::ChildExit exit = platform::collectExit(m_pid);
    switch (exit.how) {
    case Exit::Running: return false;
    case Exit::Exited: m_ending = {RunEnding::How::Exited, exit.code}; break;
    case Exit::Signalled: m_ending = {RunEnding::How::Signalled, exit.code}; break;
    case Exit::Unknown:
        m_ending = {RunEnding::How::Unknown, 0}; // collected by someone else
        break;
    }
    m_pid = 0;
    return true;
}

void DOSOutputs::releaseChild()
{
    if (m_pid > 0)
        platform::reapInBackground(m_pid);
    m_pid = 0;
}
