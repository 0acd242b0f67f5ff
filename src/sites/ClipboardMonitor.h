#pragma once
// With "Monitor Clipboard" ticked, a new text on the clipboard that begins
// with "http" is put into the address bar (its first line, trimmed),
// selected and given the focus, ready for ENTER. The address bar's own change
// handling then trims it and queues it while a download runs.
//
// The clipboard is looked at as soon as the window system reports a change,
// so that addresses copied one after another each count once; Timer5's ticks
// look as well, for a window system that does not report other programs'
// changes. A text already put into the bar is not put there again, so a
// change seen both ways counts once.
#include <QObject>
#include <QPointer>
#include <QString>

class Form1;

class ClipboardMonitor : public QObject
{
    Q_OBJECT
public:
    explicit ClipboardMonitor(Form1 &form);

    void Tick();
    void CheckClipboard();
    // The window system reported a change of the clipboard.
    void ClipboardChanged();
    // The last clipboard text put into the address bar, for the whole run.
    QString LastClipboardText;

private:
    bool monitoring() const;
    // Runs the check, again for every change reported while it yielded.
    void runChecks(bool yieldFirst);
    // One check; false when the monitor went away during a yield.
    bool checkOnce(const QPointer<ClipboardMonitor> &self);

    Form1 &f;
    // A check is under way (it yields to pending events), and a change was
    // reported meanwhile: the check runs again when it is done, rather than
    // a second one inside it that the first would then overwrite.
    bool m_checking = false;
    bool m_changedMeanwhile = false;
};
