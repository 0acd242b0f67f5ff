#pragma once
// Waits for a state on the event loop, looking again after every event.
//
// QTest's QTRY_ macros look only every 50 ms, and QTest::qWait sleeps 10 ms
// between rounds of events, so a timer set to 1 ms for a test ticks at most
// every 10 ms there and a state it reaches is seen up to 50 ms late. Here the
// loop sleeps only until the next event; a short wake-up timer also catches
// states that no event of this process reports (another process's file).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace await {

template <class Condition>
[[nodiscard]] bool until(Condition condition, int timeoutMs = 5000)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(2);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    }
    return condition();
}

// Handles events for the given time (no 10 ms sleeps between them).
inline void events(int ms)
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    (void)until([&] { return deadline.hasExpired(); }, ms + 1000);
}

} // namespace await

// The QTRY_ checks, looking after every event instead of every 50 ms.
#define AWAIT_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                  \
    QVERIFY2(await::until([&] { return bool(expr); }, timeout), "not true within " #timeout " ms: " #expr)
#define AWAIT_VERIFY(expr) AWAIT_VERIFY_WITH_TIMEOUT(expr, 5000)
#define AWAIT_VERIFY2_WITH_TIMEOUT(expr, message, timeout)                                                        \
    do {                                                                                                          \
        if (!await::until([&] { return bool(expr); }, timeout))                                                   \
            QVERIFY2(expr, message);                                                                              \
    } while (false)
#define AWAIT_VERIFY2(expr, message) AWAIT_VERIFY2_WITH_TIMEOUT(expr, message, 5000)
#define AWAIT_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                     \
    do {                                                                                                          \
        if (!await::until([&] { return (actual) == (expected); }, timeout))                                       \
            QCOMPARE(actual, expected);                                                                           \
    } while (false)
#define AWAIT_COMPARE(actual, expected) AWAIT_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
