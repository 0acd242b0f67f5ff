// The desktop notice at the end of a download, against a real notification
// server (dunst on a private virtual display) on the test's own session bus.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "downloads/DownloadEndNotice.h"
#include "platform/DesktopNotice.h"
#include "platform/Wait.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/WindowChrome.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// Time for the program under test. A reading advances the count by 10 before returning it, so the
// first gives 1010 and the next 1020: code that compares two readings sees at least 10 seconds
// pass without the test waiting for them. The count is not set back between tests.
class FastClock : public platform::Clock
{
public:
    qint64 seconds() override { return now += 10; }
    int pollMs() override { return 1; }
    qint64 now = 1000;
};

// A session bus of the test's own, from a configuration that activates no
// services (the system's would start a notification server on demand).
class PrivateBus
{
public:
    // Writes the configuration into the folder, starts the daemon on it and returns true once the
    // daemon has printed the address clients must use. The folder must exist and be writable,
    // since the bus also puts its socket there.
    bool start(const QString &folder)
    {
        const QString config = folder + QStringLiteral("/bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                                  "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                  "</busconfig>")
                       .arg(folder)
                       .toUtf8());
        file.close();
        // With --nofork the daemon stays the direct child of this QProcess, so that the
        // destructor's kill reaches it. --print-address=1 sends the address to standard output,
        // where it is read below.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        // Waiting for a whole line, not just for some bytes, keeps a half-written address from
        // being taken.
        if (!daemon.waitForStarted() || !await::until([this] { return daemon.canReadLine(); }))
            return false;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus()
    {
        // The wait after the kill collects the process before its QProcess is destroyed; a
        // QProcess destroyed while still running prints a warning.
        daemon.kill();
        daemon.waitForFinished();
    }
    QProcess daemon;
    QString address;
};

// dunst on a private virtual display, on the given bus.
class NotificationServer
{
public:
    // Returns true once the notification service has its name on the bus, not merely once the
    // process runs: a notice sent earlier would find no server. Gives up after 20 seconds.
    bool start(const QString &busAddress)
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // xvfb-run sets DISPLAY for the program it starts; the inherited value is dropped so that
        // nothing here points at the display of whoever runs the tests.
        env.remove(QStringLiteral("DISPLAY"));
        server.setProcessEnvironment(env);
        // -a lets xvfb-run pick a free display number, so a display already in use does not stop
        // the start.
        server.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("dunst")});
        if (!server.waitForStarted())
            return false;
        // A named connection of its own, because QDBusConnection::sessionBus() is shared by the
        // whole process and stays with the bus it first connected to. It is dropped by the same
        // name once the wait is over.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, QStringLiteral("test-watch"));
        const bool up = await::until(
            [&bus] {
                return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
            },
            20000);
        QDBusConnection::disconnectFromBus(QStringLiteral("test-watch"));
        return up;
    }
    ~NotificationServer()
    {
        // xvfb-run ends the display and dunst when it is ended.
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished();
    }
    // What dunstctl says, the notices shown so far closed into the history
    // first: each one's summary and body, oldest first.
    QStringList history() const
    {
        dunstctl({QStringLiteral("close-all")});
        const QJsonObject doc = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")})).object();
        QStringList out;
        for (const QJsonValue &group : doc.value(QStringLiteral("data")).toArray())
            for (const QJsonValue &n : group.toArray()) {
                const QJsonObject o = n.toObject();
                // dunst lists the newest notice first, so prepending turns the order round. Each
                // field is an object with its text under "data"; a finished clip comes out as
                // "Download Completed | Mountain Lake".
                out.prepend(o.value(QStringLiteral("summary")).toObject().value(QStringLiteral("data")).toString()
                            + QStringLiteral(" | ")
                            + o.value(QStringLiteral("body")).toObject().value(QStringLiteral("data")).toString());
            }
        return out;
    }
    // Needs start() to have been called, since that puts the bus address into env. If the tool
    // fails or prints nothing, the result is empty, and history() then gives an empty list instead
    // of an error.
    QByteArray dunstctl(const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("dunstctl"), args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    QProcessEnvironment env;
    QProcess server;
};

// Script for a download that reaches 40% and then either completes or, with a status other than 0,
// reports a 404 error. The doubled backslashes leave \n and \r as two characters each in the
// script; the fake downloader turns them into control characters when it plays it.
QStringList fileScript(const QString &dest, int status)
{
    QStringList s{QStringLiteral("out [download] Destination: ") + dest + QStringLiteral("\\n"),
                  QStringLiteral("out \\r[download]  40.0% of 1.00MiB at 1.00MiB/s ETA 00:01")};
    if (status == 0)
        s << QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n");
    else
        s << QStringLiteral("err ERROR: unable to download video data: HTTP Error 404: Not Found\\n");
    s << QStringLiteral("exit %1").arg(status);
    return s;
}

} // namespace

