// The control layer every window is built from: fractional geometry, borders,
// refused sizes, synchronous resize notifications, caption labels, timers and
// pointer notifications.
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/controls/ControlArray.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/Picture.h"
#include "ui/controls/PointerEvents.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

// Exercises the ctl controls through their public functions, with each slot building its own
// widgets so that no state passes from one test to the next. Geometry is checked on two levels:
// the fractional values that ctl::geometry and its relatives report, and the whole pixels
// QWidget::geometry holds. A slot with a _data twin runs once per row and reads the columns by
// name through QFETCH. Stack-built parents are declared before their children, so the children go
// first and no parent deletes an object on the stack. Only the pointer test shows a window.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void fractionalGeometryKeptAndRounded_data();
    void fractionalGeometryKeptAndRounded();
    void borderOffsetsChildren();
    void negativeSizeRefused_data();
    void negativeSizeRefused();
    void resizeRaisedAtOnce();
    void labelFitsCaptionAndFont();
    void labelAmpersands_data();
    void labelAmpersands();
    void labelBorderKeepsInside();
    void timerReEnableKeepsSchedule();
    void timerDesignState();
    void pointerEventOrder_data();
    void pointerEventOrder();
    void checkBoxAndTextBoxNotifications();
    void textBoxStartsAsAFreshLineEdit_data();
    void textBoxStartsAsAFreshLineEdit();
    void controlArrayKeepsIndexOrderWithGaps();
};

void TestControls::fractionalGeometryKeptAndRounded_data()
{
    QTest::addColumn<QRectF>("set");
    QTest::addColumn<QRect>("applied");
    QTest::newRow("whole") << QRectF(10, 20, 30, 40) << QRect(10, 20, 30, 40);
    // Each of the four numbers is rounded by itself, not the edges. Here left 390.5 becomes 391
    // and width 166.5 becomes 167, so the pixel right edge is 558 although the fractional one is
    // 557.
    QTest::newRow("halves round away from zero")
        << QRectF(390.5, 249.75, 166.5, 679.5) << QRect(391, 250, 167, 680);
    QTest::newRow("panel top") << QRectF(10, 3.38, 682, 169) << QRect(10, 3, 682, 169);
    // -4.5 must become -5; rounding halves upwards would give -4. The height of 0 also shows that
    // an empty size is accepted.
    QTest::newRow("negative position") << QRectF(-4.5, -1, 595.084, 0) << QRect(-5, -1, 595, 0);
}

void TestControls::fractionalGeometryKeptAndRounded()
{
    QFETCH(QRectF, set);
    QFETCH(QRect, applied);
    QWidget parent;
    // The library's controls keep the fractions themselves, any other
    // widget in a property: both the same to their users.
    ctl::Picture picture(&parent, QStringLiteral("Pic"));
    ctl::Label label(&parent, QStringLiteral("Label"));
    QWidget plain(&parent);
    // The two casts give the braced list a single element type, QWidget *, without which the loop
    // would not compile.
    for (QWidget *pic : {static_cast<QWidget *>(&picture), static_cast<QWidget *>(&label), &plain}) {
        QVERIFY(ctl::setGeometry(pic, set.left(), set.top(), set.width(), set.height()));
        // The fractions must come back as they were set, not be read from the rounded pixels: 3.38
        // stays 3.38 while the widget itself sits at 3.
        QCOMPARE(ctl::geometry(pic), set);
        QCOMPARE(ctl::left(pic), set.left());
        QCOMPARE(ctl::width(pic), set.width());
        QCOMPARE(pic->geometry(), applied);

        // Single-property setters keep the other fractions.
        QVERIFY(ctl::setLeft(pic, 1.25));
        // A setter that rebuilt the rectangle from the widget's pixels would fail here: in the
        // "panel top" row the top would come back as 3 instead of 3.38.
        QCOMPARE(ctl::geometry(pic), QRectF(1.25, set.top(), set.width(), set.height()));
        QCOMPARE(pic->geometry().topLeft(), QPoint(1, applied.top()));
    }
}

