// The downloads list's scroll thumb: its drag and limits, the mapping of its
// travel onto the whole list, and the mouse wheel.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "support/WidgetState.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelFade.h"
#include "ui/ScrollThumb.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

const QColor kThumbHot(128, 128, 128);

void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void wheel(QWidget *w, int angle, QPoint pixels = {})
{
    const QPointF pos(5, 5);
    QWheelEvent e(pos, w->mapToGlobal(pos), pixels, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstScrollThumb : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    ScrollThumb *thumb() const { return f->findChild<ScrollThumb *>(); }
    QWidget *label() const { return f->Label7; }
    double thumbTop() const { return ctl::top(f->Label7); }
    double listTop() const { return ctl::top(f->Picture1[3]); }
    double contentInner() const { return ctl::innerHeight(f->Picture1[1]); }
    double travel() const { return contentInner() - ctl::height(f->Label7) - 2 - 2; }
    double overflow() const { return ctl::height(f->Picture1[3]) - contentInner(); }

    void addPanels(int n)
    {
        for (int k = 0; k < n; ++k)
            DownloadPanel::Create(*f);
        f->Label7->show();
    }
    // The pointer pressed at y 8 of the thumb, then moved by dy on each step
    // (positions are the thumb's own, so each step moves it by dy).
    void drag(const QList<double> &steps)
    {
        mouse(label(), QEvent::MouseButtonPress, {4, 8}, Qt::LeftButton, Qt::LeftButton);
        for (double dy : steps)
            mouse(label(), QEvent::MouseMove, {4, 8 + dy}, Qt::NoButton, Qt::LeftButton);
    }
    void releaseThumb() { mouse(label(), QEvent::MouseButtonRelease, {4, 8}, Qt::LeftButton, Qt::NoButton); }

    // The rows of the long-list table with the same number of panels share
    // one window: three hundred panels take far longer to make than a row.
    // Before each row the window is brought back and compared whole with
    // its state when its panels were new; where anything differs, the row
    // gets a new window. The rows that drag the thumb come last, as what a
    // drag leaves inside the thumb is not seen from outside.
    struct Fresh
    {
        int panels;
        widgetstate::State state;
        widgetstate::Saved saved;
    };
    std::optional<Fresh> fresh;

    static bool sharesWindow()
    {
        return QTest::currentTestFunction() == QLatin1String("endOfALongListShowsTheLastPanel");
    }

    // A window with n new panels, the shared one where it is back as it was.
    void windowWithPanels(int n)
    {
        if (f && fresh && fresh->panels == n) {
            fresh->saved.restore();
            // The clock, the queue counter's first tick and the start-up
            // queue prompt change any window with time.
            if (widgetstate::cameBack(
                    fresh->state.differences(widgetstate::State(f.get()), {f->Label14, f->Label25, f->Timer7})))
                return;
        }
        fresh.reset();
        f.reset();
        f.reset(StartUp::Main());
        addPanels(n);
        fresh.emplace(Fresh{n, widgetstate::State(f.get()), widgetstate::Saved(f.get())});
    }

private slots:
    void init()
    {
        testEnv().reset();
        if (sharesWindow())
            return; // the row asks for its window
        fresh.reset();
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        // A failed row may have left anything behind.
        if (!sharesWindow() || QTest::currentTestFailed()) {
            fresh.reset();
            f.reset();
        }
    }

    void startsAtTheTop();
    void hoverLightsTheThumb();
    void thumbTravelSpansTheWholeList_data();
    void thumbTravelSpansTheWholeList();
    void everyPanelCanBeReached();
    void endOfALongListShowsTheLastPanel_data();
    void endOfALongListShowsTheLastPanel();
    void limitsEndTheDrag();
    void shortListStaysPut();
    void pressRecordsTheOriginInWindowUnits();
    void wheelScrollsListAndThumb();
    void wheelOverThePanelsAndTheSettingsPage();
    void thumbFollowsTheListWhenSizesChange();
    void startedDownloadShowsItsPanel_data();
    void startedDownloadShowsItsPanel();
    void listClosesUpAfterPanelsGo_data();
    void listClosesUpAfterPanelsGo();
};

void TstScrollThumb::startsAtTheTop()
{
    QCOMPARE(thumbTop(), 2.0);
    QCOMPARE(listTop(), 0.0);
    QVERIFY(f->Label7->isHidden());
    QCOMPARE(thumb()->bottomLimit(), contentInner() - 19);
}

void TstScrollThumb::hoverLightsTheThumb()
{
    addPanels(3);
    mouse(label(), QEvent::MouseMove, {4, 20}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(f->Label7->backColor(), kThumbHot);
    QCOMPARE(thumbTop(), 2.0);
    QCOMPARE(listTop(), 0.0);
}

void TstScrollThumb::thumbTravelSpansTheWholeList_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<QList<double>>("steps");
    QTest::newRow("30 panels, one step") << 30 << QList<double>{100};
    QTest::newRow("30 panels, down and back") << 30 << QList<double>{150, 100, -60};
    QTest::newRow("8 panels, small steps") << 8 << QList<double>{1, 1, 1, 7.5};
}

void TstScrollThumb::thumbTravelSpansTheWholeList()
{
    QFETCH(int, panels);
    QFETCH(QList<double>, steps);
    addPanels(panels);
    QVERIFY(overflow() > 0);
    double expected = 2;
    mouse(label(), QEvent::MouseButtonPress, {4, 8}, Qt::LeftButton, Qt::LeftButton);
    for (double dy : steps) {
        mouse(label(), QEvent::MouseMove, {4, 8 + dy}, Qt::NoButton, Qt::LeftButton);
        expected += dy;
        QCOMPARE(thumbTop(), expected);
        // Top 2 shows the list's top, the bottom limit its end.
        QCOMPARE(listTop(), -(expected - 2) / travel() * overflow());
    }
}

void TstScrollThumb::everyPanelCanBeReached()
{
    addPanels(30);
    drag({200, 200, 100, 100});
    // Past the bottom limit: parked there on the next movement, the drag ends.
    QCOMPARE(thumbTop(), contentInner() - 19);
    QCOMPARE(listTop(), -overflow());
    const int last = f->Picture2.ubound();
    QCOMPARE(last, 30);
    const double bottom = listTop() + ctl::top(f->Picture2[last]) + ctl::height(f->Picture2[last]);
    QVERIFY2(bottom <= contentInner(), qPrintable(QString::number(bottom)));
    QVERIFY(listTop() + ctl::top(f->Picture2[last]) >= 0);
    releaseThumb();
}

void TstScrollThumb::endOfALongListShowsTheLastPanel_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<int>("hiddenAtTheEnd");
    QTest::addColumn<bool>("byWheel");
    // Up to some hundred panels the list's own end is the end of the travel.
    QTest::newRow("30 panels, thumb") << 30 << 0 << false;
    QTest::newRow("300 panels, wheel") << 300 << 0 << true;
    QTest::newRow("300 panels, last two cancelled") << 300 << 2 << true;
    QTest::newRow("300 panels, thumb") << 300 << 0 << false;
}

