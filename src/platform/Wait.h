#pragma once
// Waits of whole seconds that keep the window alive: the time is read in
// whole seconds, N is added, and pending events are handled until the clock
// is later than that, so a wait of N lasts between N and N + 1 seconds.
// The clock is replaceable so that tests need not sit through the waits.
#include <QtGlobal>
#include <functional>

class QObject;

namespace platform {

class Clock
{
public:
    virtual ~Clock() = default;
    // The current time in whole seconds.
    virtual qint64 seconds();
    // How often, in milliseconds, a wait reads the clock.
    virtual int pollMs() { return 20; }
};

Clock &clock();
void setClock(Clock *c);

void waitSeconds(int n);

// The same wait without holding up the caller: done runs from the event
// loop once it is over, unless context has gone by then.
void afterSeconds(int n, QObject *context, std::function<void()> done);

} // namespace platform
