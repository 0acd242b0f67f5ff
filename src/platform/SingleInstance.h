#pragma once
// One running program per user. The first start holds a lock file in the
// user's runtime folder and listens on a local socket beside it; a later
// start finds the lock held, asks the running program through the socket to
// bring its window forward, and ends. Two programs would otherwise offer and
// continue the same paused downloads and write the same queue and history.
//
// The socket is a plain Unix socket watched by the event loop, so that an
// ordinary start maps no network library.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <map>
#include <memory>

class QSocketNotifier;

namespace platform {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        First,      // this start holds the lock and listens
        HandedOver, // the running program was asked to come forward and said so
        NoAnswer,   // another program holds the lock but did not answer in time
        Unguarded,  // no lock could be made here at all: this start runs unguarded
    };

    // folder holds the lock and the socket; it is made when missing.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands over to the program that holds it. A start
    // that finds the lock held waits at most waitMs for the holder to answer
    // (the holder may itself be starting). It runs before any window exists.
    Claim claim(int waitMs = 5000);

    QString lockPath() const { return m_folder + QStringLiteral("/ZOKvideoDownloadApp.lock"); }
    QString socketPath() const { return m_folder + QStringLiteral("/ZOKvideoDownloadApp.socket"); }

    // The user's runtime folder ($XDG_RUNTIME_DIR; Qt's private folder in
    // the temporary folder when that is unset or unusable; the settings
    // folder when neither can be had).
    static QString runtimeFolder();

    // The words of the exchange: a later start sends the request, the
    // running program answers.
    static constexpr char kRequest[] = "forward\n";
    static constexpr char kAnswer[] = "ok\n";

signals:
    // A later start asked for the window to come forward.
    void ForwardRequested();

private:
    bool listen();
    void acceptPending();
    void readPeer(int fd);
    void dropPeer(int fd);

    QString m_folder;
    QLockFile m_lock;
    int m_listenFd = -1;
    QSocketNotifier *m_listener = nullptr;
    struct Peer
    {
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
    };
    std::map<int, Peer> m_peers;
};

} // namespace platform
