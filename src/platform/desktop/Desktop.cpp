/*
 * Starts xdg-open as a background process for a local path or an address, and tells the user
 * through prompt() when that fails. Both public calls check their argument and end in handOff(),
 * which counts the process as running until one of two signal handlers counts it down and
 * schedules its deletion. The count is a plain int without a lock, so hand-offs and their handlers
 * belong on the GUI thread.
 */
#include "platform/desktop/Desktop.h"

#include "platform/desktop/Prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {
Desktop *&current()
{
    static Desktop *d = nullptr;
    return d;
}

int &runningCount()
{
    static int n = 0;
    return n;
}

void tellFailure(const QString &what, const QString &why)
{
    prompt().tell(QApplication::activeWindow(), QCoreApplication::translate("Desktop", Desktop::kFailedTitle),
                  Desktop::failedText(what, why));
}

// What xdg-open's exit status says (its manual page lists them).
QString exitReason(int code)
{
    switch (code) {
    case 2: return QCoreApplication::translate("Desktop", "it does not exist");
    case 3: return QCoreApplication::translate("Desktop", "no program to open it was found");
    case 4: return QCoreApplication::translate("Desktop", "the program that should open it failed");
    default: return QCoreApplication::translate("Desktop", "xdg-open ended with status %1").arg(code);
    }
}

// True means that the hand-off was set going, not that anything opened: start() does not wait, and
// later failures reach the user through the handlers.
bool handOff(const QUrl &url, const QString &what)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Without xdg-open the platform may still know a way (a portal).
        if (QDesktopServices::openUrl(url))
            return true;
        tellFailure(
            what, QCoreApplication::translate("Desktop", "xdg-open was not found; install the package xdg-utils"));
        return false;
    }
    // Without a parent: the program may end while the opened program still
    // runs under xdg-open, which must not be killed then.
    auto *process = new QProcess;
    process->setProgram(opener);
    // The list reaches xdg-open as it stands, so a path such as "/tmp/a b.mp4" stays one argument
    // without quoting.
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ++runningCount();
    QObject::connect(process, &QProcess::finished, process,
                     [process, what](int code, QProcess::ExitStatus status) {
                         --runningCount();
                         process->deleteLater();
                         if (status == QProcess::CrashExit)
                             tellFailure(what, QCoreApplication::translate("Desktop", "xdg-open was stopped"));
                         else if (code != 0)
                             tellFailure(what, exitReason(code));
                     });
    // A program that never starts emits no finished(), while a crash emits both signals; acting
    // only on FailedToStart here keeps the countdown and the deletion to once per process.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, what](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        --runningCount();
        process->deleteLater();
        tellFailure(what, QCoreApplication::translate("Desktop", "xdg-open could not be started (%1)")
                              .arg(process->errorString()));
    });
    process->start();
    return true;
}
} // namespace

QString Desktop::failedText(const QString &what, const QString &why)
{
    // Both texts go in with one arg() call: in a chain of two, a "%2" inside the file name would
    // be replaced by the reason.
    return QCoreApplication::translate("Desktop", "\"%1\" could not be opened: %2.").arg(what, why);
}

int Desktop::running() { return runningCount(); }

bool Desktop::openFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    return handOff(QUrl::fromLocalFile(path), path);
}

bool Desktop::openAddress(const QString &address)
{
    // Strict parsing refuses a malformed address instead of repairing it; one without a scheme,
    // such as "page.html", is refused below.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return handOff(url, address);
}

Desktop &desktop()
{
    static Desktop real;
    return current() ? *current() : real;
}

void setDesktop(Desktop *d) { current() = d; }

} // namespace platform
