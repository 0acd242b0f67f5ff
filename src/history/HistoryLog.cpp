#include "history/HistoryLog.h"

#include "common/LineBreaks.h"
#include "history/HistoryViewer.h"
#include "platform/DataFolder.h"
#include "platform/Wait.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Prompt.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <utility>

namespace {

const QString kLogFile = QStringLiteral("DownloadHistory.dat");
const QString kLogCopy = QStringLiteral("tmpLogFile.txt");
const QString kNoTitle = QStringLiteral("Video Name Not Available");

// A locale's long time format without its time-zone field ("t"), as the
// history has always shown local times without a zone.
QString withoutZone(const QString &format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    out = out.trimmed();
    while (out.contains(QLatin1String("  ")))
        out.replace(QLatin1String("  "), QLatin1String(" "));
    return out;
}

// A locale's short date format with the year in four digits: a two-digit
// year cannot tell the centuries apart in a log that is kept for good.
QString withFullYear(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('y')) {
            qsizetype n = 1;
            while (i + n < format.size() && format.at(i + n) == QLatin1Char('y'))
                ++n;
            out += n == 2 || n == 3 ? QStringLiteral("yyyy") : format.mid(i, n);
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The most waiting lines a warning lists.
constexpr int kListedLines = 10;

} // namespace

QString HistoryLog::unwrittenText(const QString &path, const QString &reason)
{
    return tr("Your download history could not be written to %1 (%2).\n"
              "The record is kept and written as soon as the file can take it.")
        .arg(path, reason);
}

QString HistoryLog::uncopiedText(const QString &path, const QString &reason)
{
    return tr("The history log could not be copied to %1 for viewing (%2).").arg(path, reason);
}

QString HistoryLog::lostText(const QString &path, const QString &reason, const QList<QByteArray> &lines)
{
    QString text = tr("Your download history could not be written to %1 (%2).\n"
                      "These downloads are not in it:\n")
                       .arg(path, reason);
    for (qsizetype i = 0; i < lines.size() && i < kListedLines; ++i)
        text += QLatin1Char('\n') + QString::fromUtf8(lines[i]).trimmed();
    if (lines.size() > kListedLines)
        text += tr("\n(and %1 more)").arg(lines.size() - kListedLines);
    return text;
}

HistoryLog::HistoryLog(Form1 &form, HistoryViewer &viewer)
    : QObject(&form), f(form), m_viewer(viewer), m_now([] { return QDateTime::currentDateTime(); })
{
    connect(f.historyTimer(), &ctl::Timer::Tick, this, &HistoryLog::Tick);
    if (f.Label34)
        connect(ctl::events(f.Label34), &ctl::PointerEvents::MouseUp, this,
                [this](Qt::MouseButton button) { ShowLogCopy(button); });
    // A record waits for the next tick, and a line the file did not take
    // waits for a later one: neither may go with the program. The program
    // ends through its event loop (its own "Close", the last window closed);
    // a session that ends asks for the data first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { WritePending(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
        if (WritePending(false) || !session.allowsInteraction())
            return;
        // Allowed to speak: one more try, and the user reads what failed.
        WritePending();
        session.release();
    });
}

HistoryLog::Mode HistoryLog::mode() const
{
    if (f.Option1[AllLogOption] && f.Option1[AllLogOption]->isChecked())
        return AllDownloads;
    if (f.Option1[SessionLogOption] && f.Option1[SessionLogOption]->isChecked())
        return SessionOnly;
    return NoLogging;
}

QString HistoryLog::DateTimeText(const QDateTime &when, const QLocale &locale)
{
    QString text = locale.toString(when.date(), withFullYear(locale.dateFormat(QLocale::ShortFormat)));
    const QTime t = when.time();
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QLatin1Char(' ') + locale.toString(t, withoutZone(locale.timeFormat(QLocale::LongFormat)));
    return text;
}

QByteArray HistoryLog::FileLine(const QString &title, const QString &address, const QString &when)
{
    // No quoting: readers of existing logs expect the plain line.
    return (title + QLatin1Char(',') + address + QLatin1Char(',') + when).toUtf8() + "\r\n";
}

