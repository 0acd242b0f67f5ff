// Transfer memory: the release transfer (the transfer probe, a program of its
// own) fetches a large file from a server in this process over loopback, as
// fast as the link goes. Prints the probe's peak resident memory against the
// same probe fetching a tiny file (goal: under twice that, whatever the size).
//
//   build/bench/bench-transfer [megabytes]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Serves /<bytes> with that many bytes, written as the socket takes them.
class Server : public QObject
{
public:
    Server()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    QString url(qint64 bytes) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(bytes);
    }

private:
    void serve(QTcpSocket *s)
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, s, [s] {
            const QByteArray request = s->readAll();
            const qint64 size = request.split(' ').value(1).mid(1).toLongLong();
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size)
                     + "\r\nConnection: close\r\n\r\n");
            auto left = std::make_shared<qint64>(size);
            const QByteArray chunk(1 << 20, 'z');
            auto more = [s, left, chunk] {
                while (*left > 0 && s->bytesToWrite() < 4 * chunk.size()) {
                    const qint64 n = std::min<qint64>(*left, chunk.size());
                    s->write(chunk.constData(), n);
                    *left -= n;
                }
                if (*left == 0 && s->bytesToWrite() == 0)
                    s->disconnectFromHost();
            };
            connect(s, &QTcpSocket::bytesWritten, s, more);
            more();
        });
    }
    QTcpServer m_server;
};

// The probe's peak resident memory in MB for one fetch, -1 when it failed.
double fetch(const QString &probe, const QString &url, const QString &target)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    p.start(probe, {url, target});
    loop.exec();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage); // the largest child waited for so far
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 250;
    Server server;
    QTemporaryDir dir;
    // The probe finds the network plugin beside itself, as an unpacked
    // program does.
    const QString probe = dir.filePath(QStringLiteral("transfer-probe"));
    if (!QFile::copy(QStringLiteral(ZOK_TRANSFER_PROBE), probe)
        || !QFile::copy(QStringLiteral(ZOK_NETWORK_PLUGIN_FILE),
                        dir.filePath(QFileInfo(QStringLiteral(ZOK_NETWORK_PLUGIN_FILE)).fileName()))
        || !QFile::setPermissions(probe, QFile::ReadOwner | QFile::ExeOwner)) {
        std::fputs("the transfer probe could not be copied\n", stderr);
        return 1;
    }
    // The tiny fetch first: the children's peak only grows.
    const double small = fetch(probe, server.url(4096), dir.filePath(QStringLiteral("small")));
    const double large = fetch(probe, server.url(megabytes << 20), dir.filePath(QStringLiteral("large")));
    if (small < 0 || large < 0) {
        std::fputs("the transfer probe failed\n", stderr);
        return 1;
    }
    std::printf("RESULT\tpeak memory of a %lld MB release transfer (reference: a 4 KB one)\t%.1f\tMB\t%.1f\t< 2x "
                "reference\n",
                megabytes, large, small);
    return 0;
}
