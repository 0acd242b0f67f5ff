// "Cancel" on a download panel: the fade into the background, its timing with
// one and with several panels, overlapping cancels, the cancel label's hover
// look, and the panels below sliding up, also after cancels in quick
// succession, with a new panel placed below the last one shown.
#include "app/StartUp.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelFade.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
const QColor kText(192, 192, 192);
const QColor kPanelBack(42, 47, 50);
} // namespace

class TstPanelFade : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    PanelFade *fade() const { return f->findChild<PanelFade *>(); }

    void panels(int n)
    {
        for (int i = 0; i < n; ++i)
            DownloadPanel::Create(*f);
    }
    // Fade steps, by hand, until panel i is hidden; -1 after 1000 steps.
    int stepsUntilHidden(int i)
    {
        for (int step = 1; step <= 1000; ++step) {
            fade()->FadeStep();
            if (f->Picture2[i]->isHidden())
                return step;
        }
        return -1;
    }
    // Cancel on panel i, released over its label as the user does.
    void clickCancel(int i)
    {
        QTest::mousePress(f->Label6[i], Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseRelease(f->Label6[i], Qt::LeftButton, {}, QPoint(3, 3));
    }
    // The panels shown (template included) stand one under the other, each
    // 1.02 panel heights below the one before, in index order, with no gap.
    bool gapFree() const
    {
        const double step = ctl::height(f->Picture2[0]) * 1.02;
        double expected = ctl::top(f->Picture2[0]);
        for (int i = 1; i <= f->Picture2.ubound(); ++i) {
            if (f->Picture2[i]->isHidden())
                continue;
            expected += step;
            if (qAbs(ctl::top(f->Picture2[i]) - expected) > 0.01)
                return false;
        }
        return true;
    }
    QString tops() const
    {
        QStringList t;
        for (int i = 1; i <= f->Picture2.ubound(); ++i)
            t << QStringLiteral("%1%2@%3")
                     .arg(f->Picture2[i]->isHidden() ? "hidden " : "")
                     .arg(i)
                     .arg(ctl::top(f->Picture2[i]));
        return t.join(QStringLiteral(", "));
    }
    // Lets the slide tick n times more: the running timer's own ticks, and
    // once it rests (it stops when every gap is closed) its tick given here.
    bool slideTicks(int n)
    {
        QSignalSpy ticks(f->Timer3, &ctl::Timer::Tick);
        for (int guard = 0; ticks.count() < n && guard < 10 * n; ++guard) {
            if (f->Timer3->isEnabled())
                ticks.wait(200);
            else
                emit f->Timer3->Tick();
        }
        return ticks.count() >= n;
    }
    QList<ctl::Label *> texts(int i) const
    {
        return {f->Label1[i], f->Label2[i], f->Label3[i], f->Label4[i], f->Label5[i], f->Label6[i], f->Label15[i]};
    }

private slots:
    void init()
    {
        testEnv().reset();
        f.reset(StartUp::Main());
    }
    void cleanup() { f.reset(); }

    void fadeLastsAsManyTicksAsThePanelsAllow_data();
    void fadeLastsAsManyTicksAsThePanelsAllow();
    void fadeStepsTheColours();
    void overlappingCancelsBothEndHidden();
    void cancelAgainRestartsTheFade();
    void releaseOverCancelFadesThePanelOnTheTimer();
    void cancelHoverLook();
    void quickCancelsLeaveNoHole_data();
    void quickCancelsLeaveNoHole();
};

void TstPanelFade::fadeLastsAsManyTicksAsThePanelsAllow_data()
{
    QTest::addColumn<int>("panelCount");
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<int>("ticks");
    // n is the number of panels in the array, template included:
    // ceil(87 / n) ticks.
    QTest::newRow("n = 2") << 1 << 1 << 44;
    QTest::newRow("n = 3") << 2 << 2 << 29;
    QTest::newRow("n = 5") << 4 << 3 << 18;
}

