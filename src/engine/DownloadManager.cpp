#include "engine/DownloadManager.h"

#include "platform/Wait.h"

#include <QTimer>
#include <algorithm>

DownloadManager::DownloadManager(QObject *parent) : QObject(parent), m_queue(this) {}

void DownloadManager::setAtOnce(int count) { m_slots = std::clamp(count, 1, 8); }

QList<Download *> DownloadManager::running() const
{
    QList<Download *> list;
    for (const QPointer<Download> &d : m_runs)
        if (d)
            list << d.data();
    return list;
}

Download *DownloadManager::current() const
{
    const QList<Download *> list = running();
    return list.isEmpty() ? nullptr : list.last();
}

Download *DownloadManager::runOf(int panel) const
{
    for (Download *d : running())
        if (d->panel() == panel)
            return d;
    return nullptr;
}

bool DownloadManager::isRunning(const QString &address) const
{
    for (const Download *d : running())
        if (d->address() == address)
            return true;
    return false;
}

bool DownloadManager::Start(const Job &job)
{
    if (!hasFreeSlot() || stopped())
        return false;
    ++m_chains;
    startOne(job);
    return true;
}

void DownloadManager::StartQueued()
{
    // A saved queue fills every free slot.
    while (hasFreeSlot() && !stopped() && !m_queue.isEmpty())
        Start(Job{m_queue.takeFirst(), std::nullopt});
}

QList<int> DownloadManager::Resume(const QList<PausedDownload> &downloads)
{
    QList<int> waiting;
    if (downloads.isEmpty() || stopped())
        return waiting;
    const bool now = hasFreeSlot();
    for (qsizetype k = now ? 1 : 0; k < downloads.size(); ++k) {
        m_waiting.push_back(downloads[k]);
        waiting << downloads[k].panel;
    }
    if (now)
        Start(Job{downloads.first().address, downloads.first()});
    return waiting;
}

bool DownloadManager::Pause(int panel)
{
    Download *d = runOf(panel);
    return d && d->Stop(true);
}

bool DownloadManager::Cancel(int panel)
{
    Download *d = runOf(panel);
    return d && d->Stop(false);
}

void DownloadManager::LetGo()
{
    for (Download *d : running())
        d->LetGo();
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
        afterRun(std::nullopt);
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
    m_runs << download;
    download->Prepare(setup);
    m_view->follow(download);
    connect(download, &Download::Ended, this,
            [this, download](Download::End how, const RunEnding &ending) { onEnded(download, how, ending); });
    download->Run();
}

void DownloadManager::onEnded(Download *download, Download::End how, const RunEnding &ending)
{
    std::optional<Job> again;
    if (how == Download::End::StartOver)
        again = Job{download->startOverAs().address, download->startOverAs()};
    m_view->ended(download, how, ending);
    m_runs.removeAll(download);
    download->deleteLater();
    afterRun(again);
}

void DownloadManager::afterRun(std::optional<Job> again)
{
    if (stopped())
        return;
    // A file that changed on the server is fetched again at once, in its
    // panel, before anything else.
    if (again) {
        startOne(*again);
        return;
    }
    ++m_resting;
    handOffStep(false);
}

void DownloadManager::handOffStep(bool rested)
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
                handOffStep(false);
                return;
            }
            Job queued{next->address, *next};
            m_waiting.erase(next);
            handedOff(queued);
        });
        return;
    }
    // Side by side, an address that runs now waits in the queue until that
    // run has ended: two downloaders would write one partial file.
    qsizetype row = 0;
    while (m_slots > 1 && row < m_queue.count() && isRunning(m_queue.at(row).trimmed()))
        ++row;
    if (row < m_queue.count()) {
        // Queued addresses run one after another, first in, first out. The
        // entry is followed, not its row: a removal or "Clear Queue" before
        // it is taken takes that very entry, and then it is not downloaded.
        const AddressQueue::Id id = m_queue.idAt(row);
        const QString address = m_queue.at(row);
        m_view->offering(address);
        QTimer::singleShot(0, this, [this, id, address] { takeQueued(id, address); });
        return;
    }
    // An address queued during the rest after the last run is started too,
    // instead of waiting in the queue for a run that may not come; an
    // address entered meanwhile goes first.
    if (rested) {
        handedOff(std::nullopt);
        return;
    }
    platform::afterSeconds(1, this, [this] {
        if (stopped())
            return;
        if (m_view->hasEntered())
            handedOff(std::nullopt);
        else
            handOffStep(true);
    });
}

void DownloadManager::takeQueued(AddressQueue::Id id, const QString &address)
{
    if (stopped())
        return;
    const qsizetype row = m_queue.rowOf(id);
    if (row < 0 || (m_slots > 1 && isRunning(address.trimmed()))) {
        m_view->withdrawn(address);
        handOffStep(false);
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
    --m_resting;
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
    // This slot's work is done; the bar rests once every slot's is.
    if (--m_chains == 0)
        m_view->rested();
}
