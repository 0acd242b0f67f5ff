// The main window stays out of the taskbar (the proxy window is its entry),
// every time it is shown, and keeps its other window behaviour.
#include "app/StartUp.h"
#include "history/Form3.h"
#include "history/HistoryViewer.h"
#include "platform/desktop/Prompt.h"
#include "platform/desktop/Taskbar.h"
#include "sites/CompatibleSites.h"
#include "sites/Form4.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/KeyboardAccess.h"
#include "ui/WindowChrome.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <optional>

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
                names << QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
            free(name);
        }
    }
    free(reply);
    return names;
}

// Moves a window the way a pager or the user's drag does: the window manager
// moves it, the program does not place it itself.
void moveByWindowManager(QWindow *window, QPoint to)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 22, "_NET_MOVERESIZE_WINDOW"), nullptr);
    const xcb_atom_t moveResize = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = moveResize;
    // x and y given, from a pager, the window's own gravity.
    event.data.data32[0] = (1u << 8) | (1u << 9) | (2u << 12);
    event.data.data32[1] = uint32_t(to.x());
    event.data.data32[2] = uint32_t(to.y());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// Where the X server has the window's top-left corner on the screen.
QPoint placeOnScreen(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, 0, 0), nullptr);
    const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
    free(reply);
    return at;
}

// The test functions that run again in a child on a private X display with
// a real window manager: never the display of whoever runs the tests. One
// child runs them all, since the display and the window manager take longer
// to start than the checks.
const char *const kUnderOpenbox[] = {"x11StateSetOnTheMainWindowOnly", "keyboardGoesToTheAddressBarAtStart",
                                     "restoredWhereItWasLeft", "keyboardComesBackWhenAWindowOrQuestionCloses"};

// Checks that the child ran the test function `name` and passed it (the
// child is started at the first call).
void runUnderOpenbox(const char *name)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    QVERIFY2(!xvfb.isEmpty(), "xvfb-run is not installed (scripts/install-deps.sh installs xvfb)");
    QVERIFY2(!openbox.isEmpty(), "openbox is not installed (scripts/install-deps.sh installs it)");
    static std::optional<QByteArray> said;
    if (!said) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The window manager runs for as long as the test does.
        QStringList command{QCoreApplication::applicationFilePath()};
        for (const char *function : kUnderOpenbox)
            command << QString::fromLatin1(function);
        child.start(xvfb, windowManager::xvfbWithOpenbox(openbox, command));
        QVERIFY(child.waitForStarted(30000));
        QVERIFY(child.waitForFinished(120000));
        said = child.readAll();
        if (child.exitStatus() != QProcess::NormalExit)
            *said += "\n(the child crashed)";
    }
    // It ran, and did not fail or skip.
    QVERIFY2(!said->contains("FAIL!  : TstTaskbar::" + QByteArray(name) + "()"), said->constData());
    QVERIFY2(said->contains("PASS   : TstTaskbar::" + QByteArray(name) + "()"), said->constData());
}

// How long the X server, the window manager and the program may take to
// answer on a busy machine.
constexpr int kSlowDisplay = 30000;

// Key strokes through the X server's test extension, the way a person's keys
// arrive: the server sends them to the window that has the input focus.
class XTyper
{
public:
    XTyper()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        open = reinterpret_cast<OpenFn>(dlsym(m_x11, "XOpenDisplay"));
        close = reinterpret_cast<CloseFn>(dlsym(m_x11, "XCloseDisplay"));
        sync = reinterpret_cast<SyncFn>(dlsym(m_x11, "XSync"));
        keycode = reinterpret_cast<KeycodeFn>(dlsym(m_x11, "XKeysymToKeycode"));
        key = reinterpret_cast<KeyFn>(dlsym(m_xtst, "XTestFakeKeyEvent"));
        inputFocus = reinterpret_cast<FocusFn>(dlsym(m_x11, "XGetInputFocus"));
        if (open && close && sync && keycode && key && inputFocus)
            m_display = open(nullptr);
    }
    ~XTyper()
    {
        if (m_display)
            close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    bool ready() const { return m_display; }
    // The window the X server sends keys to. Qt may call its window active
    // a moment before the window manager's focus change reaches the server;
    // keys typed in between go elsewhere and are lost for good.
    unsigned long focus() const
    {
        unsigned long window = 0;
        int revertTo = 0;
        inputFocus(m_display, &window, &revertTo);
        return window;
    }
    // A lower-case letter or digit: its key symbol is its code.
    void type(char c)
    {
        const unsigned code = keycode(m_display, static_cast<unsigned long>(c));
        key(m_display, code, 1, 0);
        key(m_display, code, 0, 0);
        sync(m_display, 0);
    }

private:
    using OpenFn = void *(*)(const char *);
    using CloseFn = int (*)(void *);
    using SyncFn = int (*)(void *, int);
    using KeycodeFn = unsigned char (*)(void *, unsigned long);
    using KeyFn = int (*)(void *, unsigned, int, unsigned long);
    using FocusFn = int (*)(void *, unsigned long *, int *);
    void *m_x11 = nullptr, *m_xtst = nullptr, *m_display = nullptr;
    OpenFn open = nullptr;
    CloseFn close = nullptr;
    SyncFn sync = nullptr;
    KeycodeFn keycode = nullptr;
    KeyFn key = nullptr;
    FocusFn inputFocus = nullptr;
};
#endif

} // namespace

