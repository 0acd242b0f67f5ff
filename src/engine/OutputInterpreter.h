#pragma once
// Turns the downloader's console output into what one download panel shows.
//
// Fed the raw output read by read, it assembles lines (a line ends at CR or
// LF; a line's bytes are decoded as UTF-8 only once it is complete, so a
// character or a line split between two reads is never broken), reads each
// complete line and keeps the panel's values. Only the end of the run, given
// to finish(), marks the panel finished or failed.
//
// The changed values are handed to the caller as sets of changes, so the
// caller touches the widgets only when something is new. The sets follow the
// line order: before a line that names a new file, what the earlier lines
// changed is handed over, so the caller sees each file reach 100% while that
// file's title is current.
#include "engine/DOSOutputs.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class OutputInterpreter
{
public:
    enum Change : unsigned {
        Title = 1u << 0,        // Label1
        Location = 1u << 1,     // Label5
        Percent = 1u << 2,      // Label3 caption
        PercentColor = 1u << 3, // Label3 text colour
        Progress = 1u << 4,     // PBar value
        BarColor = 1u << 5,     // PBar fill colour
        Completion = 1u << 6,   // Label4
        VideoTitle = 1u << 7,   // the shared VideoTitle
        Destination = 1u << 8,  // the file being written
        Finished = 1u << 9,     // the run has ended: enable and focus the address bar
        Note = 1u << 10,        // what the completion title adds after the video title
        Item = 1u << 11,        // a new playlist item began: the one before it has ended
    };
    using Changes = unsigned;
    // The longest line read; the rest of a longer line is dropped, so an
    // output without line breaks keeps memory flat.
    static constexpr qsizetype MaxLineBytes = 64 * 1024;
    // Receives the changes of one stretch of lines, in order; the panel()
    // then shows the values as of the end of that stretch.
    using Sink = std::function<void(Changes)>;

    struct Panel
    {
        QString title;
        QString location;
        QString percent;
        QColor percentColor;
        int progress = 0;
        QColor barColor;
        QString completion;
        QString videoTitle;
        QString destination; // absolute path
        // Added to "Download Completed: <title>": the playlist item and
        // whether the file was already there.
        QString note;
        // The whole text behind a shortened title (the full error), or empty.
        QString titleTip;
        int item = 0;         // the playlist item running (0: no playlist)
        int items = 0;        // of how many
        bool skipped = false; // the downloader found the item's file already there
        bool failed = false;
    };

    static const QColor Red;
    static const QColor Green;
    static const QColor Amber;
    static const QString RestrictedSpeedText;
    static const QString CompletionPrefix;
    static const QString LocationPrefix;
    static const QString TitlePrefix;
    static const QString NoTitleText;
    static const QString FailedPrefix;
    static const QString SkippedNote;
    static const QString ElapsedPrefix;
    static const QString StoppedText;

    // workingFolder: the downloader's working folder, against which a
    // relative destination is taken (the current folder when empty).
    explicit OutputInterpreter(const QString &workingFolder = QString());

    // The target host (Label21): a host containing "youtube" shows the
    // restricted-speed text on every line that has no ETA.
    void setHost(const QString &host);
    // Keeps the interpreter's VideoTitle in step with the shared one, which
    // others may clear during a run.
    void setVideoTitle(const QString &title) { m_panel.videoTitle = title; }

    // One read of output. Complete lines are applied at once; an unfinished
    // line waits for the next read. Ignored after finish().
    void feed(QByteArrayView chunk, const Sink &sink);
    // The same, for callers that only want the values: returns every change.
    Changes feed(QByteArrayView chunk);

    // The output has paused (the pipe was read empty). The downloader writes
    // the line break before a progress report, not after it, so the newest
    // report is still an unfinished line: it is shown as far as it is a
    // whole report (a percentage followed by "%", an ETA of complete form).
    // Called again when the line has grown, it shows the newer values.
    Changes settle();

    // The end of the run: applies an unfinished last line, then marks the
    // panel finished ("100%" in amber) or failed (red, with the reason in the
    // title). Only the first call has an effect.
    Changes finish(const RunEnding &ending);

    bool isFinished() const { return m_finished; }
    const Panel &panel() const { return m_panel; }
    // The text after "ERROR:" of the last error line so far (empty if none).
    QString lastError() const { return m_lastError; }
    // Bytes held of the unfinished line (never more than MaxLineBytes).
    qsizetype pendingBytes() const { return m_partial.size(); }

    // The reason shown when the run did not succeed and printed no error.
    static QString failureReason(const RunEnding &ending);

private:
    // How a line names a file: one being written (on its own or as one of
    // the files merged later), the merged file, one that is there already.
    enum class FileKind { Part, Merged, Skipped };
    void applyLine(QByteArrayView line, Changes &pending, const Sink &sink);
    Changes applyDestination(const QString &path, FileKind kind);
    Changes applyProgress(QByteArrayView line, bool unfinished);
    Changes applyPercent(QByteArrayView line);
    Changes applyPartPercent(QByteArrayView line);
    Changes applyItem(int item, int items);
    void applyFormats(QByteArrayView list);
    void readElapsed(QByteArrayView line);
    QString itemText() const;
    Changes updateNote();
    bool readEta(QByteArrayView line, bool unfinished, QString &completion);
    QByteArrayView withoutError(QByteArrayView line, bool namesFile);
    static QByteArrayView cutLine(QByteArrayView line);
    void keepPartial(QByteArrayView piece);

    QString m_workingFolder;
    bool m_youtubeHost = false;
    bool m_finished = false;
    QByteArray m_partial;
    bool m_cutting = false; // the unfinished line passed MaxLineBytes
    QString m_lastError;
    bool m_errorFollows = false; // "ERROR:" ended its line: the next piece is the message
    Panel m_panel;

    // The last percentage text and ETA seen, with what they gave: progress
    // lines repeat them many times over.
    char m_pctKey[4] = {};
    qsizetype m_pctKeyLen = -1;
    QString m_pctCaption;
    QColor m_pctColor;
    int m_pctProgress = -1;
    double m_pctValue = 0;
    QByteArray m_etaKey;
    QString m_etaCaption;

    // The files of one item that are merged into one: the format ids the
    // downloader names them by (".f<id>" before the extension), the file
    // being written now and each one's size. m_shown is the highest
    // percentage shown for the item (or the file, when it is not merged),
    // which a later figure does not take back.
    QStringList m_formats;
    int m_part = -1;
    QList<double> m_partBytes;
    double m_shown = 0;
    int m_elapsed = -1; // seconds the downloads of the run took, as reported
    // The subtitle file the downloader said it writes next, and whether the
    // lines now are about one.
    QString m_subtitleFile;
    bool m_inSubtitles = false;
};
