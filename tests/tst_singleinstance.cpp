// One program per user: a second start brings the running window forward
// and ends, so that two windows never share the paused downloads, the queue
// and the history.
#include "app/StartUp.h"
#include "platform/SingleInstance.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "support/WindowManager.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/WindowChrome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<xcb/xcb.h>)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// Defined only where the XCB header is found. Without it XWindows is left out and
// twoProgramsStartedTogether ends in QFAIL, so a build that cannot look at the display does not
// pass as if it had.
#define ZOK_TEST_XCB 1
#endif

using platform::SingleInstance;

namespace {

// Marks the inner run of twoProgramsStartedTogether. While it is unset the test starts itself
// again under a private display with the mark set; without the mark that child would start a child
// of its own, and so on.
const char *const kUnderOpenbox = "ZOK_TEST_UNDER_OPENBOX";
// How long the X server, the window manager and the program may take on a
// busy machine.
constexpr int kSlow = 60000;

// A later start's claim, made on a thread of its own: it waits for the
// answer, which the first start gives from this thread's event loop.
std::future<SingleInstance::Claim> claimElsewhere(const QString &folder, int waitMs = 10000)
{
    // The async policy matters: a deferred call would run in get() on the waiting thread, and
    // wait_for would never report it ready. The folder is captured by value because the caller's
    // string may be gone before the thread reads it.
    return std::async(std::launch::async, [folder, waitMs] {
        SingleInstance later(folder);
        return later.claim(waitMs);
    });
}

// Waits for a claim made by claimElsewhere without blocking this thread. A bare get() would stop
// the event loop that the first start needs to answer, and the two would wait for each other until
// the claim ran out of time.
SingleInstance::Claim awaitClaim(std::future<SingleInstance::Claim> &claim)
{
    // A zero wait just asks for the state. The limit of 30000 ms is longer than the default claim
    // of 10000 ms, so a claim that gives up still comes back as a value to compare.
    const bool done = await::until(
        [&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
    // Ending the program is the way out here: the future comes from std::async, so its destructor
    // would block until the stuck thread ended.
    if (!done)
        qFatal("the later start never finished its claim");
    return claim.get();
}

#ifdef ZOK_TEST_XCB
// The window manager's view of the program's windows.
class XWindows
{
public:
    // The connection is borrowed from Qt and is not closed here. nativeInterface gives null on
    // another platform plugin, so an XWindows may be made only while the application runs on xcb.
    XWindows() : c(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection())
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    // The windows the window manager manages and shows, of the given processes.
    QList<xcb_window_t> shownOf(const QList<qint64> &pids) const
    {
        // The list is a property that the window manager keeps on the root window; with no window
        // manager there is no property and the result is empty.
        QList<xcb_window_t> found;
        for (xcb_window_t w : windows(root, "_NET_CLIENT_LIST")) {
            // A window may vanish between reading the list and this request. The reply is then
            // null and the window counts as not shown. A minimised window can stay in the list,
            // which is why its map state is asked as well.
            auto *attr = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attr);
            if (viewable && pids.contains(pidOf(w)))
                found << w;
        }
        return found;
    }
    qint64 activePid() const
    {
        // The answer is -1 both when no window is active and when the active one carries no
        // process id, so it cannot match a real process.
        const QList<xcb_window_t> active = windows(root, "_NET_ACTIVE_WINDOW");
        return active.isEmpty() ? -1 : pidOf(active.first());
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        // The 0 asks the server to create the name if it is unknown. XCB hands over replies
        // allocated with malloc, so the caller frees them; free accepts the null of a failed
        // request.
        auto *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    QList<quint32> cardinals(xcb_window_t w, const char *name, xcb_atom_t type) const
    {
        // The length 4096 is counted in units of four bytes, so up to 4096 values are read. If the
        // property has another type than the one asked for, the server sends no values.
        auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), type, 0, 4096), nullptr);
        QList<quint32> values;
        // A missing property has format 0. The value length is in bytes, hence the division: 12
        // bytes give 3 values.
        if (reply && reply->format == 32) {
            const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                values << v[i];
        }
        free(reply);
        return values;
    }
    QList<xcb_window_t> windows(xcb_window_t w, const char *name) const
    {
        QList<xcb_window_t> list;
        // The active window property may hold None when nothing has the focus; dropping it lets
        // callers take an empty list as "no window".
        for (quint32 v : cardinals(w, name, XCB_ATOM_WINDOW))
            if (v != XCB_WINDOW_NONE)
                list << v;
        return list;
    }
    qint64 pidOf(xcb_window_t w) const
    {
        const QList<quint32> pid = cardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        return pid.isEmpty() ? -1 : pid.first();
    }

