/*
 * Lets one start own a lock file and has later starts ask it to come forward over a Unix socket.
 * claim settles the role by blocking: it either takes the lock and calls listen, or repeats
 * askForward until an answer or the deadline. From then on the owner is driven by the event loop,
 * where acceptPending, readPeer and dropPeer share m_peers, keyed by descriptor. The lock alone
 * decides ownership, so the socket file is created or removed only by the start that holds it.
 */
#include "platform/SingleInstance.h"

#include "platform/ApplicationName.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a peer may take to send its request before it is dropped.
constexpr int kPeerMs = 5000;

bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that a zero byte left by memset ends it.
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

// Asks the program listening at path to come forward; true once it has
// answered. Waits at most until deadline.
bool askForward(const QString &path, const QDeadlineTimer &deadline)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        const size_t length = std::strlen(SingleInstance::kRequest);
        // MSG_NOSIGNAL makes a vanished listener an error here; otherwise SIGPIPE could end the
        // program.
        if (::send(fd, SingleInstance::kRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length)) {
            QByteArray reply;
            while (!reply.contains('\n')) {
                pollfd p{fd, POLLIN, 0};
                // Computed anew each round, so signals and partial replies do not stretch the
                // total wait.
                const int ms = static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
                const int ready = ::poll(&p, 1, ms);
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready <= 0)
                    break;
                char buffer[16];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                reply.append(buffer, n);
            }
            // The reply may arrive in pieces, but taken together it must be exactly the answer,
            // with nothing after it.
            answered = reply == SingleInstance::kAnswer;
        }
    }
    ::close(fd);
    return answered;
}

} // namespace

// lockPath() reads m_folder, so m_folder has to stay declared before m_lock.
SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_lock(lockPath())
{
    // Stale only when its holder has gone: the program runs for days.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    // Each notifier goes before its descriptor is closed, so none is left watching a closed one.
    for (auto &[fd, peer] : m_peers) {
        delete peer.notifier;
        ::close(fd);
    }
    delete m_listener;
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        // Reached only by the start that listened, so one that handed over leaves the owner's
        // socket alone. The lock is released after this body, when m_lock is destroyed, so no
        // newer start can have put its own socket here yet.
        QFile::remove(socketPath());
    }
}

SingleInstance::Claim SingleInstance::claim(int waitMs)
{
    QDir().mkpath(m_folder);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock.tryLock(0)) {
            // Without a socket the lock still keeps other starts out, so this one remains First.
            if (!listen())
                qWarning("Later starts cannot reach this one: no socket at %s", qPrintable(socketPath()));
            return Claim::First;
        }
        // Other errors, such as a folder that cannot be written, are not taken as a sign of
        // another program, so there is nobody to wait for.
        if (m_lock.error() != QLockFile::LockFailedError)
            return Claim::Unguarded;
        // The holder may be between taking the lock and listening.
        if (askForward(socketPath(), deadline))
            return Claim::HandedOver;
        // Tested after asking, so even a wait of 0 makes one attempt.
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        // The next round tries the lock again too: if the holder ends meanwhile, this start
        // becomes First.
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(socketPath(), address))
        return false;
    // The lock is ours: a socket left here belongs to a program that ended.
    ::unlink(address.sun_path);
    // Non-blocking, because acceptPending accepts until nothing is left and would otherwise hang
    // the event loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    ::chmod(address.sun_path, S_IRUSR | S_IWUSR);
    // Set only once listening works; the destructor takes a value of 0 or more as its cue to close
    // and remove the socket.
    m_listenFd = fd;
    m_listener = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listener, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        Peer &peer = m_peers[fd];
        // This notifier is also the context of the timer below: once it is deleted the timeout
        // cannot fire and hit a later peer that was given the same descriptor number.
        peer.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(peer.notifier, &QSocketNotifier::activated, this, [this, fd] { readPeer(fd); });
        // A start that connects and says nothing is not kept.
        QTimer::singleShot(kPeerMs, peer.notifier, [this, fd] { dropPeer(fd); });
    }
}

void SingleInstance::readPeer(int fd)
{
    auto it = m_peers.find(fd);
    if (it == m_peers.end())
        return;
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // Nothing to read just now; the peer stays and the notifier will call again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        dropPeer(fd);
        return;
    }
    it->second.received.append(buffer, n);
    // Waits for the rest of a split request, such as "forw" then "ard\n", but gives up on 64 bytes
    // without a line end, so a peer cannot make the buffer grow.
    if (!it->second.received.contains('\n') && it->second.received.size() < 64)
        return;
    const bool asked = it->second.received == kRequest;
    if (asked)
        ::send(fd, kAnswer, std::strlen(kAnswer), MSG_NOSIGNAL);
    // Dropped before the signal, so slots that run long or re-enter the event loop find this peer
    // already gone. The iterator is invalid from here on, which is why asked was saved.
    dropPeer(fd);
    if (asked)
        emit ForwardRequested();
}

void SingleInstance::dropPeer(int fd)
{
    auto it = m_peers.find(fd);
    if (it == m_peers.end())
        return;
    // readPeer may be running from this notifier's own signal, so deletion is deferred; disabling
    // it first stops it watching a descriptor about to be closed.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(fd);
    m_peers.erase(it);
}

QString SingleInstance::runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
                 + QLatin1String(kApplicationName);
    return folder;
}

} // namespace platform