void TstPanelFade::fadeLastsAsManyTicksAsThePanelsAllow()
{
    QFETCH(int, panelCount);
    QFETCH(int, cancelled);
    QFETCH(int, ticks);
    panels(panelCount);
    QSignalSpy finished(fade(), &PanelFade::FadeFinished);
    fade()->Cancel(cancelled);
    QCOMPARE(f->CancelPanelIndex, cancelled);
    QVERIFY(f->Timer1->isEnabled());
    QCOMPARE(stepsUntilHidden(cancelled), ticks);
    QVERIFY(f->PBar[cancelled]->isHidden());
    QVERIFY(f->Label6[cancelled]->isHidden());
    QVERIFY(!f->Timer1->isEnabled());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), cancelled);
    // The last grey applied is 18; the other panels are untouched.
    for (ctl::Label *label : texts(cancelled))
        QCOMPARE(label->foreColor(), QColor(18, 18, 18));
    for (int i = 1; i <= panelCount; ++i)
        if (i != cancelled) {
            QVERIFY(!f->Picture2[i]->isHidden());
            QCOMPARE(f->Label1[i]->foreColor(), kText);
            QCOMPARE(f->Picture2[i]->backColor(), kPanelBack);
        }
}

void TstPanelFade::fadeStepsTheColours()
{
    panels(1); // n = 2
    fade()->Cancel(1);
    fade()->FadeStep();
    QCOMPARE(f->Picture2[1]->backColor(), QColor(41, 46, 49));
    QCOMPARE(f->Label1[1]->foreColor(), QColor(188, 188, 188));
    QCOMPARE(f->PBar[1]->backColor(), kPanelBack);
    QCOMPARE(f->PBar[1]->barColor(), QColor(128, 128, 128));
    for (int step = 2; step <= 17; ++step)
        fade()->FadeStep();
    // Blue has reached its target after 17 steps, green and red go on.
    QCOMPARE(f->Picture2[1]->backColor(), QColor(25, 30, 33));
    for (int step = 18; step <= 23; ++step)
        fade()->FadeStep();
    QCOMPARE(f->Picture2[1]->backColor(), QColor(19, 28, 33));
    QCOMPARE(f->Label4[1]->foreColor(), QColor(100, 100, 100));
    QVERIFY(!f->Picture2[1]->isHidden());
}

void TstPanelFade::overlappingCancelsBothEndHidden()
{
    panels(3); // n = 4: 22 ticks each
    QSignalSpy finished(fade(), &PanelFade::FadeFinished);
    fade()->Cancel(1);
    for (int step = 0; step < 10; ++step)
        fade()->FadeStep();
    fade()->Cancel(2);
    QCOMPARE(f->CancelPanelIndex, 2);
    QCOMPARE(fade()->fading(), (QList<int>{1, 2}));
    // Panel 1 finishes on its own schedule, 12 steps on.
    for (int step = 0; step < 11; ++step)
        fade()->FadeStep();
    QVERIFY(!f->Picture2[1]->isHidden());
    fade()->FadeStep();
    QVERIFY(f->Picture2[1]->isHidden());
    QVERIFY(f->Timer1->isEnabled());
    QVERIFY(!f->Picture2[2]->isHidden());
    for (int step = 0; step < 10; ++step)
        fade()->FadeStep();
    QVERIFY(f->Picture2[2]->isHidden());
    QVERIFY(!f->Timer1->isEnabled());
    QVERIFY(!f->Picture2[3]->isHidden());
    QCOMPARE(finished.count(), 2);
    for (int i : {1, 2})
        for (ctl::Label *label : texts(i))
            QCOMPARE(label->foreColor(), QColor(18, 18, 18));
}

void TstPanelFade::cancelAgainRestartsTheFade()
{
    panels(1);
    fade()->Cancel(1);
    for (int step = 0; step < 30; ++step)
        fade()->FadeStep();
    fade()->Cancel(1);
    QCOMPARE(fade()->fading(), QList<int>{1});
    QCOMPARE(stepsUntilHidden(1), 44);
}

