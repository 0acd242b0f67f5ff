#pragma once
// Fetches one file over HTTP(S) into a local file, with progress, a time
// limit for a server that stops answering, and Cancel. The network stack is
// only made when the first transfer starts, so a program that never fetches
// anything does not pay for it.
#include <QObject>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

class FileTransfer : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Done, NoConnection, ServerError, CutShort, TimedOut, TooLarge, WriteFailed, Cancelled };

    explicit FileTransfer(QObject *parent = nullptr);
    ~FileTransfer() override;

    // A transfer that receives nothing for this long is given up.
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    // Larger files are refused (no release file comes near it).
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }

    // Starts fetching url into the file target (created or truncated). One
    // transfer at a time; Finished follows exactly once.
    void start(const QUrl &url, const QString &target);
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

    // For ServerError: the HTTP status (0 when none came).
    int httpStatus() const { return m_status; }
    // A short description of the failure, for the user.
    QString errorText() const { return m_errorText; }

signals:
    void Progress(qint64 received, qint64 total); // total -1 when unknown
    void Finished(platform::FileTransfer::Outcome outcome);

private:
    void onReadyRead();
    void onFinished();
    void end(Outcome outcome);

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    qint64 m_received = 0;
    qint64 m_maxSize = 512LL * 1024 * 1024;
    int m_timeLimitMs = 30000;
    int m_status = 0;
    bool m_cancelled = false;
    bool m_failedWrite = false;
    bool m_tooLarge = false;
    QString m_errorText;
};

} // namespace platform
