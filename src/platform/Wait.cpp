#include "platform/Wait.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {
Clock *&current()
{
    static Clock *c = nullptr;
    return c;
}
} // namespace

qint64 Clock::seconds() { return QDateTime::currentSecsSinceEpoch(); }

Clock &clock()
{
    static Clock real;
    return current() ? *current() : real;
}

void setClock(Clock *c) { current() = c; }

void waitSeconds(int n)
{
    const qint64 end = clock().seconds() + n;
    if (clock().seconds() > end)
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (clock().seconds() > end)
            loop.quit();
    });
    poll.start();
    loop.exec();
}

} // namespace platform
