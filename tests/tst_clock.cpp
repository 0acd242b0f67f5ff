// The header clock: its text for fixed times and locales, and the timer that
// writes it into the clock label.
#include "app/StartUp.h"
#include "platform/LocalTime.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/HeaderClock.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QScopeGuard>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// A local clock that shows whatever moment the test sets.
class FixedTime : public platform::LocalTime
{
public:
    // Returns the member as it stands at each call, so assigning moment between two timer ticks
    // changes what the next tick writes. Until a test assigns it, moment is an invalid QDateTime.
    QDateTime now() override { return moment; }
    QDateTime moment;
};

} // namespace

// The text tests call HeaderClock::text directly with a fixed moment and locale. The timer and
// width tests build the whole main form through StartUp::Main and read the result from Label14.
class TstClock : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void textFollowsTheLocale_data();
    void textFollowsTheLocale();
    void timerWritesTheCurrentTime_data();
    void timerWritesTheCurrentTime();
    void longTextWidensTheClockToTheLeft();
};

void TstClock::text_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    QTest::newRow("afternoon") << at(2024, 1, 5, 14, 5, 9) << "02:05:09 PM  Friday, Jan 5 2024";
    // On the 12-hour clock hour 0 is written as 12 AM and hour 12 as 12 PM. Hours from 13 on lose
    // 12, so 14:05:09 in the row above becomes 02:05:09 PM.
    QTest::newRow("midnight") << at(2024, 1, 6, 0, 0, 0) << "12:00:00 AM  Saturday, Jan 6 2024";
    QTest::newRow("last second of the morning")
        << at(2024, 1, 6, 11, 59, 59) << "11:59:59 AM  Saturday, Jan 6 2024";
    QTest::newRow("noon") << at(2024, 1, 6, 12, 0, 0) << "12:00:00 PM  Saturday, Jan 6 2024";
    QTest::newRow("one in the morning") << at(2024, 2, 29, 1, 2, 3) << "01:02:03 AM  Thursday, Feb 29 2024";
    QTest::newRow("last second of the day") << at(2023, 12, 31, 23, 59, 59) << "11:59:59 PM  Sunday, Dec 31 2023";
    QTest::newRow("longest weekday, two-digit day")
        << at(2024, 9, 25, 21, 10, 0) << "09:10:00 PM  Wednesday, Sep 25 2024";
}

void TstClock::text()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    // The locale is passed in, so the expected English names do not depend on the machine's own
    // default.
    QCOMPARE(HeaderClock::text(when, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
}

void TstClock::textFollowsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // Names come from the locale; the layout of the text and the 12-hour
    // clock with two-digit hours stay.
    QTest::newRow("German")
        << QLocale(QLocale::German, QLocale::Germany) << QStringLiteral("03:04:05 PM  Dienstag, März 5 2024");
    QTest::newRow("French")
        << QLocale(QLocale::French, QLocale::France) << QStringLiteral("03:04:05 PM  mardi, mars 5 2024");
}

void TstClock::textFollowsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // 15:04:05 gives 03:04:05 PM in both rows: the marker stays PM even where the locale has no
    // such custom, and day and month names keep the locale's own case, as in "mardi, mars".
    QCOMPARE(HeaderClock::text(QDateTime(QDate(2024, 3, 5), QTime(15, 4, 5)), locale), expected);
}

void TstClock::timerWritesTheCurrentTime_data()
{
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QDateTime>("second");
    QTest::addColumn<QString>("secondText");
    QTest::newRow("afternoon, then a second later")
        << QDateTime(QDate(2024, 1, 5), QTime(14, 5, 9)) << "02:05:09 PM  Friday, Jan 5 2024"
        << QDateTime(QDate(2024, 1, 5), QTime(14, 5, 10)) << "02:05:10 PM  Friday, Jan 5 2024";
    QTest::newRow("across midnight")
        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)) << "11:59:59 PM  Sunday, Dec 31 2023"
        << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << "12:00:00 AM  Monday, Jan 1 2024";
}

