#include "history/HistoryLog.h"

#include "history/HistoryViewer.h"
#include "platform/DataFolder.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"
#include "ui/Form1.h"
#include "ui/controls/PointerEvents.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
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

} // namespace

const QString HistoryLog::kWarningTitle = QStringLiteral("Download History");

QString HistoryLog::unwrittenText(const QString &path, const QString &reason)
{
    return QStringLiteral("Your download history could not be written to %1 (%2).\n"
                          "The record is kept and written as soon as the file can take it.")
        .arg(path, reason);
}

QString HistoryLog::uncopiedText(const QString &path, const QString &reason)
{
    return QStringLiteral("The history log could not be copied to %1 for viewing (%2).").arg(path, reason);
}

HistoryLog::HistoryLog(Form1 &form, HistoryViewer &viewer)
    : QObject(&form), f(form), m_viewer(viewer), m_now([] { return QDateTime::currentDateTime(); })
{
    connect(f.Timer8, &ctl::Timer::Tick, this, &HistoryLog::Tick);
    if (f.Label34)
        connect(ctl::events(f.Label34), &ctl::PointerEvents::MouseUp, this,
                [this](Qt::MouseButton button) { ShowLogCopy(button); });
}

HistoryLog::Mode HistoryLog::mode() const
{
    if (f.Option1[2] && f.Option1[2]->isChecked())
        return AllDownloads;
    if (f.Option1[1] && f.Option1[1]->isChecked())
        return SessionOnly;
    return NoLogging;
}

QString HistoryLog::DateTimeText(const QDateTime &when, const QLocale &locale)
{
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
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
    if (file.write(line) == line.size())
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
    f.Timer8->setEnabled(true);
}

void HistoryLog::Tick()
{
    const bool hadUnwritten = !m_unwritten.isEmpty();
    writeUnwritten();
    bool recorded = hadUnwritten && m_unwritten.isEmpty();
    const Mode m = mode();
    if (m == NoLogging) {
        // Nothing is recorded; the timer goes on ticking.
        m_ended.clear();
        return;
    }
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
    if (recorded && f.HistoryLogged && m_unwritten.isEmpty())
        f.Timer8->setEnabled(false);
}

void HistoryLog::record(const Download &d, Mode m)
{
    const QString when = DateTimeText(m_now());
    if (m == SessionOnly) {
        m_viewer.AddRow(d.title, d.address, when);
        return;
    }
    m_unwritten.append(FileLine(d.title.isEmpty() ? kNoTitle : d.title, d.address, when));
    writeUnwritten();
}

void HistoryLog::writeUnwritten()
{
    if (m_unwritten.isEmpty())
        return;
    const QString path = platform::writableDataFile(kLogFile);
    QString error;
    while (!m_unwritten.isEmpty() && AppendLine(path, m_unwritten.first(), &error))
        m_unwritten.removeFirst();
    if (m_unwritten.isEmpty()) {
        m_failureTold = false;
        return;
    }
    // Every tick tries again; the user hears of it once per failing spell.
    if (m_failureTold)
        return;
    m_failureTold = true;
    platform::prompt().tell(&f, kWarningTitle, unwrittenText(path, error));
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
        platform::prompt().tell(&f, kWarningTitle, uncopiedText(copy, log.errorString()));
    const QPointer<HistoryLog> alive(this);
    platform::waitSeconds(1);
    if (alive && copied)
        platform::desktop().openFile(copy);
}
