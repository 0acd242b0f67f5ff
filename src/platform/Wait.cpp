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

void afterSeconds(int n, QObject *context, std::function<void()> done)
{
    const qint64 end = clock().seconds() + n;
    auto *poll = new QTimer(context);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, context, [poll, end, done = std::move(done)] {
        if (clock().seconds() <= end)
            return;
        poll->stop();
        poll->deleteLater();
        done();
    });
    poll->start();
}

} // namespace platform
