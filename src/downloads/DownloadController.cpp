#include "downloads/DownloadController.h"

#include "common/ConfigFilePath.h"
#include "common/SampleAddress.h"
#include "downloads/PauseResume.h"
#include "engine/DownloaderTool.h"
#include "engine/PausedDownloadsFile.h"
#include "engine/ServerFileChange.h"
#include "platform/Wait.h"
#include "platform/desktop/Prompt.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelDisplay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPersistentModelIndex>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
const char kBusyTitle[] = QT_TRANSLATE_NOOP("DownloadController", "Download Already Running");
// Shown in the address bar for a moment when that address downloads now.
QString alreadyText(const QString &what)
{
    return QCoreApplication::translate("DownloadController", "Already downloading: %1").arg(what);
}
QString busyText(const QString &address)
{
    return DownloadController::tr("%1 is still being downloaded by a downloader started earlier, which goes on "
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
    if (m_extras)
        s.extras = m_extras();
    return s;
}

void DownloadController::EnterKey(int key, Qt::KeyboardModifiers)
{
    if (key != 13)
        return;
    takeAtOnce();
    if (m_manager.hasFreeSlot()) {
        // Refused before anything changes: the address stays in the bar.
        if (refuseTwice(f.Text1->text()) || refuseRunning(f.Text1->text()))
            return;
        if (!m_manager.isActive()) {
            m_entered.reset();
            m_kept.reset();
        }
        m_manager.Start(Job{f.Text1->text(), std::nullopt});
        return;
    }
    if (m_manager.isActive() && acceptsEnteredAddress()) {
        // The bar is given back when a run's output ends, but the next run
        // only starts after the rest: keep the address for then.
        if (!m_entered) {
            m_entered = f.Text1->text();
            f.Text1->setEnabled(false);
        }
    }
}

void DownloadController::takeAtOnce()
{
    // How many run side by side is decided while nothing runs.
    if (!m_manager.isActive() && m_atOnce)
        m_manager.setAtOnce(m_atOnce());
}

bool DownloadController::side() const { return m_manager.atOnce() > 1; }

bool DownloadController::refuseTwice(const QString &address)
{
    // Two downloaders of one address would write one partial file.
    const QString trimmed = address.trimmed();
    if (!side() || !m_manager.isRunning(trimmed))
        return false;
    QString title;
    for (const Download *d : m_manager.running())
        if (d->address() == trimmed)
            title = m_records.value(d).title;
    m_writing = true;
    f.Text1->setText(alreadyText(title.isEmpty() ? trimmed : title));
    m_writing = false;
    QTimer::singleShot(2000, this, [this, address, shown = f.Text1->text()] {
        if (f.Text1->text() == shown) {
            m_writing = true;
            f.Text1->setText(address);
            m_writing = false;
        }
    });
    return true;
}

void DownloadController::showSlots()
{
    // Side by side, the bar is open while a slot is free.
    if (!side())
        return;
    f.Text1->setEnabled(m_manager.hasFreeSlot() || acceptsEnteredAddress());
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
    f.VisiblePanelCount = 0;
    if (side()) {
        // Each run keeps its own title and record; the shared ones stay
        // out of it.
        f.HistoryLogged = true;
        f.Text1->setEnabled(m_manager.hasFreeSlot());
        return;
    }
    // A continued download that is in the history already is not recorded
    // again.
    f.HistoryLogged = job.resume && job.resume->logged;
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
    if (job.resume && !side())
        f.VideoTitle = job.resume->title;
    return f.PanelIndex;
}

Download::Setup DownloadController::setupFor(const Job &job, int panel)
{
    emit AddressTaken(job.address);
    f.Label7->show();
    writeBar(QString(), job.address);
    if (!side())
        f.DownloadInProgress = true;
    m_runPanel = panel;
    // A continued download runs as it was started; the downloader in use is
    // the one found now.
    Download::Setup setup;
    setup.resume = job.resume;
    if (setup.resume)
        setup.resume->panel = panel;
    setup.address = job.address.trimmed();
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
    if (side()) {
        // Its own title and whether it is recorded, from its start.
        Record &r = m_records[download];
        if (const std::optional<PausedDownload> &resume = download->setup().resume) {
            r.title = resume->title;
            r.logged = resume->logged;
        }
        download->setTitleSource([this, download] { return m_records.value(download).title; });
        showSlots();
    } else {
        download->setTitleSource([this] { return f.VideoTitle; });
    }
    connect(download, &Download::Starting, this, [this](const PausedDownload &start) {
        m_runStart = start;
        emit RunStarting(start);
    });
    connect(download, &Download::DownloaderStarted, this,
            [this, download](pid_t group, const QString &program, const QString &address) {
                emit DownloaderStarted(download->panel(), group, program, address);
            });
    connect(download, &Download::Changed, this,
            [this, download](OutputInterpreter::Changes changes) { apply(*download, changes); });
    connect(download, &Download::OutputArrived, this, [this] { f.historyTimer()->setEnabled(true); });
    emit DownloadFollowed(download);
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
    showSlots();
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
    takeAtOnce();
    if (!m_manager.isActive()) {
        m_entered.reset();
        m_kept.reset();
    }
    // Those that cannot start at once wait, and say so first.
    for (qsizetype k = m_manager.freeSlots(); k < downloads.size(); ++k)
        emit ResumeWaiting(downloads[k].panel);
    m_manager.Resume(downloads);
}

void DownloadController::StartQueued()
{
    takeAtOnce();
    if (!m_manager.hasFreeSlot() || f.Closing)
        return;
    if (!m_manager.isActive()) {
        m_entered.reset();
        m_kept.reset();
    }
    m_manager.StartQueued();
}

bool DownloadController::DropWaiting(int panel) { return m_manager.DropWaiting(panel); }

QList<int> DownloadController::waitingPanels() const { return m_manager.waitingPanels(); }

bool DownloadController::refuseRunning(const QString &address)
{
    // Two downloaders of one address write one partial file.
    if (!m_stillDownloading || !m_stillDownloading(address))
        return false;
    platform::prompt().tell(&f, tr(kBusyTitle), busyText(address.trimmed()));
    return true;
}

bool DownloadController::CancelRun(int panel)
{
    // Cancelled, not paused: the run ends as any run that was stopped.
    return m_manager.Cancel(panel);
}

bool DownloadController::PauseRun(int panel) { return m_manager.Pause(panel); }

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

bool DownloadController::takesArrivals() const { return !m_manager.hasFreeSlot() && !m_writing; }

// From the end of a run's output until the next run starts.
bool DownloadController::acceptsEnteredAddress() const
{
    if (f.Closing)
        return false;
    if (m_manager.isResting())
        return true;
    for (const Download *d : m_manager.running())
        if (d->outputEnded())
            return true;
    return false;
}

void DownloadController::ended(Download *download, Download::End how, const RunEnding &ending)
{
    const int i = download->panel();
    if (how == Download::End::StartOver) {
        if (ctl::Label *percent = f.Label3[i])
            percent->setCaption(QStringLiteral("00%"));
        if (ctl::ProgressBar *bar = f.PBar[i])
            bar->setValue(0);
        if (ctl::Label *caption = f.Label2[i]) {
            caption->setAutoSize(true);
            caption->setCaption(serverfile::startedOverCaption());
        }
    } else if (how == Download::End::Paused) {
        PausedDownload paused = download->pausedAs();
        if (ctl::Label *percent = f.Label3[i])
            paused.percent = percent->caption();
        if (ctl::ProgressBar *bar = f.PBar[i])
            paused.progress = bar->value();
        paused.logged = side() ? m_records.value(download).logged : f.HistoryLogged;
        // Nothing is expected to complete while it is paused.
        if (ctl::Label *completion = f.Label4[i])
            completion->setCaption(QString());
        f.Text1->setEnabled(true);
        giveKeyboard(f, f.Text1);
        emit RunPaused(paused);
    } else {
        finishRun(*download, ending);
    }
    if (side()) {
        m_records.remove(download);
        showSlots();
        f.Text1->setEnabled(true);
        return;
    }
    f.VideoTitle.clear();
    f.TargetAddress.clear();
    f.DownloadInProgress = false;
}

void DownloadController::finishRun(const Download &download, const RunEnding &ending)
{
    const int i = download.panel();
    if (side()) {
        // Side by side, each run is recorded under its own title and
        // address when it ends.
        const Record r = m_records.value(&download);
        if (ending.succeeded())
            m_display.CompletionTest(i, r.title);
        if (!r.logged)
            emit ItemEnded(r.title.isEmpty() ? OutputInterpreter::NoTitleText : r.title, download.address());
        emit RunFinished(i, ending);
        return;
    }
    // A finished run always ends titled as completed, also when the last
    // line named a new file (a merge) after the percentage reached 100.
    if (ending.succeeded())
        m_display.CompletionTest(i);
    emit RunFinished(i, ending);
}

QString DownloadController::titleOf(int panel) const
{
    if (!side())
        return f.VideoTitle;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        if (it.key()->panel() == panel)
            return it->title;
    return QString();
}

void DownloadController::apply(const Download &download, OutputInterpreter::Changes changes)
{
    using I = OutputInterpreter;
    if (!changes)
        return;
    const I::Panel &p = download.shown();
    const int i = download.panel();
    if (side()) {
        Record &r = m_records[&download];
        if (changes & I::Item) {
            if (!r.logged)
                emit ItemEnded(r.title, download.address());
            r.logged = false;
        }
        if (changes & I::VideoTitle)
            r.title = p.videoTitle;
    } else {
        if (changes & I::Item) {
            // The item before is over: it gets a record of its own, and the
            // next one will be recorded under its own title.
            if (!f.HistoryLogged)
                emit ItemEnded(f.VideoTitle, download.runStart().address);
            f.HistoryLogged = false;
            f.TargetAddress = download.runStart().address;
        }
        if (changes & I::VideoTitle)
            f.VideoTitle = p.videoTitle;
    }
    if (changes & I::Destination)
        emit DestinationNamed(i, p.destination);
    if (changes & I::Note)
        m_display.setCompletionNote(i, p.note);
    if (changes & I::Title)
        m_display.setTitleTip(i, p.titleTip, p.title);
    if (DownloadPanelView *panel = DownloadPanel::at(f, i))
        panel->Show(p, changes);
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
