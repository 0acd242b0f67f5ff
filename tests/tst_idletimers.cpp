// The window's timers run only while they have work: left alone, the shown
// window keeps only the clock running, and each other timer starts when its
// work arrives (a queue change, a page move, a cancel, a new panel, a
// minimise, a ticked clipboard box) and stops once it has done it, leaving
// on screen what the always-running timer showed. The clock ticks just after
// each whole second; the text caret stops blinking after a while alone.
#include "app/StartUp.h"
#include "platform/LocalTime.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/CaretBlink.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/HeaderClock.h"
#include "ui/ViewNavigation.h"
#include "ui/WindowChrome.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>
#include <memory>

namespace {

class FixedTime : public platform::LocalTime
{
public:
    QDateTime now() override { return moment; }
    QDateTime moment;
};

// Where the always-running placement timer would have put "Save Settings".
double expectedSaveButtonTop(const Form1 &f)
{
    return ViewNavigation::saveButtonTop(ctl::innerHeight(f.Picture1[ContentArea]), ctl::top(f.Picture5),
                                         ctl::height(f.Label13[SaveSettingsButton]));
}

} // namespace

class TstIdleTimers : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;

    QStringList runningTimers() const
    {
        QStringList on;
        for (ctl::Timer *t : {f->Timer1, f->Timer2, f->Timer3, f->Timer4, f->Timer5, f->Timer6, f->Timer7,
                              f->Timer8, f->Timer9, f->Timer10, f->Timer11})
            if (t->isEnabled())
                on << t->objectName();
        return on;
    }
    void settle()
    {
        // Only the clock is left once the start's one-shot timers are over,
        // and the downloads they started (a queue set up before) have rested.
        AWAIT_COMPARE_WITH_TIMEOUT(runningTimers(), QStringList{QStringLiteral("Timer2")}, 10000);
        settleDownloads();
        AWAIT_COMPARE_WITH_TIMEOUT(runningTimers(), QStringList{QStringLiteral("Timer2")}, 10000);
    }
    // "Minimize" acts on the release.
    void minimise()
    {
        QTest::mousePress(f->Label12[3], Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(f->Label12[3], Qt::LeftButton, {}, QPoint(5, 5));
    }
    void clickCancel(int i)
    {
        QTest::mousePress(f->Label6[i], Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(f->Label6[i], Qt::LeftButton, {}, QPoint(3, 3));
    }

private slots:
    void init()
    {
        testEnv().reset();
        f.reset(StartUp::Main());
        // The start's one-shot offer, at test speed (nothing is saved to offer).
        f->Timer7->setInterval(1);
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void cleanup() { f.reset(); }

    void leftAloneOnlyTheClockRuns();
    void timerRunsUntilItsWorkIsDone_data();
    void timerRunsUntilItsWorkIsDone();
    void proxyWatchRunsWhileTheProxyIsShown();
    void clipboardTimerStopsWithTheBoxClear();
    void clockTicksJustAfterTheSecond_data();
    void clockTicksJustAfterTheSecond();
    void caretRestsAfterAWhileAlone();
};

void TstIdleTimers::leftAloneOnlyTheClockRuns()
{
    // The first ticks have done their work: the counter shows the count, the
    // button stands in the middle of the page's visible part.
    QVERIFY(f->Timer6->isEnabled());
    QVERIFY(f->Timer10->isEnabled());
    settle();
    QCOMPARE(f->Label25->caption(), QStringLiteral("  Videos in download Queue: 00  "));
    QCOMPARE(ctl::top(f->Label13[SaveSettingsButton]), expectedSaveButtonTop(*f));
    // And nothing wakes them again while nothing happens.
    await::events(700);
    QCOMPARE(runningTimers(), QStringList{QStringLiteral("Timer2")});
}

void TstIdleTimers::timerRunsUntilItsWorkIsDone_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("timer");
    QTest::newRow("queue grows") << "queue grows"
                                 << "Timer6";
    QTest::newRow("queue cleared") << "queue cleared"
                                   << "Timer6";
    QTest::newRow("page dragged") << "page dragged"
                                  << "Timer10";
    QTest::newRow("settings view shown") << "settings view shown"
                                         << "Timer10";
    QTest::newRow("window resized") << "window resized"
                                    << "Timer10";
    QTest::newRow("panel cancelled") << "panel cancelled"
                                     << "Timer3";
    QTest::newRow("new panel") << "new panel"
                               << "Timer3";
}

void TstIdleTimers::timerRunsUntilItsWorkIsDone()
{
    QFETCH(QString, work);
    QFETCH(QString, timer);
    auto *t = f->findChild<ctl::Timer *>(timer);
    QVERIFY(t);
    // Set up before the window settles: what the work acts on.
    if (work == "queue cleared")
        f->List4->addItems({QStringLiteral("https://a/"), QStringLiteral("https://b/")});
    if (work.startsWith("panel") || work == "new panel")
        for (int i = 0; i < 3; ++i)
            DownloadPanel::Create(*f);
    if (work == "page dragged")
        QTest::mouseClick(f->Label9[SettingsTab], Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    // The same running timers, faster.
    f->Timer1->setInterval(1);
    f->Timer3->setInterval(1);
    f->Timer6->setInterval(5);
    const double cancelledTop = work == "panel cancelled" ? ctl::top(f->Picture2[1]) : 0;

    if (work == "queue grows")
        f->List4->addItems(
            {QStringLiteral("https://a/"), QStringLiteral("https://b/"), QStringLiteral("https://c/")});
    else if (work == "queue cleared")
        f->List4->clear();
    else if (work == "page dragged")
        ctl::setTop(f->Picture5, -200);
    else if (work == "settings view shown")
        QTest::mouseClick(f->Label9[SettingsTab], Qt::LeftButton, {}, QPoint(5, 5));
    else if (work == "window resized")
        f->resize(f->width() + 120, f->height() + 90);
    else if (work == "panel cancelled")
        clickCancel(1);
    else if (work == "new panel")
        DownloadPanel::Create(*f);
    QVERIFY2(t->isEnabled(), qPrintable(timer + " did not start"));

    AWAIT_VERIFY_WITH_TIMEOUT(!t->isEnabled(), 10000);
    // What the user sees is what the timer running all the time showed.
    if (work == "queue grows")
        QCOMPARE(f->Label25->caption(), QStringLiteral("  Videos in download Queue: 03  "));
    else if (work == "queue cleared")
        QCOMPARE(f->Label25->caption(), QStringLiteral("  Videos in download Queue: 00  "));
    else if (timer == "Timer10")
        QCOMPARE(ctl::top(f->Label13[SaveSettingsButton]), expectedSaveButtonTop(*f));
    else if (work == "panel cancelled") {
        // Panel 2 took the cancelled one's place, panel 3 follows it.
        QVERIFY2(ctl::top(f->Picture2[2]) <= cancelledTop && ctl::top(f->Picture2[2]) > cancelledTop - 1,
                 qPrintable(QString::number(ctl::top(f->Picture2[2]))));
        QVERIFY(ctl::top(f->Picture2[3]) > ctl::top(f->Picture2[2]));
    }
    if (work == "page dragged")
        QCOMPARE(ctl::top(f->Label13[SaveSettingsButton]), 200 + ctl::innerHeight(f->Picture1[ContentArea]) / 2);
    // A tick more would change nothing.
    const double buttonTop = ctl::top(f->Label13[SaveSettingsButton]);
    const QString counter = f->Label25->caption();
    const double lastTop = ctl::top(f->Picture2[f->Picture2.ubound()]);
    emit t->Tick();
    QCOMPARE(ctl::top(f->Label13[SaveSettingsButton]), buttonTop);
    QCOMPARE(f->Label25->caption(), counter);
    QCOMPARE(ctl::top(f->Picture2[f->Picture2.ubound()]), lastTop);
    QVERIFY(!t->isEnabled());
}

void TstIdleTimers::proxyWatchRunsWhileTheProxyIsShown()
{
    auto *chrome = f->findChild<WindowChrome *>();
    QVERIFY(chrome);
    minimise();
    Form2 *proxy = chrome->proxy();
    QVERIFY(proxy && proxy->isVisible() && proxy->isMinimized());
    QVERIFY(proxy->Timer1->isEnabled());
    QCOMPARE(proxy->Timer1->interval(), 250);

    // Restored from the taskbar: the watch brings the window back and rests.
    proxy->Timer1->setInterval(1);
    proxy->setWindowState(Qt::WindowNoState);
    AWAIT_VERIFY(f->isVisible());
    QVERIFY(proxy->isHidden());
    QVERIFY(!proxy->Timer1->isEnabled());
    await::events(50);
    QVERIFY(!proxy->Timer1->isEnabled());
    QVERIFY(f->isVisible());

    // The next minimise starts it again.
    minimise();
    QVERIFY(proxy->isVisible());
    QVERIFY(proxy->Timer1->isEnabled());
}

void TstIdleTimers::clipboardTimerStopsWithTheBoxClear()
{
    ctl::CheckBox *box = f->Check1[ClipboardMonitorBox];
    QCOMPARE(box->value(), 0);
    QVERIFY(!f->Timer5->isEnabled());
    box->setValue(1);
    QVERIFY(f->Timer5->isEnabled());
    box->setValue(0);
    QVERIFY(!f->Timer5->isEnabled());
    // Running with the box clear (however it got there), its next tick finds
    // nothing to do and stops it.
    f->Timer5->setEnabled(true);
    emit f->Timer5->Tick();
    QVERIFY(!f->Timer5->isEnabled());
    // Ticked, the tick looks at the clipboard and the timer goes on.
    box->setValue(1);
    emit f->Timer5->Tick();
    QVERIFY(f->Timer5->isEnabled());
}

void TstIdleTimers::clockTicksJustAfterTheSecond_data()
{
    QTest::addColumn<int>("msec");
    QTest::addColumn<int>("nextTickMs");
    QTest::newRow("on the second") << 0 << 1000 + HeaderClock::kPastTheSecondMs;
    QTest::newRow("a quarter past") << 250 << 750 + HeaderClock::kPastTheSecondMs;
    QTest::newRow("just before the next") << 999 << 1 + HeaderClock::kPastTheSecondMs;
}

void TstIdleTimers::clockTicksJustAfterTheSecond()
{
    QFETCH(int, msec);
    QFETCH(int, nextTickMs);
    const QDateTime moment(QDate(2024, 1, 5), QTime(14, 5, 9, msec));
    QCOMPARE(HeaderClock::msUntilNextSecond(moment), nextTickMs);

    FixedTime time;
    time.moment = moment;
    platform::setLocalTime(&time);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto restore = qScopeGuard([] {
        platform::setLocalTime(nullptr);
        QLocale::setDefault(QLocale::system());
    });
    // The running clock's tick shows the time and sets the next one.
    QSignalSpy ticks(f->Timer2, &ctl::Timer::Tick);
    QVERIFY(ticks.wait(3000));
    QCOMPARE(f->Label14->caption(), QStringLiteral("02:05:09 PM  Friday, Jan 5 2024"));
    QVERIFY(f->Timer2->isEnabled());
    QCOMPARE(f->Timer2->interval(), nextTickMs);
    QCOMPARE(f->Timer2->timerType(), Qt::PreciseTimer);
}

void TstIdleTimers::caretRestsAfterAWhileAlone()
{
    // The window's own rests after 10 s; this one sooner, alone.
    f.reset();
    QStyleHints *hints = QGuiApplication::styleHints();
    const int desktops = 1000;
    hints->setCursorFlashTime(desktops);
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    {
        CaretBlink caret(nullptr, 100);
        QVERIFY(caret.blinking());
        AWAIT_VERIFY(!caret.blinking());
        // Resting, the caret is drawn without blinking.
        QCOMPARE(hints->cursorFlashTime(), 0);
        // Any key brings the blinking back, and it rests again later.
        QTest::keyClick(&edit, Qt::Key_A);
        QVERIFY(caret.blinking());
        QCOMPARE(hints->cursorFlashTime(), desktops);
        QCOMPARE(edit.text(), QStringLiteral("a"));
        AWAIT_VERIFY(!caret.blinking());
        // So does a click.
        QTest::mouseClick(&edit, Qt::LeftButton);
        QCOMPARE(hints->cursorFlashTime(), desktops);
        AWAIT_VERIFY(!caret.blinking());
    }
    // Gone, it leaves the desktop's blinking.
    QCOMPARE(hints->cursorFlashTime(), desktops);
    // Where the desktop does not blink the caret, nothing changes.
    hints->setCursorFlashTime(0);
    {
        CaretBlink caret(nullptr, 10);
        await::events(60);
        QTest::keyClick(&edit, Qt::Key_B);
        QCOMPARE(hints->cursorFlashTime(), 0);
    }
    QCOMPARE(hints->cursorFlashTime(), 0);
    hints->setCursorFlashTime(desktops);
}

ZOK_TEST_MAIN(TstIdleTimers)
#include "tst_idletimers.moc"
