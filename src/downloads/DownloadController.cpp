#include "downloads/DownloadController.h"

#include "common/ConfigFilePath.h"
#include "common/SampleAddress.h"
#include "downloads/PauseResume.h"
#include "engine/DownloaderTool.h"
#include "engine/PausedDownloadsFile.h"
#include "engine/ServerFileChange.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPersistentModelIndex>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
const QString kBusyTitle = QStringLiteral("Download Already Running");
QString busyText(const QString &address)
{
    return QStringLiteral("%1 is still being downloaded by a downloader started earlier, which goes on "
                          "in the background. It is not started a second time.")
        .arg(address);
}

int selectedRetryOption(const Form1 &f)
{
    for (const auto &[i, option] : f.Option2)
        if (option && option->isChecked())
            return i;
    return -1;
}
// The end of a run and the queue's hand-off give the keyboard to the address
// bar or the queue list, except from a download panel the user is working
// on (its Pause, Resume or Cancel): that keeps it.
void giveKeyboard(Form1 &f, QWidget *to)
{
    const QWidget *focus = QApplication::focusWidget();
    for (const auto &[i, panel] : f.Picture2)
        if (i > 0 && panel && focus && (panel == focus || panel->isAncestorOf(focus)))
            return;
    to->setFocus();
}

} // namespace

DownloadController::DownloadController(Form1 &form, PanelDisplay &display)
    : QObject(&form), f(form), m_display(display), m_manager(this)
{
    m_manager.setView(this);
    connect(f.Text1, &ctl::TextBox::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers shift) { EnterKey(key, shift); });
    connect(f.Text1, &ctl::TextBox::Click, this, &DownloadController::onAddressClick);
    connect(f.Text1, &ctl::TextBox::DblClick, this, &DownloadController::onAddressDblClick);
    // The program is ending with a download running: the downloader goes
    // on, and the run ends here, before the history log (made later, so
    // told later) writes what is pending.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &DownloadController::LetGo);
}

void DownloadController::LetGo() { m_manager.LetGo(); }

CommandBuilder::Settings DownloadController::currentSettings() const
{
    CommandBuilder::Settings s;
    s.geoBypass = f.Check1[GeoBypassBox]->value() == 1;
    s.geoBypassCountry = f.Check1[GeoCountryBox]->value() == 1;
    s.countryCode = f.Label23->caption();
    s.noPlaylist = f.Check1[NoPlaylistBox]->value() == 1;
    s.yesPlaylist = f.Check1[YesPlaylistBox]->value() == 1;
    s.retryOption = selectedRetryOption(f);
    s.retryText = f.Text2->text();
    s.configFile = configfile::fromCaption(f.Label13[ConfigFileLabel]->caption());
    s.configFileExists = !s.configFile.isEmpty() && QFileInfo(s.configFile).isFile();
    if (!f.OutputTemplate.isEmpty())
        s.outputTemplate = configfile::outputPathFor(f.OutputTemplate, f.DefPath);
    if (m_choiceOptions)
        s.choiceOptions = m_choiceOptions();
    return s;
}

void DownloadController::EnterKey(int key, Qt::KeyboardModifiers)
{
    if (key != 13)
        return;
    if (m_manager.isActive() && acceptsEnteredAddress()) {
        // The bar is given back when a run's output ends, but the next run
        // only starts after the rest: keep the address for then.
        if (!m_entered) {
            m_entered = f.Text1->text();
            f.Text1->setEnabled(false);
        }
        return;
    }
    // The manager is active also in the waits between runs, when
    // DownloadInProgress is already false but the queue is still being
    // worked off.
    if (f.DownloadInProgress || m_manager.isActive())
        return;
    // Refused before anything changes: the address stays in the bar.
    if (refuseRunning(f.Text1->text()))
        return;
    m_entered.reset();
    m_kept.reset();
    m_manager.Start(Job{f.Text1->text(), std::nullopt});
}

bool DownloadController::stopped() const { return f.Closing; }

bool DownloadController::accepts(const Job &job)
{
    if (!refuseRunning(job.address))
        return true;
    // A continued download stays paused, ready to be continued later.
    if (job.resume)
        emit RunPaused(*job.resume);
    return false;
}

void DownloadController::starting(const Job &job)
{
    // A continued download that is in the history already is not recorded
    // again.
    f.HistoryLogged = job.resume && job.resume->logged;
    f.VisiblePanelCount = 0;
    f.TargetAddress = job.address.trimmed();
    f.Text1->setEnabled(false);
}

