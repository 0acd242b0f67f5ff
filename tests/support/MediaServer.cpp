/*
 * Serves byte bodies over HTTP, with optional rate limiting, byte ranges and requests held open on
 * demand. Each connection has a Transfer in m_transfers: onReadable() gathers the request and
 * picks the body, answer() turns the range into headers and a span of bytes, and pump() writes
 * that span piece by piece from a timer. A held request stops between the first two steps until
 * setHeld() releases it. The entry is erased when the socket disconnects, so the steps look the
 * socket up again instead of keeping a reference between calls.
 */
#include "support/MediaServer.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace {
constexpr int kTick = 20; // ms between writes when the rate is limited
} // namespace

MediaServer::MediaServer(QByteArray body, qint64 bytesPerSecond, QObject *parent)
    : QObject(parent), m_body(std::move(body)), m_rate(bytesPerSecond)
{
    connect(&m_server, &QTcpServer::newConnection, this, &MediaServer::onConnection);
}

bool MediaServer::start(const QHostAddress &address, quint16 port) { return m_server.listen(address, port); }

QString MediaServer::url(const QString &name) const
{
    const QString site = port() == 80 ? m_hostName : m_hostName + QLatin1Char(':') + QString::number(port());
    return QStringLiteral("http://%1/%2").arg(site, name);
}

// The same size gives the same bytes on each call, since the xorshift generator starts from a
// fixed seed. The seed must not be zero, as xorshift would then yield only zeros. The fixed header
// is 24 bytes long, and a smaller size cuts into it.
QByteArray MediaServer::generate(qint64 size)
{
    QByteArray out;
    out.reserve(size);
    out += QByteArray::fromHex("000000186674797069736f6d0000020069736f6d69736f32");
    quint32 x = 2463534242u;
    while (out.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += char(x & 0xff);
    }
    out.truncate(size);
    return out;
}

void MediaServer::onConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        s->setParent(this);
        m_transfers[s] = Transfer{};
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // With the entry gone, a pump() still waiting on its timer finds nothing and stops.
            // deleteLater() is needed because the socket is still emitting this signal.
            m_transfers.erase(s);
            s->deleteLater();
        });
    }
}

void MediaServer::addFile(const QString &name, const QByteArray &body) { m_files.insert(name, body); }

void MediaServer::setHeld(const QString &name, bool held)
{
    if (held) {
        m_heldNames.insert(name);
        return;
    }
    m_heldNames.remove(name);
    // The sockets are collected first because answer() can end in closing one, and the
    // disconnected handler erases from the map this loop walks.
    QList<QTcpSocket *> waiting;
    for (auto &[socket, t] : m_transfers)
        if (t.held && t.name == name)
            waiting << socket;
    for (QTcpSocket *socket : waiting)
        answer(socket);
}