bool HistoryLog::AppendLine(const QString &path, const QByteArray &line, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    // A line left unfinished (a crash, another program) gets its end, so
    // that this record starts on a line of its own.
    QByteArray data = line;
    if (before > 0) {
        QFile tail(path);
        char last = '\n';
        if (tail.open(QIODevice::ReadOnly) && tail.seek(before - 1))
            tail.getChar(&last);
        if (last == '\r')
            data.prepend('\n');
        else if (last != '\n')
            data.prepend("\r\n");
    }
    if (file.write(data) == data.size())
        return true;
    if (error)
        *error = file.errorString();
    // A short write (disk full, size limit) must not leave half a line that
    // the next line would be glued to.
    file.resize(before);
    return false;
}

void HistoryLog::RunEnded()
{
    if (f.HistoryLogged)
        return;
    // The run's own title and address, before the controller clears them.
    m_ended.append({f.VideoTitle, f.TargetAddress});
    f.HistoryLogged = true;
    f.historyTimer()->setEnabled(true);
}

void HistoryLog::RecordEnded(const QString &title, const QString &address)
{
    m_ended.append({title, address});
    f.Timer8->setEnabled(true);
}

void HistoryLog::Tick()
{
    const bool hadUnwritten = !m_unwritten.isEmpty();
    const Mode m = mode();
    bool recorded = m != NoLogging && recordWaiting(m);
    QString path, error;
    if (writeUnwritten(&path, &error)) {
        m_failureTold = false;
    } else if (!m_failureTold) {
        // Every tick tries again; the user hears of it once per failing spell.
        m_failureTold = true;
        platform::prompt().tell(&f, tr(kWarningTitle), unwrittenText(path, error));
    }
    if (m == NoLogging) {
        // Nothing is recorded; the timer goes on ticking.
        m_ended.clear();
        return;
    }
    recorded = recorded || (hadUnwritten && m_unwritten.isEmpty());
    if (recorded && f.HistoryLogged && m_unwritten.isEmpty())
        f.historyTimer()->setEnabled(false);
}

bool HistoryLog::WritePending(bool tellFailure)
{
    // Rows of this session go with the program anyway; only the file's
    // records are made now.
    if (mode() == AllDownloads)
        recordWaiting(AllDownloads);
    QString path, error;
    if (writeUnwritten(&path, &error))
        return true;
    // The program is ending: the user must read this before it goes.
    if (tellFailure)
        platform::prompt().tellAndWait(&f, tr(kWarningTitle), lostText(path, error, m_unwritten));
    return false;
}

bool HistoryLog::recordWaiting(Mode m)
{
    bool recorded = false;
    for (const Download &d : std::exchange(m_ended, {})) {
        record(d, m);
        recorded = true;
    }
    if (!f.HistoryLogged && !f.VideoTitle.isEmpty()) {
        record({f.VideoTitle, f.TargetAddress}, m);
        // The title stays: the panel's completion title still needs it.
        f.TargetAddress.clear();
        f.HistoryLogged = true;
        recorded = true;
    }
    return recorded;
}

void HistoryLog::record(const Download &d, Mode m)
{
    const QString when = DateTimeText(m_now());
    // A break inside a field would split the record over two lines of the
    // log (or two lines of a row), and a control character (a colour code,
    // a bell) would act on the terminal the log is read in.
    const QString title = linebreaks::printable(d.title);
    const QString address = linebreaks::printable(d.address);
    if (m == SessionOnly) {
        m_viewer.AddRow(title, address, when);
        return;
    }
    m_unwritten.append(FileLine(title.isEmpty() ? kNoTitle : title, address, when));
}

bool HistoryLog::writeUnwritten(QString *path, QString *error)
{
    if (m_unwritten.isEmpty())
        return true;
    *path = platform::writableDataFile(kLogFile);
    while (!m_unwritten.isEmpty() && AppendLine(*path, m_unwritten.first(), error))
        m_unwritten.removeFirst();
    return m_unwritten.isEmpty();
}

void HistoryLog::ShowLogCopy(Qt::MouseButton button)
{
    const QString source = platform::writableDataFile(kLogFile);
    const QString copy = platform::writableDataFile(kLogCopy);
    if (!QFileInfo::exists(source))
        return;
    const QFileInfo old(copy);
    if (old.exists() || old.isSymLink())
        QFile::remove(copy);
    // Any other button only takes the old copy away.
    if (button != Qt::LeftButton)
        return;
    QFile log(source);
    const bool copied = log.copy(copy);
    if (!copied)
        platform::prompt().tell(&f, tr(kWarningTitle), uncopiedText(copy, log.errorString()));
    const QPointer<HistoryLog> alive(this);
    platform::waitSeconds(1);
    if (alive && copied)
        platform::desktop().openFile(copy);
}
