#include "engine/DownloadManager.h"

#include "platform/Wait.h"

#include <QTimer>
#include <algorithm>

DownloadManager::DownloadManager(QObject *parent) : QObject(parent), m_queue(this) {}

bool DownloadManager::Start(const Job &job)
{
    if (m_active || stopped())
        return false;
    m_active = true;
    startOne(job);
    return true;
}

void DownloadManager::StartQueued()
{
    if (m_active || stopped() || m_queue.isEmpty())
        return;
    Start(Job{m_queue.takeFirst(), std::nullopt});
}

QList<int> DownloadManager::Resume(const QList<PausedDownload> &downloads)
{
    QList<int> waiting;
    if (downloads.isEmpty() || stopped())
        return waiting;
    const bool now = !m_active;
    for (qsizetype k = now ? 1 : 0; k < downloads.size(); ++k) {
        m_waiting.push_back(downloads[k]);
        waiting << downloads[k].panel;
    }
    if (now)
        Start(Job{downloads.first().address, downloads.first()});
    return waiting;
}

bool DownloadManager::Pause() { return m_current && m_current->Stop(true); }

bool DownloadManager::Cancel(int panel)
{
    return m_current && m_current->panel() == panel && m_current->Stop(false);
}

void DownloadManager::LetGo()
{
    if (m_current)
        m_current->LetGo();
}

bool DownloadManager::DropWaiting(int panel)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it)
        if (it->panel == panel) {
            m_waiting.erase(it);
            return true;
        }
    return false;
}

QList<int> DownloadManager::waitingPanels() const
{
    QList<int> panels;
    for (const PausedDownload &d : m_waiting)
        panels << d.panel;
    return panels;
}

void DownloadManager::startOne(const Job &job)
{
    if (!m_view->accepts(job)) {
        afterRun();
        return;
    }
    m_view->starting(job);
    // Each step is taken after the window has shown the one before.
    QTimer::singleShot(0, this, [this, job] { showPanel(job); });
}

void DownloadManager::showPanel(const Job &job)
{
    if (stopped())
        return;
    const int panel = m_view->panelFor(job);
    QTimer::singleShot(0, this, [this, job, panel] { beginRun(job, panel); });
}

void DownloadManager::beginRun(const Job &job, int panel)
{
    if (stopped())
        return;
    const Download::Setup setup = m_view->setupFor(job, panel);
    auto *download = new Download(this);
    m_current = download;
    m_view->follow(download);
    connect(download, &Download::Ended, this, &DownloadManager::onEnded);
    download->Run(setup);
}

void DownloadManager::onEnded(Download::End how, const RunEnding &ending)
{
    Download *download = m_current;
    if (!download)
        return;
    if (how == Download::End::StartOver)
        m_startOver = Job{download->startOverAs().address, download->startOverAs()};
    m_view->ended(download, how, ending);
    m_current = nullptr;
    download->deleteLater();
    afterRun();
}

void DownloadManager::afterRun()
{
    if (stopped())
        return;
    // A file that changed on the server is fetched again at once, in its
    // panel, before anything else.
    std::optional<Job> again;
    again.swap(m_startOver);
    if (again) {
        startOne(*again);
        return;
    }
    handOff();
}

void DownloadManager::handOff()
{
    m_resting = true;
    m_rested = false;
    handOffStep();
}

void DownloadManager::handOffStep()
{
    if (stopped())
        return;
    if (!m_waiting.empty()) {
        // A paused download continued during a run goes before the queue.
        // It stays in line during the rest: Cancel or Close All meanwhile
        // takes it out, and then it does not start.
        const int panel = m_waiting.front().panel;
        platform::afterSeconds(2, this, [this, panel] {
            if (stopped())
                return;
            const auto next = std::find_if(m_waiting.begin(), m_waiting.end(),
                                           [panel](const PausedDownload &d) { return d.panel == panel; });
            if (next == m_waiting.end()) {
                handOffStep();
                return;
            }
            Job queued{next->address, *next};
            m_waiting.erase(next);
            handedOff(queued);
        });
        return;
    }
    if (!m_queue.isEmpty()) {
        // Queued addresses run one after another, first in, first out. The
        // entry is followed, not its row: a removal or "Clear Queue" before
        // it is taken takes that very entry, and then it is not downloaded.
        const AddressQueue::Id id = m_queue.idAt(0);
        const QString address = m_queue.at(0);
        m_view->offering(address);
        QTimer::singleShot(0, this, [this, id, address] { takeQueued(id, address); });
        return;
    }
    // An address queued during the rest after the last run is started too,
    // instead of waiting in the queue for a run that may not come; an
    // address entered meanwhile goes first.
    if (m_rested) {
        handedOff(std::nullopt);
        return;
    }
    platform::afterSeconds(1, this, [this] {
        if (stopped())
            return;
        m_rested = true;
        if (m_view->hasEntered())
            handedOff(std::nullopt);
        else
            handOffStep();
    });
}

void DownloadManager::takeQueued(AddressQueue::Id id, const QString &address)
{
    if (stopped())
        return;
    const qsizetype row = m_queue.rowOf(id);
    if (row < 0) {
        m_view->withdrawn(address);
        handOffStep();
        return;
    }
    m_queue.remove(row);
    // The address is taken now: whatever reaches the bar during the wait
    // does not replace it.
    Job queued{address, std::nullopt};
    platform::afterSeconds(2, this, [this, queued] {
        if (!stopped())
            handedOff(queued);
    });
}

void DownloadManager::handedOff(std::optional<Job> queued)
{
    m_resting = false;
    if (stopped())
        return;
    if (std::optional<QString> entered = m_view->takeEntered()) {
        // The queued address stays first in the queue, after this one
        // (unless ENTER was pressed on that address itself, shown in the
        // bar); a paused download stays first in its own line.
        if (queued && queued->resume)
            m_waiting.push_front(*queued->resume);
        else if (queued && entered->trimmed() != queued->address.trimmed())
            m_queue.insert(0, {queued->address});
        startOne(Job{*entered, std::nullopt});
        return;
    }
    if (queued) {
        startOne(*queued);
        return;
    }
    m_active = false;
    m_view->rested();
}
