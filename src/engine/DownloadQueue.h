#pragma once
// The download queue on the settings page (List4): addresses that reach the
// address bar while a download runs wait here; the download controller takes
// them first in, first out. Around it: removal by double-click, "Clear Queue",
// "Save Queue" to DownloadList.dat, the start-up offer of a saved queue, the
// counter in the header and the queue's hover look.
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
    static const QString kOfferText;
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
    // gives an empty entry). CR LF, LF and CR all end a line.
    static QStringList readEntries(const QByteArray &contents);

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
    // Timer7's first tick: offers the saved queue once per run.
    void StartUpPrompt();
    // Appends the saved file's entries to the queue.
    void LoadSavedDownloadList();

    bool QueuePromptShown = false;

private:
    void onSaveRelease();

    Form1 &f;
    SavedNotice *m_notice;
    const DownloadController *m_controller;
    bool m_trimming = false;
};
