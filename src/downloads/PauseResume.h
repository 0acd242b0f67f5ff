#pragma once
// "Pause" and "Resume" on a download panel. Pausing stops the downloader
// and everything it started, keeps its partial files and frees the way for
// the next queued address; "Resume" continues the download in the same
// panel, with the same address, choices and save folder, from where it
// stopped (the downloader continues partial files by default); its command
// is built again from those choices. Paused downloads are kept in
// PausedDownloads.dat in the data folder, so that they outlive the program;
// the next start offers to continue them.
//
// Close All ends the paused and waiting downloads as failures; Cancel on a
// paused panel forgets its download (the partial files stay on disk).
#include "engine/PausedDownload.h"
#include "engine/PausedDownloadsFile.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

class DownloadController;
class Form1;

class PauseResume : public QObject
{
    Q_OBJECT
public:
    PauseResume(Form1 &form, DownloadController &controller);

    static const QString kPause;        // "Pause"
    static const QString kResume;       // "Resume"
    static const QString kPausedPrefix; // "Download Paused: "
    static const QString kWaitingPrefix;
    static const QString kResumingPrefix;
    static const QString kStartedOver;
    static const QString kOfferTitle;
    static const QString kForgetTitle;
    static const QString kForgetText;
    static QString offerText(const QList<PausedDownload> &downloads);
    static QString folderGoneText(const QString &folder);

    // Connects the control of a newly created panel.
    void attach(int index);
    // The panel's control was released: pause its run, or continue it.
    void Toggle(int index);
    // Continues the paused download of panel index.
    void ResumePanel(int index);
    // Timer7's first tick: offers the downloads paused in an earlier run.
    void StartUpPrompt();
    // Close All: paused and waiting downloads end as failures.
    void EndAll();
    // Cancel on a panel: a paused or waiting download is forgotten.
    void Forget(int index);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The paused or waiting downloads, in the order they were paused.
    QList<PausedDownload> paused() const;
    bool PromptShown = false;

signals:
    // A paused download ended without completing (Close All, its folder
    // gone): the history records it unless it has been already.
    void DownloadEnded(const QString &title, const QString &address);

private:
    enum class State { Running, Pausing, Paused, Waiting };
    struct Entry
    {
        PausedDownload download;
        State state = State::Running;
    };

    void onRunStarting(const PausedDownload &start);
    void onRunPaused(const PausedDownload &paused);
    void onRunFinished(int panel);
    void onWaiting(int panel);
    void showControl(int index, const QString &caption);
    void hideControl(int index);
    void place(int index);
    void hover(int index);
    void fail(int index, const QString &reason);
    // Checks a paused download before it continues (a failure ends it) and
    // gives it the arguments to continue with.
    std::optional<PausedDownload> prepare(int index);
    void save();
    // The output template a download like d would write by now.
    QString templateNow(const PausedDownload &d) const;

    Form1 &f;
    DownloadController &m_controller;
    QMap<int, Entry> m_entries;   // by panel
    QList<int> m_order;           // panels in the order they were paused
    QList<PausedDownload> m_kept; // from an earlier run, not continued yet
};
