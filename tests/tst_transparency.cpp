// The see-through key colour: the control's properties and its one-shot
// tick, the shape computed from the window's own pixels (every key-colour
// pixel outside, any other colour inside) and kept up to date as the window
// changes size and state.
#include "app/StartUp.h"
#include "platform/desktop/WindowColorKey.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/Palette.h"
#include "ui/TransparentColor.h"
#include "ui/controls/Timer.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

const QRgb kKey = qRgb(128, 128, 255);

// A plain patch of one colour, to put a known pixel somewhere.
class Patch : public QWidget
{
public:
    Patch(QWidget *parent, const QColor &c) : QWidget(parent), m_c(c) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_c); }

private:
    QColor m_c;
};

// The window as painted, also where its shape cuts it away.
QImage painted(QWidget *w)
{
    QImage image(w->size(), QImage::Format_RGB32);
    w->render(&image, QPoint(), QRegion(),
              QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return image;
}

QRegion shapeOf(QWidget *w)
{
    auto *key = platform::WindowColorKey::of(w);
    return key ? key->shape() : QRegion();
}

// The region drawn as an image: white inside, black outside.
QImage regionImage(const QRegion &r, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    for (const QRect &rect : r)
        p.fillRect(rect, Qt::white);
    return image;
}

// The first pixel that is outside the shape but not of the key colour, or
// inside it but of the key colour; nothing when the shape is exact.
std::optional<QPoint> shapeFault(QWidget *w, QRgb key)
{
    const QImage pixels = painted(w);
    const QImage shape = regionImage(shapeOf(w), w->size());
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const bool isKey = (pixels.pixel(x, y) & 0xffffff) == (key & 0xffffff);
            const bool inside = shape.pixel(x, y) == qRgb(255, 255, 255);
            if (isKey == inside)
                return QPoint(x, y);
        }
    return std::nullopt;
}

