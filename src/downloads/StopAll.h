#pragma once
// "Close All Downloads": ends the downloaders this program started, in this
// run or an earlier one (with whatever they started), and nothing else of
// the user's; then dismisses the download panels that were visible at the
// click one by one, lowest index first, 8 whole seconds apart, while the
// rest of the program (the stopped run's end, the next queued address) goes
// on. A download started meanwhile keeps its panel.
//
// A downloader ended this way ends its run like any other failed run; the
// queue is not cleared, so the next queued address still starts.
#include <QObject>
#include <QSet>

class Form1;
class PanelFade;
class StartedDownloaders;

class StopAll : public QObject
{
    Q_OBJECT
public:
    StopAll(Form1 &form, PanelFade &fade, StartedDownloaders &started);

    // Ends every recorded downloader still running, with everything in its
    // process group. Returns how many downloaders were asked to end.
    int KillAllDownloads();
    // Cancels the first panel still visible of those visible now, waits 8
    // to 9 seconds, and goes on until none of them is visible. Returns at
    // once; DismissAllFinished tells when the last one has been handled. A
    // click while this runs adds the panels visible then.
    void DismissAll();

signals:
    void DismissAllFinished();
    // KillAllDownloads has ended the running downloaders.
    void DownloadersEnded();

private:
    void DismissNext();
    QSet<int> visiblePanels() const;
    int firstToDismiss() const; // 0 when none is left

    Form1 &f;
    PanelFade &m_fade;
    StartedDownloaders &m_started;
    QSet<int> m_toDismiss; // the panels visible at the clicks
    bool m_dismissing = false;
};