void TstPanelFade::releaseOverCancelFadesThePanelOnTheTimer()
{
    panels(3);
    const double firstTop = ctl::top(f->Picture2[1]);
    ctl::Label *cancel = f->Label6[1];
    // Sliding off the label before letting go does not cancel.
    QTest::mousePress(cancel, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(cancel, Qt::LeftButton, {}, QPoint(cancel->width() + 20, 3));
    QVERIFY(fade()->fading().isEmpty());
    QCOMPARE(f->CancelPanelIndex, 0);

    QTest::mousePress(cancel, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseRelease(cancel, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(f->CancelPanelIndex, 1);
    QCOMPARE(f->Timer1->interval(), 100);
    QCOMPARE(f->Timer3->interval(), 100);
    // The fade and slide timers run as in the program, only faster.
    f->Timer1->setInterval(1);
    f->Timer3->setInterval(1);
    AWAIT_VERIFY_WITH_TIMEOUT(f->Picture2[1]->isHidden(), 15000);
    QVERIFY(!f->Timer1->isEnabled());
    // The panels below took the cancelled one's place.
    AWAIT_VERIFY_WITH_TIMEOUT(ctl::top(f->Picture2[2]) <= firstTop, 15000);
    QVERIFY(ctl::top(f->Picture2[2]) > firstTop - 1);
    QVERIFY(!f->Picture2[2]->isHidden());
}

void TstPanelFade::cancelHoverLook()
{
    panels(2);
    f->Label6[1]->setBackColor(QColor(64, 64, 64));
    QTest::mouseMove(f->Label6[2], QPoint(4, 4));
    QTest::mouseMove(f->Label6[2], QPoint(5, 5));
    QCOMPARE(f->Label6[2]->backColor(), QColor(64, 64, 64));
    QCOMPARE(f->Label6[1]->backColor(), kPanelBack);
}

void TstPanelFade::quickCancelsLeaveNoHole_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // How far the first cancel's slide has gone when the second comes, in
    // pixels.
    QTest::addColumn<int>("slidBefore");
    // Whether the next download's panel is made while the panels still slide.
    QTest::addColumn<bool>("newDuringSlide");
    QTest::newRow("next two, at once") << 2 << 3 << 0 << false;
    QTest::newRow("next two, the first slide under way") << 2 << 3 << 60 << false;
    QTest::newRow("two apart") << 1 << 3 << 0 << false;
    QTest::newRow("the later one first") << 3 << 2 << 0 << false;
    QTest::newRow("new panel while they slide") << 2 << 3 << 0 << true;
}

void TstPanelFade::quickCancelsLeaveNoHole()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, slidBefore);
    QFETCH(bool, newDuringSlide);
    panels(4);
    QVERIFY(gapFree());
    // The fade and slide timers run as in the program, only faster.
    f->Timer1->setInterval(1);
    f->Timer3->setInterval(1);
    const double startOf4 = ctl::top(f->Picture2[4]);

    clickCancel(first);
    if (slidBefore > 0)
        AWAIT_VERIFY(ctl::top(f->Picture2[4]) <= startOf4 - slidBefore);
    clickCancel(second);
    // The first fade may already be over when its slide has gone far.
    QVERIFY(fade()->fading().contains(second));
    QVERIFY(fade()->fading().contains(first) || f->Picture2[first]->isHidden());
    if (newDuringSlide) {
        AWAIT_VERIFY(ctl::top(f->Picture2[4]) < startOf4 - 20);
        QVERIFY(!gapFree());
        DownloadPanel::Create(*f);
    }

    // Both fade out and every gap closes: the panels left stand as a stack
    // without holes.
    AWAIT_VERIFY(f->Picture2[first]->isHidden() && f->Picture2[second]->isHidden());
    AWAIT_VERIFY2(gapFree(), qPrintable(tops()));
    QVERIFY(slideTicks(20));
    QVERIFY2(gapFree(), qPrintable(tops()));

    // The next panel goes below the last one shown, over none of them.
    if (!newDuringSlide)
        DownloadPanel::Create(*f);
    const int added = f->Picture2.ubound();
    QCOMPARE(added, 5);
    QVERIFY(slideTicks(20));
    QVERIFY2(gapFree(), qPrintable(tops()));
    const QRect placed = f->Picture2[added]->geometry();
    for (int i = 1; i < added; ++i)
        if (!f->Picture2[i]->isHidden()) {
            QVERIFY2(!f->Picture2[i]->geometry().intersects(placed), qPrintable(tops()));
            QVERIFY(ctl::top(f->Picture2[i]) < ctl::top(f->Picture2[added]));
        }
}

ZOK_TEST_MAIN(TstPanelFade)
#include "tst_panelfade.moc"