void TstScrollThumb::endOfALongListShowsTheLastPanel()
{
    QFETCH(int, panels);
    QFETCH(int, hiddenAtTheEnd);
    QFETCH(bool, byWheel);
    windowWithPanels(panels);
    for (int k = 0; k < hiddenAtTheEnd; ++k)
        f->Picture2[panels - k]->hide();
    const int last = panels - hiddenAtTheEnd;
    if (byWheel) {
        wheel(f->Picture1[1], -120 * 100000);
    } else {
        drag({1000, 100});
        releaseThumb();
    }
    QCOMPARE(thumbTop(), contentInner() - 19);
    // The last shown panel lies wholly inside the view.
    const double top = listTop() + ctl::top(f->Picture2[last]);
    QVERIFY2(top >= 0, qPrintable(QString::number(top)));
    QVERIFY2(top + ctl::height(f->Picture2[last]) <= contentInner(), qPrintable(QString::number(top)));
    // Short lists still end at the list's own end, long ones no further
    // than the last panel at the top of the view.
    QCOMPARE(-listTop(), std::min(ctl::height(f->Picture1[3]) - contentInner(), ctl::top(f->Picture2[last]) - 16));
    if (panels == 30)
        QCOMPARE(-listTop(), overflow());
    // The thumb is the list's position: back at the top it shows the top.
    wheel(f->Picture1[1], 120 * 100000);
    QCOMPARE(listTop(), 0.0);
    QCOMPARE(thumbTop(), 2.0);
}

