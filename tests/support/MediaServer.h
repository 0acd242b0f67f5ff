#pragma once
// A small HTTP server on 127.0.0.1 for the tests and benchmarks: it serves one
// generated media file, at a limited rate when asked, and honours byte ranges.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <map>

class QTcpSocket;

class MediaServer : public QObject
{
    Q_OBJECT
public:
    // bytesPerSecond 0 serves as fast as the connection takes it.
    MediaServer(QByteArray body, qint64 bytesPerSecond, QObject *parent = nullptr);

    // Listens on the given address and port (0: a free one).
    bool start(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    // The site name the addresses use instead of 127.0.0.1, for a name that a
    // private hosts file maps to the listening address.
    void setHostName(const QString &name) { m_hostName = name; }
    // The address of the file: http://127.0.0.1:PORT/<name> (no port for 80).
    QString url(const QString &name = QStringLiteral("clip.mp4")) const;
    const QByteArray &body() const { return m_body; }
    int requests() const { return m_requests; }
    // The first byte each GET asked for, in order (0 without a range).
    const QList<qint64> &requestStarts() const { return m_starts; }
    // Body bytes handed to the connections so far, all requests together.
    qint64 bytesServed() const { return m_served; }
    // Changes the rate of what is still to be served (0: as fast as it goes).
    void setRate(qint64 bytesPerSecond) { m_rate = bytesPerSecond; }
    // Serves another file at the main address from the next request on (a
    // file that changed on the server).
    void setBody(QByteArray body) { m_body = std::move(body); }

    // Serves body under this name (as "/name"); every other name gets the
    // body given at construction. A held file is answered only once it is
    // no longer held (requests stay open until then).
    void addFile(const QString &name, const QByteArray &body);
    void setHeld(const QString &name, bool held);
    // Requests for the file waiting for it to be let go.
    int heldRequests(const QString &name) const;
    // How many times the file's whole body was handed to a connection.
    int wholeServes(const QString &name) const { return m_whole.value(name); }

    // A media file of the given size: an MP4-style header, then a pattern
    // that no two blocks share, so a misplaced block is noticed.
    static QByteArray generate(qint64 size);

private:
    void onConnection();
    void onReadable(QTcpSocket *s);
    void pump(QTcpSocket *s);

    void answer(QTcpSocket *s);

    struct Transfer
    {
        QString name; // the file asked for ("" for the main body)
        bool held = false;
        QByteArray head; // status line and headers still to be written
        qint64 from = 0; // next body byte to write
        qint64 to = -1;  // last body byte to write
        QByteArray request;
        bool answered = false;
        bool whole = false; // the whole body is being served
        QByteArray type = "video/mp4";
    };
    std::map<QTcpSocket *, Transfer> m_transfers;
    QTcpServer m_server;
    QByteArray m_body;
    QString m_hostName = QStringLiteral("127.0.0.1");
    qint64 m_rate;
    int m_requests = 0;
    QList<qint64> m_starts;
    QMap<QString, QByteArray> m_files;
    QSet<QString> m_heldNames;
    QMap<QString, int> m_whole;
    qint64 m_served = 0;
};
