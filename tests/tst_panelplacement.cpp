// Download panels in a long list: after a window resize every panel that
// comes into view stands where the area rules put it for the list's width,
// however it came into view (wheel, thumb, a taller window, the slide-up
// after a cancel), and the slide-up over a cancelled panel moves every later
// panel once a tick.
#include "app/StartUp.h"
#include "support/TestEnv.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/PanelDisplay.h"
#include "ui/ResizeRules.h"
#include "ui/ScrollThumb.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QtTest>
#include <memory>

namespace {

constexpr int kPanels = 80;

void wheel(QWidget *w, int angle)
{
    const QPointF pos(5, 5);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TstPanelPlacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;

    bool resizeTo(int w, int h)
    {
        f->resize(w, h);
        return QTest::qWaitFor([&] { return f->width() == w && f->height() == h; });
    }
    // The panel, its bar and its labels stand as the area rules and the
    // title rule put them for the list's present width, also on screen.
    void checkPlaced(int i)
    {
        ctl::Picture *panel = f->Picture2[i];
        const double w = ctl::width(f->Picture1[3]) - 100;
        QCOMPARE(ctl::width(panel), w);
        QCOMPARE(panel->width(), qRound(w));
        QCOMPARE(ctl::geometry(f->PBar[i]), QRectF(60, 73, w - 200, 10));
        QCOMPARE(f->PBar[i]->width(), qRound(w - 200));
        QCOMPARE(ctl::left(f->Label6[i]), w - ctl::width(f->Label6[i]) - 50);
        QCOMPARE(ctl::left(f->Label15[i]), w - ctl::width(f->Label15[i]) - 10);
        QCOMPARE(ctl::width(f->Label1[i]), ctl::innerWidth(panel) - 20);
        QCOMPARE(panel->children().last(), f->Label6[i]);
    }
    // The panel lies wholly inside the visible part of the content area.
    bool inView(int i) const
    {
        QWidget *content = f->Picture1[1];
        QWidget *panel = f->Picture2[i];
        return content->rect().contains(QRect(panel->mapTo(content, QPoint()), panel->size()));
    }

private slots:
    void init()
    {
        testEnv().reset();
        f.reset(StartUp::Main());
        QVERIFY(resizeTo(1000, 666));
        for (int k = 0; k < kPanels; ++k)
            DownloadPanel::Create(*f);
        f->Label7->show();
    }
    void cleanup() { f.reset(); }

    void newPanelsArePlacedAtOnce();
    void panelsComingIntoViewArePlaced_data();
    void panelsComingIntoViewArePlaced();
    void cancelledPanelsGapClosesByWholeTicks();
};

void TstPanelPlacement::newPanelsArePlacedAtOnce()
{
    // Also while the view shows the top of a long list.
    for (int i : {1, kPanels / 2, kPanels})
        checkPlaced(i);
    QVERIFY(resizeTo(1200, 700));
    DownloadPanel::Create(*f);
    checkPlaced(kPanels + 1);
    checkPlaced(1);
}

void TstPanelPlacement::panelsComingIntoViewArePlaced_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("panel");
    QTest::newRow("wheel to the end") << "wheel" << kPanels;
    QTest::newRow("thumb to the end") << "thumb" << kPanels;
    QTest::newRow("wheel to the middle") << "middle" << kPanels / 2;
    QTest::newRow("taller window") << "taller" << 12;
    QTest::newRow("slid up over a cancelled one") << "slide" << 3;
}

void TstPanelPlacement::panelsComingIntoViewArePlaced()
{
    QFETCH(QString, how);
    QFETCH(int, panel);
    // For the slide: the panels after panel 2 stand far below the view.
    const double gapTo = ctl::top(f->Picture2[2]);
    if (how == "slide")
        for (int i = 3; i <= kPanels; ++i)
            ctl::setTop(f->Picture2[i], ctl::top(f->Picture2[i]) + 2000);
    // A narrower window, then a wider one: both widths differ from the one
    // the panels were made for.
    QVERIFY(resizeTo(900, 600));
    QVERIFY(resizeTo(1300, 640));
    checkPlaced(1);
    QVERIFY(!inView(panel));

    ScrollThumb *thumb = f->findChild<ScrollThumb *>();
    if (how == "wheel") {
        wheel(f->Picture1[1], -120 * 10000);
    } else if (how == "thumb") {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 8), f->Label7->mapToGlobal(QPointF(4, 8)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f->Label7, &press);
        for (double dy : {5000.0, 100.0}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(4, 8 + dy), f->Label7->mapToGlobal(QPointF(4, 8 + dy)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(f->Label7, &move);
        }
    } else if (how == "middle") {
        thumb->ScrollBy(-(ctl::top(f->Picture2[panel]) - 50));
    } else if (how == "taller") {
        QVERIFY(resizeTo(1300, 2400));
    } else if (how == "slide") {
        // Panel 2 is cancelled: the ones after it slide up into its place.
        f->Picture2[2]->hide();
        f->CancelPanelIndex = 2;
        for (int tick = 0; tick < 40 && ctl::top(f->Picture2[3]) > gapTo; ++tick)
            f->findChild<PanelDisplay *>()->SlideUp();
    }
    QVERIFY(inView(panel));
    checkPlaced(panel);
}

void TstPanelPlacement::cancelledPanelsGapClosesByWholeTicks()
{
    // A tick moves the later panels by as many pixels as there are panels
    // (template included), all at once, until the gap is closed.
    const int members = kPanels + 1;
    const double gapTo = ctl::top(f->Picture2[5]);
    const double before = ctl::top(f->Picture2[6]);
    QVERIFY(before - gapTo > members);
    QList<double> distances;
    for (int i = 7; i <= kPanels; ++i)
        distances << ctl::top(f->Picture2[i]) - before;
    f->Picture2[5]->hide();
    f->CancelPanelIndex = 5;
    auto *display = f->findChild<PanelDisplay *>();
    display->SlideUp();
    QCOMPARE(ctl::top(f->Picture2[6]), before - members);
    display->SlideUp();
    display->SlideUp();
    const double next = ctl::top(f->Picture2[6]);
    QVERIFY2(next <= gapTo && next > gapTo - 1, qPrintable(QString::number(next)));
    for (int i = 7; i <= kPanels; ++i)
        QCOMPARE(ctl::top(f->Picture2[i]) - next, distances[i - 7]);
    // The hover frame follows the last panel moved; the panels before stay.
    QCOMPARE(f->Shape1->top(), ctl::top(f->Picture2[kPanels]));
    QCOMPARE(ctl::top(f->Picture2[4]), -169 + 169 * 4 * 1.02);
    // Once closed, a further tick moves nothing.
    display->SlideUp();
    QCOMPARE(ctl::top(f->Picture2[6]), next);
}

ZOK_TEST_MAIN(TstPanelPlacement)
#include "tst_panelplacement.moc"
