#pragma once
// "Close All Downloads": ends this user's running downloaders (and whatever
// they started), then dismisses the visible download panels one by one,
// lowest index first, 8 whole seconds apart, while the rest of the program
// (the stopped run's end, the next queued address) goes on.
//
// A downloader ended this way ends its run like any other failed run; the
// queue is not cleared, so the next queued address still starts.
#include <QObject>
#include <QStringList>
#include <sys/types.h>

class Form1;
class PanelFade;

class StopAll : public QObject
{
    Q_OBJECT
public:
    StopAll(Form1 &form, PanelFade &fade);

    // Ends every process of this user named as the downloader in use, with
    // its descendants. Returns how many processes were signalled.
    int KillAllDownloads();
    // Cancels the first visible panel, waits 8 to 9 seconds, and starts over
    // until no panel is visible. Returns at once; DismissAllFinished tells
    // when the last one has been handled. A click while this runs adds nothing.
    void DismissAll();

    // The process names KillAllDownloads looks for: the name of the
    // downloader the next run would use, or every downloader name when none
    // is installed.
    static QStringList downloaderNames();

    // Only downloaders descending from process ancestor are ended (0: all
    // of this user's). Tests keep to their own processes with it.
    void setScope(pid_t ancestor) { m_scope = ancestor; }

signals:
    void DismissAllFinished();
    // KillAllDownloads has ended the running downloaders.
    void DownloadersEnded();

private:
    void DismissNext();
    int firstVisiblePanel() const; // 0 when no panel shows

    Form1 &f;
    PanelFade &m_fade;
    pid_t m_scope = 0;
    bool m_dismissing = false;
};