void TestControls::borderOffsetsChildren()
{
    QWidget top;
    ctl::Picture box(&top, QStringLiteral("Box"));
    ctl::setGeometry(&box, 5, 5, 100, 50);
    ctl::Label child(&box, QStringLiteral("Child"), QStringLiteral("x"));
    ctl::setGeometry(&child, 0, 0, 20, 10);
    QCOMPARE(child.geometry().topLeft(), QPoint(0, 0));

    // A border added later moves the existing child inside it.
    box.setBorder(true);
    // The child is still at fraction 0, 0; the border alone shifts its pixels, and it does so
    // without the child being placed again.
    QCOMPARE(child.geometry().topLeft(), QPoint(1, 1));
    // The border goes into the pixel position only. Were it added to the stored value, every
    // switch of the border would make the child drift.
    QCOMPARE(ctl::left(&child), 0.0);
    // One border pixel is taken off on both sides: 100 - 2 = 98, and 50 - 2 = 48 for the height.
    // The outer width stays 100.
    QCOMPARE(ctl::innerWidth(&box), 98.0);
    QCOMPARE(ctl::innerHeight(&box), 48.0);
    QCOMPARE(ctl::width(&box), 100.0);

    // A child placed afterwards is measured from the inner corner as well.
    ctl::setGeometry(&child, 10.5, -2, 20, 10);
    // 10.5 plus the border pixel is 11.5, which rounds to 12; -2 plus 1 is -1. With the border
    // gone, 10.5 rounds to 11 and the top returns to -2.
    QCOMPARE(child.geometry().topLeft(), QPoint(12, -1));

    box.setBorder(false);
    QCOMPARE(child.geometry().topLeft(), QPoint(11, -2));
    QCOMPARE(ctl::innerWidth(&box), 100.0);

    // A plain widget's border is recorded for it just the same.
    QWidget frame(&top);
    ctl::setGeometry(&frame, 0, 0, 60, 30);
    QWidget inside(&frame);
    ctl::setGeometry(&inside, 2.5, 3, 10, 10);
    // The border is set after the child was placed, so this call has to move existing children
    // too: 2.5 + 1 = 3.5 rounds to 4, and 3 + 1 = 4.
    ctl::setBorderWidth(&frame, 1);
    QCOMPARE(ctl::borderOf(&frame), 1);
    QCOMPARE(inside.geometry().topLeft(), QPoint(4, 4));
    QCOMPARE(ctl::innerWidth(&frame), 58.0);
}

void TestControls::negativeSizeRefused_data()
{
    QTest::addColumn<int>("which");
    // The number picks the setter in the switch of negativeSizeRefused(), so a new row needs a
    // case of its own there.
    QTest::newRow("width") << 0;
    QTest::newRow("height") << 1;
    QTest::newRow("size") << 2;
    QTest::newRow("geometry") << 3;
    QTest::newRow("not finite") << 4;
}

void TestControls::negativeSizeRefused()
{
    QFETCH(int, which);
    QWidget parent;
    ctl::Picture pic(&parent, QStringLiteral("Pic"));
    // The starting size has fractions so that a refused call which still stored the rounded pixels
    // would show up in the comparison below.
    ctl::setGeometry(&pic, 3, 4, 50.5, 60.5);
    // Attached after the first setGeometry, whose own resize would otherwise be counted.
    QSignalSpy resized(&pic, &ctl::Picture::Resize);
    const QRect before = pic.geometry();

    // Starts as true, so a row without a matching case fails at the check below instead of passing
    // unnoticed.
    bool ok = true;
    switch (which) {
    case 0: ok = ctl::setWidth(&pic, -0.5); break;
    case 1: ok = ctl::setHeight(&pic, -63); break;
    case 2: ok = ctl::setSize(&pic, 10, -1); break;
    // The position 0, 0 is valid here and only the width is not. The call must be refused as a
    // whole, leaving the control at 3, 4.
    case 3: ok = ctl::setGeometry(&pic, 0, 0, -18, 10); break;
    // NaN compares false with every number, so a plain test for "less than zero" would let it
    // through.
    case 4: ok = ctl::setWidth(&pic, std::nan("")); break;
    }
    QVERIFY(!ok);
    QCOMPARE(ctl::geometry(&pic), QRectF(3, 4, 50.5, 60.5));
    QCOMPARE(pic.geometry(), before);
    // A refusal must be silent as well: handlers of Resize would otherwise run for a size that
    // never changed.
    QCOMPARE(resized.count(), 0);

    // A missing control is refused the same way.
    QVERIFY(!ctl::setWidth(nullptr, 10));
    QVERIFY(!ctl::setLeft(nullptr, 10));
    // Zero is a size, not a refusal.
    QVERIFY(ctl::setWidth(&pic, 0));
    QCOMPARE(ctl::width(&pic), 0.0);
}

