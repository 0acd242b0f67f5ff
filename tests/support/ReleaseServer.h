#pragma once
// A small HTTP server on 127.0.0.1 serving a release folder: files by name,
// 404 for the rest, and per file a fault: cut short (the full length is
// announced, half is sent, the connection closed), silent (the request is
// read and never answered), trickle (one byte every trickleMs), huge length
// (a length far beyond any release is announced, then nothing is sent), or a
// redirect to another address.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class ReleaseServer : public QObject
{
    Q_OBJECT
public:
    enum class Fault { None, CutShort, Silent, Trickle, HugeLength };

    explicit ReleaseServer(QObject *parent = nullptr);
    bool start();
    // http://127.0.0.1:PORT/<folder>/
    QString address(const QString &folder = QStringLiteral("download")) const;

    void setFile(const QString &name, const QByteArray &body, Fault fault = Fault::None);
    void removeFile(const QString &name);
    // Answers name with a redirect (302) to location.
    void setRedirect(const QString &name, const QByteArray &location);
    int trickleMs = 200;
    // The names asked for, in order.
    QStringList requested;

private:
    void onConnection();
    void onReadable(QTcpSocket *s);

    QTcpServer m_server;
    QMap<QString, QByteArray> m_files;
    QMap<QString, Fault> m_faults;
    QMap<QString, QByteArray> m_redirects;
    QMap<QTcpSocket *, QByteArray> m_requests;
};
