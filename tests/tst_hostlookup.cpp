// The system resolver behind the target-site display: loopback names only,
// so no traffic leaves the machine.
#include "platform/HostLookup.h"
#include "support/Await.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <optional>

// Looks up loopback names through the system resolver and checks that the answer reaches the
// callback only once the event loop runs, and that it is dropped if the context object passed with
// the lookup has been destroyed by then.
class TstHostLookup : public QObject
{
    Q_OBJECT

private slots:
    void answersFromTheEventLoop_data();
    void answersFromTheEventLoop();
    void droppedOnceTheContextIsGone();
};

void TstHostLookup::answersFromTheEventLoop_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dotted address") << "127.0.0.1"
                                    << "127.0.0.1";
    QTest::newRow("other loopback address") << "127.1.2.3"
                                            << "127.1.2.3";
    QTest::newRow("name from the hosts file") << "localhost"
                                              << "127.0.0.1";
    // An empty name still gets its callback, with an empty string as the answer.
    QTest::newRow("empty name") << ""
                                << "";
}

void TstHostLookup::answersFromTheEventLoop()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    QObject context;
    // Optional, so that the empty answer of the last row differs from no answer yet.
    std::optional<QString> answer;
    platform::hostLookup().lookup(host, &context, [&](const QString &dotted) { answer = dotted; });
    QVERIFY(!answer); // never from inside the call
    AWAIT_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
    QCOMPARE(*answer, expected);
}

void TstHostLookup::droppedOnceTheContextIsGone()
{
    auto gone = std::make_unique<QObject>();
    QObject kept;
    int goneAnswers = 0;
    std::optional<QString> keptAnswer;
    platform::hostLookup().lookup(QStringLiteral("127.0.0.1"), gone.get(),
                                  [&](const QString &) { ++goneAnswers; });
    // The counterpart with a living context shows that answers do arrive, so a zero count for the
    // other means something.
    platform::hostLookup().lookup(QStringLiteral("127.0.0.1"), &kept, [&](const QString &d) { keptAnswer = d; });
    // Destroyed before the event loop has run, so the answer can at most be waiting in the queue.
    gone.reset();
    // Both lookups have finished and posted their answers; deliver them.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    AWAIT_VERIFY_WITH_TIMEOUT(keptAnswer.has_value(), 10000);
    // One more pass, so that a late answer for the destroyed context would still be counted below.
    QCoreApplication::processEvents();
    QCOMPARE(*keptAnswer, QStringLiteral("127.0.0.1"));
    QCOMPARE(goneAnswers, 0);
}

ZOK_TEST_MAIN(TstHostLookup)
#include "tst_hostlookup.moc"
