/*
 * Looks up the last part of each requested path in maps of redirects, bodies and faults, which a
 * test may change between requests. onReadable() gathers the bytes of each socket in m_requests
 * until a head is complete, logs the name, then tries redirect, missing file and fault in that
 * order. The fault decides both what is written and whether the server closes the connection or
 * leaves that to the client.
 */
#include "support/ReleaseServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

ReleaseServer::ReleaseServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ReleaseServer::onConnection);
}

bool ReleaseServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString ReleaseServer::address(const QString &folder) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2/").arg(m_server.serverPort()).arg(folder);
}

void ReleaseServer::setFile(const QString &name, const QByteArray &body, Fault fault)
{
    m_files[name] = body;
    m_faults[name] = fault;
}

void ReleaseServer::removeFile(const QString &name)
{
    m_files.remove(name);
    m_faults.remove(name);
    m_redirects.remove(name);
}

void ReleaseServer::setRedirect(const QString &name, const QByteArray &location)
{
    removeFile(name);
    m_redirects[name] = location;
}

void ReleaseServer::onConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        // As children of m_server, open sockets would be destroyed after m_requests, and their
        // disconnected signal would reach a dead map. As children of this object they go in
        // ~QObject, once its connections are cut.
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_requests.remove(s);
            s->deleteLater();
        });
    }
}

void ReleaseServer::onReadable(QTcpSocket *s)
{
    QByteArray &request = m_requests[s];
    request += s->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = QString::fromLatin1(words.value(1));
    const QString name = path.section(QLatin1Char('/'), -1);
    // Drops the head just handled; on a connection left open, more bytes would otherwise find it
    // again and log the name twice.
    request = request.mid(end + 4);
    requested << name;
    if (m_redirects.contains(name)) {
        s->write("HTTP/1.1 302 Found\r\nLocation: " + m_redirects[name]
                 + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
        return;
    }
    if (!m_files.contains(name)) {
        s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        s->disconnectFromHost();
        return;
    }
    const Fault fault = m_faults.value(name);
    // The name is already in requested, so a test can see that the request arrived although no
    // reply comes.
    if (fault == Fault::Silent)
        return;
    const QByteArray &body = m_files[name];
    if (fault == Fault::HugeLength) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\nConnection: close\r\n\r\n");
        return;
    }
    if (fault == Fault::Trickle) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n");
        // The timer belongs to the socket and ends with it. The lambda holds its own copy of body,
        // so a later setFile() does not alter a reply under way; 3 bytes at 200 ms take about 600
        // ms.
        auto *timer = new QTimer(s);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, s, [s, body, sent] {
            if (*sent < body.size())
                s->write(body.mid((*sent)++, 1));
        });
        timer->start(trickleMs);
        return;
    }
    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
    // A body of 101 bytes is announced as 101, but 50 are sent before the close.
    s->write(fault == Fault::CutShort ? body.left(body.size() / 2) : body);
    s->disconnectFromHost();
}
