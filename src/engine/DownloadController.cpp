#include "engine/DownloadController.h"

#include "common/ConfigFilePath.h"
#include "common/SampleAddress.h"
#include "engine/DownloadPanel.h"
#include "engine/DownloaderTool.h"
#include "engine/PanelDisplay.h"
#include "engine/PauseResume.h"
#include "engine/ServerFileChange.h"
#include "platform/Wait.h"
#include "platform/desktop/Prompt.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPersistentModelIndex>
#include <algorithm>
#include <utility>

namespace {
void yield() { QCoreApplication::processEvents(); }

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
    : QObject(&form), f(form), m_display(display)
{
    connect(f.Text1, &ctl::TextBox::KeyDown, this,
            [this](int key, Qt::KeyboardModifiers shift) { EnterKey(key, shift); });
    connect(f.Text1, &ctl::TextBox::Click, this, &DownloadController::onAddressClick);
    connect(f.Text1, &ctl::TextBox::DblClick, this, &DownloadController::onAddressDblClick);
}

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
    if (m_active && acceptsEnteredAddress()) {
        // The bar is given back when a run's output ends, but the next run
        // only starts after the rest: keep the address for then.
        if (!m_entered) {
            m_entered = f.Text1->text();
            f.Text1->setEnabled(false);
        }
        return;
    }
    // m_active also covers the waits between runs, when DownloadInProgress is
    // already false but the queue is still being worked off.
    if (f.DownloadInProgress || m_active)
        return;
    // Refused before anything changes: the address stays in the bar.
    if (refuseRunning(f.Text1->text()))
        return;
    runFrom(Job{f.Text1->text(), std::nullopt});
}

void DownloadController::runFrom(Job job)
{
    m_active = true;
    m_entered.reset();
    m_kept.reset();
    const QPointer<Form1> alive(&f);
    for (;;) {
        startOne(job);
        if (!alive || f.Closing)
            return;
        // A file that changed on the server is fetched again at once, in
        // its panel, before anything else.
        std::optional<Job> again;
        again.swap(m_startOver);
        if (again) {
            job = *again;
            continue;
        }
        std::optional<Job> queued = handOff();
        if (!alive || f.Closing)
            return;
        if (std::optional<QString> entered = takeEnteredAddress()) {
            // The queued address stays first in the queue, after this one
            // (unless ENTER was pressed on that address itself, shown in the
            // bar); a paused download stays first in its own line.
            if (queued && queued->resume)
                m_waiting.push_front(*queued->resume);
            else if (queued && entered->trimmed() != queued->address.trimmed())
                f.List4->insertItem(0, queued->address);
            job = Job{*entered, std::nullopt};
        } else if (queued) {
            job = *queued;
        } else {
            break;
        }
    }
    m_active = false;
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
    const bool now = !m_active && !f.DownloadInProgress;
    for (qsizetype k = now ? 1 : 0; k < downloads.size(); ++k) {
        m_waiting.push_back(downloads[k]);
        emit ResumeWaiting(downloads[k].panel);
    }
    if (now)
        runFrom(Job{downloads.first().address, downloads.first()});
}

void DownloadController::StartQueued()
{
    if (m_active || f.DownloadInProgress || f.Closing || f.List4->count() == 0)
        return;
    const QString address = f.List4->item(0)->text();
    delete f.List4->takeItem(0);
    runFrom(Job{address, std::nullopt});
}

bool DownloadController::DropWaiting(int panel)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it)
        if (it->panel == panel) {
            m_waiting.erase(it);
            return true;
        }
    return false;
}

QList<int> DownloadController::waitingPanels() const
{
    QList<int> panels;
    for (const PausedDownload &d : m_waiting)
        panels << d.panel;
    return panels;
}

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
    if (panel != m_runPanel || !PauseRun())
        return false;
    // Cancelled, not paused: the run ends as any run that was stopped.
    m_pausing = false;
    return true;
}

bool DownloadController::PauseRun()
{
    if (!f.DownloadInProgress || !m_dos || !m_interpreter || m_interpreter->isFinished())
        return false;
    if (!m_dos->StopGroup())
        return false;
    m_pausing = true;
    return true;
}

