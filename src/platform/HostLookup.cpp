#include "platform/HostLookup.h"

#include <QHostAddress>
#include <QHostInfo>

namespace platform {

namespace {
HostLookup *&current()
{
    static HostLookup *l = nullptr;
    return l;
}
} // namespace

void HostLookup::lookup(const QString &host, QObject *context, Answer answer)
{
    QHostInfo::lookupHost(host, context, [answer = std::move(answer)](const QHostInfo &info) {
        QString dotted;
        if (info.error() == QHostInfo::NoError) {
            for (const QHostAddress &a : info.addresses()) {
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    dotted = a.toString();
                    break;
                }
            }
        }
        answer(dotted);
    });
}

HostLookup &hostLookup()
{
    static HostLookup real;
    return current() ? *current() : real;
}

void setHostLookup(HostLookup *l) { current() = l; }

} // namespace platform