// Each test gets a fresh main window from init(), points the session bus address at a bus of its
// own, and plays scripted downloads in that window. Results are checked from two sides: the Shown
// signal in the program and the history kept by dunst. That no notice came is mostly shown by a
// later one that does: the history must then hold that one alone.
class TstDesktopNotice : public QObject
{
    Q_OBJECT

    FastClock clock;
    std::unique_ptr<Form1> f;
    QString videos() const { return testEnv().videos(); }

    // Starts a download as a user would, by entering an address and pressing Return. The notice
    // may still be on its way to the server when this returns, so callers wait for Shown
    // afterwards.
    void run(const QStringList &script)
    {
        fakedl::install(testEnv().appFolder(), script);
        f->Text1->setText(QStringLiteral("https://v.example/watch?v=1"));
        QTest::keyClick(f->Text1, Qt::Key_Return); // returns when the run has ended
    }
    // The object belongs to the current window, so spies on it have to be made anew in each test.
    platform::DesktopNotice *notice() const { return f->findChild<platform::DesktopNotice *>(); }
    void minimise() { f->findChild<WindowChrome *>()->ButtonAction(MinimizeButton); }
    static bool haveTools()
    {
        for (const char *tool : {"dbus-daemon", "dunst", "dunstctl", "xvfb-run"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return false;
        return true;
    }

private slots:
    void init()
    {
        if (!haveTools())
            QSKIP("needs dbus-daemon, dunst (with dunstctl) and xvfb-run");
        testEnv().reset();
        // The clock is replaced before the window is built, so start-up already runs on it.
        platform::setClock(&clock);
        f.reset(StartUp::Main());
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void cleanup()
    {
        // The window goes first, while the fake clock is still installed; nothing of it is left
        // when the clock is put back.
        f.reset();
        platform::setClock(nullptr);
        fakedl::uninstall(testEnv().appFolder());
        // Leaves an address where no bus listens, so a later test cannot reach the bus of this
        // one. The "no session bus" row sets no address itself and relies on this.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                ("unix:path=" + testEnv().runtimeFolder() + "/no-session-bus").toUtf8());
    }

    void endOutOfSightGivesOneNotice_data();
    void endOutOfSightGivesOneNotice();
    void activeWindowGivesNone();
    void noServerGivesNoneAndNoError_data();
    void noServerGivesNoneAndNoError();
    void settingOffGivesNone();
};

void TstDesktopNotice::endOutOfSightGivesOneNotice_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("opens");
    const QString clip = testEnv().videos() + QStringLiteral("/Mountain Lake.mp4");
    // The expected text has the form history() builds, summary and body joined by " | ". The last
    // column is what a click should open: the clip here, the videos folder for the failed row.
    QTest::newRow("completed") << fileScript(clip, 0) << "Download Completed | Mountain Lake" << clip;
    QTest::newRow("failed")
        << fileScript(clip, 1)
        << "Download Failed | Mountain Lake\nunable to download video data: HTTP Error 404: Not Found"
        << testEnv().videos();
    // Three items, one run: one notice, at its end, for the last item.
    QTest::newRow("playlist")
        << QStringList{QStringLiteral("file ") + QStringLiteral(ZOK_DOWNLOADER_FIXTURES) + "/ytdlp_playlist.out",
                       "exit 0"}
        << "Download Completed | Episode Three (3 of 3)" << QDir::currentPath() + "/Episode Three.mp4";
}

void TstDesktopNotice::endOutOfSightGivesOneNotice()
{
    QFETCH(QStringList, script);
    QFETCH(QString, shown);
    QFETCH(QString, opens);
    // Declared before the server so that it is destroyed after it: dunst is ended while its bus
    // still exists.
    PrivateBus bus;
    QVERIFY(bus.start(testEnv().runtimeFolder()));
    NotificationServer server;
    QVERIFY(server.start(bus.address));
    // The window is already up at this point, so the test depends on the program looking up the
    // address no earlier than when it sends a notice.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    QSignalSpy shownSpy(notice(), &platform::DesktopNotice::Shown);
    minimise();
    run(script);
    QVERIFY(await::until([&] { return shownSpy.size() == 1; }, 10000));
    // A click on it ("Open") hands the file (the folder, after a failure) to
    // the desktop.
    QSignalSpy opened(notice(), &platform::DesktopNotice::OpenChosen);
    // This has to come before history(), which closes the notices on display; action 0 is carried
    // out on one that is still showing.
    server.dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    QVERIFY(await::until([&] { return !opened.isEmpty(); }, 5000));
    QCOMPARE(opened.first().first().toString(), opens);
    QCOMPARE(testEnv().desktop.files, QStringList{opens});
    // The wait above ended at the first Shown, so a second notice could have slipped past it;
    // comparing the whole list catches that.
    QCOMPARE(server.history(), QStringList{shown});
}

void TstDesktopNotice::activeWindowGivesNone()
{
    PrivateBus bus;
    QVERIFY(bus.start(testEnv().runtimeFolder()));
    NotificationServer server;
    QVERIFY(server.start(bus.address));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    QSignalSpy shownSpy(notice(), &platform::DesktopNotice::Shown);
    f->activateWindow();
    // Activation is up to the window system and takes time. If the run began earlier, the window
    // could count as out of sight and "Seen" would be told.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    run(fileScript(videos() + QStringLiteral("/Seen.mp4"), 0));
    // The next end out of sight is told, and nothing came before it.
    await::events(100);
    minimise();
    run(fileScript(videos() + QStringLiteral("/Unseen.mp4"), 0));
    QVERIFY(await::until([&] { return !shownSpy.isEmpty(); }, 10000));
    // Had the first run given a notice, "Download Completed | Seen" would stand ahead of this
    // entry and the lists would differ.
    QCOMPARE(server.history(), QStringList{QStringLiteral("Download Completed | Unseen")});
}

void TstDesktopNotice::noServerGivesNoneAndNoError_data()
{
    QTest::addColumn<bool>("withBus");
    QTest::newRow("no session bus") << false;
    QTest::newRow("a bus without a notification server") << true;
}

void TstDesktopNotice::noServerGivesNoneAndNoError()
{
    QFETCH(bool, withBus);
    PrivateBus bus;
    if (withBus) {
        QVERIFY(bus.start(testEnv().runtimeFolder()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    }
    AnsweringPrompt prompt;
    // From here to the end of the test function a warning from any source fails it, so a missing
    // bus or server has to be passed over without a word in the log.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QSignalSpy shownSpy(notice(), &platform::DesktopNotice::Shown);
    // With no notice expected there is no Shown to wait for, so Idle marks the end of the work.
    // The spy is made before the run because the signal may come while run() is still busy.
    QSignalSpy idle(f->findChild<DownloadController *>(), &DownloadController::Idle);
    minimise();
    run(fileScript(videos() + QStringLiteral("/Alone.mp4"), 0));
    QVERIFY(await::until([&] { return !idle.isEmpty(); }, 10000));
    // Leaves time for a late notice or message to arrive before the counts are checked.
    await::events(200);
    QCOMPARE(shownSpy.size(), 0);
    QCOMPARE(prompt.told.size() + prompt.toldAndWaited.size() + prompt.asked.size(), 0);
    // A server that comes later is found by the next notice.
    if (withBus) {
        NotificationServer server;
        QVERIFY(server.start(bus.address));
        // The window is still minimised from the first run, so this end is out of sight as well.
        run(fileScript(videos() + QStringLiteral("/Later.mp4"), 0));
        QVERIFY(await::until([&] { return !shownSpy.isEmpty(); }, 10000));
        QCOMPARE(server.history(), QStringList{QStringLiteral("Download Completed | Later")});
    }
}

void TstDesktopNotice::settingOffGivesNone()
{
    PrivateBus bus;
    QVERIFY(bus.start(testEnv().runtimeFolder()));
    NotificationServer server;
    QVERIFY(server.start(bus.address));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    QSignalSpy shownSpy(notice(), &platform::DesktopNotice::Shown);
    auto *box = f->findChild<ctl::CheckBox *>(QStringLiteral("NotifyBox"));
    QVERIFY(box);
    QCOMPARE(box->value(), 1); // on as the program starts
    minimise();
    // The box is switched between two runs of the same window, so the setting must take effect
    // without a restart. "Quiet" ends with it off and "Told" with it on; the history may hold just
    // the second.
    box->setValue(0);
    run(fileScript(videos() + QStringLiteral("/Quiet.mp4"), 0));
    box->setValue(1);
    run(fileScript(videos() + QStringLiteral("/Told.mp4"), 0));
    QVERIFY(await::until([&] { return !shownSpy.isEmpty(); }, 10000));
    QCOMPARE(server.history(), QStringList{QStringLiteral("Download Completed | Told")});
}

ZOK_TEST_MAIN(TstDesktopNotice)
#include "tst_desktopnotice.moc"
