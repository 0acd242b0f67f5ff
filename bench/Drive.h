#pragma once
// The benchmarks drive the window as a user does: ENTER starts a download and
// returns, and the benchmark then runs the event loop until the downloads
// rest again.
#include "downloads/DownloadController.h"
#include "ui/Form1.h"

#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

namespace bench {

// Runs the event loop until the controller is back at rest, at most
// timeoutMs; false when it is still busy then.
inline bool waitIdle(DownloadController &controller, int timeoutMs = 600000)
{
    if (!controller.isBusy())
        return true;
    QEventLoop loop;
    QObject::connect(&controller, &DownloadController::Idle, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !controller.isBusy();
}

// The settings page's "Downloads at once" chooser set to count (1 to 8);
// false when the window has no such chooser.
inline bool setDownloadsAtOnce(Form1 &f, int count)
{
    auto *chooser = f.findChild<QComboBox *>(QStringLiteral("DownloadsAtOnce"));
    if (!chooser || count < 1 || count > chooser->count())
        return false;
    chooser->setCurrentIndex(count - 1);
    return true;
}

} // namespace bench
