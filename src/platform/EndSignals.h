#pragma once
// The ways the program is ended from outside while it runs: a signal that
// asks it to end (SIGTERM at a logout, SIGHUP when its terminal is closed,
// SIGINT from the terminal's interrupt key), and the loss of its display.
//
// The signals are turned into an event of the event loop (a self-pipe read
// by a socket notifier), so that the program ends the way its own "Close"
// does. A second such signal while that is under way ends the program at
// once, as if no handler were there.
//
// When the display goes, the window system ends the program from inside its
// event loop (exit()) without returning from it; what must not be lost is
// done in an exit handler.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

class EndSignals : public QObject
{
    Q_OBJECT
public:
    // Catches SIGTERM, SIGHUP and SIGINT from now on. One at a time.
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

signals:
    // One of the signals arrived (its number).
    void EndRequested(int signal);

private:
    void onReadable();
    QSocketNotifier *m_notifier = nullptr;
};

// Runs last when the process exits without the event loop having come to
// its end (the display was lost), on the thread that exits, while context is
// still there. A later call replaces the earlier one.
void atUnexpectedExit(QObject *context, std::function<void()> last);

} // namespace platform