class TstTaskbar : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingTaskbar> taskbar;
    std::unique_ptr<Form1> f;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowLeftOutBeforeItIsMapped();
    void leftOutAgainAfterMinimiseAndRestore();
    void otherWindowBehaviourKept();
    void x11StateSetOnTheMainWindowOnly();
    void keyboardGoesToTheAddressBarAtStart();
    void restoredWhereItWasLeft();
    void keyboardComesBackWhenAWindowOrQuestionCloses();
};

void TstTaskbar::initTestCase()
{
#ifdef ZOK_TEST_XCB
    // On X11 (the child of x11StateSetOnTheMainWindowOnly) a window manager
    // keeps _NET_WM_STATE of mapped windows; without one the property would
    // only echo what the program wrote. It has to be up before the first
    // window is mapped.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QVERIFY2(windowManager::await(kSlowDisplay), "no window manager on this display");
#endif
}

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
        // The proxy's restore watch at test speed: the runs on the real
        // display below wait for its 250 ms.
        proxy->Timer1->setInterval(1);
        proxy->setWindowState(Qt::WindowNoState); // restored from its taskbar entry
        AWAIT_VERIFY(f->isVisible());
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
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        runUnderOpenbox("x11StateSetOnTheMainWindowOnly");
        return;
    }
    // The real window system this time.
    f.reset();
    platform::setTaskbar(nullptr);
    f.reset(StartUp::Main());
    // A window manager on a busy machine can take longer than the default waits.
    QVERIFY(QTest::qWaitForWindowExposed(f.get(), kSlowDisplay));
    AWAIT_VERIFY_WITH_TIMEOUT(netWmState(f->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                              kSlowDisplay);

    auto *chrome = f->findChild<WindowChrome *>();
    chrome->ButtonAction(3);
    Form2 *proxy = chrome->proxy();
    QVERIFY(proxy && proxy->windowHandle());
    QVERIFY(!netWmState(proxy->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    proxy->setWindowState(Qt::WindowNoState);
    AWAIT_VERIFY_WITH_TIMEOUT(f->isVisible(), kSlowDisplay);
    AWAIT_VERIFY_WITH_TIMEOUT(netWmState(f->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                              kSlowDisplay);
#else
    QFAIL("built without the X11 client library (libxcb1-dev)");
#endif
}

void TstTaskbar::keyboardGoesToTheAddressBarAtStart()
{
#ifdef ZOK_TEST_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        runUnderOpenbox("keyboardGoesToTheAddressBarAtStart");
        return;
    }
    XTyper keys;
    if (!keys.ready())
        QSKIP("the X test extension libraries (libX11, libXtst) are missing");
    f.reset();
    platform::setTaskbar(nullptr);
    f.reset(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get(), kSlowDisplay));
    // Out of the taskbar, and still the window the keys go to.
    AWAIT_VERIFY_WITH_TIMEOUT(netWmState(f->windowHandle()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                              kSlowDisplay);
    AWAIT_VERIFY_WITH_TIMEOUT(f->isActiveWindow(), kSlowDisplay);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1));
    AWAIT_VERIFY_WITH_TIMEOUT(keys.focus() == f->winId(), kSlowDisplay);
    // The sample address is selected: the first key replaces it.
    keys.type('a');
    keys.type('7');
    AWAIT_COMPARE_WITH_TIMEOUT(f->Text1->text(), QStringLiteral("a7"), kSlowDisplay);

    // Again after a restore from the taskbar entry.
    auto *chrome = f->findChild<WindowChrome *>();
    chrome->ButtonAction(3);
    Form2 *proxy = chrome->proxy();
    QVERIFY(proxy);
    proxy->setWindowState(Qt::WindowNoState);
    AWAIT_VERIFY_WITH_TIMEOUT(f->isVisible(), kSlowDisplay);
    AWAIT_VERIFY_WITH_TIMEOUT(f->isActiveWindow(), kSlowDisplay);
    AWAIT_VERIFY_WITH_TIMEOUT(keys.focus() == f->winId(), kSlowDisplay);
    f->Text1->setFocus();
    keys.type('b');
    AWAIT_COMPARE_WITH_TIMEOUT(f->Text1->text(), QStringLiteral("a7b"), kSlowDisplay);
#else
    QFAIL("built without the X11 client library (libxcb1-dev)");
#endif
}

