// The main window stays out of the taskbar (the proxy window is its entry),
// every time it is shown, and keeps its other window behaviour.
#include "app/StartUp.h"
#include "platform/Taskbar.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/WindowChrome.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QtTest>
#include <memory>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define ZOK_TEST_XCB 1
#endif

namespace {

// Records which windows the program asks to leave out of the taskbar, and
// whether each was already mapped at that moment.
class RecordingTaskbar : public platform::Taskbar
{
public:
    void leaveOut(QWindow *window) override
    {
        windows << QPointer<QWindow>(window);
        mappedAtCall << (window && window->isVisible());
    }
    int countFor(const QWindow *w) const
    {
        int n = 0;
        for (const auto &p : windows)
            n += p == w;
        return n;
    }
    QList<QPointer<QWindow>> windows;
    QList<bool> mappedAtCall;
};

#ifdef ZOK_TEST_XCB
// The atoms in a window's _NET_WM_STATE property, by name.
QStringList netWmState(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    auto intern = [c](const char *name) {
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        xcb_atom_t a = XCB_ATOM_NONE;
        if (r)
            a = r->atom;
        free(r);
        return a;
    };
    const xcb_atom_t state = intern("_NET_WM_STATE");
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    QStringList names;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n; ++i) {
            auto *name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
            if (name)
                names << QString::fromLatin1(xcb_get_atom_name_name(name),
                                             xcb_get_atom_name_name_length(name));
            free(name);
        }
    }
    free(reply);
    return names;
}
#endif

} // namespace

class TstTaskbar : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingTaskbar> taskbar;
    std::unique_ptr<Form1> f;

private slots:
    void init();
    void cleanup();
    void mainWindowLeftOutBeforeItIsMapped();
    void leftOutAgainAfterMinimiseAndRestore();
    void otherWindowBehaviourKept();
    void x11StateSetOnTheMainWindowOnly();
};

void TstTaskbar::init()
{
    testEnv().reset();
    taskbar = std::make_unique<RecordingTaskbar>();
    platform::setTaskbar(taskbar.get());
    f.reset(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
}

void TstTaskbar::cleanup()
{
    f.reset();
    platform::setTaskbar(nullptr);
    taskbar.reset();
}

void TstTaskbar::mainWindowLeftOutBeforeItIsMapped()
{
    QVERIFY(f->windowHandle());
    QCOMPARE(taskbar->windows.size(), 1);
    QCOMPARE(taskbar->windows.first(), QPointer<QWindow>(f->windowHandle()));
    // Asked while the window was not yet mapped, so the state goes with it.
    QCOMPARE(taskbar->mappedAtCall.first(), false);
}

void TstTaskbar::leftOutAgainAfterMinimiseAndRestore()
{
    auto *chrome = f->findChild<WindowChrome *>();
    QVERIFY(chrome);
    for (int round = 1; round <= 2; ++round) {
        chrome->ButtonAction(3); // "Minimize"
        Form2 *proxy = chrome->proxy();
        QVERIFY(proxy);
        QVERIFY(f->isHidden());
        QVERIFY(proxy->isVisible());
        proxy->setWindowState(Qt::WindowNoState); // restored from its taskbar entry
        QTRY_VERIFY(f->isVisible());
        QCOMPARE(taskbar->countFor(f->windowHandle()), 1 + round);
        QCOMPARE(taskbar->mappedAtCall.last(), false);
        // The proxy is the taskbar entry: it is never left out.
        QCOMPARE(taskbar->countFor(proxy->windowHandle()), 0);
    }
}

void TstTaskbar::otherWindowBehaviourKept()
{
    // No tool or utility window: only the taskbar entry goes.
    QCOMPARE(f->windowFlags(), Qt::Window | Qt::FramelessWindowHint);
    QCOMPARE(f->windowHandle()->type(), Qt::Window);
    QVERIFY(!f->windowHandle()->transientParent());
    QVERIFY(f->windowTitle().isEmpty());
}

void TstTaskbar::x11StateSetOnTheMainWindowOnly()
{
#ifdef ZOK_TEST_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager, as QT_QPA_PLATFORM=xcb under xvfb-run");
    // The real window system this time.
    f.reset();
    platform::setTaskbar(nullptr);
    f.reset(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QTRY_VERIFY(netWmState(f->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));

    auto *chrome = f->findChild<WindowChrome *>();
    chrome->ButtonAction(3);
    Form2 *proxy = chrome->proxy();
    QVERIFY(proxy && proxy->windowHandle());
    QVERIFY(!netWmState(proxy->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    proxy->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(f->isVisible());
    QTRY_VERIFY(netWmState(f->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
#else
    QSKIP("built without the X11 client library");
#endif
}

ZOK_TEST_MAIN(TstTaskbar)
#include "tst_taskbar.moc"
