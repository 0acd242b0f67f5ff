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

namespace {
// Reads the clock every pollMs() until it is later than end, then runs done
// once; the poll belongs to context and goes with it.
void pollUntil(qint64 end, QObject *context, std::function<void()> done)
{
    auto *poll = new QTimer(context);
    poll->setInterval(clock().pollMs());
    QObject::connect(poll, &QTimer::timeout, context, [poll, end, done = std::move(done)] {
        if (clock().seconds() <= end)
            return;
        poll->stop();
        poll->deleteLater();
        done();
    });
    poll->start();
}
} // namespace

void waitSeconds(int n)
{
    const qint64 end = clock().seconds() + n;
    if (clock().seconds() > end)
        return;
    QEventLoop loop;
    pollUntil(end, &loop, [&loop] { loop.quit(); });
    loop.exec();
}

void afterSeconds(int n, QObject *context, std::function<void()> done)
{
    pollUntil(clock().seconds() + n, context, std::move(done));
}

} // namespace platform