void TestControls::resizeRaisedAtOnce()
{
    QWidget parent; // never shown: Qt's own resize events would be deferred
    ctl::Picture pic(&parent, QStringLiteral("Pic"));
    ctl::setGeometry(&pic, 0, 0, 10, 10);
    pic.hide();

    QList<double> seen; // the width as the handler saw it
    // Reading the width inside the handler shows that the new value is stored before the signal
    // goes out; a handler laying out its children depends on that order.
    connect(&pic, &ctl::Picture::Resize, &pic, [&] { seen << ctl::width(&pic); });

    QVERIFY(ctl::setWidth(&pic, 20.5));
    QCOMPARE(seen, QList<double>{20.5}); // before setWidth returned
    QVERIFY(ctl::setHeight(&pic, 30));
    // A change of height alone counts too, so the list now has two entries, both with the width
    // 20.5.
    QCOMPARE(seen.size(), 2);
    // Moving, or setting the same size again, is no resize.
    QVERIFY(ctl::setGeometry(&pic, 7, 8, 20.5, 30));
    QVERIFY(ctl::setLeft(&pic, 9));
    // Still two: setGeometry moved the control but repeated 20.5 by 30, and setLeft does not touch
    // the size.
    QCOMPARE(seen.size(), 2);

    // Nested: a handler that resizes another container sees that one's
    // handler run inside its own call.
    ctl::Picture inner(&parent, QStringLiteral("Inner"));
    QStringList order;
    connect(&inner, &ctl::Picture::Resize, &inner, [&] { order << QStringLiteral("inner"); });
    // This adds a second handler to pic. The first one stays connected and goes on filling seen,
    // which is no longer looked at.
    connect(&pic, &ctl::Picture::Resize, &pic, [&] {
        order << QStringLiteral("outer start");
        ctl::setWidth(&inner, ctl::width(&pic) - 20);
        order << QStringLiteral("outer end");
    });
    ctl::setWidth(&pic, 100);
    // "inner" between the two outer entries is the proof of a direct call. A queued notification
    // would come after "outer end", or not at all, since no event loop runs here.
    QCOMPARE(order, (QStringList{"outer start", "inner", "outer end"}));
    // The outer handler saw the new width: 100 - 20 = 80.
    QCOMPARE(ctl::width(&inner), 80.0);
}

