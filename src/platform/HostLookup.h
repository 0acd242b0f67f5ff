#pragma once
// Finding the first IPv4 address of a host name without blocking the window.
// Replaceable so that tests decide when, and in which order, answers arrive.
#include <QString>

#include <functional>

class QObject;

namespace platform {

class HostLookup
{
public:
    // Receives the dotted-decimal IPv4 address, or empty text when the name
    // cannot be resolved to one.
    using Answer = std::function<void(const QString &dotted)>;

    virtual ~HostLookup() = default;
    // Starts a lookup; the answer comes later from the event loop, and never
    // once context has been destroyed.
    virtual void lookup(const QString &host, QObject *context, Answer answer);
};

HostLookup &hostLookup();
void setHostLookup(HostLookup *l);

} // namespace platform
