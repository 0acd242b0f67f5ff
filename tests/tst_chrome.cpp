// The window's own furniture: title-bar drag and toggle, the window buttons,
// the grips, the on-screen check, the proxy window and "Close". Where the
// window system decides (its move loop, a maximised size) the tests check what
// the program asks for.
#include "app/StartUp.h"
#include "common/SampleAddress.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/WindowChrome.h"
#include "ui/controls/Geometry.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

const QColor kGrey(64, 64, 64);
const QColor kPanelBack(42, 47, 50);
const QColor kText(192, 192, 192);
const QColor kHotText(255, 255, 255);

void mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void press(QWidget *w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, pos, b, b);
}
void release(QWidget *w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}
void moveTo(QWidget *w, QPointF pos, Qt::MouseButtons held = Qt::LeftButton)
{
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
void doubleClick(QWidget *w, QPointF pos)
{
    mouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    release(w, pos);
}
// A click on a window button: its action runs on the release.
void clickButton(Form1 &f, int i, Qt::MouseButton b = Qt::LeftButton)
{
    press(f.Label12[i], {5, 5}, b);
    release(f.Label12[i], {5, 5}, b);
}

double right(const QWidget *w) { return ctl::left(w) + ctl::width(w); }

bool buttonIsNormal(const ctl::Label *l)
{
    return l->backColor() == kGrey && l->foreColor() == kText && !l->font().bold();
}

} // namespace

class TstChrome : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    WindowChrome *chrome() const { return f->findChild<WindowChrome *>(); }
    QRect screenArea() const { return f->screen()->availableGeometry(); }
    bool gripsVisible() const { return f->Picture6->isVisible() && f->Picture7->isVisible(); }
    bool gripsHidden() const { return f->Picture6->isHidden() && f->Picture7->isHidden(); }

private slots:
    void init()
    {
        testEnv().reset();
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->move(10, 20);
    }
    void cleanup() { f.reset(); }

    void titleBarDragMovesTheWindow();
    void titleBarMoveWithoutLeftButton_data();
    void titleBarMoveWithoutLeftButton();
    void titleBarDragSelectsSecondSample();
    void titleBarClickFocusesAddressBar();
    void doubleClickTogglesMaximised();
    void doubleClickLeavesMinimisedAlone();
    void windowButtons_data();
    void windowButtons();
    void buttonHover_data();
    void buttonHover();
    void widthGrip_data();
    void widthGrip();
    void heightGrip_data();
    void heightGrip();
    void gripPressStartsANewDrag();
    void onScreenCheck_data();
    void onScreenCheck();
    void movesAndResizesArmTheCheck();
    void minimiseAndRestore_data();
    void minimiseAndRestore();
    void proxyIsAnOwnerlessDotOffScreen();
    void iconHoverShowsTheProxy();
    // These end the application's event loop; they come last.
    void closeEndsTheProgram();
    void closeDuringADownloadLeavesTheDownloader();
};

void TstChrome::titleBarDragMovesTheWindow()
{
    QWidget *bar = f->Picture4;
    const QPoint start = f->pos();
    press(bar, {300, 10});
    moveTo(bar, {360, 40});
    QCOMPARE(f->pos(), start + QPoint(60, 30));
    // The grabbed point stays under the pointer.
    moveTo(bar, {290, 5});
    QCOMPARE(f->pos(), start + QPoint(50, 25));
    release(bar, {290, 5});
    QVERIFY(f->Timer9->isEnabled());
    // Without a press there is nothing to follow.
    moveTo(bar, {400, 20});
    QCOMPARE(f->pos(), start + QPoint(50, 25));
}

void TstChrome::titleBarMoveWithoutLeftButton_data()
{
    QTest::addColumn<Qt::MouseButton>("pressed");
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::newRow("no button") << Qt::NoButton << Qt::MouseButtons();
    QTest::newRow("right button") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton);
    QTest::newRow("left and right") << Qt::LeftButton << (Qt::LeftButton | Qt::RightButton);
}

void TstChrome::titleBarMoveWithoutLeftButton()
{
    QFETCH(Qt::MouseButton, pressed);
    QFETCH(Qt::MouseButtons, held);
    QWidget *bar = f->Picture4;
    chrome()->ButtonHover(0);
    chrome()->ButtonHover(2);
    f->Timer9->setEnabled(false);
    const QPoint start = f->pos();
    if (pressed != Qt::NoButton)
        press(bar, {300, 10}, pressed);
    moveTo(bar, {350, 30}, held);
    QCOMPARE(f->pos(), start);
    for (const auto &[i, button] : f->Label12)
        QVERIFY2(buttonIsNormal(button), qPrintable(button->objectName()));
    QVERIFY(f->Timer9->isEnabled());
}

