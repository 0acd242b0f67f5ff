// View switching, the settings page's drag, right-button reset and glide, the
// "Save Settings" placement and the saved notice.
#include "app/SettingsStore.h"
#include "app/StartUp.h"
#include "platform/SettingsFile.h"
#include "support/TestEnv.h"
#include "ui/DownloadPanel.h"
#include "ui/Form1.h"
#include "ui/SavedNotice.h"
#include "ui/ViewNavigation.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>
#include <memory>

namespace {

using FormPtr = std::unique_ptr<Form1>;

const QColor kText(192, 192, 192);
const QColor kPanelBack(42, 47, 50);
const QColor kAreaBack(19, 28, 33);
const QColor kHotText(255, 255, 255);

QString configFile() { return testEnv().home() + QStringLiteral("/youtube-dl.conf.txt"); }

// A point of w's own surface (no child there) inside area, in w's coordinates.
QPoint surfacePoint(QWidget *w, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (!w->childAt(x, y))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// Pointer movement without a button, as the window system reports it.
void hover(QWidget *w, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Presses button on w at start, moves the pointer by each screen offset in
// turn (the widget may move under it meanwhile) and releases it.
void drag(QWidget *w, Qt::MouseButton button, QPoint start, const QList<QPoint> &offsets)
{
    const QPoint screen = w->mapToGlobal(start);
    QTest::mousePress(w, button, {}, start);
    QPoint at = start;
    for (const QPoint &d : offsets) {
        at = w->mapFromGlobal(screen + d);
        QTest::mouseMove(w, at);
    }
    QTest::mouseRelease(w, button, {}, at);
}

// One turn of the wheel over w: angle in eighths of a degree (120 a notch),
// pixels for devices that report them.
void wheel(QWidget *w, int angle, QPoint pixels = {})
{
    const QPointF pos(3, 3);
    QWheelEvent e(pos, w->mapToGlobal(pos), pixels, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void doubleClick(QWidget *w, QPoint pos)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

// Counts the notice's appearances and tells whether the settings file
// existed when it last appeared.
class ShowWatch : public QObject
{
public:
    explicit ShowWatch(QWidget *w) { w->installEventFilter(this); }
    int shows = 0;
    bool fileExistedAtShow = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            ++shows;
            fileExistedAtShow = QFile::exists(testEnv().settingsFile());
        }
        return false;
    }
};

} // namespace

class TstNavigation : public QObject
{
    Q_OBJECT

    FormPtr f;
    ViewNavigation *nav = nullptr;
    SavedNotice *notice = nullptr;

    double pageTop() const { return ctl::top(f->Picture5); }
    // A point on the page's own surface, right of the cards.
    QPoint pagePoint() const { return surfacePoint(f->Picture5, QRect(760, 120, 40, 200)); }
    void clickSave() { QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(3, 3)); }

private slots:
    void init()
    {
        testEnv().reset();
        QFile::remove(configFile());
        f.reset(StartUp::Main());
        nav = f->findChild<ViewNavigation *>();
        notice = f->findChild<SavedNotice *>();
        QVERIFY(nav && notice);
    }
    void cleanup()
    {
        f.reset();
        QDir(testEnv().settingsFile()).removeRecursively();
        QDir(configFile()).removeRecursively();
    }

    void startsInTheDownloadsView();
    void settingsTabShowsThePageAtTheTop();
    void downloadsTabHidesPageAndCover();
    void tabsPointAndCloseAllLightsUp();
    void pageDrags_data();
    void pageDrags();
    void pressesOnThePagesControlsDoNotDrag();
    void wheelScrollsThePageBetweenItsTopAndFoot();
    void wheelOverAListScrollsItThenThePage();
    void dragReachesThePagesLastControl();
    void settingsViewHidesThePanels_data();
    void settingsViewHidesThePanels();
    void glideCountsItsSteps_data();
    void glideCountsItsSteps();
    void glideStartsFromEveryArea();
    void doubleClickDuringAGlideRestartsIt();
    void saveButtonPlacement_data();
    void saveButtonPlacement();
    void noticeAppearsAfterTheSave();
    void noticeTellsWhySavingFailed_data();
    void noticeTellsWhySavingFailed();
    void queueNoticeAndTheSettingsText();
    void noticeDragsByItsTopStripOnly();
    void closeLabelLightsUpAndCloses();
};

void TstNavigation::startsInTheDownloadsView()
{
    QVERIFY(f->Picture5->isHidden());
    QVERIFY(f->Line2->isVisible());
    QVERIFY(!f->Line3->isVisible());
    QVERIFY(f->Picture8->isHidden());
    QVERIFY(f->Timer10->isEnabled());
    QVERIFY(!f->Timer11->isEnabled());
    QCOMPARE(f->Timer11->interval(), 1);
    QCOMPARE(f->Timer11->timerType(), Qt::PreciseTimer);
    QCOMPARE(nav->PageSnapUp, false);
}

void TstNavigation::settingsTabShowsThePageAtTheTop()
{
    // A page left dragged from an earlier visit comes back at (0, 0).
    ctl::setGeometry(f->Picture5, 7, 120, ctl::width(f->Picture5), ctl::height(f->Picture5));
    for (int round = 0; round < 2; ++round) { // the current tab repeats its steps
        QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f->Line3->isVisible());
        QVERIFY(!f->Line2->isVisible());
        QCOMPARE(ctl::left(f->Picture5), 0.0);
        QCOMPARE(pageTop(), 0.0);
        QVERIFY(f->Picture5->isVisible());
        QCOMPARE(ctl::left(f->Picture11), ctl::left(f->Combo1) + ctl::width(f->Combo1) - 20);
        QVERIFY(f->Label27->isHidden());
        QVERIFY(f->Picture14->isVisible());
        QCOMPARE(ctl::geometry(f->Picture14),
                 QRectF(0, 0, ctl::width(f->Picture1[1]), ctl::height(f->Picture1[1])));
        ctl::setTop(f->Picture5, 55);
    }
    QCOMPARE(ctl::geometry(f->Picture14), QRectF(0, 0, 802, 453));
}

