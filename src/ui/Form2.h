#pragma once
// The proxy window: a tiny top-level window that stands in the taskbar while
// the main window is hidden by "Minimize". It is kept off-screen; when the
// user restores it from the taskbar, its watch hides it again and shows the
// main window in the state that window had.
//
// It has no owner: taskbars leave out windows that belong to another window.
#include <QPointer>
#include <QWidget>

namespace ctl {
class Timer;
}

class Form2 : public QWidget
{
    Q_OBJECT
public:
    // mainWindow is the window it stands in for; it does not own the proxy.
    explicit Form2(QWidget *mainWindow);

    // Restore watch, 250 ms: runs while the proxy is shown (minimised
    // included), the only time it can be restored.
    ctl::Timer *Timer1 = nullptr;
    ctl::Timer *restoreWatchTimer() const { return Timer1; }

    // One tick of the watch: a proxy that is no longer minimised has been
    // restored by the user, so it steps aside for the main window.
    void RestoreWatch();

protected:
    bool event(QEvent *event) override;

private:
    QPointer<QWidget> m_main;
};
