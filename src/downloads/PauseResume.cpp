/*
 * Keeps one entry per download panel and moves it between running, pausing, paused and waiting as
 * the controller's signals and the user's clicks arrive. A click asks the controller to pause, and
 * the entry becomes paused when RunPaused comes back. A later click goes through prepare(), which
 * checks the save folder and the partial file, before the controller continues the download.
 * m_order holds the panels of paused and waiting downloads; together with m_kept it is what save()
 * writes. At start-up the saved file is read once and its downloads are offered again.
 */
#include "downloads/PauseResume.h"

#include "common/PanelTexts.h"

#include "common/ConfigFilePath.h"
#include "downloads/DownloadController.h"
#include "engine/OutputInterpreter.h"
#include "platform/DataFolder.h"
#include "platform/desktop/Prompt.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

// The English texts; shown() gives them in the user's language.
const QString PauseResume::kPause = QString::fromUtf8(QT_TRANSLATE_NOOP("PauseResume", "Pause"));
const QString PauseResume::kResume = QString::fromUtf8(QT_TRANSLATE_NOOP("PauseResume", "Resume"));
const QString PauseResume::kPausedPrefix = QString::fromUtf8(paneltexts::kPaused);
const QString PauseResume::kWaitingPrefix = QString::fromUtf8(paneltexts::kWaiting);
const QString PauseResume::kResumingPrefix = QString::fromUtf8(paneltexts::kResuming);
const QString PauseResume::kStartedOver = QString::fromUtf8(
    QT_TRANSLATE_NOOP("PauseResume", "Download Progress (started over: the partial file was gone):"));
const QString PauseResume::kOfferTitle = QString::fromUtf8(
    QT_TRANSLATE_NOOP("PauseResume", "ZOK Video Download App Paused Downloads"));
const QString PauseResume::kForgetTitle = QString::fromUtf8(
    QT_TRANSLATE_NOOP("PauseResume", "Forget Paused Downloads"));
const QString PauseResume::kForgetText = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "PauseResume", "Do you want to forget your paused downloads ?\nTheir partial files stay on disk."));

namespace {

const QColor kHoverBack(64, 64, 64);
constexpr int kListedTitles = 10;
// Left of the cancel label, with this gap.
constexpr int kGap = 10;

QString member(int index) { return QStringLiteral("PauseButton(%1)").arg(index); }

// One of the texts above as it is shown.
QString shown(const QString &text)
{
    // A text ending in a colon and a blank, such as "Download Paused: ", is translated by
    // paneltexts; the others are looked up in this class's own context. A prefix that lost this
    // ending would be looked up in the wrong place.
    return text.endsWith(QLatin1String(": ")) ? paneltexts::shown(text)
                                              : PauseResume::tr(text.toUtf8().constData());
}

} // namespace

// Lists at most ten downloads, by title or, where there is none, by address, with the percentage
// in brackets when one is known. With 12 downloads, ten lines are followed by "(and 2 more)".
QString PauseResume::offerText(const QList<PausedDownload> &downloads)
{
    QString text = tr("There are paused video downloads:\n");
    for (qsizetype i = 0; i < downloads.size() && i < kListedTitles; ++i) {
        const PausedDownload &d = downloads[i];
        text += QLatin1Char('\n') + (d.title.isEmpty() ? d.address : d.title);
        if (!d.percent.isEmpty())
            text += QStringLiteral(" (") + d.percent + QLatin1Char(')');
    }
    if (downloads.size() > kListedTitles)
        text += tr("\n(and %1 more)").arg(downloads.size() - kListedTitles);
    return text + tr("\n\nDo you want to continue them in this session ?");
}

QString PauseResume::folderGoneText(const QString &folder) { return tr("the save folder %1 is gone").arg(folder); }

PauseResume::PauseResume(Form1 &form, DownloadController &controller)
    : QObject(&form), f(form), m_controller(controller)
{
    connect(&controller, &DownloadController::RunStarting, this, &PauseResume::onRunStarting);
    connect(&controller, &DownloadController::RunPaused, this, &PauseResume::onRunPaused);
    connect(&controller, &DownloadController::RunFinished, this, [this](int panel) { onRunFinished(panel); });
    connect(&controller, &DownloadController::ResumeWaiting, this, &PauseResume::onWaiting);
    connect(f.Timer7, &ctl::Timer::Tick, this, &PauseResume::StartUpPrompt);
    // Panels that exist already get their control here; index 0 is passed over.
    for (const auto &[i, panel] : f.Picture2)
        if (i > 0)
            attach(i);
}