void TstChrome::titleBarDragSelectsSecondSample()
{
    f->ListView1[0]->setFocus();
    f->Text1->setText(sample::kSecondSampleAddress);
    f->Text1->deselect();
    press(f->Picture4, {300, 10});
    moveTo(f->Picture4, {310, 12});
    QCOMPARE(f->focusWidget(), f->Text1);
    QCOMPARE(f->Text1->selectedText(), sample::kSecondSampleAddress);

    // Any other text is left as it is.
    f->ListView1[0]->setFocus();
    f->Text1->setText(QStringLiteral("https://v.example/1"));
    press(f->Picture4, {300, 10});
    moveTo(f->Picture4, {310, 12});
    QCOMPARE(f->focusWidget(), f->ListView1[0]);
}

void TstChrome::titleBarClickFocusesAddressBar()
{
    f->ListView1[0]->setFocus();
    press(f->Picture4, {300, 10});
    release(f->Picture4, {300, 10});
    QCOMPARE(f->focusWidget(), f->Text1);
}

void TstChrome::doubleClickTogglesMaximised()
{
    f->Timer9->setEnabled(true);
    doubleClick(f->Picture4, {300, 10});
    QVERIFY(f->isMaximized());
    QVERIFY(gripsHidden());
    QVERIFY(!f->Timer9->isEnabled());
    QCOMPARE(right(f->Label25), right(f->Label8[0]));
    // The platform sizes the window afterwards; the check stays off.
    AWAIT_COMPARE(f->size(), f->screen()->availableGeometry().size());
    QVERIFY(!f->Timer9->isEnabled());
    QVERIFY(gripsHidden());
    QVERIFY(right(f->Label25) <= right(f->Label8[0]));

    doubleClick(f->Picture4, {300, 10});
    QVERIFY(!f->isMaximized());
    QCOMPARE(f->windowState(), Qt::WindowNoState);
    QVERIFY(gripsVisible());
    QVERIFY(f->Timer9->isEnabled());
    AWAIT_COMPARE(f->size(), QSize(1000, 666));
    QVERIFY(gripsVisible());
}

void TstChrome::doubleClickLeavesMinimisedAlone()
{
    f->setWindowState(Qt::WindowMinimized);
    doubleClick(f->Picture4, {300, 10});
    QCOMPARE(f->windowState(), Qt::WindowMinimized);
}

void TstChrome::windowButtons_data()
{
    QTest::addColumn<bool>("startMaximised");
    QTest::addColumn<int>("button");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<bool>("endMaximised");
    QTest::newRow("Maximize on normal") << false << 1 << Qt::LeftButton << true << true;
    QTest::newRow("Maximize by right button") << false << 1 << Qt::RightButton << true << true;
    QTest::newRow("Maximize on maximised") << true << 1 << Qt::LeftButton << false << true;
    QTest::newRow("Normal on maximised") << true << 2 << Qt::LeftButton << true << false;
    QTest::newRow("Normal on normal") << false << 2 << Qt::LeftButton << false << false;
}

void TstChrome::windowButtons()
{
    QFETCH(bool, startMaximised);
    QFETCH(int, button);
    QFETCH(Qt::MouseButton, mouseButton);
    QFETCH(bool, acts);
    QFETCH(bool, endMaximised);
    if (startMaximised) {
        clickButton(*f, 1);
        AWAIT_COMPARE(f->size(), screenArea().size());
    }
    // Markers that only an acting button changes: the counter's place, and
    // grips shown for "Maximize" (which hides them) and hidden for "Normal".
    ctl::setLeft(f->Label25, 100);
    const bool marker = button == 1;
    f->Picture6->setVisible(marker);
    f->Picture7->setVisible(marker);
    f->Timer9->setEnabled(true);

    clickButton(*f, button, mouseButton);
    QCOMPARE(f->isMaximized(), endMaximised);
    const bool shown = acts ? !endMaximised : marker;
    QCOMPARE(gripsVisible(), shown);
    QCOMPARE(gripsHidden(), !shown);
    if (acts && endMaximised)
        QCOMPARE(right(f->Label25), right(f->Label8[0]));
    if (!acts)
        QCOMPARE(ctl::left(f->Label25), 100.0);
    // Neither button switches the on-screen check off.
    QVERIFY(f->Timer9->isEnabled());
}

