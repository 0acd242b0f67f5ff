#include "ui/TaskbarPresence.h"

#include "platform/desktop/Taskbar.h"
#include "ui/Form1.h"

#include <QEvent>
#include <QWindow>

TaskbarPresence::TaskbarPresence(Form1 &form) : QObject(&form), f(form)
{
    f.installEventFilter(this);
    if (f.isVisible())
        platform::taskbar().leaveOut(f.windowHandle());
}

bool TaskbarPresence::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes after the native window exists and before it is
    // mapped: the moment the state is taken over with the window.
    if (watched == &f && event->type() == QEvent::Show) {
        platform::taskbar().leaveOut(f.windowHandle());
        // Window managers that keep windows out of the taskbar also keep them
        // from the focus they give a newly mapped window (openbox does), so
        // the window asks for it: the keys typed after start or after a
        // restore from the taskbar entry go to it.
        f.activateWindow();
    }
    return QObject::eventFilter(watched, event);
}