// A request whose client has gone may still have its entry, so the socket state is checked too.
int MediaServer::heldRequests(const QString &name) const
{
    int n = 0;
    for (const auto &[socket, t] : m_transfers)
        if (t.held && t.name == name && socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void MediaServer::onReadable(QTcpSocket *s)
{
    auto it = m_transfers.find(s);
    if (it == m_transfers.end())
        return;
    Transfer &t = it->second;
    t.request += s->readAll();
    // Headers may arrive in several reads, so nothing happens before the blank line. A connection
    // gets one answer; later bytes are added to the request but start nothing.
    if (!t.request.contains("\r\n\r\n") || t.answered)
        return;
    t.answered = true;
    ++m_requests;
    const QList<QByteArray> words = t.request.left(t.request.indexOf("\r\n")).split(' ');
    // Only the last path segment counts, without the query: "/a/clip.mp4?x=1" gives "clip.mp4". A
    // name not in m_files leaves t.name empty, which selects the main body.
    const QString path = QString::fromLatin1(words.value(1)).section(QLatin1Char('?'), 0, 0);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    t.name = m_files.contains(name) ? name : QString();
    // Manifests are told by their type: a downloader takes anything called
    // video as the file itself.
    if (name.endsWith(QLatin1String(".mpd")))
        t.type = "application/dash+xml";
    else if (name.endsWith(QLatin1String(".m3u8")))
        t.type = "application/vnd.apple.mpegurl";
    if (!t.name.isEmpty() && m_heldNames.contains(t.name)) {
        t.held = true;
        return;
    }
    answer(s);
}

void MediaServer::answer(QTcpSocket *s)
{
    auto it = m_transfers.find(s);
    if (it == m_transfers.end())
        return;
    Transfer &t = it->second;
    t.held = false;
    const QByteArray &body = t.name.isEmpty() ? m_body : m_files[t.name];

    const bool head = t.request.startsWith("HEAD ");
    // Both ends are inclusive. For a body of 1000 bytes, "bytes=100-199" gives from 100 and to
    // 199, a length of 100 and "Content-Range: bytes 100-199/1000"; "bytes=100-" leaves to at 999.
    qint64 from = 0, to = body.size() - 1;
    bool partial = false;
    static const QRegularExpression range(QStringLiteral("[Rr]ange: *bytes=(\\d*)-(\\d*)"));
    const auto m = range.match(QString::fromLatin1(t.request));
    if (m.hasMatch()) {
        partial = true;
        if (!m.captured(1).isEmpty())
            from = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty())
            to = qMin(to, m.captured(2).toLongLong());
    }
    // Only requests for the main body are recorded, HEAD left out. This comes before the range
    // check, so a start beyond the end is listed as well.
    if (!head && t.name.isEmpty())
        m_starts << from;
    if (from > to || from >= body.size()) {
        t.head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        // An empty span, from greater than to, makes pump() send the headers and close.
        t.from = 0;
        t.to = -1;
    } else {
        t.head = partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        t.head += "Content-Type: " + t.type + "\r\nAccept-Ranges: bytes\r\nConnection: close\r\n";
        t.head += "Content-Length: " + QByteArray::number(to - from + 1) + "\r\n";
        if (partial)
            t.head += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                      + QByteArray::number(body.size()) + "\r\n";
        t.head += "\r\n";
        t.from = from;
        // HEAD announces the full length above but gets an empty span, so no body byte follows.
        t.to = head ? from - 1 : to;
        t.whole = !head && from == 0 && to == body.size() - 1;
    }
    pump(s);
}

void MediaServer::pump(QTcpSocket *s)
{
    auto it = m_transfers.find(s);
    if (it == m_transfers.end())
        return;
    Transfer &t = it->second;
    if (!t.head.isEmpty()) {
        s->write(t.head);
        t.head.clear();
    }
    // disconnectFromHost() lets the bytes already queued go out before the connection closes.
    if (t.from > t.to) {
        s->disconnectFromHost();
        return;
    }
    // Keep the socket's own buffer short so that the rate is real.
    if (s->bytesToWrite() < 256 * 1024) {
        // At 1000000 bytes per second a turn writes 20000 bytes, every 20 ms. The minimum of 1
        // keeps very low rates moving, and without a limit a turn writes up to 1 MiB. The rate is
        // read anew each turn, so setRate() affects transfers under way.
        const qint64 n = qMin(t.to - t.from + 1,
                              m_rate > 0 ? qMax<qint64>(1, m_rate * kTick / 1000) : qint64(1024 * 1024));
        const QByteArray &body = t.name.isEmpty() ? m_body : m_files[t.name];
        s->write(body.constData() + t.from, n);
        t.from += n;
        m_served += n;
        // Counted once the last byte is handed over: the client may close
        // before the next turn.
        if (t.from > t.to && std::exchange(t.whole, false))
            ++m_whole[t.name];
    }
    // The socket is the timer's context object, so a pending call is dropped if the socket is
    // destroyed.
    QTimer::singleShot(m_rate > 0 ? kTick : 0, s, [this, s] { pump(s); });
}
