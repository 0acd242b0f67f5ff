#pragma once
// Runs one console program with its standard output and standard error joined
// into one pipe and hands what it writes to its owner, read by read.
//
// Start() returns at once; the output is read from the event loop (a notifier
// on the pipe), so the window stays alive while the program is silent and
// several runs can go on side by side. The run ends when every writer has
// closed the pipe, which includes
// grandchildren that inherited it. The program is never killed by the runner:
// when the runner stops reading before the output has ended (the application
// is quitting, or the runner is destroyed), the pipe is handed to a drain
// process that reads on until the end, so the program can finish its work.
//
// Only the last MaxOutputsChars characters of a run's text are kept
// (Outputs()): a program can write without
// end, and every chunk is handed out as it comes anyway.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <memory>
#include <sys/types.h>
#include <utility>

class QSocketNotifier;
class QTimer;

// How a run ended.
struct RunEnding
{
    enum class How {
        NotRun,     // no run yet, or nothing to run
        NotStarted, // the program could not be started
        Exited,     // the program exited; code is its status
        Signalled,  // the program was ended by a signal; code is the signal
        Unknown,    // the output ended but the program had not exited (or the
                    // application stopped waiting); it is reaped later
    };
    RunEnding() = default;
    RunEnding(How h, int c, QString m = QString()) : how(h), code(c), missing(std::move(m)) {}

    How how = How::NotRun;
    int code = 0;
    // NotStarted with ENOENT although the program file is there: what the
    // system did not find (a script's interpreter), or empty when unknown.
    QString missing;

    bool succeeded() const { return how == How::Exited && code == 0; }
    bool operator==(const RunEnding &) const = default;
};

class DOSOutputs : public QObject
{
    Q_OBJECT
public:
    explicit DOSOutputs(QObject *parent = nullptr);
    ~DOSOutputs() override;

    // The program and its arguments, passed as a list (never through a shell).
    // A program without "/" is looked up on PATH.
    void setProgram(const QString &program) { m_program = program; }
    QString program() const { return m_program; }
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }
    QStringList arguments() const { return m_arguments; }
    // The program's working folder; empty: this program's own.
    void setWorkingDirectory(const QString &folder) { m_workingFolder = folder; }
    QString workingDirectory() const { return m_workingFolder; }
    // The command as one line, for display: arguments that need it are quoted.
    QString CommandLine() const;

    // The most characters of a run's text kept; older text is dropped first.
    static constexpr qsizetype MaxOutputsChars = 256 * 1024;

    // What the last run wrote, decoded as UTF-8: all of it, or its last
    // MaxOutputsChars characters when it wrote more. Empty before the first
    // run and at the start of every run that could be started.
    QString Outputs() const { return m_outputs; }

    // Starts the program and returns at once: its output follows through
    // ReceiveOutputs, its end as the final empty chunk and then Finished().
    // False, and no signal raised, when there is no program or it cannot be
    // started (ending() says why). Refused (false) while this object is
    // already running.
    bool Start();

    // How long to wait, after the end of the output, for the program's exit
    // before leaving it running and calling the ending unknown.
    void setExitGrace(int ms) { m_exitGraceMs = ms; }

    bool isRunning() const { return m_running; }
    // Stops reading and leaves the program running (the program is
    // quitting): the pipe goes to a drain, the run ends at once as usual,
    // its ending unknown unless the program has already exited.
    void LetGo();
    // Stops the running program and everything it started (its process
    // group) on request: asked to end at once, ended by force after
    // graceMs if any of them is still there. The run then ends as usual,
    // when the output has ended. False when nothing runs.
    bool StopGroup(int graceMs = 2000);
    // The same for any process group this program started: asked to end,
    // ended by force after graceMs if any of it is left. False when the
    // group could not be signalled (it is gone).
    static bool StopProcessGroup(pid_t group, int graceMs = 2000);
    RunEnding ending() const { return m_ending; }
    // The child's process id during a run (0 otherwise).
    pid_t processId() const { return m_pid; }

signals:
    // The program has been started as the leader of process group pid.
    void Started(pid_t pid);
    // One chunk of output, in order: at most 256 bytes, and the same bytes
    // decoded as UTF-8 with the decoder's state kept across chunks (a
    // character split between two chunks shows up whole in the second text).
    // The end of the output raises it once more with both empty, after
    // ending() is known.
    void ReceiveOutputs(const QByteArray &chunk, const QString &text);
    // Everything written so far has been handed out and the pipe is empty
    // (raised once after each stretch of chunks, before waiting for more).
    void OutputsPaused();
    // The run is over: raised once after the final empty chunk, with
    // ending() and Outputs() known.
    void Finished();

private:
    void onReadable();
    void readBatch();
    void onEndOfOutput();
    void pollExit();
    void finishRun();
    bool reapChild();
    void releaseChild();
    void releasePipe();
    void keepOutputs(const QString &text);
    void trimOutputs();

    QString m_program;
    QStringList m_arguments;
    QString m_workingFolder;
    pid_t m_group = 0;
    QString m_outputs;
    RunEnding m_ending;

    bool m_running = false;
    pid_t m_pid = 0;
    int m_readFd = -1;
    QByteArray m_pending; // read from the pipe, not yet handed out
    qsizetype m_pendingAt = 0;
    bool m_unsettled = false; // chunks handed out since the last pause
    struct Decoder : QStringDecoder
    {
        using QStringDecoder::QStringDecoder;
        // Bytes of an unfinished character are waiting for the next read.
        bool pending() const { return state.remainingChars != 0; }
    };
    Decoder m_decoder{QStringDecoder::Utf8};
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_resume = nullptr;
    QTimer *m_exitPoll = nullptr;
    QElapsedTimer m_sinceEof;
    int m_exitGraceMs = 2000;
    std::shared_ptr<bool> m_alive;
};
