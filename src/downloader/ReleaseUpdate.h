#pragma once
// "Get the newest yt-dlp": fetches the release file, its checksum list and
// the list's signature from the release address, checks the signature with
// the project's public key (gpgv), checks the file against the list, stores
// it as a copy of its own, runs it once with --version and only then makes it
// the one in use, unless it is older than the one in use. Anything that fails
// on the way leaves the one in use as it is and is told in one sentence. The
// copy in use before is kept, and usePrevious() goes back to it. One update
// or switch at a time per copies folder, in any window or process.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class QTemporaryDir;
class QTimer;
namespace platform {
class FileTransfer;
}

// Where releases come from: settings file, section "Downloader".
struct ReleaseSource
{
    QString stableAddress;  // releaseAddress
    QString nightlyAddress; // nightlyReleaseAddress
    QString keyFile;        // releaseKeyFile; empty: the shipped key

    static ReleaseSource defaults();
    // The values in the settings file, each missing one from defaults().
    static ReleaseSource read();
    // The shipped public key's path: installed with the program, never one
    // from the user's writable data folder.
    static QString shippedKeyFile();
};

class ReleaseUpdate : public QObject
{
    Q_OBJECT
public:
    static const QString kReleaseFile;   // "yt-dlp"
    static const QString kSumsFile;      // "SHA2-256SUMS"
    static const QString kSignatureFile; // "SHA2-256SUMS.sig"

    explicit ReleaseUpdate(QObject *parent = nullptr);
    ~ReleaseUpdate() override;

    // A source given here is used for every update; without one, each update
    // reads it from the settings file as it starts.
    void setSource(const ReleaseSource &source);
    // Where the copies are kept (default: platform::DownloaderCopies::folder()).
    void setCopiesFolder(const QString &folder) { m_copies = folder; }
    // The downloader a download would run now (empty: none), whose version
    // the new release may not be older than. Default: the copy in use.
    void setInUseLocator(std::function<QString()> locate) { m_inUse = std::move(locate); }
    // How long a silent server, gpgv and a --version may take.
    void setTimeLimits(int transferMs, int programMs);
    // How long a whole update may take, and the lowest rate of a transfer
    // averaged over each window.
    void setUpdateLimits(int wholeMs, qint64 lowestBytesPerSecond, int rateWindowMs);

    void start(bool nightly);
    void cancel();
    bool isRunning() const { return m_step != Step::Idle; }

    // Whether there is a previous copy to go back to.
    bool hasPrevious() const;
    // Makes the previous copy the one in use (and the current one the
    // previous); the sentence for the user in message.
    bool usePrevious(QString *message);

    QString copiesFolder() const;

signals:
    // The progress of the whole fetch (list, signature and file), as a part
    // received of total.
    void Progress(qint64 received, qint64 total);
    // switched: a new copy is in use. message: one sentence for the user.
    void Finished(bool switched, const QString &message);

private:
    enum class Step { Idle, Sums, Signature, Release, Verify, Trial, Compare };
    void fetchNext();
    void onTransferProgress(qint64 received, qint64 total);
    void onTransferFinished(int outcome);
    void onDeadline();
    void verify();
    void install();
    void compareWithInUse(const QString &version);
    void switchTo(const QString &version, const QString &inUseVersion);
    void discard();
    void removeLeftovers(const QString &folder) const;
    void fail(const QString &what);
    void finish(bool switched, const QString &message);
    QString workFile(const QString &name) const;
    QString currentFileName() const;

    ReleaseSource m_source = ReleaseSource::defaults();
    bool m_sourceFixed = false;
    QString m_copies;
    QString m_base;
    std::function<QString()> m_inUse;
    int m_transferMs = 30000;
    int m_programMs = 30000;
    int m_wholeMs = 30 * 60 * 1000;
    qint64 m_lowestRate = 2048;
    int m_rateWindowMs = 60000;
    Step m_step = Step::Idle;
    platform::FileTransfer *m_transfer = nullptr;
    QTimer *m_deadline = nullptr;
    bool m_deadlinePassed = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_newSum;
    quint64 m_run = 0; // tells a late answer of a cancelled run apart
};
