#include "engine/Download.h"

#include "engine/DownloaderTool.h"
#include "engine/PausedDownloadsFile.h"
#include "engine/ServerFileChange.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

Download::Download(QObject *parent) : QObject(parent) {}

const OutputInterpreter::Panel &Download::shown() const
{
    static const OutputInterpreter::Panel none;
    return m_interpreter ? m_interpreter->panel() : none;
}

PausedDownload Download::plan(const Setup &setup, QStringList *arguments)
{
    // The command is always built here: a paused download keeps the user's
    // choices, never a command line, so nothing read back from a file is
    // passed to the downloader as it stands.
    const std::optional<PausedDownload> &resume = setup.resume;
    CommandBuilder::Settings settings = setup.settings;
    QPair<QString, QString> texts = setup.texts;
    if (resume && resume->choices) {
        CommandBuilder::Settings kept = *resume->choices;
        kept.configFile = settings.configFile;
        kept.configFileExists = settings.configFileExists;
        texts = {resume->quality, resume->cookies};
        kept.choiceOptions = setup.optionsOf ? setup.optionsOf(texts.first, texts.second) : settings.choiceOptions;
        settings = kept;
    }
    QStringList args = CommandBuilder::build(settings, setup.address).arguments;
    QString workingFolder = QDir::currentPath();
    if (resume) {
        if (!resume->saveTemplate.isEmpty()) {
            // Given on the command line, it wins over the configuration file's.
            // Before the "--" and the address the command ends with.
            const qsizetype at = std::max<qsizetype>(0, args.size() - 2);
            args.insert(at, resume->saveTemplate);
            args.insert(at, QStringLiteral("-o"));
        }
        if (!resume->workingFolder.isEmpty())
            workingFolder = resume->workingFolder;
    }
    PausedDownload start;
    start.address = setup.address;
    // The template this run writes by: the configuration file's, or the one
    // the command carries while there is no file.
    start.outputTemplate = settings.configFileExists ? PausedDownloadsFile::templateOfFile(settings.configFile)
                                                     : settings.outputTemplate;
    settings.configFile.clear();
    settings.configFileExists = false;
    settings.choiceOptions.clear();
    start.choices = settings;
    start.quality = texts.first;
    start.cookies = texts.second;
    start.workingFolder = workingFolder;
    start.panel = setup.panel;
    if (resume) {
        start.outputTemplate = resume->outputTemplate;
        start.destination = resume->destination;
        start.reportedTotal = resume->reportedTotal;
    }
    if (arguments)
        *arguments = args;
    return start;
}

void Download::Prepare(const Setup &setup)
{
    m_setup = setup;
    m_start = plan(setup, &m_arguments);
}

void Download::Run()
{
    const Setup &setup = m_setup;
    m_continued = setup.resume;
    m_expectedTotal = setup.resume ? setup.resume->reportedTotal : QString();
    m_lastTotal.clear();
    m_fileChanged = false;
    m_pausing = false;
    m_cancelling = false;
    m_paused = PausedDownload{};
    m_state = State::Running;
    emit Starting(m_start);

    m_interpreter = std::make_unique<OutputInterpreter>(m_start.workingFolder);
    m_interpreter->setHost(setup.host);
    if (setup.program.isEmpty()) {
        finish(RunEnding{RunEnding::How::NotStarted, DownloaderTool::whyMissing()});
        return;
    }
    auto *dos = new DOSOutputs(this);
    m_dos = dos;
    if (setup.resume && !setup.resume->workingFolder.isEmpty())
        dos->setWorkingDirectory(m_start.workingFolder);
    dos->setArguments(m_arguments);
    dos->setProgram(setup.program);
    connect(dos, &DOSOutputs::ReceiveOutputs, this,
            [this](const QByteArray &chunk, const QString &) { onOutput(chunk); });
    connect(dos, &DOSOutputs::OutputsPaused, this, &Download::onSettled);
    connect(dos, &DOSOutputs::Started, this, [this, dos](pid_t pid) {
        emit DownloaderStarted(pid, QFileInfo(dos->program()).fileName(), m_start.address);
    });
    if (!dos->Start() && m_dos == dos && !m_interpreter->isFinished()) {
        // The program could not be started: no end-of-output chunk comes.
        finish(dos->ending());
    }
}

bool Download::Stop(bool pause)
{
    if (m_state != State::Running || !m_dos || outputEnded())
        return false;
    if (!m_dos->StopGroup())
        return false;
    m_pausing = pause;
    m_cancelling = !pause;
    if (pause)
        m_state = State::Pausing;
    return true;
}

void Download::LetGo()
{
    if (m_dos)
        m_dos->LetGo();
}

QString Download::titleNow() const { return m_titleSource ? m_titleSource() : m_interpreter->panel().videoTitle; }

void Download::onOutput(const QByteArray &chunk)
{
    if (!m_interpreter || m_interpreter->isFinished())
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
    m_interpreter->setVideoTitle(titleNow());
    if (chunk.isEmpty())
        finish(m_dos ? m_dos->ending() : RunEnding{RunEnding::How::Unknown, 0});
    else
        m_interpreter->feed(chunk, [this](OutputInterpreter::Changes c) { emit Changed(c); });
    emit OutputArrived();
}

void Download::onSettled()
{
    if (!m_interpreter || m_interpreter->isFinished())
        return;
    m_interpreter->setVideoTitle(titleNow());
    if (const OutputInterpreter::Changes c = m_interpreter->settle())
        emit Changed(c);
}

void Download::finish(const RunEnding &ending)
{
    if (std::exchange(m_fileChanged, false) && m_continued) {
        // Whatever it wrote, finished or not, joins two files: it goes, and
        // the download starts again from nothing in the same panel.
        m_pausing = false;
        m_interpreter->finish(ending);
        const QString written = !m_interpreter->panel().destination.isEmpty() ? m_interpreter->panel().destination
                                                                              : m_continued->destination;
        serverfile::removePartials(written);
        m_paused = *m_continued;
        m_paused.reportedTotal.clear();
        m_paused.percent.clear();
        m_paused.progress = 0;
        m_state = State::Queued;
        emit Ended(End::StartOver, ending);
        return;
    }
    // A run that finished before the request to pause reached it is done.
    if (std::exchange(m_pausing, false) && !ending.succeeded()) {
        if (const OutputInterpreter::Changes c = m_interpreter->settle())
            emit Changed(c);
        const OutputInterpreter::Panel &p = m_interpreter->panel();
        m_paused = m_start;
        const QString title = titleNow();
        m_paused.title = !title.isEmpty() ? title : p.videoTitle;
        if (!p.destination.isEmpty())
            m_paused.destination = p.destination;
        if (!m_lastTotal.isEmpty())
            m_paused.reportedTotal = m_lastTotal;
        // The run is over, but without the failure its ending would show.
        m_interpreter->finish(ending);
        m_state = State::Paused;
        emit Ended(End::Paused, ending);
        return;
    }
    const OutputInterpreter::Changes c = m_interpreter->finish(ending);
    m_state = ending.succeeded() ? State::Completed : (m_cancelling ? State::Cancelled : State::Failed);
    if (c)
        emit Changed(c);
    emit Ended(End::Finished, ending);
}