void TstChrome::buttonHover_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 4; ++i)
        QTest::addRow("Label12(%d)", i) << i;
}

void TstChrome::buttonHover()
{
    QFETCH(int, index);
    // Start from another hot button: only one is hot at a time.
    moveTo(f->Label12[(index + 1) % 4], {3, 3}, Qt::NoButton);
    moveTo(f->Label12[index], {3, 3}, Qt::NoButton);
    for (const auto &[i, button] : f->Label12) {
        if (i != index) {
            QVERIFY2(buttonIsNormal(button), qPrintable(button->objectName()));
            continue;
        }
        QCOMPARE(button->backColor(), kPanelBack);
        QVERIFY(button->font().bold());
        QCOMPARE(button->foreColor(), i == 0 ? kHotText : kText);
    }
    moveTo(f->Picture4, {100, 3}, Qt::NoButton);
    QVERIFY(buttonIsNormal(f->Label12[index]));
}

// Each row: the window's starting size, the pointer's offsets in the grip's
// inner coordinates on successive movements with the left button held, and
// the window's size after each movement.
void TstChrome::widthGrip_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<double>>("moves");
    QTest::addColumn<QList<int>>("widths");
    // Width = grip left + x + 4; the window rules put the grip at W - 5.
    QTest::newRow("right edge follows the pointer")
        << 1000 << QList<double>{20, 1, 2} << QList<int>{1019, 1019, 1021};
    QTest::newRow("leftwards") << 1000 << QList<double>{-100, -1} << QList<int>{899, 897};
    // Never below 870 px: a movement further left stops there, with the
    // grip at the window's edge, and the drag goes on.
    QTest::newRow("minimum width") << 900 << QList<double>{-40, -10, 50, 50} << QList<int>{870, 870, 919, 968};
    QTest::newRow("one long movement left") << 1000 << QList<double>{-830, -100} << QList<int>{870, 870};
    // A window narrower than that (made so otherwise) snaps to 870 px on the
    // next movement (grip at 865), which still applies its own offset, and
    // the drag ends: later movements do nothing.
    QTest::newRow("snap with the pointer right of the grip")
        << 560 << QList<double>{8, 50} << QList<int>{877, 877};
    QTest::newRow("exactly 870 px is not below the minimum")
        << 870 << QList<double>{1, -3, 20, 5} << QList<int>{870, 870, 889, 893};
}

void TstChrome::widthGrip()
{
    QFETCH(int, start);
    QFETCH(QList<double>, moves);
    QFETCH(QList<int>, widths);
    f->resize(start, 666);
    QCOMPARE(ctl::left(f->Picture6), start - 5.0);
    QWidget *grip = f->Picture6;
    const double border = ctl::borderOf(grip);
    press(grip, {border + 2, 10});
    for (qsizetype k = 0; k < moves.size(); ++k) {
        const int before = f->width();
        moveTo(grip, {border + moves[k], 10});
        QCOMPARE(f->width(), widths[k]);
        // A new width re-lays the window, which puts the grip at W - 5; an
        // unchanged width leaves the grip where the pointer took it.
        if (f->width() != before)
            QCOMPARE(ctl::left(grip), f->width() - 5.0);
        QCOMPARE(f->height(), 666);
    }
}

void TstChrome::heightGrip_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<double>>("moves");
    QTest::addColumn<QList<int>>("heights");
    // Height = grip top + y + 6; the window rules put the grip at H - 5.
    QTest::newRow("bottom edge follows the pointer") << 666 << QList<double>{10, 2} << QList<int>{677, 680};
    QTest::newRow("upwards") << 666 << QList<double>{-100} << QList<int>{567};
    // Never below 520 px, with the grip at the window's foot there; the
    // drag goes on.
    QTest::newRow("minimum height") << 540 << QList<double>{-20, -5, 40} << QList<int>{521, 520, 561};
    QTest::newRow("one long movement up") << 666 << QList<double>{-600} << QList<int>{520};
    // A window shorter than that snaps to 520 px (grip at 515), applies the
    // movement's own offset, and the drag ends.
    QTest::newRow("snap below the minimum") << 480 << QList<double>{10, 40} << QList<int>{531, 531};
}

void TstChrome::heightGrip()
{
    QFETCH(int, start);
    QFETCH(QList<double>, moves);
    QFETCH(QList<int>, heights);
    f->resize(1000, start);
    QWidget *grip = f->Picture7;
    const double border = ctl::borderOf(grip);
    press(grip, {50, border + 2});
    for (qsizetype k = 0; k < moves.size(); ++k) {
        const int before = f->height();
        moveTo(grip, {50, border + moves[k]});
        QCOMPARE(f->height(), heights[k]);
        if (f->height() != before)
            QCOMPARE(ctl::top(grip), f->height() - 5.0);
        QCOMPARE(f->width(), 1000);
    }
    f->Timer9->setEnabled(false);
    release(grip, {50, border});
    QVERIFY(f->Timer9->isEnabled());
}

