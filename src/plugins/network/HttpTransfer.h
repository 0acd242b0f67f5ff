#pragma once
// One HTTP(S) file transfer with Qt's network library: progress, a time limit
// for a server that stops answering, a size limit, Cancel, and the failures
// told apart (no connection, server error, cut short, write failure, a
// redirect it may not follow).
#include "platform/NetworkPlugin.h"

#include <QObject>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

class HttpTransfer : public QObject, public platform::Transfer
{
    Q_OBJECT
public:
    explicit HttpTransfer(platform::TransferSink *sink);
    ~HttpTransfer() override;

    void start(const QUrl &url, const QString &target, int timeLimitMs, qint64 maxSize) override;
    void cancel() override;
    bool isRunning() const override { return m_reply != nullptr; }

private:
    void onRedirected(const QUrl &to);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void end(platform::TransferOutcome outcome);

    platform::TransferSink *m_sink;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    qint64 m_received = 0;
    qint64 m_maxSize = 0;
    int m_status = 0;
    bool m_cancelled = false;
    bool m_failedWrite = false;
    bool m_tooLarge = false;
    QString m_refusedRedirect;
    QString m_errorText;
};