void TstNavigation::downloadsTabHidesPageAndCover()
{
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(f->Label9[0], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!f->Line3->isVisible());
    QVERIFY(f->Line2->isVisible());
    QVERIFY(f->Picture5->isHidden());
    QVERIFY(f->Label27->isVisible());
    QVERIFY(f->Picture14->isHidden());
    // A right click is not a tab click.
    QTest::mouseClick(f->Label9[1], Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(f->Picture5->isHidden());
}

void TstNavigation::tabsPointAndCloseAllLightsUp()
{
    for (int i : {0, 1}) {
        QCOMPARE(f->Label9[i]->cursor().shape(), Qt::ArrowCursor);
        hover(f->Label9[i], QPoint(4, 4));
        QCOMPARE(f->Label9[i]->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(f->Label9[i]->cursor().pixmap().toImage(), f->ImageList1[1].toImage());
    }
    ctl::Label *closeAll = f->Label9[2];
    QVERIFY(!closeAll->font().bold());
    hover(closeAll, QPoint(4, 4));
    QCOMPARE(closeAll->foreColor(), kHotText);
    QVERIFY(closeAll->font().bold());
    QVERIFY(closeAll->font().italic());
    QCOMPARE(closeAll->backColor(), kPanelBack);
    QCOMPARE(closeAll->cursor().shape(), Qt::ArrowCursor);
}

void TstNavigation::pageDrags_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("startTop");
    QTest::addColumn<QList<QPoint>>("moves");
    QTest::addColumn<double>("endTop");

    // The grabbed point stays under the pointer, without limit either way.
    QTest::newRow("left down 150")
        << int(Qt::LeftButton) << 0.0 << QList<QPoint>{{0, 40}, {3, 90}, {0, 150}} << 150.0;
    QTest::newRow("left up 300") << int(Qt::LeftButton) << -1.0 << QList<QPoint>{{0, -100}, {0, -300}} << -301.0;
    QTest::newRow("left far below") << int(Qt::LeftButton) << 400.0 << QList<QPoint>{{0, 500}} << 900.0;
    QTest::newRow("left back and forth")
        << int(Qt::LeftButton) << 0.0 << QList<QPoint>{{0, 80}, {0, -20}} << -20.0;
    // The right button puts the page back at -1 on the press and while dragging.
    QTest::newRow("right press") << int(Qt::RightButton) << 250.0 << QList<QPoint>{} << -1.0;
    QTest::newRow("right drag") << int(Qt::RightButton) << -250.0 << QList<QPoint>{{0, 60}, {0, 200}} << -1.0;
}

void TstNavigation::pageDrags()
{
    QFETCH(int, button);
    QFETCH(double, startTop);
    QFETCH(QList<QPoint>, moves);
    QFETCH(double, endTop);

    nav->ShowSettingsView();
    ctl::setTop(f->Picture5, startTop);
    const QPoint p = pagePoint();
    QVERIFY(p.x() >= 0);
    drag(f->Picture5, Qt::MouseButton(button), p, moves);
    QCOMPARE(pageTop(), endTop);
    QCOMPARE(nav->PageDragOriginY, p.y());
}

void TstNavigation::pressesOnThePagesControlsDoNotDrag()
{
    // A card or a button passes its unused pointer events up to the page;
    // they are not presses on the page.
    nav->ShowSettingsView();
    ctl::setTop(f->Picture5, 40);
    for (QWidget *w : std::initializer_list<QWidget *>{f->Label22[0], f->Label13[0], f->Label26}) {
        if (w->isHidden())
            w->show();
        drag(w, Qt::LeftButton, QPoint(3, 3), {{0, 60}});
        QCOMPARE(pageTop(), 40.0);
        drag(w, Qt::RightButton, QPoint(3, 3), {{0, 10}});
        QCOMPARE(pageTop(), 40.0);
        doubleClick(w, QPoint(3, 3));
        QVERIFY(!f->Timer11->isEnabled());
    }
}

void TstNavigation::wheelScrollsThePageBetweenItsTopAndFoot()
{
    nav->ShowSettingsView();
    QWidget *content = f->Picture1[1];
    QWidget *section = f->findChild<QWidget *>(QStringLiteral("DownloaderSection"));
    QWidget *cookies = f->findChild<QWidget *>(QStringLiteral("CookiesChoice"));
    QVERIFY(section && cookies);
    const double notch = QApplication::wheelScrollLines() * 20.0;
    // A notch moves the page a few lines, turned over a card, over the
    // page's own surface or over the section below it.
    wheel(f->Label22[0], -120);
    QCOMPARE(pageTop(), -notch);
    wheel(f->Picture5, -240);
    QCOMPARE(pageTop(), -3 * notch);
    wheel(f->Picture5, 120);
    QCOMPARE(pageTop(), -2 * notch);
    wheel(f->Picture5, -120, {0, -7});
    QCOMPARE(pageTop(), -2 * notch - 7);
    // Down to the foot: the section's last control in view, the section's
    // foot at the view's foot, and no further.
    wheel(section, -120 * 100);
    const QRect last(cookies->mapTo(content, QPoint()), cookies->size());
    QVERIFY2(content->rect().contains(last),
             qPrintable(QStringLiteral("%1 %2").arg(last.top()).arg(last.bottom())));
    QCOMPARE(section->mapTo(content, QPoint()).y() + section->height(),
             qRound(ctl::borderOf(content) + ctl::innerHeight(content)));
    const double foot = pageTop();
    wheel(cookies->parentWidget(), -120);
    QCOMPARE(pageTop(), foot);
    // Back up to the top, and no further.
    wheel(f->Picture5, 120 * 100);
    QCOMPARE(pageTop(), 0.0);
    // A page dragged below its place only comes back towards it.
    ctl::setTop(f->Picture5, 150);
    wheel(f->Picture5, 120);
    QCOMPARE(pageTop(), 150.0);
    wheel(f->Picture5, -120);
    QCOMPARE(pageTop(), 150 - notch);
    // The downloads view leaves the hidden page alone.
    nav->ShowDownloadsView();
    ctl::setTop(f->Picture5, 0);
    wheel(f->Label27, -120);
    QCOMPARE(pageTop(), 0.0);
}

void TstNavigation::wheelOverAListScrollsItThenThePage()
{
    nav->ShowSettingsView();
    const double notch = QApplication::wheelScrollLines() * 20.0;
    QWidget *queue = f->List4->viewport();
    // An empty queue has nothing to scroll: the turn moves the page.
    wheel(queue, -120);
    QCOMPARE(pageTop(), -notch);
    wheel(queue, 120);
    QCOMPARE(pageTop(), 0.0);
    // A long queue scrolls first, the page staying put...
    for (int i = 0; i < 40; ++i)
        f->List4->addItem(QStringLiteral("https://video.example/watch?v=%1").arg(i));
    f->List4->doItemsLayout();
    QScrollBar *bar = f->List4->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    wheel(queue, -120);
    QVERIFY(bar->value() > 0);
    QCOMPARE(pageTop(), 0.0);
    // ...and once at its end the turns go on to the page.
    bar->setValue(bar->maximum());
    wheel(queue, -120);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(pageTop(), -notch);
    // Back up: the list first, then the page.
    wheel(queue, 120);
    QVERIFY(bar->value() < bar->maximum());
    QCOMPARE(pageTop(), -notch);
    bar->setValue(bar->minimum());
    wheel(queue, 120);
    QCOMPARE(pageTop(), 0.0);
}

void TstNavigation::dragReachesThePagesLastControl()
{
    nav->ShowSettingsView();
    QWidget *content = f->Picture1[1];
    QWidget *section = f->findChild<QWidget *>(QStringLiteral("DownloaderSection"));
    QWidget *cookies = f->findChild<QWidget *>(QStringLiteral("CookiesChoice"));
    QVERIFY(section && cookies);
    // Up by the view's height from the page's surface, then again from the
    // section that came into view.
    const int up = qRound(ctl::innerHeight(content)) - 40;
    drag(f->Picture5, Qt::LeftButton, pagePoint(), {{0, -up / 2}, {0, -up}});
    const QPoint onSection = section->mapFromGlobal(content->mapToGlobal(QPoint(580, up)));
    QVERIFY(section->rect().contains(onSection));
    drag(section, Qt::LeftButton, onSection, {{0, -up / 2}, {0, -up}});
    // The page followed the pointer both times, far enough for the last
    // control to come into view on the way.
    QCOMPARE(pageTop(), -2.0 * up);
    QVERIFY(cookies->mapTo(content, QPoint()).y() + cookies->height() <= ctl::innerHeight(content));
}

void TstNavigation::settingsViewHidesThePanels_data()
{
    QTest::addColumn<double>("listScrolled");
    QTest::addColumn<double>("pageTop");  // NaN: the page's foot at the view's foot
    QTest::addColumn<bool>("panelAfter"); // a download starts while the page is shown
    QTest::newRow("foot in view") << 0.0 << qQNaN() << false;
    QTest::newRow("foot in view, list scrolled") << -500.0 << qQNaN() << false;
    QTest::newRow("dragged far up, list scrolled") << -300.0 << -3000.0 << false;
    QTest::newRow("dragged down") << -300.0 << 250.0 << false;
    QTest::newRow("new panel behind the page") << -300.0 << qQNaN() << true;
}

void TstNavigation::settingsViewHidesThePanels()
{
    QFETCH(double, listScrolled);
    QFETCH(double, pageTop);
    QFETCH(bool, panelAfter);
    for (int k = 0; k < 8; ++k)
        DownloadPanel::Create(*f);
    ctl::setTop(f->Picture1[3], listScrolled);
    nav->ShowSettingsView();
    if (qIsNaN(pageTop))
        nav->ScrollPage(-1e9);
    else
        ctl::setTop(f->Picture5, pageTop);
    if (panelAfter)
        DownloadPanel::Create(*f);
    QWidget *content = f->Picture1[1];
    // Wherever the view is not the page or the section below it, it is the
    // blank cover: no part of a download panel shows.
    const int border = ctl::borderOf(content);
    for (int y = border; y < content->height() - border; y += 4)
        for (int x = border; x < content->width() - border; x += 4) {
            QWidget *at = content->childAt(x, y);
            for (QWidget *w = at; w && w != content; w = w->parentWidget())
                QVERIFY2(!w->objectName().startsWith(QStringLiteral("Picture2(")),
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(at->objectName()).arg(x).arg(y)));
        }
}

