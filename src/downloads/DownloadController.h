#pragma once
// ENTER in the address bar: a new download panel, the downloader run with the
// settings page's options, its output shown live, and then the next queued
// address or the address bar back at rest.
#include "engine/CommandBuilder.h"
#include "engine/DOSOutputs.h"
#include "engine/Download.h"
#include "engine/DownloadManager.h"
#include "engine/OutputInterpreter.h"
#include "engine/PausedDownload.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class Form1;
class PanelDisplay;

class DownloadController : public QObject, private DownloadManager::View
{
    Q_OBJECT
public:
    // The panel display gives a finished run its completion title.
    DownloadController(Form1 &form, PanelDisplay &display);

    // Key-down handling of the address bar; 13 is ENTER. ENTER while the
    // controller rests between runs is kept: that address starts when the
    // rest is over, before any queued address.
    void EnterKey(int key, Qt::KeyboardModifiers shift = {});
    // The current run's runner (null between runs).
    DOSOutputs *objDOS() const { return current() ? current()->runner() : nullptr; }
    // The download being run (null between runs).
    Download *current() const { return m_manager.current(); }
    // The downloads and their order: the queue, the runs, the rests.
    DownloadManager &manager() { return m_manager; }
    // From ENTER until the address bar rests again (tests wait on Idle).
    bool isBusy() const;
    // The options of the settings page as they stand now.
    CommandBuilder::Settings currentSettings() const;
    // Where the options of the download choices come from when a run starts
    // (none when not set).
    void setChoiceOptions(std::function<QStringList()> options) { m_choiceOptions = std::move(options); }
    // Where the subtitles and the speed limit come from when a run starts
    // (none when not set).
    void setExtras(std::function<CommandBuilder::Extras()> extras) { m_extras = std::move(extras); }
    // The download choices as the settings store keeps them (quality,
    // cookies), and the options of two such texts: a paused download keeps
    // the texts and continues with their options.
    void setChoiceTexts(std::function<QPair<QString, QString>()> texts,
                        std::function<QStringList(const QString &, const QString &)> optionsOf)
    {
        m_choiceTexts = std::move(texts);
        m_optionsOf = std::move(optionsOf);
    }
    // From ENTER until the bar is back at rest, runs and the rests between
    // them alike: an address reaching the bar now arrives during a download.
    // The controller's own writes to the bar are not arrivals.
    bool takesArrivals() const;

    // The program is ending: a running downloader is left running, and its
    // run ends now (told by RunFinished), so that its record is written.
    void LetGo();

    // Starts the first queued address when nothing runs (a saved queue
    // taken at start-up); the rest of the queue follows as after any run.
    // Nothing when a run or the rest after one is going on: its hand-off
    // takes the queue.
    void StartQueued();

    // Stops the current run on the user's request, keeping what it has
    // fetched; its end is told by RunPaused instead of RunFinished, and the
    // program goes on as after any run. False when no run's output is going.
    bool PauseRun(int panel);
    // Continues paused downloads, in order, each in its own panel (a new
    // one when it has none): the first at once when nothing runs, the others
    // (all of them, when a download runs) before any queued address, each
    // after the usual rest (ResumeWaiting tells which wait).
    void Resume(const QList<PausedDownload> &downloads);
    // Stops the run of this panel for good on the user's request: its end
    // is told by RunFinished, and the program goes on as after any run.
    // False when that panel's run is not going.
    bool CancelRun(int panel);
    // Says whether a downloader this program started earlier still
    // downloads an address: such an address is not started again, and the
    // user is told (none when not set).
    void setStillDownloading(std::function<bool(const QString &)> test) { m_stillDownloading = std::move(test); }
    // How many downloads may run side by side (1 when not set); read when
    // nothing runs.
    void setDownloadsAtOnce(std::function<int()> count) { m_atOnce = std::move(count); }
    // The video title of the run of this panel, as the history records it.
    QString titleOf(int panel) const;
    // Takes the waiting download of this panel out of line; false when none
    // waits.
    bool DropWaiting(int panel);
    // The panels whose downloads wait to be continued, in order.
    QList<int> waitingPanels() const;

signals:
    // A run is starting for this address, its panel just created (the
    // target site line shows the address's site).
    void AddressTaken(const QString &address);
    // A download's output has ended and the panel shows how (tests wait on it).
    void RunFinished(int panelIndex, RunEnding ending);
    // The address bar is back at rest after the last run.
    void Idle();
    // A run is starting in this panel, with these arguments (a new download
    // or a continued one).
    void RunStarting(const PausedDownload &start);
    // The run of this panel was paused: what it takes to continue it.
    void RunPaused(const PausedDownload &paused);
    // A paused download waits for the current run to end.
    void ResumeWaiting(int panel);
    // The downloader of this panel's run has been started as the leader of
    // process group group, running program (its file name) for address.
    void DownloaderStarted(int panel, pid_t group, const QString &program, const QString &address);
    // The run of this panel writes (or has written) this file.
    void DestinationNamed(int panel, const QString &path);
    // One item of a playlist run has ended and was not recorded yet: its
    // title and the run's address (the run goes on with the next item).
    void ItemEnded(const QString &title, const QString &address);

private:
    using Job = DownloadManager::Job;
    // What the manager asks of its view.
    bool accepts(const Job &job) override;
    void starting(const Job &job) override;
    int panelFor(const Job &job) override;
    Download::Setup setupFor(const Job &job, int panel) override;
    void follow(Download *download) override;
    void ended(Download *download, Download::End how, const RunEnding &ending) override;
    void offering(const QString &address) override;
    void withdrawn(const QString &address) override;
    std::optional<QString> takeEntered() override;
    bool hasEntered() const override { return m_entered.has_value(); }
    void rested() override;
    bool stopped() const override;

    // Writes the bar; what it held is kept for the end when it was not
    // own (the address the controller put there) and is not queued.
    void writeBar(const QString &text, const QString &own);
    // True (and the user told) when an earlier downloader still downloads
    // the address.
    bool refuseRunning(const QString &address);
    bool acceptsEnteredAddress() const;
    void finishRun(const Download &download, const RunEnding &ending);
    // Several run side by side (the setting above 1 when the first started).
    bool side() const;
    // Side by side: true (and the bar says so for a moment) when that
    // address downloads now.
    bool refuseTwice(const QString &address);
    // Side by side: the bar open while a slot is free.
    void showSlots();
    void apply(const Download &download, OutputInterpreter::Changes changes);
    void onAddressClick();
    void onAddressDblClick();

    Form1 &f;
    PanelDisplay &m_display;
    DownloadManager m_manager;
    int m_runPanel = 0;
    std::optional<QString> m_entered; // ENTER during those waits
    std::optional<QString> m_kept;    // an arrival a run's start cleared away
    bool m_writing = false;           // the controller writes the bar
    std::function<QStringList()> m_choiceOptions;
    std::function<CommandBuilder::Extras()> m_extras;
    std::function<QPair<QString, QString>()> m_choiceTexts;
    std::function<QStringList(const QString &, const QString &)> m_optionsOf;
    PausedDownload m_runStart; // how the current run was started
    std::function<bool(const QString &)> m_stillDownloading;
    std::function<int()> m_atOnce;
    // Side by side, each run's own title and whether it is recorded.
    struct Record
    {
        QString title;
        bool logged = false;
    };
    QHash<const Download *, Record> m_records;
};
