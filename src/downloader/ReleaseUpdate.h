#pragma once
// "Get the newest yt-dlp": fetches the release file, its checksum list and
// the list's signature from the release address, checks the signature with
// the project's public key (gpgv), checks the file against the list, stores
// it as a copy of its own, runs it once with --version and only then makes it
// the one in use. Anything that fails on the way leaves the one in use as it
// is and is told in one sentence. The copy in use before is kept, and
// usePrevious() goes back to it.
#include <QObject>
#include <QString>
#include <memory>

class QTemporaryDir;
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
    // The shipped public key's path.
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

    void setSource(const ReleaseSource &source) { m_source = source; }
    // Where the copies are kept (default: platform::DownloaderCopies::folder()).
    void setCopiesFolder(const QString &folder) { m_copies = folder; }
    // How long a silent server, gpgv and the new file's --version may take.
    void setTimeLimits(int transferMs, int programMs);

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
    void Progress(qint64 received, qint64 total);
    // switched: a new copy is in use. message: one sentence for the user.
    void Finished(bool switched, const QString &message);

private:
    enum class Step { Idle, Sums, Signature, Release, Verify, Trial };
    void fetchNext();
    void onTransferFinished(int outcome);
    void verify();
    void install();
    void fail(const QString &what);
    void finish(bool switched, const QString &message);
    QString workFile(const QString &name) const;

    ReleaseSource m_source = ReleaseSource::defaults();
    QString m_copies;
    QString m_base;
    int m_transferMs = 30000;
    int m_programMs = 30000;
    Step m_step = Step::Idle;
    platform::FileTransfer *m_transfer = nullptr;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_newName;
    quint64 m_run = 0; // tells a late answer of a cancelled run apart
};