void TstNavigation::glideCountsItsSteps_data()
{
    QTest::addColumn<double>("startTop");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("movingTicks");

    // Moving ticks n: the first n with n(n-1)/20 >= the distance to 1.
    QTest::newRow("dragged down 150") << 149.0 << true << 55; // 55*54/20 = 148.5
    QTest::newRow("300 px take 78 ticks") << 301.0 << true << 78;
    QTest::newRow("dragged up") << -200.0 << false << 64;      // 64*63/20 = 201.6
    QTest::newRow("at the resting top") << -1.0 << false << 7; // 7*6/20 = 2.1
    QTest::newRow("just above 1") << 1.05 << true << 2;
}

void TstNavigation::glideCountsItsSteps()
{
    QFETCH(double, startTop);
    QFETCH(bool, up);
    QFETCH(int, movingTicks);

    nav->ShowSettingsView();
    ctl::setTop(f->Picture5, startTop);
    nav->PageSnapUp = !up;
    doubleClick(f->Picture5, pagePoint());
    QVERIFY(f->Timer11->isEnabled());
    QCOMPARE(nav->PageSnapUp, up);
    QCOMPARE(nav->PageSnapStep, qint16(0));

    // The ticks are driven here one by one; the timer itself never fires
    // because no event loop runs in between.
    const double sign = up ? -1 : 1;
    int ticks = 0;
    while (f->Timer11->isEnabled() && ticks < 1000) {
        emit f->Timer11->Tick();
        ++ticks;
        if (f->Timer11->isEnabled()) {
            const double travelled = ticks * (ticks - 1) / 20.0;
            QVERIFY2(qAbs(pageTop() - (startTop + sign * travelled)) < 1e-9,
                     qPrintable(QStringLiteral("tick %1: top %2").arg(ticks).arg(pageTop())));
            QCOMPARE(nav->PageSnapStep, qint16(ticks));
        }
    }
    QCOMPARE(ticks, movingTicks + 1); // the stopping tick moves nothing
    QCOMPARE(nav->PageSnapStep, qint16(1));
    if (up)
        QVERIFY(pageTop() <= 1);
    else
        QVERIFY(pageTop() >= 1);
    // It overshoots 1 by less than the last step.
    QVERIFY(qAbs(pageTop() - 1) < (movingTicks - 1) / 10.0);
}

