#include "downloads/DownloadQueue.h"

#include "common/BoundedLines.h"
#include "downloads/DownloadController.h"
#include "platform/DataFolder.h"
#include "platform/desktop/Prompt.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/SavedNotice.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/PointerEvents.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSaveFile>
#include <utility>

const QString DownloadQueue::kFileName = QStringLiteral("DownloadList.dat");
// The English texts; shown() gives them in the user's language.
const QString DownloadQueue::kNotSaved = QString::fromUtf8(
    QT_TRANSLATE_NOOP("DownloadQueue", "Your list could not be saved."));
const QString DownloadQueue::kRemoveTitle = QString::fromUtf8(QT_TRANSLATE_NOOP("DownloadQueue", "Remove Video"));
const QString DownloadQueue::kOfferTitle = QString::fromUtf8(
    QT_TRANSLATE_NOOP("DownloadQueue", "ZOK Video Download App Queue"));
const QString DownloadQueue::kDeleteTitle = QString::fromUtf8(
    QT_TRANSLATE_NOOP("DownloadQueue", "Delete Video Queue"));
const QString DownloadQueue::kNotUpdated = QString::fromUtf8(
    QT_TRANSLATE_NOOP("DownloadQueue", "Your video download Queue could not be updated:"));
const QString DownloadQueue::kNotDeleted = QString::fromUtf8(
    QT_TRANSLATE_NOOP("DownloadQueue", "Your video download Queue could not be deleted."));
const QString DownloadQueue::kDeleteText = QString::fromUtf8(
    QT_TRANSLATE_NOOP("DownloadQueue", "Do you want to delete your video download Queue ?"));

namespace {

QString shown(const QString &text) { return DownloadQueue::tr(text.toUtf8().constData()); }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A button released over a settings label, any mouse button.
template <typename Handler>
void onRelease(ctl::Label *label, QObject *context, Handler h)
{
    if (!label)
        return;
    QObject::connect(ctl::events(label), &ctl::PointerEvents::MouseUp, context,
                     [label, h](Qt::MouseButton, QPointF pos) {
                         if (label->rect().contains(pos.toPoint()))
                             h();
                     });
}

} // namespace

QString DownloadQueue::offerText(int count)
{
    return count == 1 ? tr("There is 1 video waiting to be downloaded\n"
                           "Do you want to Queue them for download in this session ?")
                      : tr("There are %1 videos waiting to be downloaded\n"
                           "Do you want to Queue them for download in this session ?")
                            .arg(count);
}

QString DownloadQueue::removeText(const QString &entry) { return tr("Remove this video download ?\n") + entry; }

