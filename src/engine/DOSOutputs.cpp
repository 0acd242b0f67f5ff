#include "engine/DOSOutputs.h"

#include "engine/PipeDrain.h"
#include "platform/SpawnAttributes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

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
        return QStringLiteral("a file it needs");
    QByteArray line = head.mid(2);
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    const QByteArray interpreter = line.simplified().split(' ').value(0);
    if (interpreter.isEmpty())
        return QStringLiteral("a file it needs");
    return QStringLiteral("its interpreter %1").arg(QFile::decodeName(interpreter));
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

// Collects the status of a child we stopped waiting for, so it does not stay
// a zombie; the child itself is left alone.
void reapInBackground(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

DOSOutputs::DOSOutputs(QObject *parent)
    : QObject(parent), m_alive(std::make_shared<bool>(true))
{
}

DOSOutputs::~DOSOutputs()
{
    *m_alive = false;
    if (m_loop)
        m_loop->exit();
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
    ::close(m_readFd);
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

QString DOSOutputs::ExecuteCommand()
{
    if (m_running || m_program.isEmpty())
        return QString();

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_ending = {RunEnding::How::NotStarted, errno};
        return QString();
    }

    // The child gets the pipe's write end as output and error, /dev/null as
    // input, default signal handling and an empty signal mask; every other
    // descriptor of ours is close-on-exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const platform::CleanSpawnAttributes attr;

    std::vector<QByteArray> storage;
    storage.reserve(static_cast<size_t>(m_arguments.size()) + 1);
    storage.push_back(QFile::encodeName(m_program));
    for (const QString &a : m_arguments)
        storage.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, attr.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]); // only the child (and what it starts) holds the write end now
    if (rc != 0) {
        ::close(fds[0]);
        m_ending = {RunEnding::How::NotStarted, rc, rc == ENOENT ? missingPartOf(m_program) : QString()};
        return QString();
    }

    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_readFd = fds[0];
    m_running = true;
    m_done = false;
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
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    if (!*alive)
        return QString(); // destroyed by a handler during the run
    m_loop = nullptr;

    if (!m_done) {
        // The loop was ended from outside: the application is quitting. Stop
        // reading and leave the program running.
        m_resume->stop();
        delete m_exitPoll;
        m_exitPoll = nullptr;
        delete m_notifier;
        m_notifier = nullptr;
        releasePipe();
        if (!reapChild())
            releaseChild();
        finishRun();
        if (!*alive)
            return QString();
    }
    return m_outputs;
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
            const ssize_t n = ::read(m_readFd, m_pending.data(), PipeReadSize);
            if (n < 0 && errno == EINTR)
                continue;
            m_pending.resize(n > 0 ? n : 0);
            m_pendingAt = 0;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (m_unsettled) {
                    m_unsettled = false;
                    emit OutputsPaused();
                    if (!*alive || !m_notifier)
                        return;
                }
                m_notifier->setEnabled(true);
                return;
            }
            if (n <= 0) {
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
    ::close(m_readFd);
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
    m_done = true;
    trimOutputs();
    emit ReceiveOutputs(QByteArray(), QString());
    if (!*alive)
        return;
    m_running = false;
    if (m_loop)
        m_loop->quit();
}

bool DOSOutputs::reapChild()
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(m_pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (r == m_pid && WIFEXITED(status))
        m_ending = {RunEnding::How::Exited, WEXITSTATUS(status)};
    else if (r == m_pid && WIFSIGNALED(status))
        m_ending = {RunEnding::How::Signalled, WTERMSIG(status)};
    else
        m_ending = {RunEnding::How::Unknown, 0}; // collected by someone else
    m_pid = 0;
    return true;
}

void DOSOutputs::releaseChild()
{
    if (m_pid > 0)
        reapInBackground(m_pid);
    m_pid = 0;
}