void TstNavigation::glideStartsFromEveryArea()
{
    // The areas in the downloads view; the cover exists only in the settings
    // view, where it hides the whole downloads list.
    QList<QWidget *> starters;
    for (const auto &[i, area] : f->Picture1)
        starters << area;
    starters << f->Picture14;
    for (QWidget *w : starters) {
        if (w == f->Picture14)
            nav->ShowSettingsView();
        ctl::setTop(f->Picture5, 90);
        f->Timer11->setEnabled(false);
        const QPoint p = surfacePoint(w, w->rect().adjusted(1, 1, -1, -1));
        QVERIFY2(p.x() >= 0, qPrintable(w->objectName()));
        doubleClick(w, p);
        QVERIFY2(f->Timer11->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(nav->PageSnapUp);
    }
    // At exactly 1 the direction stays and the first tick ends the glide.
    ctl::setTop(f->Picture5, 1);
    nav->PageSnapUp = true;
    doubleClick(f->Picture5, pagePoint());
    QVERIFY(nav->PageSnapUp);
    emit f->Timer11->Tick();
    QVERIFY(!f->Timer11->isEnabled());
    QCOMPARE(pageTop(), 1.0);
}

void TstNavigation::doubleClickDuringAGlideRestartsIt()
{
    nav->ShowSettingsView();
    ctl::setTop(f->Picture5, 200);
    nav->StartGlide();
    for (int i = 0; i < 30; ++i)
        emit f->Timer11->Tick();
    QCOMPARE(nav->PageSnapStep, qint16(30));
    const double top = pageTop();
    ctl::setTop(f->Picture5, -top); // dragged the other way meanwhile
    doubleClick(f->Picture5, pagePoint());
    QCOMPARE(nav->PageSnapStep, qint16(0));
    QVERIFY(!nav->PageSnapUp);
    emit f->Timer11->Tick();
    QCOMPARE(pageTop(), -top);
}

void TstNavigation::saveButtonPlacement_data()
{
    QTest::addColumn<double>("pageTop");
    QTest::addColumn<double>("buttonTop");

    // Inner content height 451, button height 17 at the start-up size.
    QTest::newRow("resting") << -1.0 << 226.5;
    QTest::newRow("at 0") << 0.0 << 225.5;
    QTest::newRow("scrolled 200") << -200.0 << 425.5;
    QTest::newRow("reaches 451") << -225.5 << 434.0;
    QTest::newRow("scrolled away") << -600.0 << 434.0;
    QTest::newRow("just inside") << -225.0 << 450.5;
    QTest::newRow("reaches 0") << 225.5 << 17.0;
    QTest::newRow("dragged far down") << 400.0 << 17.0;
    QTest::newRow("just above 0") << 225.0 << 0.5;
}

void TstNavigation::saveButtonPlacement()
{
    QFETCH(double, pageTop);
    QFETCH(double, buttonTop);

    QCOMPARE(ctl::innerHeight(f->Picture1[1]), 451.0);
    QCOMPARE(ctl::height(f->Label13[2]), 17.0);
    ctl::setTop(f->Picture5, pageTop);
    emit f->Timer10->Tick(); // in either view
    QCOMPARE(ctl::top(f->Label13[2]), buttonTop);
    QCOMPARE(ViewNavigation::saveButtonTop(451, pageTop, 17), buttonTop);
}

void TstNavigation::noticeAppearsAfterTheSave()
{
    ShowWatch watch(f->Picture8);
    nav->ShowSettingsView();
    // Releasing another button over "Save Settings" saves nothing and shows nothing.
    QTest::mouseClick(f->Label13[2], Qt::RightButton, {}, QPoint(3, 3));
    QVERIFY(f->Picture8->isHidden());
    QVERIFY(!QFile::exists(testEnv().settingsFile()));

    clickSave();
    QCOMPARE(watch.shows, 1);
    QVERIFY(watch.fileExistedAtShow);
    QVERIFY(f->Picture8->isVisible());
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    // Centred across the page; three notice heights below the content area's top.
    QCOMPARE(ctl::left(f->Picture8), 802 / 2.0 - 289 / 2.0);
    QCOMPARE(ctl::top(f->Picture8), 3 * 81.0 + 208);
    QCOMPARE(ctl::geometry(f->Label18), QRectF(56, 32, 169, 17));
    QVERIFY(!f->Label18->wordWrap());

    // A second save only moves it back, even when it was dragged away.
    ctl::setGeometry(f->Picture8, 10, 10, 289, 81);
    ctl::setTop(f->Picture5, -150); // the settings save does not follow the page
    clickSave();
    QCOMPARE(ctl::geometry(f->Picture8), QRectF(256.5, 451, 289, 81));
}

void TstNavigation::noticeTellsWhySavingFailed_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("keysWritten");

    // A folder where the file should be cannot be written over, also by root.
    QTest::newRow("settings file")
        << testEnv().settingsFile() << QStringLiteral("The settings file cannot be written.") << false;
    QTest::newRow("configuration file")
        << configFile() << QStringLiteral("The downloader's configuration file cannot be written") << true;
}