// A panel that already has its button is left as it is, so a repeated call makes no second label
// and no second set of connections. The button starts hidden until onRunStarting() shows it.
void PauseResume::attach(int index)
{
    ctl::Picture *panel = f.Picture2[index];
    ctl::Label *cancel = f.Label6[index];
    if (!panel || !cancel || f.PauseButton[index])
        return;
    // The cancel label's look, beside it.
    auto *button = new ctl::Label(panel, member(index));
    button->hide();
    button->setOpaque(true);
    button->setForeColor(palette::kText);
    button->setBackColor(palette::kPanel);
    button->setBorder(true);
    button->setAlignment(Qt::AlignCenter);
    button->setFontSpec(QStringLiteral("Arial"), 10);
    button->setCaption(shown(kPause));
    button->setAccessibleName(shown(kPause));
    f.PauseButton.set(index, button);
    place(index);
    // place() works from the cancel label's geometry, so the button has to follow whenever that
    // label moves or changes size.
    cancel->installEventFilter(this);
    auto *events = ctl::events(button);
    connect(events, &ctl::PointerEvents::MouseMove, this, [this, index] { hover(index); });
    // A release outside the button does nothing, so a press can be called off by dragging away.
    connect(events, &ctl::PointerEvents::MouseUp, this, [this, index](Qt::MouseButton, QPointF pos) {
        if (ctl::Label *b = f.PauseButton[index]; b && b->rect().contains(pos.toPoint()))
            Toggle(index);
    });
}

bool PauseResume::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        for (const auto &[i, cancel] : f.Label6)
            if (cancel == watched)
                place(i);
    // The event is passed on, so the cancel label still gets its own move or resize.
    return QObject::eventFilter(watched, event);
}

void PauseResume::place(int index)
{
    ctl::Label *cancel = f.Label6[index];
    ctl::Label *button = f.PauseButton[index];
    if (!cancel || !button)
        return;
    // The button is as wide as the cancel label: with that label at 300 and 60 wide, the button
    // starts at 300 - 60 - 10 = 230.
    ctl::setGeometry(button, ctl::left(cancel) - ctl::width(cancel) - kGap, ctl::top(cancel), ctl::width(cancel),
                     ctl::height(cancel));
}

// The pause and cancel labels go back to the plain colour first, so moving straight from one
// control to another leaves a single one lit.
void PauseResume::hover(int index)
{
    for (const auto &[j, b] : f.PauseButton)
        if (b)
            b->setBackColor(palette::kPanel);
    for (const auto &[j, cancel] : f.Label6)
        if (cancel)
            cancel->setBackColor(palette::kPanel);
    if (ctl::Label *b = f.PauseButton[index])
        b->setBackColor(kHoverBack);
}

void PauseResume::showControl(int index, const QString &caption)
{
    ctl::Label *b = f.PauseButton[index];
    if (!b)
        return;
    b->setCaption(caption);
    b->setAccessibleName(caption);
    // Toggle() disables the button while a pause is under way; this makes it usable again.
    b->setEnabled(true);
    b->show();
}

void PauseResume::hideControl(int index)
{
    if (ctl::Label *b = f.PauseButton[index])
        b->hide();
}

// A run in a panel whose entry is waiting or paused is a continuation: it keeps the title and
// output template of the first start, whatever the new start carries. For another run the template
// is worked out now if the start brings none.
void PauseResume::onRunStarting(const PausedDownload &start)
{
    Entry &e = m_entries[start.panel];
    const bool continued = e.state == State::Waiting || e.state == State::Paused;
    PausedDownload d = start;
    if (continued) {
        d.outputTemplate = e.download.outputTemplate;
        d.title = e.download.title;
    } else {
        // The template this run writes by decides its save folder.
        if (d.outputTemplate.isEmpty())
            d.outputTemplate = templateNow(d);
    }
    e.download = d;
    e.state = State::Running;
    m_order.removeAll(start.panel);
    // A continued download has just left m_order, so the saved file must lose it too.
    if (continued)
        save();
    showControl(start.panel, shown(kPause));
}

// The entry's state decides what a click means: a running download is paused, a paused one
// continued, and a pausing or waiting one is left alone.
void PauseResume::Toggle(int index)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end())
        return;
    if (it->state == State::Running) {
        // When the controller refuses, the entry stays running and the button usable. Otherwise
        // the pause is complete once onRunPaused() is called, and the disabled button keeps off a
        // second click until then.
        if (!m_controller.PauseRun(index))
            return;
        it->state = State::Pausing;
        if (ctl::Label *b = f.PauseButton[index])
            b->setEnabled(false);
    } else if (it->state == State::Paused) {
        ResumePanel(index);
    }
}

