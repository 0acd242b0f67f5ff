#pragma once
// A small HTTP server on 127.0.0.1 that serves the files of one folder (GET
// and HEAD, whole files, one request a connection), for downloads of several
// files such as a DASH manifest and its segments.
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class FolderServer : public QObject
{
    Q_OBJECT
public:
    explicit FolderServer(QString folder, QObject *parent = nullptr);

    bool start();
    // http://127.0.0.1:PORT/<name>
    QString url(const QString &name) const;
    // The paths asked for, in order.
    const QStringList &requested() const { return m_requested; }

private:
    void onConnection();
    void answer(QTcpSocket *s);

    QTcpServer m_server;
    QString m_folder;
    QStringList m_requested;
};
