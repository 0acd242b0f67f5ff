/*
 * Pauses and resumes downloads, and carries the paused ones over to the next session in a small
 * data file. m_entries holds a state per panel: Toggle() turns a running one to Pausing, and the
 * controller's signals then move it to Paused, perhaps Waiting, and back to Running, or drop it
 * when the run finishes. m_order lists the panels whose downloads belong in the file, and save()
 * rewrites the file whole from m_kept and m_order. A resume goes through prepare(), which needs an
 * entry in state Paused, before the controller gets it. At start, StartUpPrompt() turns the file's
 * lines back into panels and sends them the same way.
 */
#include "engine/PauseResume.h"

#include "common/ConfigFilePath.h"
#include "engine/DownloadController.h"
#include "engine/DownloadPanel.h"
#include "engine/OutputInterpreter.h"
#include "platform/DataFolder.h"
#include "platform/desktop/Prompt.h"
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

const QString PauseResume::kFileName = QStringLiteral("PausedDownloads.dat");
const QString PauseResume::kPause = QStringLiteral("Pause");
const QString PauseResume::kResume = QStringLiteral("Resume");
const QString PauseResume::kPausedPrefix = QStringLiteral("Download Paused: ");
const QString PauseResume::kWaitingPrefix = QStringLiteral("Waiting to resume: ");
const QString PauseResume::kResumingPrefix = QStringLiteral("Resuming: ");
const QString PauseResume::kStartedOver = QStringLiteral(
    "Download Progress (started over: the partial file was gone):");
const QString PauseResume::kOfferTitle = QStringLiteral("ZOK Video Download App Paused Downloads");
const QString PauseResume::kForgetTitle = QStringLiteral("Forget Paused Downloads");
const QString PauseResume::kForgetText = QStringLiteral("Do you want to forget your paused downloads ?\n"
                                                        "Their partial files stay on disk.");