    xcb_connection_t *c;
    xcb_window_t root;
};
#endif

} // namespace

// The tests play both starts in one process: the first claim lives on the main thread, whose event
// loop answers, and later ones come from claimElsewhere. Only the last test starts the real
// program. Claims share folder(), except where a test needs a path of its own.
class TstSingleInstance : public QObject
{
    Q_OBJECT

    QString folder() const { return testEnv().runtimeFolder() + QStringLiteral("/claims"); }

private slots:
    void init()
    {
        // QtTest calls init before each test function and each data row. A lock or socket left in
        // the claims folder would change what the next first claim finds.
        testEnv().reset();
        QDir(folder()).removeRecursively();
    }

    void firstStartHoldsTheLockAndLaterOnesHandOver();
    void holderThatDoesNotAnswer();
    void programThatEndedWithoutCleaningUp();
    void silentCallerDoesNotStopTheNext();
    void noLockPossibleRunsUnguarded();
    void windowComesForwardFromMinimised();
    void runtimeFolder_data();
    void runtimeFolder();
    void twoProgramsStartedTogether();
};

void TstSingleInstance::firstStartHoldsTheLockAndLaterOnesHandOver()
{
    SingleInstance first(folder());
    QSignalSpy forward(&first, &SingleInstance::ForwardRequested);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QVERIFY(QFile::exists(first.lockPath()));
    QVERIFY(QFile::exists(first.socketPath()));
    // Only the user may reach the socket.
    QCOMPARE(QFile::permissions(first.socketPath()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
             QFile::Permissions());

    // Two rounds, because the first start has to go on listening after it has answered once.
    for (int n = 1; n <= 2; ++n) {
        auto later = claimElsewhere(folder());
        QCOMPARE(awaitClaim(later), SingleInstance::Claim::HandedOver);
        // The count is awaited, not read at once: the later start may have its answer before the
        // signal has been delivered here.
        AWAIT_COMPARE(forward.count(), n);
    }
    // The first still holds it.
    QLockFile other(first.lockPath());
    QVERIFY(!other.tryLock(0));
}

void TstSingleInstance::holderThatDoesNotAnswer()
{
    // Another live program holds the lock but never listens.
    QDir().mkpath(folder());
    // This name has to be the one SingleInstance uses for its lock in the folder; under another
    // name the claim below would not meet the held lock at all.
    QLockFile held(folder() + QStringLiteral("/ZOKvideoDownloadApp.lock"));
    QVERIFY(held.tryLock(0));
    SingleInstance later(folder());
    QCOMPARE(later.claim(300), SingleInstance::Claim::NoAnswer);
}

void TstSingleInstance::programThatEndedWithoutCleaningUp()
{
    // A program killed while running leaves its lock (naming its process)
    // and its socket behind.
    SingleInstance probe(folder());
    QDir().mkpath(folder());
    // A real process is needed, since the lock file records the process id of its holder and that
    // process must be gone afterwards.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(probe.lockPath());
        lock.setStaleLockTime(0);
        // _exit skips destructors, so QLockFile does not remove its file, just as after a kill. It
        // also keeps the child from running the exit handlers inherited from the test program.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    // The child must be collected before the next claim: until then it is a zombie whose process
    // id still exists, and the lock would look held.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFile::exists(probe.lockPath()));
    {
        // A plain file is enough to stand for the abandoned socket: binding a socket to a path
        // that exists fails, whatever lies there, so the next start has to clear it.
        QFile left(probe.socketPath());
        QVERIFY(left.open(QIODevice::WriteOnly));
    }

    SingleInstance next(folder());
    QSignalSpy forward(&next, &SingleInstance::ForwardRequested);
    QCOMPARE(next.claim(), SingleInstance::Claim::First);
    auto later = claimElsewhere(folder());
    // Taking the lock alone would not show that the socket was replaced; a hand-over that arrives
    // does.
    QCOMPARE(awaitClaim(later), SingleInstance::Claim::HandedOver);
    AWAIT_COMPARE(forward.count(), 1);
}

void TstSingleInstance::silentCallerDoesNotStopTheNext()
{
    SingleInstance first(folder());
    QSignalSpy forward(&first, &SingleInstance::ForwardRequested);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    // Something of the user's connects and says nothing, or nonsense.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const int wrong = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed, so the path copied in below without its terminator still ends in a null byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(first.socketPath());
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    QCOMPARE(::connect(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(::connect(wrong, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(::write(wrong, "quit\n", 5), ssize_t(5));
    // Both odd connections are still open here. A first start that waited for one caller to finish
    // before it heard the next would leave this claim without an answer.
    auto later = claimElsewhere(folder());
    QCOMPARE(awaitClaim(later), SingleInstance::Claim::HandedOver);
    AWAIT_COMPARE(forward.count(), 1);
    ::close(silent);
    ::close(wrong);
    // Closing the sockets is an event for the first start too. After 50 ms for it to arrive, the
    // count must still be 1: neither caller passed for a request.
    await::events(50);
    QCOMPARE(forward.count(), 1);
}

void TstSingleInstance::noLockPossibleRunsUnguarded()
{
    // A file stands where the folder should be.
    QFile blocker(testEnv().runtimeFolder() + QStringLiteral("/not-a-folder"));
    // A folder cannot be created below a regular file, whatever the user's rights, so the lock is
    // impossible even when the tests run as root.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstance claim(blocker.fileName() + QStringLiteral("/inside"));
    QCOMPARE(claim.claim(300), SingleInstance::Claim::Unguarded);
    // The start-up routine gives the same empty value as for the successful first claim in
    // windowComesForwardFromMinimised.
    QCOMPARE(StartUp::ClaimInstance(blocker.fileName() + QStringLiteral("/inside")), std::optional<int>());
}

void TstSingleInstance::windowComesForwardFromMinimised()
{
    // The start-up routine wires the claim to the window it makes. The
    // claim lasts as long as the test program: its folder is its own.
    const QString kept = testEnv().runtimeFolder() + QStringLiteral("/kept");
    // The claim comes before Main, which makes the window that later requests bring forward.
    QCOMPARE(StartUp::ClaimInstance(kept), std::optional<int>());
    std::unique_ptr<Form1> f(StartUp::Main());
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    auto *chrome = f->findChild<WindowChrome *>();
    // Action 3 minimises: the form itself is hidden and the proxy window is shown in its place, so
    // coming forward has to undo both.
    chrome->ButtonAction(3);
    QVERIFY(!f->isVisible());
    QVERIFY(chrome->proxy()->isVisible());

    auto later = claimElsewhere(kept);
    QCOMPARE(awaitClaim(later), SingleInstance::Claim::HandedOver);
    AWAIT_VERIFY(f->isVisible());
    QVERIFY(!f->isMinimized());
    QVERIFY(!chrome->proxy()->isVisible());
}

void TstSingleInstance::runtimeFolder_data()
{
    QTest::addColumn<bool>("set");
    QTest::newRow("the user's runtime folder") << true;
    // Unset: Qt's private folder for the user in the temporary folder.
    QTest::newRow("unset") << false;
}

void TstSingleInstance::runtimeFolder()
{
    QFETCH(bool, set);
    const QString own = testEnv().runtimeFolder();
    const QString temp = testEnv().root() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(temp));
    const QByteArray wasTemp = qgetenv("TMPDIR");
    // The fallback folder is made under the temporary folder; pointing TMPDIR into the test's root
    // keeps it there and makes its path known.
    qputenv("TMPDIR", temp.toUtf8());
    if (!set)
        qunsetenv("XDG_RUNTIME_DIR");
    const QString found = SingleInstance::runtimeFolder();
    // The environment is put back before any comparison, because a failing QCOMPARE returns at
    // once and would leave the following tests with the changed variables.
    qputenv("XDG_RUNTIME_DIR", own.toUtf8());
    qputenv("TMPDIR", wasTemp);
    if (set)
        QCOMPARE(found, own);
    else
        QVERIFY2(found.startsWith(temp + QStringLiteral("/runtime-")), qPrintable(found));
    // Private to the user.
    QVERIFY(QFileInfo(found).isDir());
    QCOMPARE(QFileInfo(found).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TstSingleInstance::twoProgramsStartedTogether()
{
#ifdef ZOK_TEST_XCB
    if (!qEnvironmentVariableIsSet(kUnderOpenbox)) {
        // Again in a child, on a private X display with a real window manager.
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!xvfb.isEmpty(), "xvfb-run is not installed (scripts/install-deps.sh installs xvfb)");
        QVERIFY2(!openbox.isEmpty(), "openbox is not installed (scripts/install-deps.sh installs it)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(kUnderOpenbox), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        // Merged output lets the search below see the child's whole report and print it if the
        // test failed there.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(xvfb, windowManager::xvfbWithOpenbox(openbox, {QCoreApplication::applicationFilePath(),
                                                                   QStringLiteral("twoProgramsStartedTogether")}));
        QVERIFY(child.waitForStarted(kSlow));
        QVERIFY(child.waitForFinished(3 * kSlow));
        const QByteArray said = child.readAll();
        // The result line is looked for, not the exit code, so a child that ended before reaching
        // this test does not count. The text follows the layout of QtTest's plain output, blanks
        // included.
        QVERIFY2(said.contains("PASS   : TstSingleInstance::twoProgramsStartedTogether()"), said.constData());
        return;
    }
    // The window manager first, as a desktop session has it before it starts
    // programs.
    QVERIFY2(windowManager::await(kSlow), "no window manager on this display");
    // Each start gets the test's own HOME, XDG folders and runtime folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The programs started from here get the environment without the test's own mark.
    env.remove(QString::fromLatin1(kUnderOpenbox));
    auto start = [&env](QProcess &p) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(ZOK_PROGRAM), {});
    };
    QProcess a, b;
    // Both are started before either is waited for, so that their claims really compete; which one
    // wins is left open.
    start(a);
    start(b);
    QVERIFY(a.waitForStarted(kSlow));
    QVERIFY(b.waitForStarted(kSlow));
    // Read now because QProcess reports 0 once it has noticed the end of its process, and the
    // loser's id is needed for the window count.
    const qint64 pidA = a.processId(), pidB = b.processId();
    // Ends both programs on every way out, including the return hidden in a failed check. Declared
    // after a and b, the guards are destroyed while the processes still exist.
    struct Ender
    {
        QProcess &p;
        ~Ender()
        {
            p.kill();
            p.waitForFinished(kSlow);
        }
    } endA{a}, endB{b};
    AWAIT_VERIFY_WITH_TIMEOUT(a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning, kSlow);
    // If both had ended, second would be a and running b, and the check of the running state below
    // would fail.
    QProcess &second = a.state() == QProcess::NotRunning ? a : b;
    QProcess &running = &second == &a ? b : a;
    const qint64 pid = running.processId();
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(running.state(), QProcess::Running);

    // Exactly one window, the running program's, in front.
    XWindows x;
    AWAIT_COMPARE_WITH_TIMEOUT(x.shownOf({pid}).size(), 1, kSlow);
    // Counted over both ids: a window of the loser would make this 2.
    QCOMPARE(x.shownOf({pidA, pidB}).size(), 1);
    AWAIT_COMPARE_WITH_TIMEOUT(x.activePid(), pid, kSlow);

    // Another window in front of it; a third start brings it forward again.
    QWidget cover;
    cover.resize(1280, 800);
    cover.show();
    cover.activateWindow();
    // Wait until the cover really is in front; otherwise the check after the third start could
    // pass with nothing having moved.
    AWAIT_COMPARE_WITH_TIMEOUT(x.activePid(), QCoreApplication::applicationPid(), kSlow);
    QProcess third;
    start(third);
    QVERIFY(third.waitForStarted(kSlow));
    // Taken before waiting for the end, after which the id would be 0.
    const qint64 pidThird = third.processId();
    QVERIFY(third.waitForFinished(kSlow));
    QCOMPARE(third.exitStatus(), QProcess::NormalExit);
    QCOMPARE(third.exitCode(), 0);
    AWAIT_COMPARE_WITH_TIMEOUT(x.activePid(), pid, kSlow);
    // The third start must have brought the old window forward without showing one of its own.
    QCOMPARE(x.shownOf({pid, pidThird}).size(), 1);
    QCOMPARE(running.state(), QProcess::Running);
#else
    QFAIL("built without the X11 client library (libxcb1-dev)");
#endif
}

ZOK_TEST_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
