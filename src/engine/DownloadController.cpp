#include "engine/DownloadController.h"

#include "common/ConfigFilePath.h"
#include "common/SampleAddress.h"
#include "engine/DownloadPanel.h"
#include "engine/DownloaderTool.h"
#include "engine/PanelDisplay.h"
#include "platform/Wait.h"
#include "ui/Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPersistentModelIndex>

namespace {
void yield() { QCoreApplication::processEvents(); }

int selectedRetryOption(const Form1 &f)
{
    for (const auto &[i, option] : f.Option2)
        if (option && option->isChecked())
            return i;
    return -1;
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
    m_active = true;
    m_entered.reset();
    m_kept.reset();
    const QPointer<Form1> alive(&f);
    QString address = f.Text1->text();
    for (;;) {
        startOne(address);
        if (!alive || f.Closing)
            return;
        const std::optional<QString> queued = handOff();
        if (!alive || f.Closing)
            return;
        if (std::optional<QString> entered = takeEnteredAddress()) {
            // The queued address stays first in the queue, after this one
            // (unless ENTER was pressed on that address itself, shown in the bar).
            if (queued && entered->trimmed() != queued->trimmed())
                f.List4->insertItem(0, *queued);
            address = *entered;
        } else if (queued) {
            address = *queued;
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

std::optional<QString> DownloadController::handOff()
{
    const QPointer<Form1> alive(&f);
    std::optional<QString> queued;
    bool rested = false;
    m_resting = true;
    for (;;) {
        if (f.List4->count() > 0) {
            // Queued addresses run one after another, first in, first out.
            // The entry is followed, not its row: a removal answered or a
            // "Clear Queue" during the yield takes that very entry, and then
            // it is not downloaded.
            const QPersistentModelIndex first(f.List4->model()->index(0, 0));
            const QString text = f.List4->item(0)->text();
            writeBar(text, text);
            f.List4->setFocus();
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
            queued = text;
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

void DownloadController::startOne(const QString &address)
{
    f.HistoryLogged = false;
    f.VisiblePanelCount = 0;
    f.TargetAddress = address.trimmed();
    f.Text1->setEnabled(false);
    yield();
    DownloadPanel::Create(f);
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
    const CommandBuilder::Command command = CommandBuilder::build(currentSettings(), f.TargetAddress);
    dos->setProgram(DownloaderTool::resolve());
    dos->setArguments(command.arguments);

    m_interpreter = std::make_unique<OutputInterpreter>(QDir::currentPath());
    m_interpreter->setHost(f.Label21->caption());
    connect(dos, &DOSOutputs::ReceiveOutputs, this,
            [this](const QByteArray &chunk, const QString &) { onOutput(chunk); });
    connect(dos, &DOSOutputs::OutputsPaused, this, &DownloadController::onPause);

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
    if (changes & I::VideoTitle)
        f.VideoTitle = p.videoTitle;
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
        f.Text1->setFocus();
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