void TstScrollThumb::limitsEndTheDrag()
{
    addPanels(30);
    // Above the top: the crossing movement takes the thumb there, the next
    // one puts it back at 2 with the list at its top and ends the drag.
    drag({100, -150});
    QCOMPARE(thumbTop(), -48.0);
    QCOMPARE(listTop(), 0.0);
    drag({}); // a new press
    mouse(label(), QEvent::MouseMove, {4, 8 - 150}, Qt::NoButton, Qt::LeftButton);
    mouse(label(), QEvent::MouseMove, {4, 8 + 40}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(thumbTop(), 2.0);
    QCOMPARE(listTop(), 0.0);
    mouse(label(), QEvent::MouseMove, {4, 8 + 40}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(thumbTop(), 2.0);
    releaseThumb();

    // Below the bottom: the bottom check uses the content area's outer
    // height (inner + 2), the park place its inner height.
    drag({contentInner() - 18}); // top = inner - 16, one past outer - 19
    QCOMPARE(thumbTop(), contentInner() - 16);
    QCOMPARE(listTop(), -overflow());
    mouse(label(), QEvent::MouseMove, {4, 8 - 100}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(thumbTop(), contentInner() - 19);
    QCOMPARE(listTop(), -overflow());
    mouse(label(), QEvent::MouseMove, {4, 8 - 100}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(thumbTop(), contentInner() - 19);
    releaseThumb();

    // At outer height - 19 the thumb is not yet beyond: it can still move.
    drag({});
    ctl::setTop(f->Label7, ctl::height(f->Picture1[1]) - 19);
    mouse(label(), QEvent::MouseMove, {4, 8 - 10}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(thumbTop(), ctl::height(f->Picture1[1]) - 29);
}

void TstScrollThumb::shortListStaysPut()
{
    addPanels(1);
    QVERIFY(ctl::height(f->Picture1[3]) < contentInner());
    drag({50});
    QCOMPARE(thumbTop(), 52.0);
    QCOMPARE(listTop(), 0.0);
    wheel(f->Picture1[3], -120);
    QCOMPARE(listTop(), 0.0);
}

void TstScrollThumb::pressRecordsTheOriginInWindowUnits()
{
    addPanels(30);
    mouse(label(), QEvent::MouseButtonPress, {4, 8.4}, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(thumb()->ThumbDragOriginY, qint16(126));
    // The origin is kept to the nearest unit: 1/15 px of travel is 1/15 px.
    mouse(label(), QEvent::MouseMove, {4, 8.4 + 3}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(thumbTop(), 5.0);
}

void TstScrollThumb::wheelScrollsListAndThumb()
{
    addPanels(30);
    const double notch = QApplication::wheelScrollLines() * 20.0;
    QWidget *content = f->Picture1[1];
    wheel(content, -120);
    QCOMPARE(listTop(), -notch);
    QCOMPARE(thumbTop(), 2 + notch / overflow() * travel());
    wheel(content, -240);
    QCOMPARE(listTop(), -3 * notch);
    wheel(content, 120);
    QCOMPARE(listTop(), -2 * notch);
    // Precise devices scroll by their own pixels.
    wheel(content, -120, {0, -7});
    QCOMPARE(listTop(), -2 * notch - 7);
    // The ends hold.
    wheel(content, 120 * 1000);
    QCOMPARE(listTop(), 0.0);
    QCOMPARE(thumbTop(), 2.0);
    wheel(content, -120 * 1000);
    QCOMPARE(listTop(), -overflow());
    QCOMPARE(thumbTop(), contentInner() - 19);
}

void TstScrollThumb::wheelOverThePanelsAndTheSettingsPage()
{
    addPanels(30);
    const double notch = QApplication::wheelScrollLines() * 20.0;
    // Turned over a panel's label, the wheel reaches the content area.
    wheel(f->Label3[4], -120);
    QCOMPARE(listTop(), -notch);
    wheel(f->Picture2[4], -120);
    QCOMPARE(listTop(), -2 * notch);
    // The settings view leaves the hidden list alone.
    f->Picture5->show();
    wheel(f->Picture5, -120);
    QCOMPARE(listTop(), -2 * notch);
}

void TstScrollThumb::thumbFollowsTheListWhenSizesChange()
{
    addPanels(20);
    ScrollThumb *t = thumb();
    t->ScrollBy(-1e9);
    QCOMPARE(listTop(), -overflow());
    QCOMPARE(thumbTop(), t->bottomLimit());
    // A new download lengthens the list: the list stays, the thumb shows
    // that there is more below.
    const double before = listTop();
    addPanels(1);
    QCOMPARE(listTop(), before);
    QCOMPARE(thumbTop(), 2 + -before / overflow() * travel());
    QVERIFY(thumbTop() < t->bottomLimit());
    // A taller window shortens the overflow; the list is kept inside it.
    t->ScrollBy(-1e9);
    f->resize(1000, 900);
    QCOMPARE(listTop(), -overflow());
    QCOMPARE(thumbTop(), t->bottomLimit());
}

void TstScrollThumb::startedDownloadShowsItsPanel_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("new panel just below the view") << 2 << false;
    QTest::newRow("list at its top, new panel far below") << 30 << false;
    QTest::newRow("list at its end") << 30 << true;
}

void TstScrollThumb::startedDownloadShowsItsPanel()
{
    QFETCH(int, panels);
    QFETCH(bool, atTheEnd);
    addPanels(panels);
    if (atTheEnd)
        thumb()->ScrollBy(-1e9);
    const double before = listTop();
    fakedl::install(testEnv().appFolder(), {QStringLiteral("sleep 300"), QStringLiteral("exit 0")});
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=new"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    const int index = panels + 1;
    QVERIFY(f->Picture2[index]);
    // The new panel shows whole, while its download runs and after it.
    auto shown = [&] {
        const double top = listTop() + ctl::top(f->Picture2[index]);
        return top >= 0 && top + ctl::height(f->Picture2[index]) <= contentInner();
    };
    AWAIT_VERIFY(shown());
    QVERIFY(listTop() < before);
    // The thumb shows where the list stands.
    QCOMPARE(thumbTop(), 2 + -listTop() / thumb()->overflow() * travel());
    AWAIT_COMPARE(finished.size(), 1);
    QVERIFY(shown());
    fakedl::uninstall(testEnv().appFolder());
}

void TstScrollThumb::listClosesUpAfterPanelsGo_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<int>("cancelled"); // panels 1 to this one go
    QTest::newRow("all but the last") << 12 << 11;
    QTest::newRow("the first three") << 12 << 3;
    QTest::newRow("every one") << 12 << 12;
}

void TstScrollThumb::listClosesUpAfterPanelsGo()
{
    QFETCH(int, panels);
    QFETCH(int, cancelled);
    addPanels(panels);
    thumb()->ScrollBy(-1e9); // at the end, where the newest panels are
    QVERIFY(listTop() < 0);
    f->Timer1->setInterval(1);
    f->Timer3->setInterval(1);
    auto *fade = f->findChild<PanelFade *>();
    for (int i = 1; i <= cancelled; ++i)
        fade->Cancel(i);
    // Faded and hidden, and the later panels slid up over the gap.
    AWAIT_VERIFY(!f->Timer1->isEnabled());
    const ctl::Picture *last = cancelled < panels ? f->Picture2[panels] : nullptr;
    if (last)
        AWAIT_VERIFY_WITH_TIMEOUT(ctl::top(last) <= ctl::top(f->Picture2[1]) + (panels - cancelled - 1) * 174,
                                  20000);
    // No empty list below the last panel while panels stand above the view:
    // its foot is at the view's foot, or the list at its top.
    const double foot = last ? listTop() + ctl::top(last) + ctl::height(last) : 0;
    QVERIFY2(listTop() == 0 || qAbs(foot + 16 - contentInner()) < 1e-9,
             qPrintable(QStringLiteral("list %1, foot %2").arg(listTop()).arg(foot)));
    if (last) {
        QVERIFY(foot <= contentInner());
        QVERIFY(listTop() + ctl::top(last) >= 0);
    } else {
        QCOMPARE(listTop(), 0.0);
    }
    QCOMPARE(thumbTop(), 2 + (thumb()->overflow() > 0 ? -listTop() / thumb()->overflow() * travel() : 0));
}

ZOK_TEST_MAIN(TstScrollThumb)
#include "tst_scrollthumb.moc"
