#pragma once
// The download queue on the settings page (List4): addresses that reach the
// address bar while a download runs wait here; the download controller takes
// them first in, first out. Around it: removal by double-click, "Clear Queue",
// "Save Queue" to DownloadList.dat, the start-up offer of a saved queue, the
// counter in the header and the queue's hover look. A saved address leaves
// the saved file once it has been downloaded.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class DownloadController;
class Form1;
class SavedNotice;

class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    // The controller tells whether an address arrives during a download,
    // the rests between its runs included.
    DownloadQueue(Form1 &form, SavedNotice *notice, const DownloadController *controller = nullptr);

    static const QString kFileName;    // "DownloadList.dat"
    static const QString kNotSaved;    // "Your list could not be saved."
    static const QString kRemoveTitle; // "Remove Video"
    static const QString kOfferTitle;  // "ZOK Video Download App Queue"
    static const QString kDeleteTitle; // "Delete Video Queue"
    // "There are 3 videos waiting to be downloaded" and the question.
    static QString offerText(int count);
    static const QString kDeleteText;
    static const QString kNotDeleted; // "Your video download Queue could not be deleted."
    static QString removeText(const QString &entry);

    // Whether an address (already trimmed) is queued: queueing ticked (check
    // value exactly 1), a download running, and an http or https address
    // (case-sensitive).
    static bool queues(int queueingValue, bool downloading, const QString &address);
    // "  Videos in download Queue: 03  " and its tool-tip.
    static QString counterCaption(int count);
    static QString counterHint(int count);
    // The saved file: one entry a line, each ended by CR LF.
    static QByteArray fileContents(const QStringList &entries);
    // Its entries: empty lines skipped, others trimmed (a line of blanks
    // gives an empty entry). CR LF, LF and CR all end a line. A line longer
    // than kMaxEntryBytes is no address: it is left out, and counted in
    // *leftOut.
    static QStringList readEntries(const QByteArray &contents, int *leftOut = nullptr);
    static constexpr qsizetype kMaxEntryBytes = 8 * 1024;
    // What the user is told of lines left out.
    static QString leftOutText(int count);
    // The file's contents without the first line that holds address (as
    // its entry reads); *found tells whether there was one. Every other
    // byte stays as it was.
    static QByteArray withoutEntry(const QByteArray &contents, const QString &address, bool *found);
    static const QString kNotUpdated;

    // The path of the saved queue.
    static QString filePath();

    // Runs on every change of the address bar's text: trims it, and queues
    // it while a download runs (from ENTER until the bar rests again, except
    // what the user types into the open bar between two runs).
    void QueueTest();
    // Double-click on an entry: asks, then removes that very entry (if it is
    // still queued once the question is answered).
    void RemoveEntry(int row);
    void ClearQueue();
    // Writes the queue to the file (nothing when it is empty); returns
    // false with the reason when the file could not be written.
    bool SaveQueue(QString *error = nullptr);
    // One tick of Timer6: the caption shows the count, and the timer rests
    // until the queue changes.
    void CounterTick();
    void CounterHover();
    void QueueHover();
    // Timer7's first tick: offers the saved queue once per run, saying how
    // many addresses it holds (nothing is asked when it holds none).
    void StartUpPrompt();
    // Appends the saved file's entries to the queue (telling of lines left
    // out); each leaves the file once downloaded.
    void LoadSavedDownloadList();

    bool QueuePromptShown = false;

private:
    void onSaveRelease();
    // The saved file's entries, read a piece at a time; lines left out are
    // told to the user.
    QStringList readSavedDownloadList();
    // Queues entries read from the saved file.
    void appendSaved(const QStringList &entries);
    // The entries now in the saved file are those still to be downloaded.
    void rememberSaved(const QStringList &entries);
    void onRunFinished(int panel, bool succeeded);
    // Takes one downloaded address out of the saved file.
    void removeFromSavedFile(const QString &address);

    Form1 &f;
    SavedNotice *m_notice;
    const DownloadController *m_controller;
    bool m_trimming = false;
    QHash<QString, int> m_saved;      // saved addresses not downloaded yet, how often
    QHash<int, QString> m_runAddress; // the address of each panel's run
    bool m_toldNotUpdated = false;    // a failed update is told once a run
};