DownloadQueue::DownloadQueue(Form1 &form, SavedNotice *notice, const DownloadController *controller)
    : QObject(&form), f(form), m_notice(notice), m_controller(controller)
{
    connect(f.Text1, &ctl::TextBox::Change, this, &DownloadQueue::QueueTest);
    // A saved queue may hold many thousand addresses: laid out all at once
    // they held up the settings page's first show (half a second for
    // 100,000). In batches the page shows at once and the rest follows
    // between events, to the same layout.
    f.List4->setLayoutMode(QListView::Batched);
    connect(f.List4, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { RemoveEntry(f.List4->row(item)); });
    connect(ctl::events(f.List4->viewport()), &ctl::PointerEvents::MouseMove, this, &DownloadQueue::QueueHover);
    onRelease(f.Label13[ClearQueueButton], this, [this] { ClearQueue(); });
    onRelease(f.Label13[SaveQueueButton], this, [this] { onSaveRelease(); });
    connect(ctl::events(f.Label25), &ctl::PointerEvents::MouseMove, this, &DownloadQueue::CounterHover);
    connect(f.queueCounterTimer(), &ctl::Timer::Tick, this, &DownloadQueue::CounterTick);
    // The counter's timer runs while its caption may be behind the queue:
    // from the start (the first tick replaces the design caption) and from
    // each change of the queue until the tick that shows it.
    const QAbstractItemModel *queue = f.List4->model();
    // The timer may go before the list when the window closes.
    const auto changed = [timer = QPointer<ctl::Timer>(f.queueCounterTimer())] {
        if (timer)
            timer->setEnabled(true);
    };
    connect(queue, &QAbstractItemModel::rowsInserted, this, changed);
    connect(queue, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(queue, &QAbstractItemModel::modelReset, this, changed);
    connect(f.queuePromptTimer(), &ctl::Timer::Tick, this, &DownloadQueue::StartUpPrompt);
    if (m_controller) {
        connect(m_controller, &DownloadController::RunStarting, this,
                [this](const PausedDownload &start) { m_runAddress.insert(start.panel, start.address); });
        connect(m_controller, &DownloadController::RunFinished, this,
                [this](int panel, const RunEnding &ending) { onRunFinished(panel, ending.succeeded()); });
    }
}

QString DownloadQueue::filePath() { return platform::writableDataFile(kFileName); }

bool DownloadQueue::queues(int queueingValue, bool downloading, const QString &address)
{
    if (queueingValue != 1 || !downloading)
        return false;
    return address.startsWith(QLatin1String("https")) || address.startsWith(QLatin1String("http"));
}

QString DownloadQueue::counterCaption(int count)
{
    return QStringLiteral("  ") + tr("Videos in download Queue: %1").arg(twoDigits(count)) + QStringLiteral("  ");
}

QString DownloadQueue::counterHint(int count)
{
    return QStringLiteral("  ") + tr("Videos waiting to be downloaded: %1").arg(twoDigits(count))
           + QStringLiteral("  ");
}

QByteArray DownloadQueue::fileContents(const QStringList &entries)
{
    QByteArray out;
    for (const QString &entry : entries)
        out += entry.toUtf8() + "\r\n";
    return out;
}

namespace {

QStringList entriesOf(const QList<QByteArray> &lines)
{
    QStringList entries;
    entries.reserve(lines.size());
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            entries << QString::fromUtf8(line).trimmed();
    return entries;
}

} // namespace

QStringList DownloadQueue::readEntries(const QByteArray &contents, int *leftOut)
{
    return entriesOf(boundedlines::read(contents, kMaxEntryBytes, leftOut));
}

QString DownloadQueue::leftOutText(int count)
{
    return (count == 1
                ? tr("1 line of the saved queue was longer than %1 KB, longer than any address, and left "
                     "out.\n")
                : tr("%1 lines of the saved queue were longer than %2 KB, longer than any address, and left "
                     "out.\n")
                      .arg(count))
               .arg(kMaxEntryBytes / 1024)
           + filePath();
}

QByteArray DownloadQueue::withoutEntry(const QByteArray &contents, const QString &address, bool *found)
{
    *found = false;
    const QString wanted = address.trimmed();
    qsizetype from = 0;
    while (from < contents.size()) {
        qsizetype end = from;
        while (end < contents.size() && contents.at(end) != '\n' && contents.at(end) != '\r')
            ++end;
        // After the line end: CR LF, a lone CR or a lone LF.
        qsizetype next = end;
        if (next < contents.size())
            next += contents.at(next) == '\r' && next + 1 < contents.size() && contents.at(next + 1) == '\n' ? 2
                                                                                                             : 1;
        const qsizetype length = end - from;
        if (length > 0 && length <= kMaxEntryBytes
            && QString::fromUtf8(contents.constData() + from, length).trimmed() == wanted) {
            *found = true;
            return contents.left(from) + contents.mid(next);
        }
        from = next;
    }
    return contents;
}

QStringList DownloadQueue::readSavedDownloadList()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    int leftOut = 0;
    const QStringList entries = entriesOf(boundedlines::read(file, kMaxEntryBytes, &leftOut));
    if (leftOut > 0)
        platform::prompt().tell(&f, shown(kOfferTitle), leftOutText(leftOut));
    return entries;
}

void DownloadQueue::QueueTest()
{
    if (m_trimming)
        return;
    const QString text = f.Text1->text();
    const QString trimmed = text.trimmed();
    // Typed by the user rather than written by the program (a copied address).
    const bool typed = f.Text1->isModified();
    if (trimmed != text) {
        m_trimming = true;
        f.Text1->setText(trimmed);
        f.Text1->setModified(typed);
        m_trimming = false;
    }
    // Between runs the bar is open for typing; what the user types there is
    // kept in the bar (ENTER starts it), not queued one key at a time.
    const bool downloading = f.DownloadInProgress || (m_controller && m_controller->takesArrivals() && !typed);
    if (queues(f.Check1[QueueingBox]->value(), downloading, trimmed))
        f.List4->addItem(trimmed);
}

void DownloadQueue::RemoveEntry(int row)
{
    QListWidgetItem *item = f.List4->item(row);
    if (!item)
        return;
    // The question is answered while downloads go on, and the hand-off may
    // take entry 0 meanwhile: follow the entry asked about, not its row.
    const QPersistentModelIndex asked(f.List4->model()->index(row, 0));
    const QPointer<Form1> alive(&f);
    const bool yes = platform::prompt().askYesNo(&f, shown(kRemoveTitle), removeText(item->text()));
    if (!alive || !yes || !asked.isValid())
        return;
    delete f.List4->takeItem(asked.row());
}

void DownloadQueue::ClearQueue() { f.List4->clear(); }