namespace {

// The first line of the file. readFile() drops it only when it matches these words; any other
// heading is taken for a download, fails to parse as JSON and ends the reading with nothing found.
const QByteArray kHeading = "ZOK paused downloads 1";
const QColor kHoverBack(64, 64, 64);
constexpr int kListedTitles = 10;
// Left of the cancel label, with this gap.
constexpr int kGap = 10;

// The object name of a panel's control: index 3 gives "PauseButton(3)".
QString member(int index) { return QStringLiteral("PauseButton(%1)").arg(index); }

// The downloader reads a configuration line like a shell: blanks split,
// quotes group, a backslash keeps the next character.
QStringList shellWords(const QString &line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Blanks split only outside quotes. For example, -o "My Videos/a.mp4" gives two words, -o
        // and My Videos/a.mp4. Several blanks in a row add no empty words, since inWord is already
        // false after the first.
        if (quote.isNull() && c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the character is looked at, so that a quote alone opens a word: "" gives an
        // empty word instead of none.
        inWord = true;
        // Within single quotes a backslash is an ordinary character. One at the very end of the
        // line has nothing to keep and is taken as it stands.
        if (c == QLatin1Char('\\') && quote != QLatin1Char('\'') && i + 1 < line.size()) {
            word += line.at(++i);
        } else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
        } else if (c == quote) {
            quote = QChar();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to end it. A quote still open here ends with the line.
    if (inWord)
        words << word;
    return words;
}

// Quality and cookies are kept in the same object as the settings because choicesFromJson()
// accepts or refuses them together. A key added here must be read there too, or it is lost at the
// next start.
QJsonObject toJson(const CommandBuilder::Settings &s, const QString &quality, const QString &cookies)
{
    QJsonObject o;
    o.insert(QStringLiteral("geoBypass"), s.geoBypass);
    o.insert(QStringLiteral("geoBypassCountry"), s.geoBypassCountry);
    o.insert(QStringLiteral("countryCode"), s.countryCode);
    o.insert(QStringLiteral("noPlaylist"), s.noPlaylist);
    o.insert(QStringLiteral("yesPlaylist"), s.yesPlaylist);
    o.insert(QStringLiteral("retryOption"), s.retryOption);
    o.insert(QStringLiteral("retryText"), s.retryText);
    // The template the command carried while there was no configuration file.
    if (!s.outputTemplate.isEmpty())
        o.insert(QStringLiteral("outputTemplate"), s.outputTemplate);
    o.insert(QStringLiteral("quality"), quality);
    o.insert(QStringLiteral("cookies"), cookies);
    return o;
}

// The choices as the settings page holds them: every value of its type, or
// the whole set is unknown (the page's at the continuation).
bool choicesFromJson(const QJsonObject &o, PausedDownload &d)
{
    CommandBuilder::Settings s;
    // Both readers return false for a value that is missing or of another type, so the chain of
    // conditions below stops at the first bad one.
    const auto flag = [&o](const char *key, bool &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        out = v.toBool();
        return v.isBool();
    };
    const auto text = [&o](const char *key, QString &out) {
        const QJsonValue v = o.value(QLatin1String(key));
        out = v.toString();
        return v.isString();
    };
    const QJsonValue retry = o.value(QStringLiteral("retryOption"));
    if (!flag("geoBypass", s.geoBypass) || !flag("geoBypassCountry", s.geoBypassCountry)
        || !text("countryCode", s.countryCode) || !flag("noPlaylist", s.noPlaylist)
        || !flag("yesPlaylist", s.yesPlaylist) || !retry.isDouble() || !text("retryText", s.retryText)
        || !text("quality", d.quality) || !text("cookies", d.cookies))
        return false;
    // Brought into -1 to 2, so that a stored 7 becomes 2 and a stored -4 becomes -1. The output
    // template after it may be missing, as toJson() leaves an empty one out.
    s.retryOption = qBound(-1, retry.toInt(), 2);
    s.outputTemplate = o.value(QStringLiteral("outputTemplate")).toString();
    // Set last, after every check has passed: d.choices without a value is how the rest of the
    // code knows that the choices are unknown.
    d.choices = s;
    return true;
}

// The panel number is not written, as it holds for this session only; StartUpPrompt() gives each
// download a new one. Without choices the key is left out, and reading the line back leaves them
// unknown again.
QJsonObject toJson(const PausedDownload &d)
{
    QJsonObject o;
    o.insert(QStringLiteral("address"), d.address);
    if (d.choices)
        o.insert(QStringLiteral("choices"), toJson(*d.choices, d.quality, d.cookies));
    o.insert(QStringLiteral("workingFolder"), d.workingFolder);
    o.insert(QStringLiteral("outputTemplate"), d.outputTemplate);
    o.insert(QStringLiteral("title"), d.title);
    o.insert(QStringLiteral("destination"), d.destination);
    o.insert(QStringLiteral("percent"), d.percent);
    o.insert(QStringLiteral("progress"), d.progress);
    o.insert(QStringLiteral("logged"), d.logged);
    o.insert(QStringLiteral("reportedTotal"), d.reportedTotal);
    return o;
}

bool fromJson(const QJsonObject &o, PausedDownload &d)
{
    // A file of an earlier version holds the command line as "arguments":
    // it is never read, and its download continues with the page's choices.
    const QJsonValue address = o.value(QStringLiteral("address"));
    // The address is the one value a download cannot do without. Other missing values read as
    // empty, 0 or false.
    if (!address.isString() || address.toString().trimmed().isEmpty())
        return false;
    d.address = address.toString().trimmed();
    // The result is not looked at: a refused set of choices leaves d.choices without a value, and
    // the download itself is still taken.
    if (const QJsonValue choices = o.value(QStringLiteral("choices")); choices.isObject())
        choicesFromJson(choices.toObject(), d);
    d.workingFolder = o.value(QStringLiteral("workingFolder")).toString();
    d.outputTemplate = o.value(QStringLiteral("outputTemplate")).toString();
    d.title = o.value(QStringLiteral("title")).toString();
    d.destination = o.value(QStringLiteral("destination")).toString();
    d.percent = o.value(QStringLiteral("percent")).toString();
    // The progress bar takes this value directly at the next start, so it is held to 0 to 100: a
    // stored 250 becomes 100.
    d.progress = qBound(0, o.value(QStringLiteral("progress")).toInt(), 100);
    d.logged = o.value(QStringLiteral("logged")).toBool();
    d.reportedTotal = o.value(QStringLiteral("reportedTotal")).toString();
    return true;
}

} // namespace

// Lists at most kListedTitles downloads, so that the question stays of readable height: with 12 of
// them, ten are named and "(and 2 more)" follows. A download whose title is not known yet is named
// by its address.
QString PauseResume::offerText(const QList<PausedDownload> &downloads)
{
    QString text = QStringLiteral("There are paused video downloads:\n");
    for (qsizetype i = 0; i < downloads.size() && i < kListedTitles; ++i) {
        const PausedDownload &d = downloads[i];
        text += QLatin1Char('\n') + (d.title.isEmpty() ? d.address : d.title);
        if (!d.percent.isEmpty())
            text += QStringLiteral(" (") + d.percent + QLatin1Char(')');
    }
    if (downloads.size() > kListedTitles)
        text += QStringLiteral("\n(and %1 more)").arg(downloads.size() - kListedTitles);
    return text + QStringLiteral("\n\nDo you want to continue them in this session ?");
}

QString PauseResume::folderGoneText(const QString &folder)
{
    return QStringLiteral("the save folder %1 is gone").arg(folder);
}

QByteArray PauseResume::fileContents(const QList<PausedDownload> &downloads)
{
    // One download to a line, which readFile() relies on when it splits at line feeds. Compact
    // JSON has no line breaks of its own, and one inside a title is written as an escape.
    QByteArray out = kHeading + '\n';
    for (const PausedDownload &d : downloads)
        out += QJsonDocument(toJson(d)).toJson(QJsonDocument::Compact) + '\n';
    return out;
}

QList<PausedDownload> PauseResume::readFile(const QByteArray &contents, int *leftOut)
{
    QList<PausedDownload> downloads;
    if (leftOut)
        *leftOut = 0;
    QList<QByteArray> lines = contents.split('\n');
    // A file without the heading is read as well, from its first line on. The comparison is made
    // on the trimmed line, so a CR before the line feed does no harm.
    if (!lines.isEmpty() && lines.first().trimmed() == kHeading)
        lines.removeFirst();
    for (const QByteArray &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Never parsed nor shown: a 10 MB title took hundreds of megabytes.
        if (line.size() > kMaxLineBytes) {
            if (leftOut)
                ++*leftOut;
            continue;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        PausedDownload d;
        // Unlike a line that is too long, which is skipped and counted, a line that cannot be read
        // ends the reading: the downloads before it are returned, the lines after it are not
        // looked at, and leftOut does not count them.
        if (error.error != QJsonParseError::NoError || !doc.isObject() || !fromJson(doc.object(), d))
            break;
        downloads << d;
    }
    return downloads;
}

QString PauseResume::filePath() { return platform::writableDataFile(kFileName); }

QString PauseResume::templateOf(const QByteArray &configContents)
{
    QString found;
    QByteArray text = configContents;
    // CR LF has to go first. If single CRs were replaced before it, each CR LF would become two
    // line feeds.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    for (const QByteArray &raw : text.split('\n')) {
        const QStringList words = shellWords(QString::fromUtf8(raw).trimmed());
        if (words.isEmpty() || words.first().startsWith(QLatin1Char('#')))
            continue;
        // The loop stops one word short of the end, so an option without a value is passed over.
        // It does not break at a match, so the last template in the file wins, as later options
        // override earlier ones.
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            if (words[i] == QLatin1String("-o") || words[i] == QLatin1String("--output"))
                found = words[i + 1];
    }
    return found;
}

// Finds the template that keeps a continued download in the folder it was started in, although the
// template in force may have changed since. The result is empty when no such template is needed or
// the folder is not known.
QString PauseResume::saveTemplateFor(const PausedDownload &d, const QString &templateNow)
{
    // Without a template at the start it wrote where it runs, and it runs
    // there again.
    const QString folder = saveFolderOf(d);
    if (d.outputTemplate.isEmpty() || folder.isEmpty())
        return QString();
    // The same template in the same working folder writes to the same place.
    if (templateNow == d.outputTemplate)
        return QString();
    // This one has no destination, so saveFolderOf() has to work the folder out from the template
    // alone, and the two folders can be compared.
    PausedDownload now;
    now.outputTemplate = templateNow;
    now.workingFolder = d.workingFolder;
    if (!templateNow.isEmpty() && saveFolderOf(now) == folder)
        return QString();
    // The folder as the template's fixed part: "%" would start a field.
    QString fixed = folder;
    // A folder /v/50% off becomes /v/50%% off/%(title)s.%(ext)s, which the downloader writes to
    // /v/50% off again.
    fixed.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QDir(fixed).filePath(QStringLiteral("%(title)s.%(ext)s"));
}

QString PauseResume::saveFolderOf(const PausedDownload &d)
{
    // A destination already reported is what was really written to, so it goes before anything
    // worked out from the template.
    if (!d.destination.isEmpty())
        return QFileInfo(d.destination).absolutePath();
    if (d.outputTemplate.isEmpty())
        return QString();
    QString t = d.outputTemplate;
    if (t.startsWith(QLatin1String("~/")))
        t = QDir::homePath() + t.mid(1);
    // The folders before the first field; relative ones from the working folder.
    const qsizetype field = t.indexOf(QLatin1String("%("));
    const QString fixed = field < 0 ? t : t.left(field);
    // Cut at the last slash before the first field, since what follows belongs to the file name.
    // With the working folder /w, clips/new-%(title)s.%(ext)s gives /w/clips, and
    // new-%(title)s.%(ext)s, without a slash, gives /w itself.
    const qsizetype slash = fixed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return d.workingFolder;
    const QString folder = fixed.left(slash);
    if (QDir::isAbsolutePath(folder))
        return QDir::cleanPath(folder.isEmpty() ? QStringLiteral("/") : folder);
    // A relative folder means nothing without the folder it starts from, so the result is then
    // empty, which callers take as not known.
    return d.workingFolder.isEmpty() ? QString() : QDir::cleanPath(d.workingFolder + QLatin1Char('/') + folder);
}

bool PauseResume::partialExists(const QString &destination)
{
    if (destination.isEmpty())
        return false;
    const QFileInfo file(destination);
    if (file.exists())
        return true;
    // Compared as plain names: titles hold "[", "*" and "?", which a name
    // filter would read as patterns.
    const QString name = file.fileName();
    const QString part = name + QStringLiteral(".part");
    const QString state = name + QStringLiteral(".ytdl");
    const QStringList entries = file.dir().entryList(QDir::Files | QDir::Hidden);
    // For a.mp4 this finds a.mp4.ytdl, a.mp4.part and names that go on after it, such as
    // a.mp4.part-Frag3. A folder that is gone lists no entries and gives false.
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString &e) { return e == state || e.startsWith(part); });
}

