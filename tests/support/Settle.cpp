/*
 * Waits by polling: settleDownloads() runs short nested event loops until no DownloadController
 * under a top-level window is busy. TestApplication::notify() calls it after delivering an input
 * event, before control returns to the sender.
 */
#include "support/Settle.h"

#include "downloads/DownloadController.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

bool settleAfterInput = true;

bool anyBusy()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        for (const DownloadController *c : w->findChildren<DownloadController *>())
            if (c->isBusy())
                return true;
    return false;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop: return true;
    default: return false;
    }
}

} // namespace

void settleDownloads(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (anyBusy() && !deadline.hasExpired()) {
        // The downloads advance inside this loop; the 5 ms timer ends it so that busy state and
        // deadline are looked at again. Running out of time is not reported to the caller.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void TestApplication::setSettleAfterInput(bool on) { settleAfterInput = on; }

bool TestApplication::notify(QObject *receiver, QEvent *event)
{
    // Events of other threads (a thread pool's) pass by: only the window's
    // thread is counted.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // Only the outermost event settles. Events delivered by the nested loops of settleDownloads()
    // come back through here with m_depth above 0, which is why it is lowered only after the wait.
    const bool outer = m_depth == 0 && settleAfterInput && isInput(event->type());
    ++m_depth;
    const bool result = QApplication::notify(receiver, event);
    if (outer)
        settleDownloads();
    --m_depth;
    return result;
}