void TestControls::labelFitsCaptionAndFont()
{
    QWidget parent;
    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(8.25);
    parent.setFont(base);
    ctl::Label label(&parent, QStringLiteral("L"), QStringLiteral("short"));
    ctl::setGeometry(&label, 4, 5, 300, 40);

    // Without auto-size the caption does not change the size.
    label.setCaption(QStringLiteral("a much longer caption than before"));
    QCOMPARE(ctl::width(&label), 300.0);

    // Works out the expected size from the label's current font and shown text at each call, so
    // the same helper serves after a new caption or font. Rounding up keeps the last fraction of a
    // pixel of the text from being cut off.
    auto fitted = [&label] {
        const QFontMetricsF fm(label.font());
        return QSizeF(std::ceil(fm.horizontalAdvance(label.text())), std::ceil(fm.height()));
    };
    // Switching auto-size on must fit the label at once, without waiting for the next caption.
    label.setAutoSize(true);
    QCOMPARE(ctl::geometry(&label).size(), fitted());
    QCOMPARE(ctl::left(&label), 4.0); // the corner stays
    const double longWidth = ctl::width(&label);

    label.setCaption(QStringLiteral("short"));
    QVERIFY(ctl::width(&label) < longWidth);
    QCOMPARE(ctl::geometry(&label).size(), fitted());

    const double smallHeight = ctl::height(&label);
    label.setFontSpec(QStringLiteral("Arial"), 48);
    // Going from 8.25 to 48 points is a factor of about 5.8. Asking for more than 3 leaves room
    // for differences in font metrics between machines.
    QVERIFY(ctl::height(&label) > 3 * smallHeight);
    QCOMPARE(ctl::geometry(&label).size(), fitted());

    // A font inherited from the container refits as well.
    ctl::Label inherits(&parent, QStringLiteral("I"), QStringLiteral("inherited"));
    // This label never gets a font of its own; setting one would cut it off from the parent's font
    // and defeat the check.
    inherits.setAutoSize(true);
    const double before = ctl::width(&inherits);
    QFont bigger = base;
    bigger.setPointSizeF(16);
    parent.setFont(bigger);
    // 16 points over 8.25 is a factor of about 1.9, so 1.5 is passed with room to spare. Qt hands
    // the new font to the children inside setFont, hence no waiting.
    QVERIFY(ctl::width(&inherits) > 1.5 * before);

    // A border adds one pixel on each side.
    inherits.setBorder(true);
    const QFontMetricsF fm(inherits.font());
    QCOMPARE(ctl::width(&inherits), std::ceil(fm.horizontalAdvance(inherits.text())) + 2);
}

void TestControls::labelAmpersands_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("doubled") << "Donations && Support"
                             << "Donations & Support";
    QTest::newRow("two pairs") << "A && B && C"
                               << "A & B & C";
    QTest::newRow("none") << "Contact"
                          << "Contact";
    // Pairs are taken from left to right and each gives one ampersand, so four make two. The
    // result is not folded a second time.
    QTest::newRow("four") << "&&&&"
                          << "&&";
    // NUL, escape, delete and U+0085 each turn into the replacement character U+FFFD, while the
    // tab becomes a space. The "[31m" after the escape is ordinary text and stays.
    QTest::newRow("control characters") << QStringLiteral("a%1b\x1b[31mc\td\x7f\u0085e").arg(QChar(0))
                                        << QStringLiteral("a\ufffdb\ufffd[31mc d\ufffd\ufffde");
    QTest::newRow("longest whole")
        << QString(ctl::Label::MaxShownChars, u'x') << QString(ctl::Label::MaxShownChars, u'x');
    // The ellipsis counts towards the limit: MaxShownChars - 1 characters are kept and the
    // ellipsis makes up the last one.
    QTest::newRow("cut")
        << QString(5000, u'x') + u'y' << QString(ctl::Label::MaxShownChars - 1, u'x') + QChar(0x2026);
    // The limit applies to the text after folding: twice MaxShownChars ampersands fold to exactly
    // MaxShownChars and are shown without a cut.
    QTest::newRow("pairs counted as shown")
        << QString(2 * ctl::Label::MaxShownChars, u'&') << QString(ctl::Label::MaxShownChars, u'&');
    // 3000 ampersands fold to 1500, so this row only expects a cut as long as MaxShownChars is
    // below 1500. Raising the constant past that means changing the row.
    QTest::newRow("pairs cut")
        << QString(3000, u'&') << QString(ctl::Label::MaxShownChars - 1, u'&') + QChar(0x2026);
    // The emoji takes two UTF-16 units and starts at MaxShownChars - 2. Keeping MaxShownChars - 1
    // units would split it, so it is dropped whole and the result is one unit shorter than the
    // limit.
    QTest::newRow("no half character at the cut")
        << QString(ctl::Label::MaxShownChars - 2, u'x') + QStringLiteral("\U0001F600 and more")
        << QString(ctl::Label::MaxShownChars - 2, u'x') + QChar(0x2026);
}

void TestControls::labelAmpersands()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QWidget parent;
    ctl::Label label(&parent, QStringLiteral("L"));
    QSignalSpy changed(&label, &ctl::Label::Change);
    label.setCaption(caption);
    // caption() gives back the text as it was set, with its pairs and its full length; folding and
    // cutting affect only what text() shows.
    QCOMPARE(label.caption(), caption);
    QCOMPARE(label.text(), shown);
    QCOMPARE(ctl::Label::displayText(caption), shown);
    QCOMPARE(changed.count(), 1);
    label.setCaption(caption);
    QCOMPARE(changed.count(), 1); // the same caption again is no change
}