PauseResume::PauseResume(Form1 &form, DownloadController &controller)
    : QObject(&form), f(form), m_controller(controller)
{
    connect(&controller, &DownloadController::RunStarting, this, &PauseResume::onRunStarting);
    connect(&controller, &DownloadController::RunPaused, this, &PauseResume::onRunPaused);
    connect(&controller, &DownloadController::RunFinished, this, [this](int panel) { onRunFinished(panel); });
    connect(&controller, &DownloadController::ResumeWaiting, this, &PauseResume::onWaiting);
    connect(f.Timer7, &ctl::Timer::Tick, this, &PauseResume::StartUpPrompt);
    // Panels that exist already get their control here. attach() returns at once for a panel that
    // has one, so a second call for the same index connects nothing twice.
    for (const auto &[i, panel] : f.Picture2)
        if (i > 0)
            attach(i);
}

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
    button->setCaption(kPause);
    button->setAccessibleName(kPause);
    f.PauseButton.set(index, button);
    place(index);
    // The control is placed from the cancel label's geometry, so eventFilter() has to hear when
    // that label moves or changes size.
    cancel->installEventFilter(this);
    auto *events = ctl::events(button);
    connect(events, &ctl::PointerEvents::MouseMove, this, [this, index] { hover(index); });
    connect(events, &ctl::PointerEvents::MouseUp, this, [this, index](Qt::MouseButton, QPointF pos) {
        // The button may be released after the pointer was dragged off the control, which then
        // counts as no click.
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
    // The event is only watched and goes on to the label as usual. If it were reported as handled
    // here, the label would not see its own move or resize.
    return QObject::eventFilter(watched, event);
}

void PauseResume::place(int index)
{
    ctl::Label *cancel = f.Label6[index];
    ctl::Label *button = f.PauseButton[index];
    if (!cancel || !button)
        return;
    ctl::setGeometry(button, ctl::left(cancel) - ctl::width(cancel) - kGap, ctl::top(cancel), ctl::width(cancel),
                     ctl::height(cancel));
}

void PauseResume::hover(int index)
{
    // All pause controls and cancel labels go back to the plain colour first, so that the
    // highlight of the one the pointer came from does not stay behind.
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
    // Toggle() disables the control while a pause is under way; this makes it usable again once
    // the run has paused.
    b->setEnabled(true);
    b->show();
}

void PauseResume::hideControl(int index)
{
    if (ctl::Label *b = f.PauseButton[index])
        b->hide();
}

void PauseResume::onRunStarting(const PausedDownload &start)
{
    Entry &e = m_entries[start.panel];
    // Read before the entry is overwritten below. Paused counts as well as Waiting, because
    // prepare() leaves the state at Paused and a resumed run may start without having had to wait.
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
    // A running download is not in the file. A run started for the first time was not in it before
    // either, so the file needs rewriting only for a continued one.
    m_order.removeAll(start.panel);
    if (continued)
        save();
    showControl(start.panel, kPause);
}

void PauseResume::Toggle(int index)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end())
        return;
    if (it->state == State::Running) {
        if (!m_controller.PauseRun())
            return;
        // Pausing lasts until the controller reports the run paused or finished. Meanwhile neither
        // branch of Toggle() applies, so a second click cannot ask for the pause again.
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
    const PausedDownload started = e.download;
    e.download = paused;
    // As it was first started: a template given for one continuation is
    // decided anew at the next.
    e.download.outputTemplate = started.outputTemplate;
    if (e.download.title.isEmpty())
        e.download.title = started.title;
    e.state = State::Paused;
    // Removed before it is added, so a panel is listed once, and the one paused last stands last
    // in the file and in the question at the next start.
    m_order.removeAll(paused.panel);
    m_order << paused.panel;
    if (ctl::Label *title = f.Label1[paused.panel])
        title->setCaption(kPausedPrefix + paused.title);
    showControl(paused.panel, kResume);
    save();
}