namespace {

bool writeList(const QByteArray &contents, QString *error)
{
    QSaveFile file(DownloadQueue::filePath());
    // The explicit flush matters: a write error met while the buffer is
    // flushed inside commit() goes unnoticed, and a cut-short list would
    // replace the good one.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()
                       && file.commit();
    if (!saved && error)
        *error = file.errorString();
    return saved;
}

} // namespace

bool DownloadQueue::SaveQueue(QString *error)
{
    const QStringList entries = f.List4->items();
    if (entries.isEmpty())
        return true;
    if (!writeList(fileContents(entries), error))
        return false;
    m_saved.clear();
    rememberSaved(entries);
    return true;
}

void DownloadQueue::rememberSaved(const QStringList &entries)
{
    for (const QString &entry : entries)
        if (!entry.isEmpty())
            ++m_saved[entry];
}

void DownloadQueue::onRunFinished(int panel, bool succeeded)
{
    const QString address = m_runAddress.take(panel).trimmed();
    if (!succeeded)
        return;
    const auto saved = m_saved.find(address);
    if (saved == m_saved.end())
        return;
    if (--*saved == 0)
        m_saved.erase(saved);
    removeFromSavedFile(address);
}

void DownloadQueue::removeFromSavedFile(const QString &address)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray contents = file.readAll();
    file.close();
    bool found = false;
    const QByteArray rest = withoutEntry(contents, address, &found);
    // Saved again since, without it: nothing to take out.
    if (!found)
        return;
    QString error;
    // Nothing left to offer at the next start: the file goes.
    const bool done = rest.trimmed().isEmpty() ? file.remove() : writeList(rest, &error);
    if (done || std::exchange(m_toldNotUpdated, true))
        return;
    if (error.isEmpty())
        error = file.errorString();
    platform::prompt().tell(
        &f, shown(kOfferTitle),
        shown(kNotUpdated) + QLatin1Char(' ')
            + tr("%1 stays in it and is offered again at the next start (%2).").arg(address, error));
}

void DownloadQueue::onSaveRelease()
{
    if (f.List4->count() == 0)
        return;
    QString error;
    const bool saved = SaveQueue(&error);
    if (!m_notice)
        return;
    QString message = SavedNotice::tr(SavedNotice::kQueueSaved);
    if (!saved) {
        message = shown(kNotSaved);
        if (!error.isEmpty())
            message += QLatin1Char(' ') + error;
    }
    m_notice->ShowSavedNotice(message, ctl::top(f.Picture5));
}

void DownloadQueue::CounterTick()
{
    f.Label25->setCaption(counterCaption(f.List4->count()));
    f.queueCounterTimer()->setEnabled(false);
}

void DownloadQueue::CounterHover() { f.Label25->setToolTip(counterHint(f.List4->count())); }

void DownloadQueue::QueueHover()
{
    ctl::setColors(f.List4, palette::kInUse, ctl::foreColorOf(f.List4));
    for (int k : {ClearQueueButton, SaveQueueButton})
        if (ctl::Label *button = f.Label13[k]) {
            button->setForeColor(palette::kText);
            button->setBackColor(palette::kArea);
        }
    if (ctl::Label *help = f.Label26) {
        help->setForeColor(QApplication::palette().color(QPalette::Button));
        help->setBackColor(palette::kPanel);
        help->show();
    }
}

void DownloadQueue::StartUpPrompt()
{
    // Off before asking: the question waits for the user while the timer
    // would fire again.
    f.queuePromptTimer()->setEnabled(false);
    if (QueuePromptShown)
        return;
    QueuePromptShown = true;
    if (!QFile::exists(filePath()))
        return;
    const QStringList entries = readSavedDownloadList();
    if (entries.isEmpty())
        return;
    const QPointer<Form1> alive(&f);
    if (platform::prompt().askYesNo(&f, shown(kOfferTitle), offerText(static_cast<int>(entries.size())))) {
        // The start-up routine starts the queue once the start-up questions
        // are answered; each address leaves the file once downloaded.
        if (alive)
            appendSaved(entries);
        return;
    }
    if (!alive || !platform::prompt().askYesNo(&f, shown(kDeleteTitle), shown(kDeleteText)))
        return;
    // Left in place, the list would be offered again at the next start.
    QFile file(filePath());
    if (!file.remove() && alive)
        platform::prompt().tell(&f, shown(kDeleteTitle),
                                shown(kNotDeleted) + QStringLiteral(" (%1)").arg(file.errorString()));
}

void DownloadQueue::LoadSavedDownloadList() { appendSaved(readSavedDownloadList()); }

void DownloadQueue::appendSaved(const QStringList &entries)
{
    f.List4->addItems(entries);
    rememberSaved(entries);
}