std::optional<DownloadController::Job> DownloadController::handOff()
{
    const QPointer<Form1> alive(&f);
    std::optional<Job> queued;
    bool rested = false;
    m_resting = true;
    for (;;) {
        if (!m_waiting.empty()) {
            // A paused download continued during a run goes before the queue.
            // It stays in line during the rest: Cancel or Close All meanwhile
            // takes it out, and then it does not start.
            const int panel = m_waiting.front().panel;
            platform::waitSeconds(2);
            if (!alive || f.Closing)
                return std::nullopt;
            const auto next = std::find_if(m_waiting.begin(), m_waiting.end(),
                                           [panel](const PausedDownload &d) { return d.panel == panel; });
            if (next == m_waiting.end())
                continue;
            queued = Job{next->address, *next};
            m_waiting.erase(next);
            break;
        }
        if (f.List4->count() > 0) {
            // Queued addresses run one after another, first in, first out.
            // The entry is followed, not its row: a removal answered or a
            // "Clear Queue" during the yield takes that very entry, and then
            // it is not downloaded.
            const QPersistentModelIndex first(f.List4->model()->index(0, 0));
            const QString text = f.List4->item(0)->text();
            writeBar(text, text);
            giveKeyboard(f, f.List4);
            yield();
            if (!alive || f.Closing)
                return std::nullopt;
            if (!first.isValid()) {
                if (f.Text1->text() == text)
                    writeBar(QString(), text);
                continue;
            }
            delete f.List4->takeItem(first.row());
            // The address is taken now: whatever reaches the bar during the
            // wait does not replace it.
            queued = Job{text, std::nullopt};
            platform::waitSeconds(2);
            if (!alive || f.Closing)
                return std::nullopt;
            break;
        }
        // An address queued during the rest after the last run is started
        // too, instead of waiting in the queue for a run that may not come;
        // an address entered meanwhile goes first.
        if (rested)
            break;
        platform::waitSeconds(1);
        if (!alive || f.Closing)
            return std::nullopt;
        rested = true;
        if (m_entered)
            break;
    }
    m_resting = false;
    return queued;
}

void DownloadController::writeBar(const QString &text, const QString &own)
{
    // The bar is emptied when a run starts, so anything in it other than
    // the address the controller itself put there arrived since: copied or
    // typed. One that is queued or entered for the next run is downloaded
    // anyway.
    const QString there = f.Text1->text().trimmed();
    const bool downloaded = there == own.trimmed() || (m_entered && there == m_entered->trimmed())
                            || !f.List4->findItems(there, Qt::MatchExactly).isEmpty();
    if (!there.isEmpty() && !downloaded)
        m_kept = there;
    // The controller's own write is no arrival to be queued.
    m_writing = true;
    f.Text1->setText(text);
    m_writing = false;
}

bool DownloadController::takesArrivals() const { return m_active && !m_writing; }

// From the end of a run's output until the next run starts.
bool DownloadController::acceptsEnteredAddress() const
{
    if (f.Closing)
        return false;
    if (m_resting)
        return true;
    return f.DownloadInProgress && m_interpreter && m_interpreter->isFinished();
}

std::optional<QString> DownloadController::takeEnteredAddress()
{
    std::optional<QString> entered;
    entered.swap(m_entered);
    return entered;
}

void DownloadController::startOne(const Job &job)
{
    const QString &address = job.address;
    if (refuseRunning(address)) {
        // A continued download stays paused, ready to be continued later.
        if (job.resume)
            emit RunPaused(*job.resume);
        return;
    }
    // A continued download that is in the history already is not recorded
    // again.
    f.HistoryLogged = job.resume && job.resume->logged;
    f.VisiblePanelCount = 0;
    f.TargetAddress = address.trimmed();
    f.Text1->setEnabled(false);
    yield();
    if (job.resume && job.resume->panel > 0 && f.Picture2[job.resume->panel]) {
        f.PanelIndex = job.resume->panel;
    } else {
        DownloadPanel::Create(f);
    }
    if (job.resume) {
        m_resume = job.resume;
        m_resume->panel = f.PanelIndex;
        // Its title is known before the downloader names it again.
        f.VideoTitle = job.resume->title;
    }
    yield();
    emit AddressTaken(address);
    f.Label7->show();
    writeBar(QString(), address);
    GetVideoDownload();
}