std::optional<QPoint> firstPixel(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

class TstTransparency : public QObject
{
    Q_OBJECT

private slots:
    void init() { testEnv().reset(); }

    void storedColourValues_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<quint32>("stored");
        QTest::newRow("key colour") << QColor(128, 128, 255) << quint32(16744576);
        QTest::newRow("white") << QColor(255, 255, 255) << quint32(16777215);
        QTest::newRow("black") << QColor(0, 0, 0) << quint32(0);
        QTest::newRow("red is the low byte") << QColor(255, 0, 0) << quint32(0xff);
        QTest::newRow("blue is the high byte") << QColor(0, 0, 255) << quint32(0xff0000);
    }
    void storedColourValues()
    {
        QFETCH(QColor, colour);
        QFETCH(quint32, stored);
        QCOMPARE(TransparentColor::toStored(colour), stored);
        QCOMPARE(TransparentColor::fromStored(stored), colour);
    }

    void defaultsWhenNothingIsSaved()
    {
        QWidget host;
        TransparentColor c(&host, QStringLiteral("probe"));
        c.ReadProperties({});
        QCOMPARE(c.MaskColor(), QColor(0, 0, 0));
        QCOMPARE(c.BackColor(), QColor(255, 255, 255));
        QVERIFY(c.Enable());
        QVERIFY(c.WriteProperties().isEmpty()); // defaults are not written
        QVERIFY(c.timer()->isEnabled());
        QCOMPARE(c.timer()->interval(), 1);
        QCOMPARE(c.timer()->objectName(), QStringLiteral("probe.Timer1"));
    }

    void savedPropertiesRoundTrip()
    {
        QWidget host;
        TransparentColor c(&host, QStringLiteral("probe"));
        const QVariantMap bag{{QStringLiteral("MaskColor"), 16744576u},
                              {QStringLiteral("BackColor"), 255u},
                              {QStringLiteral("Enable"), false}};
        c.ReadProperties(bag);
        QCOMPARE(c.MaskColor(), QColor(128, 128, 255));
        QCOMPARE(c.BackColor(), QColor(255, 0, 0));
        QVERIFY(!c.Enable());
        QCOMPARE(c.WriteProperties(), bag);

        QSignalSpy changes(&c, &TransparentColor::PropertyChanged);
        c.setMaskColor(QColor(1, 2, 3));
        c.setBackColor(QColor(4, 5, 6));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes[0][0].toString(), QStringLiteral("MaskColor"));
        QCOMPARE(changes[1][0].toString(), QStringLiteral("BackColor"));
    }

    // The first tick applies the key once, whatever Enable was saved as, and
    // takes the host's back colour; the control sits in a hidden panel.
    void firstTickAppliesTheKey_data()
    {
        QTest::addColumn<bool>("savedEnable");
        QTest::newRow("saved enabled") << true;
        QTest::newRow("saved disabled") << false;
    }
    void firstTickAppliesTheKey()
    {
        QFETCH(bool, savedEnable);
        QWidget host;
        host.resize(120, 80);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, QColor(10, 20, 30));
        host.setPalette(pal);
        host.setAutoFillBackground(true);
        auto *holder = new QWidget(&host);
        holder->hide();
        auto *c = new TransparentColor(holder, QStringLiteral("probe"));
        c->ReadProperties({{QStringLiteral("MaskColor"), TransparentColor::toStored(QColor(1, 2, 3))},
                           {QStringLiteral("Enable"), savedEnable}});
        QCOMPARE(c->Enable(), savedEnable);
        QVERIFY(!platform::WindowColorKey::of(&host));

        AWAIT_VERIFY(!c->timer()->isEnabled());
        auto *key = platform::WindowColorKey::of(&host);
        QVERIFY(key);
        QCOMPARE(key->key(), QColor(1, 2, 3));
        QVERIFY(!c->Enable());
        QCOMPARE(c->BackColor(), QColor(10, 20, 30));
        // It never runs again.
        QTest::qWait(50);
        QCOMPARE(platform::WindowColorKey::of(&host), key);
    }

    // A mask colour written after the tick is stored but the window keeps
    // the key it was given.
    void maskColourAfterTheTickLeavesTheWindow()
    {
        QWidget host;
        host.resize(100, 60);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 0));
        host.setPalette(pal);
        host.setAutoFillBackground(true);
        auto *patch = new Patch(&host, QColor(200, 0, 0));
        patch->setGeometry(10, 10, 20, 20);
        auto *c = new TransparentColor(&host, QStringLiteral("probe"));
        c->hide();
        c->ReadProperties({}); // black: black pixels become see-through
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        AWAIT_VERIFY(!shapeOf(&host).isEmpty());
        QCOMPARE(shapeOf(&host), QRegion(10, 10, 20, 20));

        c->setMaskColor(QColor(200, 0, 0));
        QCOMPARE(c->MaskColor(), QColor(200, 0, 0));
        patch->setGeometry(30, 20, 40, 30);
        AWAIT_COMPARE(shapeOf(&host), QRegion(30, 20, 40, 30));
        QCOMPARE(platform::WindowColorKey::of(&host)->key(), QColor(0, 0, 0));
    }

    void shapesOnlyWhereThePlatformHasThem_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("shaped");
        QTest::newRow("X11") << "xcb" << true;
        QTest::newRow("tests") << "offscreen" << false;
        QTest::newRow("Wayland") << "wayland" << false;
        QTest::newRow("framebuffer") << "linuxfb" << false;
        QTest::newRow("minimal") << "minimal" << false;
    }
    void shapesOnlyWhereThePlatformHasThem()
    {
        QFETCH(QString, platform);
        QFETCH(bool, shaped);
        QCOMPARE(platform::windowShapesSupported(platform), shaped);
    }

    // The region of the non-key pixels, exactly.
    void opaqueRegionOfAnImage_data()
    {
        QTest::addColumn<QStringList>("rows"); // '#' key, '.' other, '~' RGB(128,128,254)
        QTest::addColumn<QList<QRect>>("rects");
        QTest::newRow("all key") << QStringList{"###", "###"} << QList<QRect>{};
        QTest::newRow("no key") << QStringList{"...", "..."} << QList<QRect>{QRect(0, 0, 3, 2)};
        QTest::newRow("one off the key stays") << QStringList{"#~#"} << QList<QRect>{QRect(1, 0, 1, 1)};
        QTest::newRow("slit in the middle")
            << QStringList{"..#..", "..#..", "....."}
            << QList<QRect>{QRect(0, 0, 2, 2), QRect(3, 0, 2, 2), QRect(0, 2, 5, 1)};
        QTest::newRow("frame of key") << QStringList{"####", "#..#", "####"} << QList<QRect>{QRect(1, 1, 2, 1)};
        QTest::newRow("edges") << QStringList{".##.", "#..#"}
                               << QList<QRect>{QRect(0, 0, 1, 1), QRect(3, 0, 1, 1), QRect(1, 1, 2, 1)};
    }
    void opaqueRegionOfAnImage()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<QRect>, rects);
        QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const char c = rows[y][x].toLatin1();
                // Alpha plays no part.
                image.setPixel(x, y,
                               c == '#'   ? (kKey & 0x00ffffff) | 0x7f000000
                               : c == '~' ? qRgb(128, 128, 254)
                                          : qRgb(19, 28, 33));
            }
        QRegion expected;
        for (const QRect &r : rects)
            expected += r;
        QCOMPARE(platform::opaqueRegion(image, kKey), expected);
    }

    // The main window: after start-up every key-colour pixel is outside the
    // shape and every other pixel inside, also a RGB(128,128,254) one, at
    // start-up size, after resizes and after a maximise.
    void mainWindowShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximise");
        QTest::addColumn<bool>("hideGrips");
        QTest::newRow("start-up size") << QSize() << false << false;
        QTest::newRow("larger") << QSize(1300, 820) << false << false;
        QTest::newRow("smaller") << QSize(760, 540) << false << false;
        QTest::newRow("maximised") << QSize() << true << false;
        QTest::newRow("grips hidden") << QSize() << false << true;
    }
    void mainWindowShape()
    {
        QFETCH(QSize, size);
        QFETCH(bool, maximise);
        QFETCH(bool, hideGrips);
        std::unique_ptr<Form1> f(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCOMPARE(f->size(), QSize(1000, 666));
        auto *tc = f->findChild<TransparentColor *>(QStringLiteral("TransparentColor1"));
        QVERIFY(tc);
        AWAIT_VERIFY(platform::WindowColorKey::of(f.get()));
        QCOMPARE(tc->MaskColor(), QColor(128, 128, 255));
        QCOMPARE(tc->BackColor(), palette::kKey);
        QVERIFY(!tc->Enable());
        AWAIT_VERIFY(!shapeOf(f.get()).isEmpty());

        if (maximise)
            f->showMaximized();
        else if (size.isValid())
            f->resize(size);
        if (hideGrips) {
            // Their slits go; the key colour behind them shows instead.
            AWAIT_VERIFY(!shapeFault(f.get(), kKey));
            f->Picture6->hide();
            f->Picture7->hide();
        }
        // The change alone brings the shape up to date.
        AWAIT_VERIFY_WITH_TIMEOUT(!shapeFault(f.get(), kKey), 10000);
        // A patch one step off the key colour where the key shows.
        const std::optional<QPoint> keyPixel = firstPixel(painted(f.get()), kKey);
        QVERIFY(keyPixel);
        auto *near = new Patch(f.get(), QColor(128, 128, 254));
        near->setGeometry(QRect(*keyPixel, QSize(2, 2)));
        near->show();
        AWAIT_VERIFY(shapeOf(f.get()).contains(*keyPixel));
        AWAIT_VERIFY_WITH_TIMEOUT(!shapeFault(f.get(), kKey), 10000);
        const QImage pixels = painted(f.get());
        QVERIFY(firstPixel(pixels, kKey)); // some of the window is see-through
        // The off-screen platform has no window shapes: the window stays whole.
        QVERIFY(f->mask().isEmpty());
    }

    // Moving the pointer over the window repaints parts of it but does not
    // recompute the shape; a resize does, once.
    void recomputedOnChangesOnly()
    {
        std::unique_ptr<Form1> f(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        AWAIT_VERIFY(platform::WindowColorKey::of(f.get()));
        auto *key = platform::WindowColorKey::of(f.get());
        AWAIT_VERIFY(key->recomputations() > 0);
        QTest::qWait(100);
        const int settled = key->recomputations();
        for (QWidget *w : std::initializer_list<QWidget *>{f->Label9[2], f->Label12[0], f->Text1, f->Label14}) {
            QTest::mouseMove(w, QPoint(3, 3));
            w->update();
        }
        QTest::qWait(100);
        QCOMPARE(key->recomputations(), settled);
        f->resize(1100, 700);
        AWAIT_COMPARE(key->recomputations(), settled + 1);
        QTest::qWait(100);
        QCOMPARE(key->recomputations(), settled + 1);
    }
};

ZOK_TEST_MAIN(TstTransparency)
#include "tst_transparency.moc"