void PauseResume::onRunFinished(int panel)
{
    // There is no entry when fail() or Forget() has already dropped it; the file was rewritten
    // then and needs nothing more.
    if (m_entries.remove(panel) == 0)
        return;
    m_order.removeAll(panel);
    hideControl(panel);
    save();
}

void PauseResume::onWaiting(int panel)
{
    auto it = m_entries.find(panel);
    if (it == m_entries.end())
        return;
    // The panel stays in m_order, so a download that waits for its turn is still in the file if
    // the program ends before it runs.
    it->state = State::Waiting;
    hideControl(panel);
    if (ctl::Label *title = f.Label1[panel])
        title->setCaption(kWaitingPrefix + it->download.title);
}

void PauseResume::ResumePanel(int index)
{
    if (std::optional<PausedDownload> d = prepare(index))
        m_controller.Resume({*d});
}

// Makes a paused download ready for the controller, or returns nothing when it cannot go on. The
// entry itself is not changed: the adjusted working folder and the save template go into the copy,
// and the entry stays Paused until the controller's signals move it.
std::optional<PausedDownload> PauseResume::prepare(int index)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end() || it->state != State::Paused)
        return std::nullopt;
    PausedDownload d = it->download;
    d.panel = index;
    const QString folder = saveFolderOf(d);
    // An unknown folder is let through; a known one that no longer exists ends the download with
    // the reason in its title. fail() erases the entry, so the iterator must not be used after it.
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
    if (!d.destination.isEmpty() && !partialExists(d.destination)) {
        if (ctl::Label *caption = f.Label2[index]) {
            caption->setAutoSize(true);
            caption->setCaption(kStartedOver);
        }
    }
    d.saveTemplate = saveTemplateFor(d, templateNow(d));
    hideControl(index);
    if (ctl::Label *title = f.Label1[index])
        title->setCaption(kResumingPrefix + d.title);
    return d;
}

