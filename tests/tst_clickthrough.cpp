// On a real X display: a click on a see-through key-colour pixel of the main
// window reaches the window behind it; a click on a pixel of any other
// colour, RGB(128,128,254) included, stays with the main window. The test
// starts its own virtual display (xvfb-run) so that it never touches the
// desktop of the person running it; without xvfb-run it is skipped.
#include "app/StartUp.h"
#include "platform/desktop/WindowColorKey.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

#include <dlfcn.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const QRgb kKey = qRgb(128, 128, 255);
const char *const kUnderXvfb = "ZOK_TEST_UNDER_XVFB";

// A window that records where it was pressed.
class Target : public QWidget
{
public:
    explicit Target(const QColor &c, QWidget *parent = nullptr) : QWidget(parent), m_c(c) {}
    QList<QPoint> presses; // global positions

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_c); }
    void mousePressEvent(QMouseEvent *e) override { presses << e->globalPosition().toPoint(); }

private:
    QColor m_c;
};

// Pointer clicks through the X server's test extension, the way a person's
// clicks arrive: the server decides which window gets them.
class XClicker
{
public:
    XClicker()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        open = reinterpret_cast<OpenFn>(dlsym(m_x11, "XOpenDisplay"));
        close = reinterpret_cast<CloseFn>(dlsym(m_x11, "XCloseDisplay"));
        sync = reinterpret_cast<SyncFn>(dlsym(m_x11, "XSync"));
        motion = reinterpret_cast<MotionFn>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<ButtonFn>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        if (open && close && sync && motion && button)
            m_display = open(nullptr);
    }
    ~XClicker()
    {
        if (m_display)
            close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    bool ready() const { return m_display; }
    void click(QPoint global)
    {
        motion(m_display, -1, global.x(), global.y(), 0);
        button(m_display, 1, 1, 0);
        button(m_display, 1, 0, 0);
        sync(m_display, 0);
    }
    // A round trip on the program's own connection to the server: every
    // request the program has made (a window shape too) has been carried
    // out when it returns.
    bool syncProgram()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->display())
            return false;
        sync(x11->display(), 0);
        return true;
    }

private:
    using OpenFn = void *(*)(const char *);
    using CloseFn = int (*)(void *);
    using SyncFn = int (*)(void *, int);
    using MotionFn = int (*)(void *, int, int, int, unsigned long);
    using ButtonFn = int (*)(void *, unsigned, int, unsigned long);
    void *m_x11 = nullptr, *m_xtst = nullptr, *m_display = nullptr;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    SyncFn sync = nullptr;
    MotionFn motion = nullptr;
    ButtonFn button = nullptr;
};

// Counts the presses that reach any window of this program.
class PressCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *receiver, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress && receiver->isWindowType())
            ++count;
        return false;
    }
};

QImage painted(QWidget *w)
{
    QImage image(w->size(), QImage::Format_RGB32);
    w->render(&image, QPoint(), QRegion(),
              QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return image;
}

// A pixel of the window's own surface (no control over it) of the key colour
// with key colour all around it, away from `avoid`.
std::optional<QPoint> keyPixel(QWidget *w, const QList<QPoint> &avoid)
{
    const QImage image = painted(w);
    auto isKey = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == (kKey & 0xffffff); };
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x) {
            if (!isKey(x - 1, y) || !isKey(x + 1, y) || !isKey(x, y - 1) || !isKey(x, y + 1))
                continue;
            const QPoint p(x, y);
            if ((image.pixel(p) & 0xffffff) != (kKey & 0xffffff) || w->childAt(p))
                continue;
            if (std::none_of(avoid.begin(), avoid.end(), [&](QPoint a) { return (a - p).manhattanLength() < 12; }))
                return p;
        }
    return std::nullopt;
}

} // namespace

class TstClickThrough : public QObject
{
    Q_OBJECT

private slots:
    void clicksPassThroughTheKeyColourOnly()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs xvfb-run for a private X display");
        XClicker x;
        if (!x.ready())
            QSKIP("the X test extension libraries (libX11, libXtst) are missing");

        Target behind(QColor(240, 160, 0));
        behind.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        behind.setGeometry(0, 0, 1200, 780);
        behind.show();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));

        std::unique_ptr<Form1> f(StartUp::Main());
        f->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        AWAIT_VERIFY(platform::WindowColorKey::of(f.get()));

        const std::optional<QPoint> through = keyPixel(f.get(), {});
        QVERIFY(through);
        const std::optional<QPoint> nearKeyAt = keyPixel(f.get(), {*through});
        QVERIFY(nearKeyAt);
        // One step off the key colour: stays part of the window.
        auto *nearKey = new Target(QColor(128, 128, 254), f.get());
        nearKey->setGeometry(QRect(*nearKeyAt - QPoint(3, 3), QSize(7, 7)));
        nearKey->show();
        AWAIT_VERIFY(f->mask().contains(*nearKeyAt));
        AWAIT_VERIFY(!f->mask().contains(*through));
        QVERIFY(x.syncProgram()); // the shape reaches the server

        x.click(f->mapToGlobal(*through));
        AWAIT_COMPARE(behind.presses, QList<QPoint>{f->mapToGlobal(*through)});

        x.click(f->mapToGlobal(*nearKeyAt));
        AWAIT_COMPARE(nearKey->presses.size(), 1);

        // An opaque area of the window: the header's own surface.
        QWidget *header = f->Picture1[0];
        QPoint opaque;
        for (int y = 40; y < header->height() && opaque.isNull(); y += 3)
            for (int xx = 260; xx < header->width(); xx += 3)
                if (f->childAt(header->mapTo(f.get(), QPoint(xx, y))) == header) {
                    opaque = header->mapTo(f.get(), QPoint(xx, y));
                    break;
                }
        QVERIFY(!opaque.isNull());
        // The click arrives in this program, and not behind.
        PressCounter pressed;
        qApp->installEventFilter(&pressed);
        x.click(f->mapToGlobal(opaque));
        AWAIT_COMPARE(pressed.count, 1);
        qApp->removeEventFilter(&pressed);
        QCOMPARE(behind.presses.size(), 1);
        QCOMPARE(nearKey->presses.size(), 1);
    }
};

int main(int argc, char *argv[])
{
    // A private virtual display, never the desktop of whoever runs the test.
    if (!qEnvironmentVariableIsSet(kUnderXvfb)) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (!xvfb.isEmpty()) {
            qputenv(kUnderXvfb, "1");
            qputenv("QT_QPA_PLATFORM", "xcb");
            std::vector<QByteArray> args{"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", argv[0]};
            for (int i = 1; i < argc; ++i)
                args.emplace_back(argv[i]);
            std::vector<char *> raw;
            for (QByteArray &a : args)
                raw.push_back(a.data());
            raw.push_back(nullptr);
            const QByteArray path = xvfb.toLocal8Bit();
            execv(path.constData(), raw.data());
            return 127;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TestEnv env;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstClickThrough tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_clickthrough.moc"
