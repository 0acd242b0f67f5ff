#include "platform/HostLookup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

namespace {
HostLookup *&current()
{
    static HostLookup *l = nullptr;
    return l;
}

// The system resolver's first IPv4 address for host, dotted; empty when it
// has none. The C resolver is asked directly: the network library would be
// loaded at every start for this one call.
QString firstIPv4(const QString &host)
{
    const QByteArray name = QUrl::toAce(host);
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return {};
    QString dotted;
    for (const addrinfo *a = found; a && dotted.isEmpty(); a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        if (a->ai_family == AF_INET
            && inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr, text, sizeof text))
            dotted = QString::fromLatin1(text);
    }
    freeaddrinfo(found);
    return dotted;
}
} // namespace

void HostLookup::lookup(const QString &host, QObject *context, Answer answer)
{
    // Resolved on a pool thread; the application waits for the pool when it
    // ends, so the application object outlives every lookup and can carry the
    // answer back to the event loop, where it is dropped once context is gone.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !context)
        return;
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([app, guard, host, answer = std::move(answer)] {
        QString dotted = firstIPv4(host);
        QMetaObject::invokeMethod(
            app,
            [guard, answer, dotted = std::move(dotted)] {
                if (guard)
                    answer(dotted);
            },
            Qt::QueuedConnection);
    });
}

HostLookup &hostLookup()
{
    static HostLookup real;
    return current() ? *current() : real;
}

void setHostLookup(HostLookup *l) { current() = l; }

} // namespace platform