void TstClock::timerWritesTheCurrentTime()
{
    QFETCH(QDateTime, first);
    QFETCH(QString, firstText);
    QFETCH(QDateTime, second);
    QFETCH(QString, secondText);
    FixedTime time;
    // Installs a pointer to a local object, so it has to be taken out again before time goes out
    // of scope. Locals are destroyed in reverse order: first the form with its timer, then the
    // guard that resets the pointer, and time last.
    platform::setLocalTime(&time);
    // The timer's text follows the default locale, so this is set before any tick can run. The
    // guard puts the system locale back for the tests that follow, even when a check fails and
    // returns early.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto restore = qScopeGuard([] {
        platform::setLocalTime(nullptr);
        QLocale::setDefault(QLocale::system());
    });

    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Timer2->interval(), 750);
    QVERIFY(f->Timer2->isEnabled());
    // The same running timer at test speed.
    f->Timer2->setInterval(20);
    // Changing the interval must leave the timer running; otherwise the waits below would end in a
    // timeout.
    QVERIFY(f->Timer2->isEnabled());
    // Until the first tick the label shows its design caption.
    QCOMPARE(f->Label14->caption(), QStringLiteral("<%TimeDate%>"));

    // Set before the wait runs the event loop, so the first tick already finds a valid moment.
    time.moment = first;
    // The form's own tick handler and this spy hang on the same signal. The wait returns only
    // after the tick has been fully delivered, so the caption can be compared at once.
    QSignalSpy ticks(f->Timer2, &ctl::Timer::Tick);
    QVERIFY(ticks.wait(5000)); // the running timer, not a call made here
    QCOMPARE(f->Label14->caption(), firstText);
    QCOMPARE(f->Label14->text(), firstText);

    time.moment = second;
    // Only a tick that arrives after this call ends the wait, so the caption compared next was
    // written after moment changed.
    QVERIFY(ticks.wait(5000));
    QCOMPARE(f->Label14->caption(), secondText);
}

void TstClock::longTextWidensTheClockToTheLeft()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    // This test installs no fixed time, so a running timer could write the real time into the
    // label and change its width between the checks.
    f->Timer2->setEnabled(false);
    auto *clock = f->findChild<HeaderClock *>();
    QVERIFY(clock);
    ctl::Label *label = f->Label14;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime wednesday(QDate(2024, 9, 25), QTime(21, 10, 0));

    QVERIFY(ctl::setWidth(label, 100));
    // The right edge is the fixed point: the clock may grow only by moving its left edge.
    const double right = ctl::left(label) + ctl::width(label);
    clock->Show(wednesday, english);
    QCOMPARE(label->caption(), QStringLiteral("09:10:00 PM  Wednesday, Sep 25 2024"));
    // Repeats the sum the clock must arrive at: the text's advance in the label's own font,
    // rounded up to a whole number. With a left edge of 500, a width of 100 and a need of 240, the
    // right edge stays at 600 and the left edge moves to 360.
    const double needed = std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()));
    // Makes sure the text really is too wide for the 100 set above; otherwise the two checks below
    // would show nothing about widening.
    QVERIFY(needed > 100);
    QCOMPARE(ctl::width(label), needed);
    QCOMPARE(ctl::left(label) + ctl::width(label), right);

    // A shorter text later keeps the width: the clock does not jitter.
    clock->Show(QDateTime(QDate(2024, 5, 3), QTime(1, 2, 3)), english);
    QCOMPARE(label->caption(), QStringLiteral("01:02:03 AM  Friday, May 3 2024"));
    QCOMPARE(ctl::width(label), needed);
    QCOMPARE(ctl::left(label) + ctl::width(label), right);
}

ZOK_TEST_MAIN(TstClock)
#include "tst_clock.moc"
