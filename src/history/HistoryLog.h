#pragma once
// The record of the downloads the program starts, as chosen on the settings
// page: nothing, a row per download in the history viewer for this session,
// or a line per download appended to DownloadHistory.dat. The history timer
// Timer8 makes the records; "(Open the Log)" opens a copy of the file.
//
// Each download (each item of a playlist) is recorded once, with its own
// title: at the first tick at which its title is known or it has ended. The title stays with the
// download, so its panel can still name it when it completes.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QObject>
#include <functional>

class Form1;
class HistoryViewer;

class HistoryLog : public QObject
{
    Q_OBJECT
public:
    enum Mode { NoLogging = 0, SessionOnly = 1, AllDownloads = 2 };

    HistoryLog(Form1 &form, HistoryViewer &viewer);

    // The logging option selected now.
    Mode mode() const;

    // One tick of Timer8.
    void Tick();
    // The current run's output has ended (connected to the download
    // controller): a run not yet recorded is recorded at the next tick.
    void RunEnded();
    // A download that is not the current run ended (a paused one that will
    // not be continued): recorded at the next tick.
    void RecordEnded(const QString &title, const QString &address);
    // A mouse button released over "(Open the Log)".
    void ShowLogCopy(Qt::MouseButton button);
    // The program or the session is ending: every record still waiting for a
    // tick is made and every waiting line written now. Lines that cannot be
    // written are told (waiting for the user, when tellFailure) and kept;
    // false then.
    bool WritePending(bool tellFailure = true);

    // Lines of the file that could not be written yet, oldest first.
    QList<QByteArray> unwrittenLines() const { return m_unwritten; }

    // The date-time text of a record: short date with a four-digit year, a
    // blank, long time without a time zone; the time is left out at exactly
    // midnight.
    static QString DateTimeText(const QDateTime &when, const QLocale &locale = QLocale());
    // One line of DownloadHistory.dat in UTF-8, ending in CR LF.
    static QByteArray FileLine(const QString &title, const QString &address, const QString &when);
    // Appends the line in one write, on a line of its own: a file whose last
    // line is unfinished gets its line end first. On failure the file is
    // left as it was and false is returned, with the system's reason in
    // *error.
    static bool AppendLine(const QString &path, const QByteArray &line, QString *error = nullptr);

    // The titles and texts of the warnings this log gives.
    static constexpr const char *kWarningTitle = QT_TR_NOOP("Download History");
    static QString unwrittenText(const QString &path, const QString &reason);
    static QString uncopiedText(const QString &path, const QString &reason);
    static QString lostText(const QString &path, const QString &reason, const QList<QByteArray> &lines);

    // The clock that dates the records; tests fix it.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    struct Download
    {
        QString title;
        QString address;
    };
    // Makes the records due now: runs that ended, and the current download
    // once its title is known. True when any was made.
    bool recordWaiting(Mode m);
    void record(const Download &d, Mode m);
    // Writes the waiting lines, oldest first; false (with where and why) when
    // some are still waiting.
    bool writeUnwritten(QString *path, QString *error);

    Form1 &f;
    HistoryViewer &m_viewer;
    QList<Download> m_ended;       // runs that ended before they were recorded
    QList<QByteArray> m_unwritten; // file lines waiting for the file
    // The user has been told that the file cannot be written; cleared once
    // every waiting line is in, so that a later failure is told again.
    bool m_failureTold = false;
    std::function<QDateTime()> m_now;
};
