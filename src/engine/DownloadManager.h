#pragma once
// The downloads of this session and the order they run in: the queue of
// addresses, the paused downloads waiting to be continued, the rests between
// runs and the hand-off to the next one. Every step is taken from the event
// loop (a timer, a signal), never in a loop of its own. What the user sees
// is the view's: the manager tells it each step through View and it answers
// at once.
#include "engine/AddressQueue.h"
#include "engine/Download.h"
#include "engine/PausedDownload.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <optional>

class DownloadManager : public QObject
{
    Q_OBJECT
public:
    // One run to make: a new download of an address, or a paused one.
    struct Job
    {
        QString address;
        std::optional<PausedDownload> resume;
    };

    // What shows the downloads. Each call is answered before it returns.
    class View
    {
    public:
        virtual ~View() = default;
        // The job is about to start; false refuses it (the view told the
        // user why), and the manager goes on as after a run.
        virtual bool accepts(const Job &job) = 0;
        // The first step of a start (the view closes the address bar).
        virtual void starting(const Job &job) = 0;
        // The panel the job is shown in, made now when it has none.
        virtual int panelFor(const Job &job) = 0;
        // What the run needs (the settings as they stand now).
        virtual Download::Setup setupFor(const Job &job, int panel) = 0;
        // The run's download, before it starts: the view follows it.
        virtual void follow(Download *download) = 0;
        // Its run is over (a continuation to start over is done next).
        virtual void ended(Download *download, Download::End how, const RunEnding &ending) = 0;
        // The next queued address is about to be taken.
        virtual void offering(const QString &address) = 0;
        // It left the queue before it was taken.
        virtual void withdrawn(const QString &address) = 0;
        // An address the user entered during the rest, taken now.
        virtual std::optional<QString> takeEntered() = 0;
        virtual bool hasEntered() const = 0;
        // Nothing more to run: back at rest.
        virtual void rested() = 0;
        // The program is ending: nothing more is started.
        virtual bool stopped() const = 0;
    };

    explicit DownloadManager(QObject *parent = nullptr);
    void setView(View *view) { m_view = view; }

    AddressQueue &queue() { return m_queue; }
    const AddressQueue &queue() const { return m_queue; }

    // How many downloads run side by side (1 to 8; 1 unless set).
    void setAtOnce(int count);
    int atOnce() const { return m_slots; }

    // From the first start until the bar rests again, runs and the rests
    // between them alike.
    bool isActive() const { return m_chains > 0; }
    // A slot is free: a job given now starts at once.
    bool hasFreeSlot() const { return m_chains < m_slots; }
    // Some slot rests between two runs.
    bool isResting() const { return m_resting > 0; }
    // The downloads running now, in the order they were started.
    QList<Download *> running() const;
    // The download started last (null when none runs).
    Download *current() const;
    // The running download of this panel (null when none).
    Download *runOf(int panel) const;
    // A download of this address (trimmed) runs now.
    bool isRunning(const QString &address) const;

    // Starts the job in a free slot; after it, that slot takes what is
    // waiting and queued, one after another. False (nothing started) when
    // every slot is taken, by a run or a rest.
    bool Start(const Job &job);
    // Starts the first queued address when nothing runs.
    void StartQueued();
    // Continues paused downloads: the first at once when nothing runs, the
    // others (all of them, when something runs) before any queued address.
    // The panels that wait.
    QList<int> Resume(const QList<PausedDownload> &downloads);
    // The run of this panel, paused or stopped for good; false when that
    // panel's output is not going.
    bool Pause(int panel);
    bool Cancel(int panel);
    // The program is ending: the running downloaders are left running, and
    // their runs end now.
    void LetGo();
    // Takes the waiting download of this panel out of line.
    bool DropWaiting(int panel);
    QList<int> waitingPanels() const;

private:
    // Each slot in use goes through these steps: a start, its run, then the
    // hand-off (a rest, the next job, or the end of the slot's work).
    void startOne(const Job &job);
    void showPanel(const Job &job);
    void beginRun(const Job &job, int panel);
    void onEnded(Download *download, Download::End how, const RunEnding &ending);
    void afterRun(std::optional<Job> again);
    void handOffStep(bool rested);
    void takeQueued(AddressQueue::Id id, const QString &address);
    void handedOff(std::optional<Job> queued);
    bool stopped() const { return !m_view || m_view->stopped(); }

    View *m_view = nullptr;
    AddressQueue m_queue;
    int m_slots = 1;
    int m_chains = 0;  // slots in use
    int m_resting = 0; // of them, resting
    QList<QPointer<Download>> m_runs;
    std::deque<PausedDownload> m_waiting; // paused downloads to continue next
};