void TstChrome::gripPressStartsANewDrag()
{
    f->resize(560, 666);
    QWidget *grip = f->Picture6;
    press(grip, {3, 10});
    moveTo(grip, {1, 10}); // snaps to the smallest width, and no further left
    QCOMPARE(f->width(), 870);
    moveTo(grip, {31, 10});
    QCOMPARE(f->width(), 870);
    release(grip, {31, 10});
    f->resize(900, 666);
    press(grip, {3, 10});
    moveTo(grip, {11, 10});
    QCOMPARE(f->width(), 900 - 5 + 10 + 4);
    // The button must be held.
    moveTo(grip, {61, 10}, Qt::NoButton);
    QCOMPARE(f->width(), 909);
}

void TstChrome::onScreenCheck_data()
{
    // Positions relative to the usable screen area; 5 units round to 0 px,
    // the screen height less 800 units (53 1/3 px) rounds to the nearest px.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expectedTop");
    QTest::addColumn<int>("expectedHeight"); // 0: screen height - 53 1/3 px
    const int sh = QGuiApplication::primaryScreen()->availableGeometry().height();
    QTest::newRow("above the screen") << -120 << 400 << 0 << 400;
    QTest::newRow("top at the edge stays") << 0 << 400 << 0 << 400;
    QTest::newRow("fits with 40 px to spare") << 100 << sh - 140 << 100 << sh - 140;
    QTest::newRow("within 40 px of the bottom") << 100 << sh - 139 << 0 << 0;
    QTest::newRow("beyond the bottom") << 300 << sh - 100 << 0 << 0;
    QTest::newRow("above and too tall") << -50 << sh + 10 << 0 << 0;
}

void TstChrome::onScreenCheck()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, expectedTop);
    QFETCH(int, expectedHeight);
    const QRect area = screenArea();
    f->setGeometry(area.x() + 30, area.y() + top, 700, height);
    emit f->Timer9->Tick();
    QCOMPARE(f->y() - area.y(), expectedTop);
    QCOMPARE(f->height(), expectedHeight ? expectedHeight : qRound(area.height() - 800.0 / 15));
    QCOMPARE(f->x(), area.x() + 30);
    QCOMPARE(f->width(), 700);
    QVERIFY(!f->Timer9->isEnabled());
}

void TstChrome::movesAndResizesArmTheCheck()
{
    f->Timer9->setEnabled(false);
    f->move(f->pos() + QPoint(5, 5));
    QVERIFY(f->Timer9->isEnabled());
    f->Timer9->setEnabled(false);
    f->resize(900, 600);
    QVERIFY(f->Timer9->isEnabled());

    // A maximised window is never pulled back.
    doubleClick(f->Picture4, {300, 10});
    AWAIT_COMPARE(f->size(), screenArea().size());
    const QRect maximised = f->geometry();
    emit f->Timer9->Tick();
    QCOMPARE(f->geometry(), maximised);
    QVERIFY(f->isMaximized());
}

void TstChrome::minimiseAndRestore_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

void TstChrome::minimiseAndRestore()
{
    QFETCH(bool, maximised);
    if (maximised) {
        clickButton(*f, 1);
        AWAIT_COMPARE(f->size(), screenArea().size());
    }
    QVERIFY(!chrome()->proxy());
    clickButton(*f, 3);
    Form2 *proxy = chrome()->proxy();
    QVERIFY(proxy);
    QVERIFY(f->isHidden());
    QVERIFY(proxy->isVisible());
    QVERIFY(proxy->isMinimized());
    QCOMPARE(proxy->windowTitle(), QStringLiteral("ZOK Video Download App"));
    QCOMPARE(f->isMaximized(), maximised);

    // While it stays minimised the watch leaves everything as it is.
    emit proxy->Timer1->Tick();
    QVERIFY(f->isHidden());
    QVERIFY(proxy->isVisible());

    // Restored from the taskbar: the running watch brings the main window back
    // (at test speed; its 250 ms are checked with the proxy, and run for real
    // in the taskbar test).
    proxy->Timer1->setInterval(1);
    proxy->setWindowState(Qt::WindowNoState);
    AWAIT_VERIFY(f->isVisible());
    QVERIFY(proxy->isHidden());
    QCOMPARE(f->isMaximized(), maximised);

    // The same proxy serves the next minimise.
    clickButton(*f, 3);
    QCOMPARE(chrome()->proxy(), proxy);
    QVERIFY(f->isHidden());
    QVERIFY(proxy->isMinimized());
    QVERIFY(proxy->isVisible());
}