void TstTaskbar::restoredWhereItWasLeft()
{
#ifdef ZOK_TEST_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        runUnderOpenbox("restoredWhereItWasLeft");
        return;
    }
    f.reset();
    platform::setTaskbar(nullptr);
    f.reset(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get(), kSlowDisplay));
    // Placed by the window manager, then moved by it (as a drag by the title
    // bar does), up and left so that the on-screen check has nothing to do.
    const QPoint moved = placeOnScreen(f->windowHandle()) - QPoint(60, 40);
    QVERIFY(moved.x() >= 0 && moved.y() >= 0);
    moveByWindowManager(f->windowHandle(), moved);
    AWAIT_COMPARE_WITH_TIMEOUT(placeOnScreen(f->windowHandle()), moved, kSlowDisplay);
    AWAIT_COMPARE_WITH_TIMEOUT(f->pos(), moved, kSlowDisplay);

    auto *chrome = f->findChild<WindowChrome *>();
    for (int round = 1; round <= 2; ++round) {
        chrome->ButtonAction(3); // "Minimize": the window is hidden
        AWAIT_VERIFY_WITH_TIMEOUT(!f->windowHandle()->isExposed(), kSlowDisplay);
        // What the proxy's watch does once the proxy is restored (the
        // restore itself is tested above).
        f->show();
        // The window manager places a window before it maps it: once it
        // shows, it stands where it will stay.
        QVERIFY(QTest::qWaitForWindowExposed(f.get(), kSlowDisplay));
        QCOMPARE(placeOnScreen(f->windowHandle()), moved);
        QCOMPARE(f->pos(), moved);
    }
#else
    QFAIL("built without the X11 client library (libxcb1-dev)");
#endif
}

void TstTaskbar::keyboardComesBackWhenAWindowOrQuestionCloses()
{
#ifdef ZOK_TEST_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        runUnderOpenbox("keyboardComesBackWhenAWindowOrQuestionCloses");
        return;
    }
    XTyper keys;
    if (!keys.ready())
        QSKIP("the X test extension libraries (libX11, libXtst) are missing");
    f.reset();
    platform::setTaskbar(nullptr);
    f.reset(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get(), kSlowDisplay));
    AWAIT_VERIFY_WITH_TIMEOUT(f->isActiveWindow() && keys.focus() == f->winId(), kSlowDisplay);
    // The settings page, where the two windows are opened.
    KeyboardAccess::activate(f->Label9[SettingsTab]);
    AWAIT_VERIFY(f->Picture5->isVisible());

    // The sites window and the history window, each opened and closed with
    // its close mark: the main window has the keys again, on the opener.
    auto *sites = f->findChild<CompatibleSites *>();
    auto *history = f->findChild<HistoryViewer *>();
    struct Opened
    {
        ctl::Label *opener;
        std::function<QWidget *()> window;
        std::function<ctl::Label *()> closer;
    };
    const QList<Opened> windows{
        {f->Label13[SitesButton], [sites] { return static_cast<QWidget *>(sites->window()); },
         [sites] { return sites->window()->Label1; }},
        {f->Label13[HistoryButton], [history] { return static_cast<QWidget *>(history->Load()); },
         [history] { return history->Load()->Label1; }},
    };
    for (const Opened &o : windows) {
        KeyboardAccess::activate(o.opener);
        AWAIT_VERIFY_WITH_TIMEOUT(o.window() && o.window()->isVisible() && o.window()->isActiveWindow(),
                                  kSlowDisplay);
        AWAIT_VERIFY_WITH_TIMEOUT(keys.focus() == o.window()->winId(), kSlowDisplay);
        KeyboardAccess::activate(o.closer());
        AWAIT_VERIFY_WITH_TIMEOUT(f->isActiveWindow(), kSlowDisplay);
        AWAIT_VERIFY2_WITH_TIMEOUT(keys.focus() == f->winId(),
                                   qPrintable(QStringLiteral("after %1: the keys go to window %2, not %3")
                                                  .arg(o.opener->objectName())
                                                  .arg(keys.focus())
                                                  .arg(f->winId())),
                                   kSlowDisplay);
        // The focus is given back on the opener once the window manager has
        // handed the keys over, which a slow machine may take a moment after.
        AWAIT_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(o.opener), kSlowDisplay);
    }

    // A question (the queue's): answered, the keys are back on the control
    // that had them.
    f->Text1->setFocus();
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && keys.focus() != f->winId()) {
            answer.stop();
            box->button(QMessageBox::No)->click();
        }
    });
    answer.start(20);
    platform::prompt().askYesNo(f.get(), QStringLiteral("ZOK Video Download App Queue"),
                                QStringLiteral("Load it?"));
    AWAIT_VERIFY_WITH_TIMEOUT(f->isActiveWindow(), kSlowDisplay);
    AWAIT_VERIFY_WITH_TIMEOUT(keys.focus() == f->winId(), kSlowDisplay);
    AWAIT_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(f->Text1), kSlowDisplay);
    keys.type('q');
    AWAIT_VERIFY_WITH_TIMEOUT(f->Text1->text().endsWith(QLatin1Char('q')), kSlowDisplay);
#else
    QFAIL("built without the X11 client library (libxcb1-dev)");
#endif
}

ZOK_TEST_MAIN(TstTaskbar)
#include "tst_taskbar.moc"