void TestControls::labelBorderKeepsInside()
{
    QWidget parent;
    ctl::Label label(&parent, QStringLiteral("L"), QStringLiteral("Close"));
    label.setForeColor(QColor(192, 192, 192));
    label.setBackColor(QColor(64, 64, 64));
    label.setOpaque(true);
    label.setBorder(true);
    ctl::setGeometry(&label, 0, 0, 41, 17);
    QVERIFY(label.hasBorder());
    // 41 by 17 less one pixel on each side leaves 39 by 15, starting at 1, 1. Text is laid out in
    // this rectangle, so it cannot run over the frame.
    QCOMPARE(label.contentsRect(), QRect(1, 1, 39, 15));

    // The frame keeps its own colour when the text colour changes (hover).
    const QImage before = label.grab().toImage();
    label.setForeColor(QColor(255, 255, 255));
    const QImage after = label.grab().toImage();
    // Two points of the top edge are compared, the corner and the middle, so a frame redrawn in
    // the new text colour only in part would still be found.
    QCOMPARE(after.pixelColor(0, 0), before.pixelColor(0, 0));
    QCOMPARE(after.pixelColor(20, 0), before.pixelColor(20, 0));
    // Half-way down the left edge: comparing with the new text colour itself also fails a frame
    // that merely follows it.
    QVERIFY(after.pixelColor(0, 8) != QColor(255, 255, 255));
    // Inside the frame the opaque back colour shows.
    QCOMPARE(after.pixelColor(2, 2), QColor(64, 64, 64));

    label.setBorder(false);
    QCOMPARE(label.contentsRect(), QRect(0, 0, 41, 17));
}

void TestControls::timerReEnableKeepsSchedule()
{
    // A precise timer reports its remaining time to the millisecond.
    ctl::Timer timer(nullptr, QStringLiteral("T"), 10000, true, Qt::PreciseTimer);
    QVERIFY(timer.isEnabled());
    // Let some of the interval pass, then enable the running timer again.
    AWAIT_VERIFY(timer.remainingTime() < 9990);
    // Taken after some of the interval has gone by, so a restart by the next call would show as a
    // jump back to about 10000.
    const int left = timer.remainingTime();
    timer.setEnabled(true);
    QVERIFY(timer.isEnabled());
    QVERIFY(timer.remainingTime() <= left);

    // Switching it off and on starts a fresh interval.
    timer.setEnabled(false);
    QVERIFY(!timer.isEnabled());
    // A stopped timer reports -1, not 0, which would read as being due now.
    QCOMPARE(timer.remainingTime(), -1);
    timer.setEnabled(true);
    // left is below 9990, so a fresh interval of 10000 lies above it, provided that no more than
    // about ten milliseconds pass between the two calls.
    QVERIFY(timer.remainingTime() > left);

    // A new interval on a disabled timer does not start it.
    timer.setEnabled(false);
    // QTimer-like restarts are the risk here: the interval has to be stored without the timer
    // being switched on as a side effect.
    timer.setInterval(500);
    QVERIFY(!timer.isEnabled());
    QCOMPARE(timer.interval(), 500);
}

void TestControls::timerDesignState()
{
    QObject holder;
    ctl::Timer off(&holder, QStringLiteral("Off"), 1750, false);
    ctl::Timer fine(&holder, QStringLiteral("Fine"), 1, false, Qt::PreciseTimer);
    QVERIFY(!off.isEnabled());
    QCOMPARE(off.interval(), 1750);
    // Coarse is what a timer gets when no type is passed; precision has to be asked for, as for
    // "Fine".
    QCOMPARE(off.timerType(), Qt::CoarseTimer);
    QCOMPARE(fine.timerType(), Qt::PreciseTimer);
    // The constructor's name becomes the object name and its first argument the parent, which is
    // what lets findChild reach the timer.
    QCOMPARE(holder.findChild<ctl::Timer *>(QStringLiteral("Fine")), &fine);

    // The spy is attached before the timer is enabled, so that not even the first tick can be
    // missed. wait() returns at that tick; 5000 is only the upper bound.
    QSignalSpy ticks(&fine, &ctl::Timer::Tick);
    fine.setEnabled(true);
    QVERIFY(ticks.wait(5000));
}