void DownloadController::GetVideoDownload()
{
    if (f.DownloadInProgress)
        return;
    f.DownloadInProgress = true;
    m_runPanel = f.PanelIndex;

    auto *dos = new DOSOutputs(this);
    m_dos = dos;
    m_pausing = false;
    // A continued download runs as it was started; the downloader in use is
    // the one found now.
    std::optional<PausedDownload> resume;
    resume.swap(m_resume);
    // The command is always built here: a paused download keeps the user's
    // choices, never a command line, so nothing read back from a file is
    // passed to the downloader as it stands.
    CommandBuilder::Settings settings = currentSettings();
    QPair<QString, QString> texts = m_choiceTexts ? m_choiceTexts() : QPair<QString, QString>();
    if (resume && resume->choices) {
        CommandBuilder::Settings kept = *resume->choices;
        kept.configFile = settings.configFile;
        kept.configFileExists = settings.configFileExists;
        texts = {resume->quality, resume->cookies};
        kept.choiceOptions = m_optionsOf ? m_optionsOf(texts.first, texts.second) : settings.choiceOptions;
        settings = kept;
    }
    QStringList arguments = CommandBuilder::build(settings, f.TargetAddress).arguments;
    QString workingFolder = QDir::currentPath();
    if (resume) {
        if (!resume->saveTemplate.isEmpty()) {
            // Given on the command line, it wins over the configuration file's.
            // Before the "--" and the address the command ends with.
            const qsizetype at = std::max<qsizetype>(0, arguments.size() - 2);
            arguments.insert(at, resume->saveTemplate);
            arguments.insert(at, QStringLiteral("-o"));
        }
        if (!resume->workingFolder.isEmpty()) {
            workingFolder = resume->workingFolder;
            dos->setWorkingDirectory(workingFolder);
        }
    }
    dos->setArguments(arguments);
    dos->setProgram(DownloaderTool::resolve());
    m_runStart = PausedDownload{};
    m_runStart.address = f.TargetAddress;
    // The template this run writes by: the configuration file's, or the one
    // the command carries while there is no file.
    m_runStart.outputTemplate = settings.configFileExists ? PauseResume::templateOfFile(settings.configFile)
                                                          : settings.outputTemplate;
    settings.configFile.clear();
    settings.configFileExists = false;
    settings.choiceOptions.clear();
    m_runStart.choices = settings;
    m_runStart.quality = texts.first;
    m_runStart.cookies = texts.second;
    m_runStart.workingFolder = workingFolder;
    m_runStart.panel = m_runPanel;
    if (resume) {
        m_runStart.outputTemplate = resume->outputTemplate;
        m_runStart.destination = resume->destination;
        m_runStart.reportedTotal = resume->reportedTotal;
    }
    m_continued = resume;
    m_expectedTotal = resume ? resume->reportedTotal : QString();
    m_lastTotal.clear();
    m_fileChanged = false;
    emit RunStarting(m_runStart);

    m_interpreter = std::make_unique<OutputInterpreter>(workingFolder);
    m_interpreter->setHost(f.Label21->caption());
    connect(dos, &DOSOutputs::ReceiveOutputs, this,
            [this](const QByteArray &chunk, const QString &) { onOutput(chunk); });
    connect(dos, &DOSOutputs::OutputsPaused, this, &DownloadController::onPause);
    connect(dos, &DOSOutputs::Started, this, [this, dos](pid_t pid) {
        emit DownloaderStarted(m_runPanel, pid, QFileInfo(dos->program()).fileName(), m_runStart.address);
    });

    if (!dos->program().isEmpty())
        dos->ExecuteCommand();
    // Nothing ran, or the program could not be started: no end-of-output
    // chunk came, so the end is marked here.
    if (m_interpreter && !m_interpreter->isFinished())
        finishRun(dos->program().isEmpty() ? RunEnding{RunEnding::How::NotStarted, DownloaderTool::whyMissing()}
                                           : dos->ending());

    f.VideoTitle.clear();
    f.TargetAddress.clear();
    f.DownloadInProgress = false;
    m_interpreter.reset();
    dos->deleteLater();
}

