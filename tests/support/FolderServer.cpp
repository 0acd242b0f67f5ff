/*
 * Collects a request head, maps its path to a file under m_folder and writes the reply in one go.
 * onConnection() ties every new socket to answer(), which may run several times before the blank
 * line that ends the head is in, so the bytes so far are kept in a property of the socket. start()
 * has to come before url(), which reads the port the system chose.
 */
#include "support/FolderServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrl>

FolderServer::FolderServer(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FolderServer::onConnection);
}

bool FolderServer::start() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString FolderServer::url(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name);
}

void FolderServer::onConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
    }
}

namespace {
QByteArray contentType(const QString &path)
{
    if (path.endsWith(QLatin1String(".mpd")))
        return "application/dash+xml";
    if (path.endsWith(QLatin1String(".m3u8")))
        return "application/vnd.apple.mpegurl";
    if (path.endsWith(QLatin1String(".rss")))
        return "application/rss+xml";
    if (path.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (path.endsWith(QLatin1String(".vtt")))
        return "text/vtt";
    return "video/mp4";
}
} // namespace

void FolderServer::answer(QTcpSocket *s)
{
    QByteArray head = s->property("head").toByteArray() + s->readAll();
    s->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    // Cuts the readyRead link so that later bytes bring no second answer; the deleteLater link has
    // the socket itself as receiver and stays.
    s->disconnect(this);
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray method = words.value(0);
    // The query is cut off before decoding, so an encoded question mark stays in the name:
    // "/a%3Fb.mp4?x=1" becomes "/a?b.mp4".
    const QString path = QUrl::fromPercentEncoding(words.value(1).split('?').value(0));
    m_requested << path;
    // Only names inside the folder are served.
    const QString file = QDir::cleanPath(m_folder + path);
    QByteArray body;
    QByteArray status = "404 Not Found";
    // With folder "/t/m", the path "/../m2/x" has been cleaned to "/t/m2/x"; the added slash makes
    // it fail here and get the 404. m_folder must itself be in clean form, without a final slash,
    // to match.
    if (file.startsWith(m_folder + QLatin1Char('/')) && QFileInfo(file).isFile()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            body = f.readAll();
            status = "200 OK";
        }
    }
    QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType(path) + "\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (method != "HEAD")
        reply += body;
    s->write(reply);
    s->disconnectFromHost();
}