void TestControls::pointerEventOrder_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left click") << Qt::LeftButton << QPoint(10, 10) << QStringList{"down", "up", "click"};
    // x = 500 lies beyond the target, which is 100 wide. The release still reaches it and raises
    // "up", but no click follows.
    QTest::newRow("release outside") << Qt::LeftButton << QPoint(500, 10) << QStringList{"down", "up"};
    QTest::newRow("right button") << Qt::RightButton << QPoint(10, 10) << QStringList{"down", "up"};
}

void TestControls::pointerEventOrder()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(QStringList, expected);

    QWidget top;
    top.resize(300, 100);
    ctl::Label target(&top, QStringLiteral("Target"), QStringLiteral("press me"));
    ctl::setGeometry(&target, 0, 0, 100, 30);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));

    QStringList seen;
    ctl::PointerEvents *ev = ctl::events(&target);
    QCOMPARE(ctl::events(&target), ev); // one notifier per control
    connect(ev, &ctl::PointerEvents::MouseDown, this, [&](Qt::MouseButton b, QPointF) {
        // On a mismatch QCOMPARE leaves only this lambda. Nothing is then added to seen, so the
        // comparison of the order fails as well.
        QCOMPARE(b, button);
        seen << QStringLiteral("down");
    });
    connect(ev, &ctl::PointerEvents::MouseUp, this, [&](Qt::MouseButton b, QPointF) {
        QCOMPARE(b, button);
        seen << QStringLiteral("up");
    });
    connect(ev, &ctl::PointerEvents::Click, this, [&] { seen << QStringLiteral("click"); });

    QTest::mousePress(&target, button, {}, QPoint(10, 10));
    QTest::mouseRelease(&target, button, {}, releaseAt);
    // Compared before the double click below, whose own presses and releases add further entries
    // to seen.
    QCOMPARE(seen, expected);

    QSignalSpy dbl(ev, &ctl::PointerEvents::DblClick);
    QTest::mouseDClick(&target, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(dbl.count(), 1);
}

void TestControls::checkBoxAndTextBoxNotifications()
{
    QWidget top;
    ctl::CheckBox box(&top, QStringLiteral("Check"), QStringLiteral("Geo-Bypass"));
    QSignalSpy clicks(&box, &ctl::CheckBox::Click);
    box.setValue(1);
    box.setValue(1);
    box.setValue(0);
    // 0 to 1 and 1 to 0 are the two changes; setting 1 a second time is none.
    QCOMPARE(clicks.count(), 2); // every change, made by the program too
    QCOMPARE(box.value(), 0);

    ctl::TextBox text(&top, QStringLiteral("Text"), QStringLiteral("abc"));
    QSignalSpy keys(&text, &ctl::TextBox::KeyDown);
    QTest::keyClick(&text, Qt::Key_Return);
    QTest::keyClick(&text, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&text, Qt::Key_A, Qt::ShiftModifier); // Shift is pressed first
    // Return, keypad Enter, Shift and A make four. The Shift press is a key of its own at index 2,
    // which is why A is looked up at index 3.
    QCOMPARE(keys.count(), 4);
    QCOMPARE(keys.at(0).at(0).toInt(), 13);
    // The keypad's Enter reports the same code 13 as Return, so a handler needs to test for one
    // value only.
    QCOMPARE(keys.at(1).at(0).toInt(), 13);
    QCOMPARE(keys.at(3).at(0).toInt(), int(Qt::Key_A));
    QCOMPARE(keys.at(3).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
}

void TestControls::textBoxStartsAsAFreshLineEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ownFont");
    QTest::newRow("address in its own font") << "http://www.example.com/watch?v=a" << true;
    QTest::newRow("number in the container's font") << "5" << false;
    QTest::newRow("empty") << "" << true;
}

