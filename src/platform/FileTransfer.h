#pragma once
// Fetches one file over HTTP(S) into a local file, with progress, a time
// limit for a server that stops answering, a lowest rate for one that only
// trickles, and Cancel. The work is done by
// the network plugin (libzoknetwork), loaded when the first transfer starts:
// a program that never fetches anything maps none of Qt's network library.
#include "platform/NetworkPlugin.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QTimer;

namespace platform {

class FileTransfer : public QObject, private TransferSink
{
    Q_OBJECT
public:
    // Unavailable: the network plugin could not be found or loaded
    // (errorText says which file and why).
    using Outcome = TransferOutcome;

    explicit FileTransfer(QObject *parent = nullptr);
    ~FileTransfer() override;

    // A transfer that receives nothing for this long is given up.
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    // Larger files are refused (no release file comes near it).
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    // A transfer that receives fewer than bytesPerSecond on average over any
    // window of windowMs is given up (TooSlow); 0 turns it off.
    void setLowestRate(qint64 bytesPerSecond, int windowMs);

    // Starts fetching url into the file target (created or truncated). One
    // transfer at a time; Finished follows exactly once.
    void start(const QUrl &url, const QString &target);
    void cancel();
    bool isRunning() const { return m_transfer && m_transfer->isRunning(); }

    // For ServerError: the HTTP status (0 when none came).
    int httpStatus() const { return m_status; }
    // A short description of the failure, for the user.
    QString errorText() const { return m_errorText; }

    // The plugin's file name, and where it is looked for: the program's own
    // folder (a build tree, an unpacked copy), then the installed place
    // relative to it. A folder set here is the only place looked at (tests;
    // empty restores the default).
    static QString pluginFileName();
    static QStringList pluginFolders();
    static void setPluginFolder(const QString &folder);

signals:
    void Progress(qint64 received, qint64 total); // total -1 when unknown
    void Finished(platform::FileTransfer::Outcome outcome);

private:
    void transferProgress(qint64 received, qint64 total) override;
    void transferFinished(TransferOutcome outcome, int httpStatus, const QString &errorText) override;

    void checkRate();

    std::unique_ptr<Transfer> m_transfer;
    QTimer *m_rateTimer = nullptr;
    qint64 m_lowestRate = 0;
    int m_rateWindowMs = 60000;
    qint64 m_received = 0;
    qint64 m_receivedAtWindow = 0;
    bool m_tooSlow = false;
    qint64 m_maxSize = 512LL * 1024 * 1024;
    int m_timeLimitMs = 30000;
    int m_status = 0;
    QString m_errorText;
};

} // namespace platform