void PauseResume::onRunPaused(const PausedDownload &paused)
{
    Entry &e = m_entries[paused.panel];
    // Copied before the entry is overwritten: the first template is taken from it, and the earlier
    // title if the report has none.
    const PausedDownload started = e.download;
    e.download = paused;
    // As it was first started: a template given for one continuation is
    // decided anew at the next.
    e.download.outputTemplate = started.outputTemplate;
    if (e.download.title.isEmpty())
        e.download.title = started.title;
    e.state = State::Paused;
    // Taken out before it is appended, so a panel stands in the order once, at the place of its
    // latest pause.
    m_order.removeAll(paused.panel);
    m_order << paused.panel;
    if (ctl::Label *title = f.Label1[paused.panel])
        title->setCaption(shown(kPausedPrefix) + paused.title);
    showControl(paused.panel, shown(kResume));
    save();
}

void PauseResume::onRunFinished(int panel)
{
    // A panel without an entry, such as one already forgotten, needs no saving.
    if (m_entries.remove(panel) == 0)
        return;
    m_order.removeAll(panel);
    hideControl(panel);
    save();
}

// A paused panel stays in m_order while it waits, so its download remains in the saved file until
// the run starts.
void PauseResume::onWaiting(int panel)
{
    auto it = m_entries.find(panel);
    if (it == m_entries.end())
        return;
    it->state = State::Waiting;
    hideControl(panel);
    if (ctl::Label *title = f.Label1[panel])
        title->setCaption(shown(kWaitingPrefix) + it->download.title);
}

void PauseResume::ResumePanel(int index)
{
    if (std::optional<PausedDownload> d = prepare(index))
        m_controller.Resume({*d});
}

// Works on a copy and leaves the entry paused; the state moves on when the controller reports a
// wait or a run start.
std::optional<PausedDownload> PauseResume::prepare(int index)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end() || it->state != State::Paused)
        return std::nullopt;
    PausedDownload d = it->download;
    d.panel = index;
    const QString folder = PausedDownloadsFile::saveFolderOf(d);
    // An empty folder name passes, but a named folder must exist. fail() removes the entry, so
    // nothing of it may be used afterwards.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        fail(index, folderGoneText(folder));
        return std::nullopt;
    }
    // The downloader runs in an existing folder, named in full; else where
    // the program runs.
    if (!d.workingFolder.isEmpty()
        && (!QDir::isAbsolutePath(d.workingFolder) || !QFileInfo(d.workingFolder).isDir()))
        d.workingFolder.clear();
    // Nothing left to continue from: the download starts over, and says so.
    if (!d.destination.isEmpty() && !PausedDownloadsFile::partialExists(d.destination)) {
        if (ctl::Label *caption = f.Label2[index]) {
            caption->setAutoSize(true);
            caption->setCaption(shown(kStartedOver));
        }
    }
    // Both the first template, held in d, and the one in force now are passed on, since the
    // configuration may have changed during the pause.
    d.saveTemplate = PausedDownloadsFile::saveTemplateFor(d, templateNow(d));
    hideControl(index);
    if (ctl::Label *title = f.Label1[index])
        title->setCaption(shown(kResumingPrefix) + d.title);
    return d;
}

QString PauseResume::templateNow(const PausedDownload &d) const
{
    // With the configuration file, its template; without, the one the
    // command carries: the kept choices', else the page's folder's.
    const QString config = configfile::fromCaption(f.Label13[ConfigFileLabel]->caption());
    if (!config.isEmpty() && QFileInfo(config).isFile())
        return PausedDownloadsFile::templateOfFile(config);
    if (d.choices && !d.choices->outputTemplate.isEmpty())
        return d.choices->outputTemplate;
    // Without a page template the result is empty, not a bare folder.
    return f.OutputTemplate.isEmpty() ? QString() : configfile::outputPathFor(f.OutputTemplate, f.DefPath);
}

void PauseResume::fail(int index, const QString &reason)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end())
        return;
    // Copied because erasing the entry ends the iterator, while the title, address and logged flag
    // are needed further down.
    const PausedDownload d = it->download;
    m_entries.erase(it);
    m_order.removeAll(index);
    hideControl(index);
    if (ctl::Label *title = f.Label1[index])
        title->setCaption(paneltexts::shown(OutputInterpreter::FailedPrefix)
                          + (d.title.isEmpty() ? d.address : d.title)
                          + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
    if (ctl::Label *percent = f.Label3[index])
        percent->setForeColor(OutputInterpreter::Red);
    // A download already in the history is not reported a second time.
    if (!d.logged)
        emit DownloadEnded(d.title, d.address);
    save();
}

void PauseResume::EndAll()
{
    // The keys are copied first because fail() removes entries during the loop.
    const QList<int> panels = m_entries.keys();
    for (int i : panels) {
        const State s = m_entries.value(i).state;
        if (s != State::Paused && s != State::Waiting)
            continue;
        m_controller.DropWaiting(i);
        fail(i, QString());
    }
}