void TstChrome::proxyIsAnOwnerlessDotOffScreen()
{
    clickButton(*f, 3);
    Form2 *proxy = chrome()->proxy();
    QVERIFY(proxy);
    // A window of its own in the taskbar: no owner widget, no transient parent.
    QVERIFY(proxy->isWindow());
    QVERIFY(!proxy->parentWidget());
    QVERIFY(proxy->windowHandle());
    QVERIFY(!proxy->windowHandle()->transientParent());
    QCOMPARE(proxy->size(), QSize(1, 1));
    const QRect desktop = f->screen()->virtualGeometry();
    QCOMPARE(proxy->pos(), desktop.bottomRight() + QPoint(1, 1));
    QVERIFY(!proxy->windowIcon().isNull());
    QCOMPARE(proxy->palette().color(QPalette::Window), QColor(19, 28, 33));
    QCOMPARE(proxy->Timer1->interval(), 250);
    QVERIFY(proxy->Timer1->isEnabled());
}

void TstChrome::iconHoverShowsTheProxy()
{
    // A fresh proxy comes up minimised: the running window gains a taskbar
    // button, and the proxy stays where it was placed at load.
    f->Picture8->show();
    moveTo(f->Image3, {4, 4}, Qt::NoButton);
    Form2 *proxy = chrome()->proxy();
    QVERIFY(proxy);
    QVERIFY(proxy->isVisible());
    QVERIFY(proxy->isMinimized());
    const QRect desktop = f->screen()->virtualGeometry();
    QCOMPARE(proxy->pos(), desktop.bottomRight() + QPoint(1, 1));
    QVERIFY(f->isVisible());

    // A proxy restored before shows just above the window's top-left corner,
    // and the watch puts it away again.
    proxy->setWindowState(Qt::WindowNoState);
    emit proxy->Timer1->Tick();
    QVERIFY(proxy->isHidden());
    moveTo(f->Image3, {4, 4}, Qt::NoButton);
    QVERIFY(proxy->isVisible());
    QCOMPARE(proxy->x(), f->x());
    QCOMPARE(proxy->y(), f->y() - proxy->frameGeometry().height());
    emit proxy->Timer1->Tick();
    QVERIFY(proxy->isHidden());
    QVERIFY(f->isVisible());
}

void TstChrome::closeEndsTheProgram()
{
    clickButton(*f, 3); // the proxy is loaded and minimised
    Form2 *proxy = chrome()->proxy();
    proxy->setWindowState(Qt::WindowNoState);
    emit proxy->Timer1->Tick();
    QVERIFY(f->isVisible());
    QTimer::singleShot(0, f.get(), [this] { clickButton(*f, 0); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(f->isHidden());
    QVERIFY(proxy->isHidden());
    QVERIFY(!proxy->Timer1->isEnabled());
}

void TstChrome::closeDuringADownloadLeavesTheDownloader()
{
    const QString dir = testEnv().root();
    const QString started = dir + QStringLiteral("/started");
    const QString go = dir + QStringLiteral("/go");
    const QString after = dir + QStringLiteral("/after");
    fakedl::install(testEnv().appFolder(),
                    {QStringLiteral("out [download] Destination: ") + dir + QStringLiteral("/clip.mp4\\n"),
                     QStringLiteral("touch ") + started, QStringLiteral("await ") + go,
                     QStringLiteral("touch ") + after, QStringLiteral("exit 0")});
    // Close is pressed while the download runs, inside its nested loop.
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, f.get(), [&] {
        if (f->DownloadInProgress && QFile::exists(started)) {
            watch.stop();
            clickButton(*f, 0);
        }
    });
    watch.start();
    QTimer::singleShot(0, f.get(), [this] {
        f->Text1->setText(QStringLiteral("https://v.example/long"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(f->isHidden());
    QVERIFY(!f->DownloadInProgress);
    // The downloader was not stopped: it goes on with its script.
    QVERIFY(!QFile::exists(after));
    QFile(go).open(QIODevice::WriteOnly);
    AWAIT_VERIFY(QFile::exists(after));
}

ZOK_TEST_MAIN(TstChrome)
#include "tst_chrome.moc"