void TstNavigation::noticeTellsWhySavingFailed()
{
    QFETCH(QString, blocked);
    QFETCH(QString, reason);
    QFETCH(bool, keysWritten);

    QVERIFY(QDir().mkpath(blocked));
    nav->ShowSettingsView();
    clickSave();
    QVERIFY(f->Picture8->isVisible());
    const QString text = f->Label18->caption();
    QVERIFY2(text.startsWith(QStringLiteral("Your settings could not be saved. ") + reason), qPrintable(text));
    QVERIFY(text.endsWith(QLatin1Char('.')));
    QCOMPARE(QSettings(testEnv().settingsFile(), platform::settingsFormat())
                 .value(QStringLiteral("DefSettings/defVidReTriesValue"))
                 .isValid(),
             keysWritten);

    // The whole message shows: wrapped beside the icon, above "Close", inside
    // the notice, which is still placed by its own (grown) height.
    ctl::Label *message = f->Label18;
    QVERIFY(message->wordWrap());
    QVERIFY(message->heightForWidth(message->width()) <= message->height());
    QVERIFY(ctl::top(message) + ctl::height(message) < ctl::top(f->Label19));
    QVERIFY(ctl::left(message) + ctl::width(message) <= ctl::innerWidth(f->Picture8));
    QVERIFY(ctl::top(f->Label19) + ctl::height(f->Label19) <= ctl::innerHeight(f->Picture8));
    QVERIFY(ctl::height(f->Picture8) >= 81);
    QCOMPARE(ctl::height(f->Label17), ctl::height(f->Picture8) - 16);
    QCOMPARE(ctl::top(f->Picture8), 3 * ctl::height(f->Picture8) + 208);

    // Once the way is clear, the next save succeeds and the notice is itself again.
    QVERIFY(QDir(blocked).removeRecursively());
    clickSave();
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    QCOMPARE(ctl::geometry(f->Label18), QRectF(56, 32, 169, 17));
    QCOMPARE(ctl::geometry(f->Label19), QRectF(184, 56, 89, 17));
    QCOMPARE(ctl::height(f->Picture8), 81.0);
    QVERIFY(QFile::exists(blocked));
}