// Unlike fail(), this reports nothing to the history and leaves the panel's texts alone.
void PauseResume::Forget(int index)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end())
        return;
    hideControl(index);
    // A running download goes on behind its dismissed panel, as any does.
    if (it->state != State::Paused && it->state != State::Waiting)
        return;
    m_controller.DropWaiting(index);
    m_entries.erase(it);
    m_order.removeAll(index);
    save();
}

// Downloads kept from an earlier run come first, then this session's in the order they were
// paused, each with its present panel number.
QList<PausedDownload> PauseResume::paused() const
{
    QList<PausedDownload> out = m_kept;
    for (int i : m_order) {
        PausedDownload d = m_entries.value(i).download;
        d.panel = i;
        out << d;
    }
    return out;
}

// Rewrites the whole file from paused(), and removes it when nothing is left, so the next start
// has nothing to offer.
void PauseResume::save()
{
    const QList<PausedDownload> downloads = paused();
    if (downloads.isEmpty()) {
        QFile::remove(PausedDownloadsFile::filePath());
        return;
    }
    const QByteArray contents = PausedDownloadsFile::fileContents(downloads);
    // QSaveFile replaces the old file at commit(), so a failed write leaves the earlier list in
    // place.
    QSaveFile file(PausedDownloadsFile::filePath());
    if (!(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()
          && file.commit()))
        platform::prompt().tell(&f, shown(kOfferTitle),
                                tr("Your paused downloads could not be saved to %1 (%2).")
                                    .arg(PausedDownloadsFile::filePath(), file.errorString()));
}

void PauseResume::StartUpPrompt()
{
    if (PromptShown)
        return;
    // Set before any question is shown, so a timer tick arriving while one is open does not ask
    // again.
    PromptShown = true;
    QFile file(PausedDownloadsFile::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    int leftOut = 0;
    const QList<PausedDownload> found = PausedDownloadsFile::readFile(file.readAll(), &leftOut);
    file.close();
    // The last arg() fills the number still open: %2 in the text for one download, %3 in the text
    // for several.
    if (leftOut > 0)
        platform::prompt().tell(
            &f, shown(kOfferTitle),
            (leftOut == 1
                 ? tr("1 paused download was left out: its line in %1 is longer than %2 KB, longer than "
                      "any download's.")
                       .arg(PausedDownloadsFile::filePath())
                 : tr("%1 paused downloads were left out: their lines in %2 are longer than %3 KB, longer "
                      "than any download's.")
                       .arg(leftOut)
                       .arg(PausedDownloadsFile::filePath()))
                .arg(PausedDownloadsFile::kMaxLineBytes / 1024));
    if (found.isEmpty())
        return;
    // The form may be destroyed while a question is open, and this object is its child: after that
    // no member may be touched.
    const QPointer<Form1> alive(&f);
    if (platform::prompt().askYesNo(&f, shown(kOfferTitle), offerText(found))) {
        if (!alive)
            return;
        // Each gets its panel now, showing where it stopped.
        QList<PausedDownload> downloads;
        const int current = f.PanelIndex;
        for (PausedDownload d : found) {
            const int i = DownloadPanel::Create(f);
            d.panel = i;
            if (ctl::Label *percent = f.Label3[i])
                percent->setCaption(d.percent.isEmpty() ? QStringLiteral("00%") : d.percent);
            if (ctl::ProgressBar *bar = f.PBar[i])
                bar->setValue(d.progress);
            // prepare() accepts nothing but paused entries, so a restored download enters the map
            // in that state.
            m_entries[i] = Entry{d, State::Paused};
            m_order << i;
            downloads << d;
        }
        // The panel of a run going on now stays its own.
        if (f.DownloadInProgress)
            f.PanelIndex = current;
        save();
        // Walks the local list and not m_entries, because prepare() may remove entries. The
        // downloads that pass go to the controller in one call, in the order of the file.
        QList<PausedDownload> ready;
        for (const PausedDownload &d : downloads)
            if (std::optional<PausedDownload> p = prepare(d.panel))
                ready << *p;
        m_controller.Resume(ready);
        return;
    }
    if (!alive)
        return;
    // After a "no" the file is not touched, and m_kept makes later saves of this session write
    // these downloads back.
    if (!platform::prompt().askYesNo(&f, shown(kForgetTitle), shown(kForgetText))) {
        // Kept for the next start.
        m_kept = found;
        return;
    }
    // With m_kept empty, save() writes what this session has paused, or removes the file when that
    // is nothing.
    m_kept.clear();
    save();
}
