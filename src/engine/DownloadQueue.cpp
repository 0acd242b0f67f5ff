#include "engine/DownloadQueue.h"

#include "engine/DownloadController.h"
#include "platform/DataFolder.h"
#include "platform/Prompt.h"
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

const QString DownloadQueue::kFileName = QStringLiteral("DownloadList.dat");
const QString DownloadQueue::kNotSaved = QStringLiteral("Your list could not be saved.");
const QString DownloadQueue::kRemoveTitle = QStringLiteral("Remove Video");
const QString DownloadQueue::kOfferTitle = QStringLiteral("ZOK Video Download App Queue");
const QString DownloadQueue::kDeleteTitle = QStringLiteral("Delete Video Queue");
const QString DownloadQueue::kOfferText = QStringLiteral(
    "There are videos waiting to be downloaded\n"
    "Do you want to Queue them for download in this session ?");
const QString DownloadQueue::kNotDeleted = QStringLiteral("Your video download Queue could not be deleted.");
const QString DownloadQueue::kDeleteText = QStringLiteral("Do you want to delete your video download Queue ?");

namespace {

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A button released over a settings label, any mouse button.
template <typename Handler>
void onRelease(ctl::Label *label, QObject *context, Handler h)
{
    if (!label)
        return;
    // The release counts only inside the label, so a press can be called off by dragging away
    // before letting go. The connection ends with the context object.
    QObject::connect(ctl::events(label), &ctl::PointerEvents::MouseUp, context,
                     [label, h](Qt::MouseButton, QPointF pos) {
                         if (label->rect().contains(pos.toPoint()))
                             h();
                     });
}

} // namespace

QString DownloadQueue::removeText(const QString &entry)
{
    return QStringLiteral("Remove this video download ?\n") + entry;
}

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
}

QString DownloadQueue::filePath() { return platform::writableDataFile(kFileName); }

bool DownloadQueue::queues(int queueingValue, bool downloading, const QString &address)
{
    // The queueing box must be ticked (1) and a download under way; the address is then judged by
    // its first letters alone, in lower case.
    if (queueingValue != 1 || !downloading)
        return false;
    return address.startsWith(QLatin1String("https")) || address.startsWith(QLatin1String("http"));
}

QString DownloadQueue::counterCaption(int count)
{
    return QStringLiteral("  Videos in download Queue: ") + twoDigits(count) + QStringLiteral("  ");
}

QString DownloadQueue::counterHint(int count)
{
    return QStringLiteral("  Videos waiting to be downloaded: ") + twoDigits(count) + QStringLiteral("  ");
}

QByteArray DownloadQueue::fileContents(const QStringList &entries)
{
    QByteArray out;
    // Every entry gets a line end, the last one too: "a" and "b" become "a\r\nb\r\n".
    for (const QString &entry : entries)
        out += entry.toUtf8() + "\r\n";
    return out;
}

QStringList DownloadQueue::readEntries(const QByteArray &contents)
{
    QStringList entries;
    QByteArray text = contents;
    // CR LF, CR and LF are all brought down to LF, so a list with any of these line ends reads the
    // same. "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            entries << QString::fromUtf8(line).trimmed();
    return entries;
}

void DownloadQueue::QueueTest()
{
    // Writing the trimmed text back below can raise Change again; that nested call must stop here,
    // or the address would be queued twice.
    if (m_trimming)
        return;
    const QString text = f.Text1->text();
    const QString trimmed = text.trimmed();
    // Typed by the user rather than written by the program (a copied address).
    const bool typed = f.Text1->isModified();
    if (trimmed != text) {
        m_trimming = true;
        f.Text1->setText(trimmed);
        // The write above is the program's, so the mark of typed text is put back for later
        // changes to be judged by.
        f.Text1->setModified(typed);
        m_trimming = false;
    }
    // Between runs the bar is open for typing; what the user types there is
    // kept in the bar (ENTER starts it), not queued one key at a time.
    const bool downloading = f.DownloadInProgress || (m_controller && m_controller->takesArrivals() && !typed);
    // Addresses the controller writes through writeBar are not queued again: DownloadInProgress is
    // false then, and takesArrivals turns them down. There is no check for duplicates, so an
    // address arriving twice is queued twice.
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
    // The form may be closed while the question is open, and nothing of this object may be touched
    // after that.
    const QPointer<Form1> alive(&f);
    const bool yes = platform::prompt().askYesNo(&f, kRemoveTitle, removeText(item->text()));
    if (!alive || !yes || !asked.isValid())
        return;
    // takeItem only detaches the entry, so it is deleted here. The row is read afresh: asked about
    // at row 2, it stands at row 1 once the hand-off has taken entry 0.
    delete f.List4->takeItem(asked.row());
}

// Only the list is emptied; a saved file stays and is offered at the next start.
void DownloadQueue::ClearQueue() { f.List4->clear(); }

bool DownloadQueue::SaveQueue(QString *error)
{
    const QStringList entries = f.List4->items();
    // An empty list counts as saved, but an earlier file is left as it is.
    if (entries.isEmpty())
        return true;
    const QByteArray contents = fileContents(entries);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
    // failure at any step keeps the previous list.
    QSaveFile file(filePath());
    // The explicit flush matters: a write error met while the buffer is
    // flushed inside commit() goes unnoticed, and a cut-short list would
    // replace the good one.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush()
                       && file.commit();
    if (!saved && error)
        *error = file.errorString();
    return saved;
}

void DownloadQueue::onSaveRelease()
{
    // SaveQueue returns true for an empty list, which would show the saved notice though nothing
    // was written.
    if (f.List4->count() == 0)
        return;
    QString error;
    const bool saved = SaveQueue(&error);
    if (!m_notice)
        return;
    QString message = SavedNotice::kQueueSaved;
    if (!saved) {
        message = kNotSaved;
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
    // setColors takes both colours, so the present text colour is passed back to change only the
    // background.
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
    // Set even when there is no file, so a list saved later in this session is not offered if the
    // timer is started again.
    QueuePromptShown = true;
    if (!QFile::exists(filePath()))
        return;
    const QPointer<Form1> alive(&f);
    // Yes loads the list and leaves the file in place. No leads to the second question, and No
    // there as well keeps the file for the next start.
    if (platform::prompt().askYesNo(&f, kOfferTitle, kOfferText)) {
        if (alive)
            LoadSavedDownloadList();
        return;
    }
    if (!alive || !platform::prompt().askYesNo(&f, kDeleteTitle, kDeleteText))
        return;
    // Left in place, the list would be offered again at the next start.
    QFile file(filePath());
    if (!file.remove() && alive)
        platform::prompt().tell(&f, kDeleteTitle, kNotDeleted + QStringLiteral(" (%1)").arg(file.errorString()));
}

void DownloadQueue::LoadSavedDownloadList()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Entries go behind those already queued, whatever the queueing box says. Loading starts
    // nothing: they wait until the controller's hand-off after a run. A file that cannot be opened
    // adds nothing and gives no message.
    f.List4->addItems(readEntries(file.readAll()));
}
