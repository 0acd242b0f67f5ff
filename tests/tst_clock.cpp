// The header clock: its text for fixed times and locales, and the timer that
// writes it into the clock label.
#include "app/StartUp.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/HeaderClock.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QtTest>
#include <cmath>
#include <memory>

class TstClock : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void textFollowsTheLocale();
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
    QTest::newRow("midnight") << at(2024, 1, 6, 0, 0, 0) << "12:00:00 AM  Saturday, Jan 6 2024";
    QTest::newRow("last second of the morning")
        << at(2024, 1, 6, 11, 59, 59) << "11:59:59 AM  Saturday, Jan 6 2024";
    QTest::newRow("noon") << at(2024, 1, 6, 12, 0, 0) << "12:00:00 PM  Saturday, Jan 6 2024";
    QTest::newRow("one in the morning") << at(2024, 2, 29, 1, 2, 3)
                                        << "01:02:03 AM  Thursday, Feb 29 2024";
    QTest::newRow("last second of the day")
        << at(2023, 12, 31, 23, 59, 59) << "11:59:59 PM  Sunday, Dec 31 2023";
    QTest::newRow("longest weekday, two-digit day")
        << at(2024, 9, 25, 21, 10, 0) << "09:10:00 PM  Wednesday, Sep 25 2024";
}

void TstClock::text()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(HeaderClock::text(when, QLocale(QLocale::English, QLocale::UnitedStates)), expected);
}

void TstClock::textFollowsTheLocale()
{
    // Names and designators come from the locale; the layout of the text and
    // the 12-hour clock with two-digit hours stay.
    const QDateTime when(QDate(2024, 3, 5), QTime(15, 4, 5));
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString text = HeaderClock::text(when, german);
    QVERIFY2(text.startsWith(QStringLiteral("03:04:05 ") + german.pmText() + QStringLiteral("  ")),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("  Dienstag, ") + german.monthName(3, QLocale::ShortFormat)
                           + QStringLiteral(" 5 2024")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Tuesday")));
}

void TstClock::timerWritesTheCurrentTime()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Timer2->interval(), 750);
    QVERIFY(f->Timer2->isEnabled());

    const QString before = HeaderClock::text(QDateTime::currentDateTime(), QLocale::system());
    emit f->Timer2->Tick();
    const QString after = HeaderClock::text(QDateTime::currentDateTime(), QLocale::system());
    // The tick may fall on either side of a second's boundary.
    const QString shown = f->Label14->caption();
    QVERIFY2(shown == before || shown == after, qPrintable(shown));
    QCOMPARE(f->Label14->text(), shown);
}

void TstClock::longTextWidensTheClockToTheLeft()
{
    std::unique_ptr<Form1> f(StartUp::Main());
    f->Timer2->setEnabled(false);
    auto *clock = f->findChild<HeaderClock *>();
    QVERIFY(clock);
    ctl::Label *label = f->Label14;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime wednesday(QDate(2024, 9, 25), QTime(21, 10, 0));

    QVERIFY(ctl::setWidth(label, 100));
    const double right = ctl::left(label) + ctl::width(label);
    clock->Show(wednesday, english);
    QCOMPARE(label->caption(), QStringLiteral("09:10:00 PM  Wednesday, Sep 25 2024"));
    const double needed = std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()));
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