// A file that cannot be opened gives the same empty result as one without a template.
QString PauseResume::templateOfFile(const QString &path)
{
    QFile config(path);
    if (path.isEmpty() || !config.open(QIODevice::ReadOnly))
        return QString();
    return templateOf(config.readAll());
}

QString PauseResume::templateNow(const PausedDownload &d) const
{
    // With the configuration file, its template; without, the one the
    // command carries: the kept choices', else the page's folder's.
    const QString config = configfile::fromCaption(f.Label13[ConfigFileLabel]->caption());
    // An existing configuration file decides alone. If it names no template, the result is empty,
    // and neither the kept choices nor the page's folder is asked.
    if (!config.isEmpty() && QFileInfo(config).isFile())
        return templateOfFile(config);
    if (d.choices && !d.choices->outputTemplate.isEmpty())
        return d.choices->outputTemplate;
    return f.OutputTemplate.isEmpty() ? QString() : configfile::outputPathFor(f.OutputTemplate, f.DefPath);
}

void PauseResume::fail(int index, const QString &reason)
{
    auto it = m_entries.find(index);
    if (it == m_entries.end())
        return;
    // Copied, as the entry is erased on the next line while its title, address and logged flag are
    // still needed below.
    const PausedDownload d = it->download;
    m_entries.erase(it);
    m_order.removeAll(index);
    hideControl(index);
    if (ctl::Label *title = f.Label1[index])
        title->setCaption(OutputInterpreter::FailedPrefix + (d.title.isEmpty() ? d.address : d.title)
                          + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
    if (ctl::Label *percent = f.Label3[index])
        percent->setForeColor(OutputInterpreter::Red);
    // A download that has been logged already is not announced a second time.
    if (!d.logged)
        emit DownloadEnded(d.title, d.address);
    save();
}

void PauseResume::EndAll()
{
    // The keys are copied first because fail() erases entries while the loop runs. Running and
    // pausing downloads are left to their own end.
    const QList<int> panels = m_entries.keys();
    for (int i : panels) {
        const State s = m_entries.value(i).state;
        if (s != State::Paused && s != State::Waiting)
            continue;
        m_controller.DropWaiting(i);
        fail(i, QString());
    }
}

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

QList<PausedDownload> PauseResume::paused() const
{
    // The downloads kept from the last session come first. They have no panel here, but as save()
    // writes what this returns, they remain in the file whenever another download is paused or
    // ends.
    QList<PausedDownload> out = m_kept;
    for (int i : m_order) {
        PausedDownload d = m_entries.value(i).download;
        d.panel = i;
        out << d;
    }
    return out;
}

void PauseResume::save()
{
    const QList<PausedDownload> downloads = paused();
    if (downloads.isEmpty()) {
        // No file means nothing paused: the next start then finds nothing to open and asks
        // nothing.
        QFile::remove(filePath());
        return;
    }
    const QByteArray contents = fileContents(downloads);
    // The new contents replace the old file only at commit(), so a failed write leaves the earlier
    // list as it was.
    QSaveFile file(filePath());
    if (!(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()
          && file.commit()))
        platform::prompt().tell(&f, kOfferTitle,
                                QStringLiteral("Your paused downloads could not be saved to %1 (%2).")
                                    .arg(filePath(), file.errorString()));
}

void PauseResume::StartUpPrompt()
{
    if (PromptShown)
        return;
    // Set before the first question opens, so that a further tick of the timer while it is open
    // returns at once.
    PromptShown = true;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    int leftOut = 0;
    const QList<PausedDownload> found = readFile(file.readAll(), &leftOut);
    // Closed before the questions, as save() may replace or remove this same file after them.
    file.close();
    // The count is filled in first, then the path: with three left out, %1 becomes 3 and %2 the
    // path. The size belongs to the last piece of text alone, so a "%" in the path is not taken
    // for a place to fill.
    if (leftOut > 0)
        platform::prompt().tell(
            &f, kOfferTitle,
            (leftOut == 1
                 ? QStringLiteral("1 paused download was left out: its line in %1 is")
                 : QStringLiteral("%1 paused downloads were left out: their lines in %2 are").arg(leftOut))
                    .arg(filePath())
                + QStringLiteral(" longer than %1 KB, longer than any download's.").arg(kMaxLineBytes / 1024));
    if (found.isEmpty())
        return;
    // The form may be destroyed while a question is open. Nothing of f or of this object, which is
    // its child, may be touched after that, so both ways out of the question check first.
    const QPointer<Form1> alive(&f);
    if (platform::prompt().askYesNo(&f, kOfferTitle, offerText(found))) {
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
            m_entries[i] = Entry{d, State::Paused};
            m_order << i;
            downloads << d;
        }
        // The panel of a run going on now stays its own.
        if (f.DownloadInProgress)
            f.PanelIndex = current;
        save();
        // Done after all downloads are registered and saved. When a save folder is gone, prepare()
        // calls fail(), which rewrites the file from m_order; a download not yet listed there
        // would be lost from it.
        QList<PausedDownload> ready;
        for (const PausedDownload &d : downloads)
            if (std::optional<PausedDownload> p = prepare(d.panel))
                ready << *p;
        m_controller.Resume(ready);
        return;
    }
    if (!alive)
        return;
    if (!platform::prompt().askYesNo(&f, kForgetTitle, kForgetText)) {
        // Kept for the next start.
        m_kept = found;
        return;
    }
    // Downloads paused in this session, while the questions were open, are not forgotten: save()
    // writes those in m_order and removes the file only if there are none.
    m_kept.clear();
    save();
}