int DownloadController::panelFor(const Job &job)
{
    if (job.resume && job.resume->panel > 0 && f.Picture2[job.resume->panel])
        f.PanelIndex = job.resume->panel;
    else
        DownloadPanel::Create(f);
    // A continued download's title is known before the downloader names it
    // again.
    if (job.resume)
        f.VideoTitle = job.resume->title;
    return f.PanelIndex;
}

Download::Setup DownloadController::setupFor(const Job &job, int panel)
{
    emit AddressTaken(job.address);
    f.Label7->show();
    writeBar(QString(), job.address);
    f.DownloadInProgress = true;
    m_runPanel = panel;
    // A continued download runs as it was started; the downloader in use is
    // the one found now.
    Download::Setup setup;
    setup.resume = job.resume;
    if (setup.resume)
        setup.resume->panel = panel;
    setup.address = f.TargetAddress;
    setup.settings = currentSettings();
    setup.texts = m_choiceTexts ? m_choiceTexts() : QPair<QString, QString>();
    setup.optionsOf = m_optionsOf;
    setup.program = DownloaderTool::resolve();
    setup.host = f.Label21->caption();
    setup.panel = panel;
    return setup;
}

void DownloadController::follow(Download *download)
{
    download->setTitleSource([this] { return f.VideoTitle; });
    connect(download, &Download::Starting, this, [this](const PausedDownload &start) {
        m_runStart = start;
        emit RunStarting(start);
    });
    connect(download, &Download::DownloaderStarted, this,
            [this](pid_t group, const QString &program, const QString &address) {
                emit DownloaderStarted(m_runPanel, group, program, address);
            });
    connect(download, &Download::Changed, this,
            [this, download](OutputInterpreter::Changes changes) { apply(*download, changes); });
    connect(download, &Download::OutputArrived, this, [this] { f.historyTimer()->setEnabled(true); });
}

void DownloadController::offering(const QString &address)
{
    writeBar(address, address);
    giveKeyboard(f, f.List4);
}

void DownloadController::withdrawn(const QString &address)
{
    if (f.Text1->text() == address)
        writeBar(QString(), address);
}

std::optional<QString> DownloadController::takeEntered()
{
    std::optional<QString> entered;
    entered.swap(m_entered);
    return entered;
}

void DownloadController::rested()
{
    // An address that reached the bar and was not downloaded is left there,
    // ready for ENTER: the newest one, else one that a later run's start
    // had to clear away.
    if (f.Text1->text().isEmpty() && m_kept)
        f.Text1->setText(*m_kept);
    m_kept.reset();
    if (f.Text1->text().isEmpty())
        f.Text1->setText(sample::kSampleAddress);
    f.Text1->setSelection(0, static_cast<int>(f.Text1->text().size()));
    emit Idle();
}

void DownloadController::Resume(const QList<PausedDownload> &downloads)
{
    if (downloads.isEmpty() || f.Closing)
        return;
    if (!m_manager.isActive()) {
        m_entered.reset();
        m_kept.reset();
    }
    // Those that cannot start at once wait, and say so first.
    const bool now = !m_manager.isActive();
    for (qsizetype k = now ? 1 : 0; k < downloads.size(); ++k)
        emit ResumeWaiting(downloads[k].panel);
    m_manager.Resume(downloads);
}

void DownloadController::StartQueued()
{
    if (m_manager.isActive() || f.Closing)
        return;
    m_entered.reset();
    m_kept.reset();
    m_manager.StartQueued();
}

bool DownloadController::DropWaiting(int panel) { return m_manager.DropWaiting(panel); }

QList<int> DownloadController::waitingPanels() const { return m_manager.waitingPanels(); }

bool DownloadController::refuseRunning(const QString &address)
{
    // Two downloaders of one address write one partial file.
    if (!m_stillDownloading || !m_stillDownloading(address))
        return false;
    platform::prompt().tell(&f, kBusyTitle, busyText(address.trimmed()));
    return true;
}

bool DownloadController::CancelRun(int panel)
{
    // Cancelled, not paused: the run ends as any run that was stopped.
    return f.DownloadInProgress && m_manager.Cancel(panel);
}

bool DownloadController::PauseRun() { return f.DownloadInProgress && m_manager.Pause(); }

void DownloadController::writeBar(const QString &text, const QString &own)
{
    // The bar is emptied when a run starts, so anything in it other than
    // the address the controller itself put there arrived since: copied or
    // typed. One that is queued or entered for the next run is downloaded
    // anyway.
    const QString there = f.Text1->text().trimmed();
    const bool downloaded = there == own.trimmed() || (m_entered && there == m_entered->trimmed())
                            || m_manager.queue().contains(there);
    if (!there.isEmpty() && !downloaded)
        m_kept = there;
    // The controller's own write is no arrival to be queued.
    m_writing = true;
    f.Text1->setText(text);
    m_writing = false;
}