void TstNavigation::queueNoticeAndTheSettingsText()
{
    nav->ShowSettingsView();
    ctl::setTop(f->Picture5, -40);
    notice->ShowSavedNotice(SavedNotice::kQueueSaved, pageTop());
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your list has been saved."));
    QCOMPARE(ctl::top(f->Picture8), 3 * 81.0 - 40);
    QVERIFY(f->Picture8->isVisible());
    clickSave();
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
}

void TstNavigation::noticeDragsByItsTopStripOnly()
{
    clickSave();
    ctl::Picture *n = f->Picture8;
    const QPointF start = ctl::geometry(n).topLeft();
    const QPoint strip = surfacePoint(n, QRect(100, 2, 150, 12));
    QVERIFY(strip.x() >= 0);
    drag(n, Qt::LeftButton, strip, {{10, 5}, {-30, 40}});
    QCOMPARE(ctl::geometry(n).topLeft(), start + QPointF(-30, 40));
    QCOMPARE(notice->NoticeDragOriginX, qint16(strip.x()));
    QCOMPARE(notice->NoticeDragOriginY, qint16(strip.y()));

    // The body, the message and the icon do not start a drag; nor does the
    // right button.
    for (QWidget *w : std::initializer_list<QWidget *>{f->Label17, f->Label18, f->Image3}) {
        drag(w, Qt::LeftButton, QPoint(5, 5), {{20, 20}});
        QCOMPARE(ctl::geometry(n).topLeft(), start + QPointF(-30, 40));
    }
    drag(n, Qt::RightButton, strip, {{20, 20}});
    QCOMPARE(ctl::geometry(n).topLeft(), start + QPointF(-30, 40));
}