void TestControls::textBoxStartsAsAFreshLineEdit()
{
    // Made with its text, as a line edit made with it: nothing to undo, not
    // edited, the cursor at the end, nothing selected, in the font given
    // (else the container's).
    QFETCH(QString, text);
    QFETCH(bool, ownFont);
    QWidget top;
    QFont container(QStringLiteral("Arial"));
    container.setPointSizeF(8.25);
    top.setFont(container);
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(12);
    int changes = 0;
    // Text and font go in through the constructor, because setting them later would be a change of
    // an existing box rather than its starting state.
    ctl::TextBox box(&top, QStringLiteral("Text1"), text, ownFont ? std::optional<QFont>(big) : std::nullopt);
    // Connected after construction, so the count covers later edits only. changes is declared
    // before the box and therefore outlives it.
    QObject::connect(&box, &ctl::TextBox::Change, [&changes] { ++changes; });
    QCOMPARE(box.text(), text);
    QCOMPARE(box.font(), ownFont ? big : container);
    // The cursor stands after the last character, so typing continues the text. For the empty row
    // that is position 0.
    QCOMPARE(box.cursorPosition(), int(text.size()));
    QVERIFY(!box.isModified());
    QVERIFY(!box.isUndoAvailable());
    QVERIFY(!box.hasSelectedText());
    // Edits are reported from then on.
    box.setText(text + QLatin1Char('x'));
    QCOMPARE(changes, 1);
}

void TestControls::controlArrayKeepsIndexOrderWithGaps()
{
    auto indexes = [](const ctl::ControlArray<QWidget> &a, bool backwards) {
        QList<int> seen;
        if (backwards) {
            // end() stands past the last member, so the step back comes before the read. An empty
            // array has begin() equal to end() and the loop body never runs.
            for (auto it = a.end(); it != a.begin();) {
                --it;
                seen << it->first;
            }
        } else {
            for (const auto &[i, w] : a)
                seen << i;
        }
        return seen;
    };
    QWidget w0, w1, w3, other;
    ctl::ControlArray<QWidget> empty;
    QCOMPARE(empty.count(), 0);
    // -1 lets a loop from 0 to ubound() run zero times on an empty array.
    QCOMPARE(empty.ubound(), -1);
    QVERIFY(empty.begin() == empty.end());
    QCOMPARE(empty[0], nullptr);

    // Set out of order, with a gap at 2.
    ctl::ControlArray<QWidget> a;
    a.set(3, &w3);
    a.set(0, &w0);
    a.set(1, &w1);
    QCOMPARE(a.count(), 3);
    // The upper bound is the highest index in use, 3, and not count() - 1, which would be 2 here
    // because of the gap.
    QCOMPARE(a.ubound(), 3);
    QCOMPARE(a[0], &w0);
    QCOMPARE(a[3], &w3);
    // A gap, a negative index and one past the end all give a null pointer, so callers can test
    // the result instead of the range.
    QCOMPARE(a[2], nullptr);
    QCOMPARE(a[-1], nullptr);
    QCOMPARE(a[4], nullptr);
    QVERIFY(a.contains(1) && !a.contains(2) && !a.contains(-1) && !a.contains(7));
    QCOMPARE(indexes(a, false), QList<int>({0, 1, 3}));
    // The walk backwards has to step over the gap as well, going from 3 straight to 1.
    QCOMPARE(indexes(a, true), QList<int>({3, 1, 0}));
    for (const auto &[i, w] : a)
        QCOMPARE(w, a[i]);

    // Replacing a member keeps the count; a gap at the start is passed over.
    a.set(1, &other);
    // Index 1 was already taken, so the count stays 3; counting calls of set() would give 4.
    QCOMPARE(a.count(), 3);
    QCOMPARE(a[1], &other);
    ctl::ControlArray<QWidget> late;
    late.set(2, &w1);
    QCOMPARE(late.count(), 1);
    QCOMPARE(indexes(late, false), QList<int>({2}));
    // begin() has to stand at index 2 here. Were it to stand at the empty slot 0, the walk
    // backwards would not stop after the only member.
    QCOMPARE(indexes(late, true), QList<int>({2}));
}

ZOK_TEST_MAIN(TestControls)
#include "tst_controls.moc"