bool DownloadController::isBusy() const { return m_manager.isActive() || f.DownloadInProgress; }

bool DownloadController::takesArrivals() const { return m_manager.isActive() && !m_writing; }

// From the end of a run's output until the next run starts.
bool DownloadController::acceptsEnteredAddress() const
{
    if (f.Closing)
        return false;
    if (m_manager.isResting())
        return true;
    const Download *d = m_manager.current();
    return f.DownloadInProgress && d && d->outputEnded();
}

void DownloadController::ended(Download *download, Download::End how, const RunEnding &ending)
{
    if (how == Download::End::StartOver) {
        if (ctl::Label *percent = f.Label3[m_runPanel])
            percent->setCaption(QStringLiteral("00%"));
        if (ctl::ProgressBar *bar = f.PBar[m_runPanel])
            bar->setValue(0);
        if (ctl::Label *caption = f.Label2[m_runPanel]) {
            caption->setAutoSize(true);
            caption->setCaption(serverfile::kStartedOver);
        }
    } else if (how == Download::End::Paused) {
        PausedDownload paused = download->pausedAs();
        if (ctl::Label *percent = f.Label3[m_runPanel])
            paused.percent = percent->caption();
        if (ctl::ProgressBar *bar = f.PBar[m_runPanel])
            paused.progress = bar->value();
        paused.logged = f.HistoryLogged;
        // Nothing is expected to complete while it is paused.
        if (ctl::Label *completion = f.Label4[m_runPanel])
            completion->setCaption(QString());
        f.Text1->setEnabled(true);
        giveKeyboard(f, f.Text1);
        emit RunPaused(paused);
    } else {
        finishRun(ending);
    }
    f.VideoTitle.clear();
    f.TargetAddress.clear();
    f.DownloadInProgress = false;
}

void DownloadController::finishRun(const RunEnding &ending)
{
    // A finished run always ends titled as completed, also when the last
    // line named a new file (a merge) after the percentage reached 100.
    if (ending.succeeded())
        m_display.CompletionTest(m_runPanel);
    emit RunFinished(m_runPanel, ending);
}

void DownloadController::apply(const Download &download, OutputInterpreter::Changes changes)
{
    using I = OutputInterpreter;
    if (!changes)
        return;
    const I::Panel &p = download.shown();
    const int i = m_runPanel;
    if (changes & I::Item) {
        // The item before is over: it gets a record of its own, and the next
        // one will be recorded under its own title.
        if (!f.HistoryLogged)
            emit ItemEnded(f.VideoTitle, m_runStart.address);
        f.HistoryLogged = false;
        f.TargetAddress = m_runStart.address;
    }
    if (changes & I::VideoTitle)
        f.VideoTitle = p.videoTitle;
    if (changes & I::Destination)
        emit DestinationNamed(i, p.destination);
    if (changes & I::Note)
        m_display.setCompletionNote(i, p.note);
    if (changes & I::Title)
        m_display.setTitleTip(i, p.titleTip, p.title);
    if ((changes & I::Location) && f.Label5[i])
        f.Label5[i]->setCaption(p.location);
    if ((changes & I::Completion) && f.Label4[i])
        f.Label4[i]->setCaption(p.completion);
    if ((changes & I::Title) && f.Label1[i] && !(changes & I::Finished))
        f.Label1[i]->setCaption(p.title);
    if ((changes & I::PercentColor) && f.Label3[i])
        f.Label3[i]->setForeColor(p.percentColor);
    if ((changes & I::Percent) && f.Label3[i])
        f.Label3[i]->setCaption(p.percent);
    if ((changes & I::Progress) && f.PBar[i])
        f.PBar[i]->setValue(p.progress);
    if ((changes & I::BarColor) && f.PBar[i])
        f.PBar[i]->setBarColor(p.barColor);
    // The failure reason is written last, so that nothing overwrites it.
    if ((changes & I::Title) && (changes & I::Finished) && f.Label1[i])
        f.Label1[i]->setCaption(p.title);
    if (changes & I::Finished) {
        f.Text1->setEnabled(true);
        giveKeyboard(f, f.Text1);
    }
}

void DownloadController::onAddressClick()
{
    if (f.Text1->text() == sample::kSampleAddress)
        f.Text1->setText(QString());
}

void DownloadController::onAddressDblClick()
{
    f.Text1->setFocus();
    f.Text1->setSelection(0, static_cast<int>(f.Text1->text().size()));
}