void DownloadController::onOutput(const QByteArray &chunk)
{
    if (!m_interpreter)
        return;
    if (const QString total = serverfile::reportedTotal(chunk); !total.isEmpty()) {
        // Another size than at the pause: the file changed on the server,
        // and what follows would be joined to the old file's bytes. Nothing
        // of it is shown; the run is stopped and starts over.
        if (!m_expectedTotal.isEmpty() && total != m_expectedTotal && !m_fileChanged && m_dos) {
            m_fileChanged = true;
            m_dos->StopGroup();
        }
        m_lastTotal = total;
    }
    if (m_fileChanged && !chunk.isEmpty())
        return;
    // The history log may have cleared the title since the last read.
    m_interpreter->setVideoTitle(f.VideoTitle);
    if (chunk.isEmpty())
        finishRun(m_dos ? m_dos->ending() : RunEnding{RunEnding::How::Unknown, 0});
    else
        m_interpreter->feed(chunk, [this](OutputInterpreter::Changes c) { apply(c); });
    f.historyTimer()->setEnabled(true);
}

void DownloadController::onPause()
{
    if (!m_interpreter)
        return;
    m_interpreter->setVideoTitle(f.VideoTitle);
    apply(m_interpreter->settle());
}

void DownloadController::finishRun(const RunEnding &ending)
{
    if (std::exchange(m_fileChanged, false) && m_continued) {
        // Whatever it wrote, finished or not, joins two files: it goes, and
        // the download starts again from nothing in the same panel.
        m_pausing = false;
        m_interpreter->finish(ending);
        const QString written = !m_interpreter->panel().destination.isEmpty() ? m_interpreter->panel().destination
                                                                              : m_continued->destination;
        serverfile::removePartials(written);
        PausedDownload again = *m_continued;
        again.reportedTotal.clear();
        again.percent.clear();
        again.progress = 0;
        if (ctl::Label *percent = f.Label3[m_runPanel])
            percent->setCaption(QStringLiteral("00%"));
        if (ctl::ProgressBar *bar = f.PBar[m_runPanel])
            bar->setValue(0);
        if (ctl::Label *caption = f.Label2[m_runPanel]) {
            caption->setAutoSize(true);
            caption->setCaption(serverfile::kStartedOver);
        }
        m_startOver = Job{again.address, again};
        return;
    }
    // A run that finished before the request to pause reached it is done.
    if (std::exchange(m_pausing, false) && !ending.succeeded()) {
        apply(m_interpreter->settle());
        PausedDownload paused = m_runStart;
        const OutputInterpreter::Panel &p = m_interpreter->panel();
        paused.title = !f.VideoTitle.isEmpty() ? f.VideoTitle : p.videoTitle;
        if (!p.destination.isEmpty())
            paused.destination = p.destination;
        if (!m_lastTotal.isEmpty())
            paused.reportedTotal = m_lastTotal;
        if (ctl::Label *percent = f.Label3[m_runPanel])
            paused.percent = percent->caption();
        if (ctl::ProgressBar *bar = f.PBar[m_runPanel])
            paused.progress = bar->value();
        paused.logged = f.HistoryLogged;
        // The run is over, but without the failure its ending would show.
        m_interpreter->finish(ending);
        // Nothing is expected to complete while it is paused.
        if (ctl::Label *completion = f.Label4[m_runPanel])
            completion->setCaption(QString());
        f.Text1->setEnabled(true);
        giveKeyboard(f, f.Text1);
        emit RunPaused(paused);
        return;
    }
    apply(m_interpreter->finish(ending));
    // A finished run always ends titled as completed, also when the last
    // line named a new file (a merge) after the percentage reached 100.
    if (ending.succeeded())
        m_display.CompletionTest(m_runPanel);
    emit RunFinished(m_runPanel, ending);
}

void DownloadController::apply(OutputInterpreter::Changes changes)
{
    using I = OutputInterpreter;
    if (!changes)
        return;
    const I::Panel &p = m_interpreter->panel();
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
