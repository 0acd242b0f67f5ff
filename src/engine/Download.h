#pragma once
// One download: its address, how its downloader is run (arguments, working
// folder, the choices it keeps for a continuation), what the downloader has
// said of it so far (title, percentage, completion, save location) and its
// state. It runs the downloader from the event loop and says when anything
// changes; it holds no widget. Whoever shows it reads shown() on Changed.
#include "engine/CommandBuilder.h"
#include "engine/DOSOutputs.h"
#include "engine/OutputInterpreter.h"
#include "engine/PausedDownload.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Download : public QObject
{
    Q_OBJECT
public:
    enum class State { Queued, Running, Pausing, Paused, WaitingToResume, Completed, Failed, Cancelled };
    Q_ENUM(State)

    // What a run needs: the address, the settings page's options and the
    // download choices' texts as they stand, or the paused download it
    // continues, and the downloader to run.
    struct Setup
    {
        QString address; // trimmed
        CommandBuilder::Settings settings;
        QPair<QString, QString> texts; // quality, cookies
        // The options of two choice texts (a continuation keeps its own).
        std::function<QStringList(const QString &, const QString &)> optionsOf;
        std::optional<PausedDownload> resume;
        QString program; // empty: no downloader found
        QString host;    // the target site line's host, for the interpreter
        int panel = 0;   // where it is shown
    };

    explicit Download(QObject *parent = nullptr);

    // The command a run of setup gives, and the choices it keeps for a
    // continuation (also when nothing can be run).
    static PausedDownload plan(const Setup &setup, QStringList *arguments);

    // Takes what the run needs: its address, arguments and folders are
    // known from now on.
    void Prepare(const Setup &setup);
    // Starts the downloader of the prepared run. The end is told by Ended,
    // also when nothing could be started.
    void Run();
    void Run(const Setup &setup)
    {
        Prepare(setup);
        Run();
    }
    // Stops the running downloader and what it started, keeping what it has
    // fetched: paused (pause) or cancelled. False when its output is over.
    bool Stop(bool pause);
    // The program is quitting: the downloader is left running, and the run
    // ends now as one whose ending is unknown.
    void LetGo();

    State state() const { return m_state; }
    // What the run was prepared with.
    const Setup &setup() const { return m_setup; }
    QString address() const { return m_start.address; }
    QStringList arguments() const { return m_arguments; }
    QString workingFolder() const { return m_start.workingFolder; }
    int panel() const { return m_start.panel; }
    // How the run was started (a continuation's title and file included).
    const PausedDownload &runStart() const { return m_start; }
    // What the downloader has said so far, as the panel shows it.
    const OutputInterpreter::Panel &shown() const;
    // The run's output has ended (or it never started).
    bool outputEnded() const { return !m_interpreter || m_interpreter->isFinished(); }
    DOSOutputs *runner() const { return m_dos; }
    // After a pause: what it takes to continue (its title, file and size;
    // the panel's figures are the shower's to add).
    const PausedDownload &pausedAs() const { return m_paused; }
    // After the file changed on the server: the download again, from nothing.
    const PausedDownload &startOverAs() const { return m_paused; }
    // The title the history log holds now (it may clear it between reads).
    void setTitleSource(std::function<QString()> source) { m_titleSource = std::move(source); }

    enum class End { Finished, Paused, StartOver };

signals:
    // A run is starting, with what it takes to continue it later.
    void Starting(const PausedDownload &start);
    // Its downloader has been started as the leader of process group group.
    void DownloaderStarted(pid_t group, const QString &program, const QString &address);
    // What shown() holds changed.
    void Changed(OutputInterpreter::Changes changes);
    // Some output arrived (the history tick starts on it).
    void OutputArrived();
    // The run is over: finished (ending says how), paused, or to be started
    // over because the file changed on the server.
    void Ended(Download::End how, const RunEnding &ending);

private:
    void onOutput(const QByteArray &chunk);
    void onSettled();
    void finish(const RunEnding &ending);
    QString titleNow() const;

    State m_state = State::Queued;
    Setup m_setup;
    PausedDownload m_start;
    QStringList m_arguments;
    std::optional<PausedDownload> m_continued; // the paused download this run continues
    QString m_expectedTotal;                   // the size its file had at the pause
    QString m_lastTotal;                       // the size the run last reported
    bool m_fileChanged = false;                // it reported another: the run is being stopped
    bool m_pausing = false;
    bool m_cancelling = false;
    PausedDownload m_paused;
    QPointer<DOSOutputs> m_dos;
    std::unique_ptr<OutputInterpreter> m_interpreter;
    std::function<QString()> m_titleSource;
};