void TstNavigation::closeLabelLightsUpAndCloses()
{
    clickSave();
    ctl::Label *close = f->Label19;
    QCOMPARE(close->foreColor(), kText);
    QCOMPARE(close->backColor(), kPanelBack);

    hover(close, QPoint(5, 5));
    QCOMPARE(close->foreColor(), kAreaBack);
    QCOMPARE(close->backColor(), kText);
    hover(f->Label17, QPoint(5, 5)); // the body puts it back
    QCOMPARE(close->foreColor(), kText);
    QCOMPARE(close->backColor(), kPanelBack);
    hover(close, QPoint(5, 5));
    hover(f->Picture8, surfacePoint(f->Picture8, QRect(100, 2, 150, 12))); // so does the strip
    QCOMPARE(close->backColor(), kPanelBack);

    // Sliding off before releasing keeps the notice; a release over it closes
    // it, whichever button.
    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(5, 40));
    QVERIFY(f->Picture8->isVisible());
    const QRectF place = ctl::geometry(f->Picture8);
    QTest::mouseClick(close, Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(f->Picture8->isHidden());

    // Hidden, it keeps its place and text; the next save shows it again.
    QCOMPARE(ctl::geometry(f->Picture8), place);
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    clickSave();
    QVERIFY(f->Picture8->isVisible());
}

ZOK_TEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
