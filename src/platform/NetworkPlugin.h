#pragma once
// The contract between the program and its network plugin (libzoknetwork),
// which holds everything that needs Qt's network library. The program loads
// the plugin only when the first transfer starts, so a start that fetches
// nothing maps none of the network libraries.
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <memory>

namespace platform {

enum class TransferOutcome {
    Done,
    NoConnection,
    ServerError,
    CutShort,
    TimedOut,
    TooLarge,
    WriteFailed,
    Cancelled,
    Unavailable, // the plugin could not be found or loaded
    Redirected,  // sent on to an address it may not follow (errorText names it)
    TooSlow      // slower than the lowest rate (FileTransfer's own)
};

// What one transfer reports to. Finished comes once per start, always after
// start() has returned.
class TransferSink
{
public:
    virtual void transferProgress(qint64 received, qint64 total) = 0; // total -1 when unknown
    // httpStatus 0 when none came; errorText a short description for the user.
    virtual void transferFinished(TransferOutcome outcome, int httpStatus, const QString &errorText) = 0;

protected:
    ~TransferSink() = default;
};

// Fetches one URL into the file target (created or truncated); one at a time.
// A reply that announces more than maxSize is refused before its body, and no
// more than a small part of a body is held in memory, however fast it comes.
class Transfer
{
public:
    virtual ~Transfer() = default;
    virtual void start(const QUrl &url, const QString &target, int timeLimitMs, qint64 maxSize) = 0;
    virtual void cancel() = 0; // transferFinished(Cancelled) follows
    virtual bool isRunning() const = 0;
};

class NetworkPlugin
{
public:
    virtual ~NetworkPlugin() = default;
    virtual std::unique_ptr<Transfer> makeTransfer(TransferSink *sink) = 0;
};

} // namespace platform

#define ZOK_NETWORK_PLUGIN_IID "io.github.zokvideodownload.NetworkPlugin/2"
Q_DECLARE_INTERFACE(platform::NetworkPlugin, ZOK_NETWORK_PLUGIN_IID)
