// The history: each download recorded once with its own title, in the viewer
// (this session) or in DownloadHistory.dat, the log copy, and the viewer
// window itself.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "engine/StartedDownloaders.h"
#include "history/Form3.h"
#include "history/HistoryLog.h"
#include "history/HistoryViewer.h"
#include "platform/DataFolder.h"
#include "platform/Wait.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FileSizeLimit.h"
#include "support/MountNamespace.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/WindowChrome.h"
#include "ui/controls/Geometry.h"
#include "ui/controls/Label.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// A clock that only moves when the test moves it (or, with autoStep, one
// second per reading so that waits end at once).
class TestClock : public platform::Clock
{
public:
    // With autoStep on, the value is raised before it is returned, so the first reading after a
    // reset is 1001 and a two-second wait ends after a few polls. With it off, readings stay the
    // same until the test raises now itself.
    qint64 seconds() override { return autoStep ? ++now : now; }
    // Waits read it every millisecond: only the readings count.
    int pollMs() override { return 1; }
    qint64 now = 1000;
    bool autoStep = true;
};

// When the destination line, which carries the title, arrives relative to the first tick of the
// history timer. script() turns each value into a sequence of output steps and gates.
enum class Title { BeforeFirstTick, AfterFirstTick, Never };

const QString kAddress = QStringLiteral("https://video.example/watch?v=1");
// Handed to the log as its clock in init(), so expected lines can be built with
// DateTimeText(kNow). It is not midnight, so the text has a time part as well as a date.
const QDateTime kNow(QDate(2024, 12, 14), QTime(13, 35, 2));

QString logPath() { return platform::writableDataFile(QStringLiteral("DownloadHistory.dat")); }
QString copyPath() { return platform::writableDataFile(QStringLiteral("tmpLogFile.txt")); }

// A missing file and an empty one both give an empty result. A test that must tell them apart
// checks QFileInfo::exists() as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from the function they stand in: when a write fails here the
// failure is recorded, but the calling test runs on to its next statement. The file is opened
// without the Text flag, so CR LF pairs reach the disk unchanged.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

// Creates an empty file once and leaves an existing one alone, so the tick handler may call it on
// each tick. It does not create folders: with the folder missing, the open fails without a
// message, which is why download() makes the gate folder first.
void touch(const QString &path)
{
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
}

// The downloader's output for one download, held at gates the test opens:
// "ticked" after the history timer has ticked once, "recorded" once the
// download has been recorded (or could have been).
QStringList script(const QString &gates, Title title, const QString &dest)
{
    // The doubled backslashes leave the two characters backslash and n in the step's text, not a
    // real line break. The same holds for the carriage return in done.
    const QString hello = QStringLiteral("out [generic] clip: Downloading webpage\\n");
    const QString destination = QStringLiteral("[download] Destination: ") + dest + QStringLiteral("\\n");
    const QString done = QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n");
    switch (title) {
    case Title::BeforeFirstTick:
        // One write: the title is known before the first tick can come.
        return {hello + destination, QStringLiteral("await ") + gates + QStringLiteral("/recorded"), done,
                QStringLiteral("exit 0")};
    // The first line goes out alone and the title is held back until a tick has passed without it.
    // The run then stays open until the tick handler has seen the title or a finished record, and
    // only after that reports completion.
    case Title::AfterFirstTick:
        return {hello,
                QStringLiteral("await ") + gates + QStringLiteral("/ticked"),
                QStringLiteral("out ") + destination,
                QStringLiteral("await ") + gates + QStringLiteral("/recorded"),
                done,
                QStringLiteral("exit 0")};
    // This run waits for "ticked" only. Without a title the "recorded" gate may not open while the
    // downloader runs, so awaiting it could hang the script.
    case Title::Never:
        return {hello, QStringLiteral("await ") + gates + QStringLiteral("/ticked"),
                QStringLiteral("err ERROR: [generic] Unsupported URL: x\\n"), QStringLiteral("exit 1")};
    }
    // The three cases above all return, so this is reached by no named value of Title; it gives
    // the function a result on the remaining path.
    return {};
}

// topLevelItem() gives null for a row that does not exist. The empty list returned then makes the
// caller's QCOMPARE fail with a readable difference instead of crashing.
QStringList rowTexts(const Form3 *viewer, int row)
{
    const QTreeWidgetItem *item = viewer->ListView1->topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
}

} // namespace

// Each test works on a program started afresh by init(). The form owns the object tree in which
// log and viewer are found, so both pointers are valid only from init() to cleanup(). There are
// two ways to make a record: download() runs the fake downloader and real timer ticks, while
// liveDownload() sets the form's state and calls Tick() directly.
class TstHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // The platform layer is given this member's address. init() therefore assigns a new value in
    // place instead of creating another clock, and cleanup() withdraws the pointer.
    TestClock clock;
    // Replaced for each test. QTemporaryDir deletes its folder when destroyed, so a gate opened in
    // one test cannot release a downloader in the next.
    std::unique_ptr<QTemporaryDir> gates;
    HistoryLog *log = nullptr;
    HistoryViewer *viewer = nullptr;
    QString app() const { return testEnv().appFolder(); }

    // One folder for each panel, since the "recorded" file left by a first download would
    // otherwise release the second one before its own record was made.
    QString gateDir(int panel) const { return gates->path() + QStringLiteral("/%1").arg(panel); }

    // One download with the fake downloader; returns when its run is over.
    void download(Title title, const QString &fileTitle, const QString &address = kAddress)
    {
        // Read before the download starts, when the count equals the index the new panel will get:
        // the first download ends up in Label1[1], so the count is 1 then. The tick handler in
        // init() must arrive at the same folder through PanelIndex, or the gates stay shut.
        const int panel = f->Picture2.count();
        QDir().mkpath(gateDir(panel));
        const QString dest = testEnv().videos() + QLatin1Char('/') + fileTitle + QStringLiteral(".mp4");
        fakedl::install(app(), script(gateDir(panel), title, dest));
        f->Text1->setText(address);
        // The key press runs the whole download before it returns, with the timer ticking
        // meanwhile. The fake downloader and its gate folder must therefore be in place by now.
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }

    // Mode 0 records nothing, mode 1 adds rows to the viewer, and mode 2 appends lines to the log
    // file.
    void setMode(int m) { f->Option1[m]->setChecked(true); }

    // A record made through the tick alone, as the controller leaves the
    // state while a download with a known title runs.
    void liveDownload(const QString &title, const QString &address)
    {
        // The flag marks the current download as already dealt with. It has to be cleared before
        // Tick(), otherwise a second call in the same test would add no record.
        f->HistoryLogged = false;
        f->VideoTitle = title;
        f->TargetAddress = address;
        // Called directly instead of through the timer, so the row, the line or the failure can be
        // checked as soon as this helper returns.
        log->Tick();
    }

private slots:
    // The order matters: old files go and the test clock is set before StartUp::Main() builds the
    // program, and log and viewer can be looked up only after it. The timer interval and the tick
    // handler come last because they need the form.
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        // A test may have taken the log's name with a folder.
        QDir(logPath()).removeRecursively();
        // The results of both removals are ignored, since the files are usually not there.
        QFile::remove(logPath());
        QFile::remove(copyPath());
        // Puts now back to 1000 and autoStep back to true, which logCopyOpensOnlyAfterTheWait()
        // changes.
        clock = TestClock();
        platform::setClock(&clock);
        gates = std::make_unique<QTemporaryDir>();
        f.reset(StartUp::Main());
        log = f->findChild<HistoryLog *>();
        viewer = f->findChild<HistoryViewer *>();
        QVERIFY(log && viewer);
        log->setNow([] { return kNow; });
        // The history timer at test speed; the gates decide the order.
        f->Timer8->setInterval(2);
        // Qt calls directly connected slots in the order of connection, so whatever
        // StartUp::Main() connected to this signal has handled the tick before the gates open.
        // "ticked" thus means that the history has seen a tick. A known title is enough for
        // "recorded", so that a mode without records still lets the script finish.
        connect(f->Timer8, &ctl::Timer::Tick, this, [this] {
            const QString dir = gateDir(f->PanelIndex);
            touch(dir + QStringLiteral("/ticked"));
            if (f->HistoryLogged || !f->VideoTitle.isEmpty())
                touch(dir + QStringLiteral("/recorded"));
        });
    }
    // The form goes first, so that anything its destruction does with the clock still finds the
    // test clock. Only then is the platform's pointer to it cleared.
    void cleanup()
    {
        f.reset();
        platform::setClock(nullptr);
    }

    // QtTest pairs a slot with the one of the same name ending in _data, and runs init() and
    // cleanup() around each data row. Rows of one test therefore share no window, log file or
    // gate.
    void eachDownloadIsRecordedOnceWithItsOwnTitle_data();
    void eachDownloadIsRecordedOnceWithItsOwnTitle();
    void switchingModesBetweenDownloads();
    void dateTimeText_data();
    void dateTimeText();
    void logCopy_data();
    void logCopy();
    void logCopyOpensOnlyAfterTheWait();
    void pendingRecordsAreWrittenWhenTheProgramEnds_data();
    void pendingRecordsAreWrittenWhenTheProgramEnds();
    void unwritableLogAtTheEndIsToldAndWaitsForTheUser();
    void unwritableLogKeepsTheRecordForTheNextTick();
    void fullDiskKeepsTheLogWholeAndSaysSo();
    void aShortWriteLeavesNoHalfLine();
    void aRecordStartsOnALineOfItsOwn_data();
    void aRecordStartsOnALineOfItsOwn();
    void lineBreaksInFieldsBecomeBlanks_data();
    void lineBreaksInFieldsBecomeBlanks();
    void viewerIsLoadedHiddenAtStartUp();
    void viewerLoadFigures();
    void headerIsFlatAndColoured();
    void shownViewerTakesTabAndKeepsTheStyleSmallestColumn();
    void flatHeadersToggles();
    void closingUnloadsAndTheNextRecordLoadsAFreshWindow();
    void displayDownloadHistoryShowsTheViewer_data();
    void displayDownloadHistoryShowsTheViewer();
    void rowsOpenWebAddressesOnly_data();
    void rowsOpenWebAddressesOnly();
    void titleStripDragsTheWindow();
};

// Twelve rows: both timings in each of the three modes, three runs without a destination line, and
// three titles with special characters.
void TstHistory::eachDownloadIsRecordedOnceWithItsOwnTitle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Title>("title");
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<QString>("recordedTitle"); // in the row or the line; unused in mode 0

    const QString clip = QStringLiteral("My Clip");
    for (int mode : {0, 1, 2}) {
        const QByteArray m = QByteArray::number(mode);
        QTest::newRow("mode " + m + ", title before the first tick")
            << mode << Title::BeforeFirstTick << clip << clip;
        QTest::newRow("mode " + m + ", title after the first tick")
            << mode << Title::AfterFirstTick << clip << clip;
    }
    QTest::newRow("mode 0, no destination line") << 0 << Title::Never << clip << QString();
    // With no title to be had, the two recording modes differ: the viewer row keeps an empty first
    // column, while the log line of mode 2 gets a fixed text in its place. In both, the address is
    // still recorded.
    QTest::newRow("mode 1, no destination line") << 1 << Title::Never << clip << QString();
    QTest::newRow("mode 2, no destination line")
        << 2 << Title::Never << clip << QStringLiteral("Video Name Not Available");
    // The title goes into the line as it is, without quotes or escapes. This line therefore holds
    // three commas for its three fields, and only the last two of them separate fields.
    QTest::newRow("mode 2, comma in the title")
        << 2 << Title::AfterFirstTick << QStringLiteral("Clip, part 2") << QStringLiteral("Clip, part 2");
    const QString accents = QStringLiteral("Café Ünïcode – 日本語");
    QTest::newRow("mode 1, non-ASCII title") << 1 << Title::BeforeFirstTick << accents << accents;
    QTest::newRow("mode 2, non-ASCII title") << 2 << Title::AfterFirstTick << accents << accents;
}

void TstHistory::eachDownloadIsRecordedOnceWithItsOwnTitle()
{
    QFETCH(int, mode);
    QFETCH(Title, title);
    QFETCH(QString, fileTitle);
    QFETCH(QString, recordedTitle);
    setMode(mode);
    auto *controller = f->findChild<DownloadController *>();
    // Connected before the download because the run ends inside download(); a spy created
    // afterwards would have missed the signal.
    QSignalSpy finished(controller, &DownloadController::RunFinished);

    download(title, fileTitle);
    QCOMPARE(finished.count(), 1);

    const QString when = HistoryLog::DateTimeText(kNow);
    // The record may be made only by a tick that comes after the run has ended, so the result is
    // awaited. The timeout is an upper bound, not a delay. The form is tested for null before its
    // list is read.
    if (mode == 1)
        AWAIT_VERIFY_WITH_TIMEOUT(viewer->form() && viewer->form()->ListView1->topLevelItemCount() > 0, 20000);
    if (mode == 2)
        AWAIT_VERIFY_WITH_TIMEOUT(QFileInfo::exists(logPath()), 20000);

    // Later ticks (as a later download's output would bring) add nothing.
    f->Timer8->setInterval(5);
    // A finished record may have switched the timer off, so it is switched on again here to bring
    // the extra ticks.
    f->Timer8->setEnabled(true);
    QSignalSpy ticks(f->Timer8, &ctl::Timer::Tick);
    // wait() returns when one more tick has come, so the loop goes on until three have passed.
    // That gives a wrongly repeated record three chances to show up in the exact counts below.
    while (ticks.count() < 3)
        QVERIFY(ticks.wait(20000));

    Form3 *form = viewer->form();
    QVERIFY(form);
    if (mode == 1) {
        QCOMPARE(form->ListView1->topLevelItemCount(), 1);
        QCOMPARE(rowTexts(form, 0), (QStringList{recordedTitle, kAddress, when}));
    } else {
        QCOMPARE(form->ListView1->topLevelItemCount(), 0);
    }
    // The whole file is compared, so a second line fails the test just as a wrong one does. For
    // the plain title the bytes are "My Clip", a comma, the address, a comma, the date text and CR
    // LF, all in UTF-8.
    if (mode == 2) {
        const QByteArray line = recordedTitle.toUtf8() + ',' + kAddress.toUtf8() + ',' + when.toUtf8() + "\r\n";
        QCOMPARE(readAll(logPath()), line);
    } else {
        // Existence is tested, not content, because readAll() could not tell an empty log from
        // none.
        QVERIFY(!QFileInfo::exists(logPath()));
    }
    // The test itself switched the timer on above, so this shows that ticks in mode 0 leave it
    // running.
    if (mode == 0)
        QVERIFY(f->Timer8->isEnabled());

    // The panel's completion title still names the download.
    if (title != Title::Never)
        QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: ") + fileTitle);
}

// Guards against state carried over between downloads: the first title recorded with the second
// address, the first record repeated in the file, or the second one also added to the viewer.
void TstHistory::switchingModesBetweenDownloads()
{
    setMode(1);
    download(Title::BeforeFirstTick, QStringLiteral("First"), QStringLiteral("https://video.example/1"));
    AWAIT_VERIFY_WITH_TIMEOUT(viewer->form() && viewer->form()->ListView1->topLevelItemCount() == 1, 20000);

    setMode(2);
    // The timer keeps ticking from the first download, so the second one
    // meets a tick before its title is known.
    download(Title::AfterFirstTick, QStringLiteral("Second"), QStringLiteral("https://video.example/2"));
    AWAIT_VERIFY_WITH_TIMEOUT(QFileInfo::exists(logPath()), 20000);

    const QString when = HistoryLog::DateTimeText(kNow);
    // Still one row: the mode chosen for the second download decides where that one goes, and rows
    // made before the change stay in the viewer.
    QCOMPARE(viewer->form()->ListView1->topLevelItemCount(), 1);
    QCOMPARE(rowTexts(viewer->form(), 0), (QStringList{"First", "https://video.example/1", when}));
    QCOMPARE(readAll(logPath()), ("Second,https://video.example/2," + when + "\r\n").toUtf8());
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: First"));
    QCOMPARE(f->Label1[2]->caption(), QStringLiteral("Download Completed: Second"));
}

void TstHistory::dateTimeText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");
    const QDate day(2024, 12, 14);
    // The locale's short date, but always with a four-digit year.
    QTest::newRow("German afternoon") << "de_DE" << QDateTime(day, QTime(13, 35, 2)) << "14.12.2024 13:35:02";
    // At exactly midnight the text is the date alone. The row after it, one second later, has the
    // full time again, so the omission depends on the whole time being zero and not on the hour.
    QTest::newRow("German midnight") << "de_DE" << QDateTime(day, QTime(0, 0)) << "14.12.2024";
    QTest::newRow("German one second past") << "de_DE" << QDateTime(day, QTime(0, 0, 1)) << "14.12.2024 00:00:01";
    QTest::newRow("English afternoon") << "en_US" << QDateTime(day, QTime(13, 35, 2)) << "12/14/2024 1:35:02 PM";
    QTest::newRow("English midnight") << "en_US" << QDateTime(day, QTime(0, 0)) << "12/14/2024";
    // On the twelve-hour clock the hour 0 is written as 12 AM, so 00:00:01 becomes 12:00:01 AM.
    QTest::newRow("English one second past")
        << "en_US" << QDateTime(day, QTime(0, 0, 1)) << "12/14/2024 12:00:01 AM";
    // With a two-digit year, 1926 and 2026 would read the same; the year has to come out as 1926.
    QTest::newRow("another century")
        << "de_DE" << QDateTime(QDate(1926, 3, 5), QTime(8, 0)) << "05.03.1926 08:00:00";
    QTest::newRow("British") << "en_GB" << QDateTime(day, QTime(13, 35, 2)) << "14/12/2024 13:35:02";
}

void TstHistory::dateTimeText()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    // The locale is passed in so that the expected strings do not depend on the machine. The other
    // tests call the function without one and compare with its own output, so they hold in any
    // locale.
    QString text = HistoryLog::DateTimeText(when, QLocale(locale));
    // Newer locale data puts a narrow no-break space before AM/PM.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    QCOMPARE(text, expected);
}

void TstHistory::logCopy_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("logExists");
    QTest::addColumn<bool>("oldCopy");
    QTest::addColumn<QByteArray>("copyAfter"); // empty: no copy
    QTest::addColumn<bool>("opened");

    const QByteArray log = "A,https://a.example,14.12.24 13:35:02\r\nB,https://b.example,14.12.24\r\n";
    QTest::newRow("primary button, fresh copy") << Qt::LeftButton << true << false << log << true;
    QTest::newRow("primary button replaces the old copy") << Qt::LeftButton << true << true << log << true;
    // The log exists here, yet no new copy is made and nothing is opened: the secondary button
    // stops after the removal.
    QTest::newRow("secondary button only removes the old copy")
        << Qt::RightButton << true << true << QByteArray() << false;
    // The old copy survives, so the log has to be looked for before the old copy is removed.
    QTest::newRow("no log: nothing happens") << Qt::LeftButton << false << true << QByteArray("old copy") << false;
    QTest::newRow("no log, no copy") << Qt::LeftButton << false << false << QByteArray() << false;
}

void TstHistory::logCopy()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, logExists);
    QFETCH(bool, oldCopy);
    QFETCH(QByteArray, copyAfter);
    QFETCH(bool, opened);
    if (logExists)
        writeFile(logPath(), "A,https://a.example,14.12.24 13:35:02\r\nB,https://b.example,14.12.24\r\n");
    if (oldCopy)
        writeFile(copyPath(), "old copy");

    // The handler makes the copy, waits and opens it before the click returns. The self-stepping
    // test clock keeps that wait short, so the checks can follow without awaiting anything.
    QTest::mouseClick(f->Label34, button, {}, QPoint(3, 3));

    QCOMPARE(QFileInfo::exists(copyPath()), !copyAfter.isEmpty());
    // Together with the existence check this tells "no copy" from "an empty copy", for which
    // readAll() gives the same result.
    QCOMPARE(readAll(copyPath()), copyAfter);
    // The desktop is handed the copy and not the log itself.
    QCOMPARE(testEnv().desktop.files, opened ? QStringList{copyPath()} : QStringList());
    QVERIFY(testEnv().desktop.addresses.isEmpty());
}

void TstHistory::logCopyOpensOnlyAfterTheWait()
{
    writeFile(logPath(), "A,https://a.example,14.12.24\r\n");
    clock.autoStep = false;
    // Starts as true so that the test fails if the callbacks below do not run at all.
    bool openedEarly = true;
    // The wait ends when the clock reads two seconds on (the test clock:
    // real time between its steps does not count).
    QTimer::singleShot(10, this, [&] {
        // The first check is made with the clock at 1000, the second with it at 1001. Only the
        // second step, to 1002, completes the two seconds, so nothing may have been opened at
        // either check.
        openedEarly = !testEnv().desktop.files.isEmpty();
        clock.now += 1;
        QTimer::singleShot(10, this, [&] {
            // The earlier finding is kept: a file opened before the first step must not be
            // forgotten here.
            openedEarly = openedEarly || !testEnv().desktop.files.isEmpty();
            clock.now += 1;
        });
    });
    // The call blocks until the clock reaches 1002 but lets timers fire meanwhile, and the
    // callbacks above depend on that. As it does not return before, the locals they capture by
    // reference are still alive.
    log->ShowLogCopy(Qt::LeftButton);
    QVERIFY(!openedEarly);
    QCOMPARE(clock.now, qint64(1002));
    QCOMPARE(testEnv().desktop.files, QStringList{copyPath()});
}

void TstHistory::pendingRecordsAreWrittenWhenTheProgramEnds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("duringDownload");
    QTest::newRow("Close after the run") << 2 << "close" << false;
    QTest::newRow("Close during a run") << 2 << "close" << true;
    QTest::newRow("the proxy closed while minimised") << 2 << "proxy" << false;
    QTest::newRow("session only: nothing on disk") << 1 << "close" << false;
    QTest::newRow("no logging: nothing on disk") << 0 << "close" << false;
}

void TstHistory::pendingRecordsAreWrittenWhenTheProgramEnds()
{
    QFETCH(int, mode);
    QFETCH(QString, ending);
    QFETCH(bool, duringDownload);
    AnsweringPrompt prompt;
    setMode(mode);
    // No tick comes before the end: the record waits for one.
    f->Timer8->setInterval(600000);
    // A gate of this test's own. With the timer set to ten minutes no tick arrives, so the gates
    // opened by the tick handler in init() would stay shut.
    const QString gate = gates->path() + QStringLiteral("/go");
    const QString dest = testEnv().videos() + QStringLiteral("/Short Clip.mp4");
    // Both lines go out in one step, so the title is known as soon as the downloader has been
    // heard and the close during a run can be timed by it.
    const QString head = QStringLiteral("out [generic] clip: Downloading webpage\\n[download] Destination: ")
                         + dest + QStringLiteral("\\n");
    fakedl::install(app(),
                    {head, QStringLiteral("await ") + gate,
                     QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    auto start = [this] {
        f->Text1->setText(kAddress);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    };
    // With the gate opened beforehand the run completes inside start(). In the other case the
    // downloader stays held at the gate until the program has ended.
    if (!duringDownload) {
        touch(gate);
        start();
        // The flag says that the download has been dealt with, not that its line is on disk: in
        // mode 2 the line is still waiting at this point, as the missing file shows. The rows for
        // modes 0 and 1 expect the flag too.
        QVERIFY(f->HistoryLogged);
        QVERIFY(!QFileInfo::exists(logPath()));
    }

    // The two ways to end the program: the main window's own close label, or closing the proxy
    // window that stands in for the main window while it is minimised.
    auto end = [&] {
        if (ending == QLatin1String("close")) {
            QTest::mouseClick(f->Label12[0], Qt::LeftButton, {}, QPoint(2, 2));
            return;
        }
        f->findChild<WindowChrome *>()->ButtonAction(3); // "Minimize"
        Form2 *proxy = f->findChild<WindowChrome *>()->proxy();
        QVERIFY(proxy && proxy->isVisible() && !f->isVisible());
        proxy->close();
    };
    // During a run: closed once the title is known, while the downloader
    // still runs.
    QTimer watch;
    watch.setInterval(10);
    // Polls for the moment when a run is in progress and its title is known. The timer is stopped
    // before end() is called, so that events handled while closing cannot make it close a second
    // time.
    connect(&watch, &QTimer::timeout, f.get(), [&] {
        if (f->DownloadInProgress && !f->VideoTitle.isEmpty()) {
            watch.stop();
            end();
        }
    });
    // Runs once the event loop below has started. Qt ignores a request to quit that comes before
    // exec(), so ending the program directly from here would leave the loop running.
    QTimer::singleShot(0, f.get(), [&] {
        if (!duringDownload)
            return end();
        // The watch has to start first: start() does not return while the run lasts, and the timer
        // fires from inside it.
        watch.start();
        start();
    });
    // The program's own event loop, as main runs it; a program that would
    // not end is ended here so that the test can report it.
    QTimer guard;
    guard.setSingleShot(true);
    // Ending with code 1 makes the comparison with 0 below fail, so a program that hangs becomes a
    // failed test instead of a stalled one.
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    // Releases a downloader still held at the gate; if the gate is open already this does nothing.
    // The loop below then probes each recorded process group with signal 0, which sends nothing
    // and only reports whether the group still exists.
    touch(gate);
    // The downloader left running ends now; until it has, a later start of
    // the same address would be refused as still downloading.
    for (const StartedDownloaders::Entry &e :
         StartedDownloaders::readFile(readAll(StartedDownloaders::filePath())))
        AWAIT_VERIFY_WITH_TIMEOUT(::kill(-e.group, 0) != 0, 20000);

    // Mode 2 expects the line in the "during a run" row as well: a download whose title is known
    // is recorded even though it had not finished when the program closed.
    if (mode == 2)
        QCOMPARE(readAll(logPath()),
                 ("Short Clip," + kAddress + ',' + HistoryLog::DateTimeText(kNow) + "\r\n").toUtf8());
    else
        QVERIFY(!QFileInfo::exists(logPath()));
    // All pending lines could be written, or there were none, so the user must not be held up by a
    // message at the end.
    QVERIFY(prompt.toldAndWaited.isEmpty());
}

void TstHistory::unwritableLogAtTheEndIsToldAndWaitsForTheUser()
{
    AnsweringPrompt prompt;
    setMode(2);
    // A folder under the log's name makes opening the file fail even for root, whom file
    // permissions would not stop.
    QVERIFY(QDir().mkpath(logPath()));
    // Keeps timer ticks from retrying between the steps, so the messages counted below come only
    // from the calls made here.
    f->Timer8->setEnabled(false);
    // One line already waiting from a tick, one record made at the end.
    liveDownload(QStringLiteral("First"), QStringLiteral("https://video.example/1"));
    QCOMPARE(prompt.told.size(), 1);
    // The state of a second finished download. RunEnded() makes its record without a tick, and the
    // line joins the one that is already waiting.
    f->HistoryLogged = false;
    f->VideoTitle = QStringLiteral("Second");
    f->TargetAddress = QStringLiteral("https://video.example/2");
    log->RunEnded();

    // The session asks first, and the user may not be spoken to then.
    QVERIFY(!log->WritePending(false));
    // A silent attempt still tries to write and reports failure through its result, and both lines
    // stay in the list for a later attempt.
    QVERIFY(prompt.toldAndWaited.isEmpty());
    QCOMPARE(log->unwrittenLines().size(), 2);

    QVERIFY(!log->WritePending());
    // The failure at the end goes through the prompt that waits for the user. The count of
    // ordinary messages stays at the one from the failed tick.
    QCOMPARE(prompt.told.size(), 1);
    QCOMPARE(prompt.toldAndWaited.size(), 1);
    QCOMPARE(prompt.toldAndWaited[0].title, QStringLiteral("Download History"));
    const QString text = prompt.toldAndWaited[0].text;
    // Only the text up to the opening bracket is compared, because the reason inside it comes from
    // the system.
    QVERIFY2(text.startsWith(QStringLiteral("Your download history could not be written to %1 (").arg(logPath())),
             qPrintable(text));
    const QString when = HistoryLog::DateTimeText(kNow);
    // The user reads which downloads are missing from the log.
    QVERIFY2(text.contains(QStringLiteral("First,https://video.example/1,") + when), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Second,https://video.example/2,") + when), qPrintable(text));

    // The file can take them again: both follow in order.
    QVERIFY(QDir(logPath()).removeRecursively());
    QVERIFY(log->WritePending());
    QCOMPARE(prompt.toldAndWaited.size(), 1);
    // The order of the downloads is kept across the failed attempts, and each line appears once.
    QCOMPARE(readAll(logPath()),
             ("First,https://video.example/1," + when + "\r\nSecond,https://video.example/2," + when + "\r\n")
                 .toUtf8());
}

void TstHistory::unwritableLogKeepsTheRecordForTheNextTick()
{
    AnsweringPrompt prompt;
    setMode(2);
    // The log's name is taken by a folder: the file cannot be opened.
    QVERIFY(QDir().mkpath(logPath()));
    // From here on writes are attempted only by the explicit Tick() calls, so each count below
    // belongs to a known number of attempts.
    f->Timer8->setEnabled(false);
    liveDownload(QStringLiteral("Kept"), kAddress);
    const QByteArray line = ("Kept," + kAddress + ',' + HistoryLog::DateTimeText(kNow) + "\r\n").toUtf8();
    // The waiting entry is the finished line, already encoded and with its CR LF, so a retry
    // writes the original date and not the time of the retry.
    QCOMPARE(log->unwrittenLines(), QList<QByteArray>{line});
    // The flag is set although the write failed. Retries work from the waiting list, and a cleared
    // flag would make the next tick record the same download a second time.
    QVERIFY(f->HistoryLogged);
    QCOMPARE(prompt.told.size(), 1);
    QCOMPARE(prompt.told[0].title, QStringLiteral("Download History"));
    QVERIFY2(prompt.told[0].text.startsWith(
                 QStringLiteral("Your download history could not be written to %1 (").arg(logPath())),
             qPrintable(prompt.told[0].text));

    // Still failing: kept again, and the timer stays on for another try;
    // the user has been told already.
    f->Timer8->setEnabled(true);
    log->Tick();
    log->Tick();
    // Two more failed attempts neither drop the line nor add it again.
    QCOMPARE(log->unwrittenLines().size(), 1);
    QVERIFY(f->Timer8->isEnabled());
    QCOMPARE(prompt.told.size(), 1);

    QVERIFY(QDir(logPath()).removeRecursively());
    log->Tick();
    QVERIFY(log->unwrittenLines().isEmpty());
    QCOMPARE(readAll(logPath()), line);
    // With the list empty and the download recorded there is nothing left to do, so the timer has
    // switched itself off. The extra tick below then leaves the file as it is.
    QVERIFY(!f->Timer8->isEnabled());
    log->Tick();
    QCOMPARE(readAll(logPath()), line);
    QCOMPARE(prompt.told.size(), 1);

    // A new failure after a success is told again.
    QVERIFY(QFile::remove(logPath()));
    QVERIFY(QDir().mkpath(logPath()));
    liveDownload(QStringLiteral("Second"), kAddress);
    QCOMPARE(log->unwrittenLines().size(), 1);
    // The success in between has ended the silence about failures, so the count goes from one to
    // two.
    QCOMPARE(prompt.told.size(), 2);
}

void TstHistory::fullDiskKeepsTheLogWholeAndSaysSo()
{
    // Root writes anywhere: the full folder is a small tmpfs mounted in a
    // namespace of the test's own.
    ZOK_IN_MOUNT_NAMESPACE();
    AnsweringPrompt prompt;
    QVERIFY(mountns::mountTmpfs(app(), 64 * 1024));
    // The log has to lie directly in the folder just mounted, or filling that folder would not
    // stop it from growing.
    QCOMPARE(QFileInfo(logPath()).absolutePath(), app());
    // The log ends on a page boundary: tmpfs would let it grow into the
    // rest of its last page even when full. Two pages: more than the old
    // copy frees when it is removed.
    const QByteArray tail = ",https://a.example,14.12.24\r\n";
    // The tail is 29 bytes long. With pages of 4096 bytes the filler is 8192 - 29 = 8163 bytes, so
    // the log takes up exactly two pages and even one more byte needs a new page.
    const QByteArray first = QByteArray(2 * getpagesize() - tail.size(), 'F') + tail;
    writeFile(logPath(), first);
    writeFile(copyPath(), "old copy");
    QVERIFY(mountns::fill(app()));

    setMode(2);
    liveDownload(QStringLiteral("Second"), kAddress);
    // The failed append has left the old content byte for byte, without a piece of the new line at
    // the end.
    QCOMPARE(readAll(logPath()), first);
    QCOMPARE(log->unwrittenLines().size(), 1);
    QCOMPARE(prompt.told.size(), 1);
    QVERIFY2(prompt.told[0].text.contains(QStringLiteral("No space left on device")),
             qPrintable(prompt.told[0].text));

    // The copy for viewing cannot be made either: nothing half-made is left
    // or opened, and the user hears why.
    QTest::mouseClick(f->Label34, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(prompt.told.size(), 2);
    QCOMPARE(prompt.told[1].title, QStringLiteral("Download History"));
    QVERIFY2(prompt.told[1].text.startsWith(
                 QStringLiteral("The history log could not be copied to %1 for viewing (").arg(copyPath())),
             qPrintable(prompt.told[1].text));
    QVERIFY(testEnv().desktop.files.isEmpty());
    // The listing shows that the old copy has gone and that no partial new one has taken its
    // place: only the log and the file that fills the space remain.
    QCOMPARE(QDir(app()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("DownloadHistory.dat"), QStringLiteral("filler")}));

    // Room again: the kept line follows the first one whole.
    log->Tick();
    // Removing the old copy has given back some space, so this attempt may already succeed. Either
    // way no further message may come, and the checks below ask for an empty list and the line in
    // the file exactly once.
    QCOMPARE(prompt.told.size(), 2);
    QVERIFY(QFile::remove(app() + QStringLiteral("/filler")));
    log->Tick();
    QVERIFY(log->unwrittenLines().isEmpty());
    QCOMPARE(readAll(logPath()),
             first + ("Second," + kAddress + ',' + HistoryLog::DateTimeText(kNow) + "\r\n").toUtf8());
}

void TstHistory::aShortWriteLeavesNoHalfLine()
{
    const QByteArray first = "First,https://a.example,14.12.24\r\n";
    writeFile(logPath(), first);
    const QByteArray second = "Second,https://b.example,14.12.24 13:35:02\r\n";

    bool written = false;
    {
        // The log holds 34 bytes and the limit is 44, so just the first ten bytes of the new line,
        // "Second,htt", would fit. AppendLine() has to take such a piece away again before it
        // reports failure. The limit ends with this block.
        FileSizeLimit limit(static_cast<rlim_t>(first.size() + 10));
        // Without a working limit the append would simply succeed, and the test would say nothing
        // about short writes.
        QVERIFY(limit.active());
        written = HistoryLog::AppendLine(logPath(), second);
    }

    QVERIFY(!written);
    QCOMPARE(readAll(logPath()), first);
    // The same line is appended whole once the limit is gone, so the failed attempt has left
    // nothing that gets in the way.
    QVERIFY(HistoryLog::AppendLine(logPath(), second));
    QCOMPARE(readAll(logPath()), first + second);
}

void TstHistory::aRecordStartsOnALineOfItsOwn_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // the file once the line is appended
    const QByteArray line = "Next,https://b.example,14.12.2024\r\n";
    // A null array stands for "no file", while the empty but non-null one in the next row stands
    // for a file of zero bytes. The test tells them apart with isNull().
    QTest::newRow("no file") << QByteArray() << line;
    QTest::newRow("empty file") << QByteArray("") << line;
    QTest::newRow("whole lines") << QByteArray("A,https://a.example,1\r\n") << "A,https://a.example,1\r\n" + line;
    // The unfinished line is not thrown away: it gets its missing CR LF and the new record starts
    // after it.
    QTest::newRow("last line unfinished") << QByteArray("A,https://a.example,1\r\nB,https://a.ex")
                                          << "A,https://a.example,1\r\nB,https://a.ex\r\n" + line;
    QTest::newRow("one half line only") << QByteArray("half") << "half\r\n" + line;
    // The CR is already there, so only the LF is added; a full CR LF would leave a stray CR in the
    // file.
    QTest::newRow("cut between CR and LF")
        << QByteArray("A,https://a.example,1\r") << "A,https://a.example,1\r\n" + line;
    // A lone LF counts as the end of a line, so nothing is put in between and the existing ending
    // is not converted.
    QTest::newRow("line feeds of another program")
        << QByteArray("A,https://a.example,1\n") << "A,https://a.example,1\n" + line;
}

void TstHistory::aRecordStartsOnALineOfItsOwn()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        writeFile(logPath(), before);
    QVERIFY(HistoryLog::AppendLine(logPath(), "Next,https://b.example,14.12.2024\r\n"));
    QCOMPARE(readAll(logPath()), after);

    // Through a record as well: a log left half-written by a crash.
    if (before.isNull() || before.endsWith('\n'))
        return;
    // The log is put back to its broken state, because the direct append above has already
    // repaired it.
    writeFile(logPath(), before);
    setMode(2);
    liveDownload(QStringLiteral("Next"), QStringLiteral("https://b.example"));
    // Splitting a text that ends in LF leaves an empty last element. The record is the element
    // before it and still carries its CR, hence the "\r" in the expected value.
    const QList<QByteArray> lines = readAll(logPath()).split('\n');
    QCOMPARE(lines.last(), QByteArray());
    QCOMPARE(lines.at(lines.size() - 2),
             ("Next,https://b.example," + HistoryLog::DateTimeText(kNow) + "\r").toUtf8());
}

void TstHistory::lineBreaksInFieldsBecomeBlanks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("recordedTitle");
    QTest::addColumn<QString>("recordedAddress");
    const QString one = QStringLiteral("https://video.example/1");
    // Each case runs in both recording modes, since the viewer row and the log line must hold the
    // same cleaned text.
    for (int mode : {1, 2}) {
        const QByteArray m = "mode " + QByteArray::number(mode) + ", ";
        QTest::newRow(m + "two copied addresses") << mode << "Clip"
                                                  << "https://video.example/1\nhttps://video.example/2"
                                                  << "Clip"
                                                  << "https://video.example/1 https://video.example/2";
        QTest::newRow(m + "CR LF is one break") << mode << "Clip"
                                                << "https://video.example/1\r\nhttps://video.example/2"
                                                << "Clip"
                                                << "https://video.example/1 https://video.example/2";
        // The break becomes a blank even at the end of the field: the text is not trimmed.
        QTest::newRow(m + "trailing break") << mode << "Clip" << one + "\n"
                                            << "Clip" << one + " ";
        // Apart from CR LF, each break gives a blank of its own. The CR gives one, the two LFs
        // give two and U+2028 gives one, so the result is "Part 1  Part 2" with two blanks in the
        // middle.
        QTest::newRow(m + "breaks in the title")
            << mode << "Part\r1\n\nPart\u20282" << one << "Part 1  Part 2" << one;
        // Nothing a terminal showing the log would act on.
        QTest::newRow(m + "colour codes and a bell in the title")
            << mode << "\x1b[31mRed\x1b[0m Clip\a" << one << "Red Clip" << one;
        // The sequence runs from ESC and the closing square bracket up to the bell character. All
        // of it goes, including the readable text inside, and the "/x" after it stays.
        QTest::newRow(m + "window title sequence in the address") << mode << "Clip" << one + "\x1b]0;owned\a/x"
                                                                  << "Clip" << one + "/x";
        // "A", a sequence ended by ESC backslash, "B", ESC with "c", and "C" leave "ABC". The
        // literal is split before "cC" because c is a hexadecimal digit and would otherwise be
        // read as part of the \x1b escape.
        QTest::newRow(m + "sequence ended by ESC backslash, two-character escape") << mode
                                                                                   << "A\x1b]2;t\x1b\\B\x1b"
                                                                                      "cC"
                                                                                   << one << "ABC" << one;
        // The tab becomes a blank; NUL and DEL vanish. 0x9b is the one-character form of ESC with
        // an opening square bracket, so the "1m" behind it goes too. 0x85 is the next-line control
        // and counts as a break, which gives "a bcd e". NUL is added as a QChar because it would
        // end the string literal.
        QTest::newRow(m + "tab, NUL, DEL and C1 controls")
            << mode << QString("a\tb") + QChar(0) + "c\x7f" + QChar(0x9b) + "1md" + QChar(0x85) + "e" << one
            << "a bcd e" << one;
        QTest::newRow(m + "an escape at the very end") << mode << "Clip\x1b" << one << "Clip" << one;
    }
}

void TstHistory::lineBreaksInFieldsBecomeBlanks()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, address);
    QFETCH(QString, recordedTitle);
    QFETCH(QString, recordedAddress);
    setMode(mode);
    liveDownload(title, address);
    const QString when = HistoryLog::DateTimeText(kNow);
    if (mode == 1) {
        QCOMPARE(viewer->form()->ListView1->topLevelItemCount(), 1);
        QCOMPARE(rowTexts(viewer->form(), 0), (QStringList{recordedTitle, recordedAddress, when}));
        QVERIFY(!QFileInfo::exists(logPath()));
    } else {
        // One record, one line.
        QCOMPARE(readAll(logPath()), (recordedTitle + ',' + recordedAddress + ',' + when + "\r\n").toUtf8());
    }
}

void TstHistory::viewerIsLoadedHiddenAtStartUp()
{
    Form3 *form = viewer->form();
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->parentWidget(), static_cast<QWidget *>(f.get()));
    // A widget with a parent is normally drawn inside it. This one is owned by the main form, and
    // so deleted with it, but is still a window of its own.
    QVERIFY(form->isWindow());
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    // A tool window of its owner: no taskbar entry, kept above the owner.
    QCOMPARE(form->windowType(), Qt::Tool);
    QCOMPARE(form->ListView1->topLevelItemCount(), 0);
}

void TstHistory::viewerLoadFigures()
{
    Form3 *form = viewer->form();
    QVERIFY(form);
    QCOMPARE(form->size(), QSize(1079, 177));
    QCOMPARE(ctl::geometry(form->ListView1), QRectF(10, 35, 1059, 132));
    QCOMPARE(ctl::geometry(form->Picture1), QRectF(2, 2, 1075, 25));
    QCOMPARE(QRectF(form->Shape1->left(), form->Shape1->top(), form->Shape1->width(), form->Shape1->height()),
             QRectF(2, 29, 1075, 146));
    QCOMPARE(ctl::geometry(form->Picture3), QRectF(10, 51, 1059, 3));
    QCOMPARE(QLineF(form->Line1->x1(), form->Line1->y1(), form->Line1->x2(), form->Line1->y2()),
             QLineF(0, 1.5, 1059, 1.5));
    // Lies exactly over the top 25 pixels of the list, where the header is. It covers the header
    // until the window's timer has restyled it, and is hidden from then on.
    QCOMPARE(ctl::geometry(form->Picture4), QRectF(10, 35, 1059, 25));
    QCOMPARE(ctl::geometry(form->Label1), QRectF(1040, 5, 25, 17));
    QCOMPARE(form->Label1->caption(), QStringLiteral("X"));

    QCOMPARE(ctl::backColorOf(form->ListView1), QColor(2, 47, 50));
    QCOMPARE(ctl::foreColorOf(form->ListView1), QColor(192, 192, 192));
    QCOMPARE(form->backColor(), QColor(19, 28, 33));
    QCOMPARE(form->Picture1->backColor(), QColor(42, 47, 50));
    QCOMPARE(form->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);

    // Centred across the primary screen, bottom edge 53 1/3 px above its bottom.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    // On a screen of 1920 x 1080 at the origin this is (1920 - 1079) / 2 = 420.5, rounded to 421.
    QCOMPARE(form->x(), qRound(screen.x() + (screen.width() - 1079) / 2.0));
    // The smaller of two positions wins. On a 1080 pixel high screen the first is 1080 - 177 -
    // 53.33 = 849.67, rounded to 850. If a panel takes the lowest 100 pixels, the second is 980 -
    // 177 = 803 and the window moves up to clear it.
    QCOMPARE(form->y(), qRound(std::min(screen.y() + screen.height() - 177 - 160 / 3.0,
                                        double(usable.y() + usable.height() - 177))));

    // The columns fill the list exactly: no sideways scrolling.
    const QStringList captions{"Video Name", "Address (URL)", "Date & Time"};
    // 300 + 559 + 200 = 1059, the width of the list. Changing one column means changing another,
    // or the list gets a horizontal scroll bar.
    const QList<int> widths{300, 559, 200};
    QCOMPARE(form->ListView1->columnCount(), 3);
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(form->ListView1->headerItem()->text(i), captions[i]);
        QCOMPARE(form->ListView1->columnWidth(i), widths[i]);
        sum += form->ListView1->columnWidth(i);
    }
    QCOMPARE(sum, form->ListView1->width());
    viewer->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The viewport has its final size only once the window is shown. Equal widths mean that
    // neither a frame nor a vertical scroll bar takes room from the columns.
    QCOMPARE(form->ListView1->viewport()->width(), sum);
    QCOMPARE(form->ListView1->horizontalScrollBar()->maximum(), 0);
}

void TstHistory::headerIsFlatAndColoured()
{
    viewer->Show();
    Form3 *form = viewer->form();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    AWAIT_VERIFY(form->Picture4->isHidden());
    // The timer stops once the header has been restyled. Left running, it would call for the
    // restyle again, and LV_FlatHeaders() is a toggle.
    QVERIFY(!form->Timer1->isEnabled());
    QVERIFY(!Form3::hasHeaderButtons(form->ListView1));

    const QImage img = form->ListView1->header()->grab().toImage();
    QVERIFY(!img.isNull());
    const QColor back(19, 28, 33), text(224, 224, 224);
    int backPixels = 0, textPixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Each comparison adds 0 or 1. Only exact matches count; the blended pixels at the
            // edges of the letters are covered by the range check below.
            backPixels += c == back;
            textPixels += c == text;
            // Nothing but the two colours and their blends: no bevels.
            QVERIFY2(c.red() >= back.red() && c.red() <= text.red() && c.green() >= back.green()
                         && c.green() <= text.green() && c.blue() >= back.blue() && c.blue() <= text.blue(),
                     qPrintable(QStringLiteral("(%1,%2) is %3").arg(x).arg(y).arg(c.name())));
        }
    // At least three quarters must be plain background, so a header filled with some blend of the
    // two colours would not pass.
    QVERIFY(backPixels > img.width() * img.height() * 3 / 4);
    QVERIFY(textPixels > 0);
    // The section edges are background too: the header is flat.
    for (int x : {0, 299, 300, 858, 859, 1058})
        QCOMPARE(img.pixelColor(x, 0), back);
}

// The window is loaded hidden at start-up; what the keyboard and a column
// drag need is there once it shows.
void TstHistory::shownViewerTakesTabAndKeepsTheStyleSmallestColumn()
{
    Form3 *form = viewer->form();
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    viewer->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // TabFocus means that the keyboard can reach the close label, while a mouse click does not
    // give it the focus.
    QCOMPARE(form->Label1->focusPolicy(), Qt::TabFocus);

    QHeaderView *header = form->ListView1->header();
    // An untouched header with the same font shows what the style itself asks for, so the expected
    // width is not a number tied to one style.
    QHeaderView fresh(Qt::Horizontal);
    fresh.setFont(header->font());
    // A minimum of 0 or 1 would make the comparison and the drag below prove next to nothing.
    QVERIFY(fresh.minimumSectionSize() > 1);
    QCOMPARE(header->minimumSectionSize(), fresh.minimumSectionSize());
    // A drag of the first column's edge to the far left stops at that size.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // The pointer goes halfway first and then to the left end, so that the header sees a drag in
    // progress before the final position.
    QTest::mouseMove(header->viewport(), QPoint(edge / 2, y));
    QTest::mouseMove(header->viewport(), QPoint(0, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(0, y));
    QCOMPARE(header->sectionSize(0), fresh.minimumSectionSize());
}

void TstHistory::flatHeadersToggles()
{
    Form3 *form = viewer->form();
    // The restyle on the window's own timer, at test speed (its real pace
    // is seen in headerIsFlatAndColoured).
    QSignalSpy restyled(form->Timer1, &ctl::Timer::Tick);
    form->Timer1->setInterval(1);
    // The timer may have fired before the spy was connected. The hidden cover is therefore tested
    // first, and a tick is awaited only if the restyle is still to come.
    QVERIFY(form->Picture4->isHidden() || restyled.wait(5000));
    QVERIFY(form->Picture4->isHidden());
    QHeaderView *header = form->ListView1->header();
    // The look's style sheet waits until the window is seen.
    QVERIFY(header->styleSheet().isEmpty());
    viewer->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(!header->styleSheet().isEmpty());
    const QColor back(19, 28, 33);
    // Grabs the header anew at each call, since the colour of its corner has to be read again
    // after each toggle.
    auto edge = [&] { return header->grab().toImage().pixelColor(0, 0); };

    QVERIFY(!Form3::hasHeaderButtons(form->ListView1));
    QCOMPARE(edge(), back);
    // The call switches between the two looks: this one brings the raised, clickable header back
    // and the one below makes it flat again.
    Form3::LV_FlatHeaders(form, form->ListView1);
    QVERIFY(Form3::hasHeaderButtons(form->ListView1));
    QVERIFY(header->sectionsClickable());
    QVERIFY(edge() != back);
    Form3::LV_FlatHeaders(form, form->ListView1);
    QVERIFY(!Form3::hasHeaderButtons(form->ListView1));
    QCOMPARE(edge(), back);
}

void TstHistory::closingUnloadsAndTheNextRecordLoadsAFreshWindow()
{
    setMode(1);
    for (int i = 1; i <= 3; ++i)
        liveDownload(QStringLiteral("Clip %1").arg(i), QStringLiteral("https://video.example/%1").arg(i));
    // A QPointer turns null by itself when the window is deleted, which the checks below rely on.
    QPointer<Form3> first = viewer->form();
    QVERIFY(first);
    QCOMPARE(first->ListView1->topLevelItemCount(), 3);
    viewer->Show();
    QVERIFY(QTest::qWaitForWindowExposed(first));

    QSignalSpy destroyed(first.data(), &QObject::destroyed);
    QTest::mouseClick(first->Label1, Qt::LeftButton, {}, QPoint(5, 5));
    // The viewer lets go of the window at once, whereas the object itself may be deleted a little
    // later, when events are processed.
    QVERIFY(!viewer->form());
    QVERIFY(!first->isVisible());
    // If the window still exists, wait() runs the event loop in which its deletion takes place; if
    // it has gone already, there is no signal left to wait for.
    QVERIFY(first.isNull() || destroyed.wait(5000));
    QVERIFY(first.isNull());

    liveDownload(QStringLiteral("Clip 4"), QStringLiteral("https://video.example/4"));
    Form3 *second = viewer->form();
    QVERIFY(second);
    QVERIFY(!second->isVisible());
    // Only the new record is in the list: the three earlier rows went with the closed window and
    // are not stored elsewhere for the session.
    QCOMPARE(second->ListView1->topLevelItemCount(), 1);
    QCOMPARE(rowTexts(second, 0).first(), QStringLiteral("Clip 4"));
    // A newly loaded window needs its own restyle, so its timer starts running although the window
    // is hidden.
    QVERIFY(second->Timer1->isEnabled());
    QCOMPARE(second->Timer1->interval(), 200);
    QSignalSpy restyled(second->Timer1, &ctl::Timer::Tick);
    second->Timer1->setInterval(1); // test speed
    QVERIFY(restyled.wait(5000));
    QVERIFY(second->Picture4->isHidden());
}

void TstHistory::displayDownloadHistoryShowsTheViewer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("closedFirst");
    QTest::newRow("no logging: headers only") << 0 << 0 << false;
    QTest::newRow("log file: headers only") << 2 << 0 << false;
    QTest::newRow("session rows added while hidden") << 1 << 2 << false;
    // The two records are made before the window is unloaded, so their rows are lost and showing
    // the viewer loads an empty one.
    QTest::newRow("after X: an empty window") << 1 << 0 << true;
}

void TstHistory::displayDownloadHistoryShowsTheViewer()
{
    QFETCH(int, mode);
    QFETCH(int, rows);
    QFETCH(bool, closedFirst);
    setMode(mode);
    liveDownload(QStringLiteral("One"), QStringLiteral("https://video.example/1"));
    liveDownload(QStringLiteral("Two"), QStringLiteral("https://video.example/2"));
    QVERIFY(!viewer->form()->isVisible());
    if (closedFirst)
        viewer->form()->Unload();

    // After Unload() the viewer holds no window, so this click has to load one. In the other rows
    // it shows the window that was loaded at start-up.
    QTest::mouseClick(f->Label13[16], Qt::LeftButton, {}, QPoint(3, 3));
    Form3 *form = viewer->form();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->ListView1->topLevelItemCount(), rows);
    QCOMPARE(form->ListView1->headerItem()->text(2), QStringLiteral("Date & Time"));
    // Hiding keeps the rows; showing again finds the same window.
    form->hide();
    QTest::mouseClick(f->Label13[16], Qt::LeftButton, {}, QPoint(3, 3));
    // The same object has to come back: a new window would have lost the rows.
    QCOMPARE(viewer->form(), form);
    QCOMPARE(form->ListView1->topLevelItemCount(), rows);
}

void TstHistory::rowsOpenWebAddressesOnly_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("handed"); // empty: not opened
    QTest::newRow("https") << "https://video.example/watch?v=1"
                           << "https://video.example/watch?v=1";
    // The scheme and the host are handed on in lower case, as they do not depend on case. The path
    // is left as it was written.
    QTest::newRow("http, capitals") << "HTTP://Video.Example/clip"
                                    << "http://video.example/clip";
    // Characters a strict reading refuses, which real addresses hold: handed
    // on encoded.
    QTest::newRow("bar and braces") << "https://video.example/list?ids={1|2}"
                                    << "https://video.example/list?ids=%7B1%7C2%7D";
    QTest::newRow("caret") << "https://video.example/a^b"
                           << "https://video.example/a%5Eb";
    QTest::newRow("blank and quotes") << "https://video.example/my clip?t=\"x\""
                                      << "https://video.example/my%20clip?t=%22x%22";
    // An existing %7C stays as it is. Encoding the percent sign again would give %257C, a
    // different address.
    QTest::newRow("already encoded") << "https://video.example/a%7Cb"
                                     << "https://video.example/a%7Cb";
    QTest::newRow("file address") << "file:///etc/passwd"
                                  << "";
    QTest::newRow("local path") << "/home/user/clip.mp4"
                                << "";
    QTest::newRow("other scheme") << "javascript:alert(1)"
                                  << "";
    QTest::newRow("other scheme, odd characters") << "javascript:alert(\"|\")"
                                                  << "";
    QTest::newRow("ftp") << "ftp://video.example/clip"
                         << "";
    QTest::newRow("web scheme without host") << "https:///clip"
                                             << "";
    QTest::newRow("web scheme without host, odd characters") << "https:///a|b"
                                                             << "";
    QTest::newRow("blank in the host") << "https://video example/clip"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TstHistory::rowsOpenWebAddressesOnly()
{
    QFETCH(QString, address);
    QFETCH(QString, handed);
    setMode(1);
    // Addresses that will be refused are recorded all the same; the choice is made when the row is
    // clicked.
    liveDownload(QStringLiteral("Row"), address);
    viewer->Show();
    Form3 *form = viewer->form();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTreeWidgetItem *item = form->ListView1->topLevelItem(0);
    QVERIFY(item);
    // The rectangle is in the coordinates of the viewport, so the click below goes to the viewport
    // and not to the list widget.
    const QRect rect = form->ListView1->visualItemRect(item);
    QTest::mouseClick(form->ListView1->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(testEnv().desktop.addresses, handed.isEmpty() ? QStringList() : QStringList{handed});
    // A refused local path must not reach the desktop by the other route, as a file to open.
    QVERIFY(testEnv().desktop.files.isEmpty());
    // The desktop hand-off reads what it is given strictly.
    if (!handed.isEmpty())
        QVERIFY(QUrl(handed, QUrl::StrictMode).isValid());
}

void TstHistory::titleStripDragsTheWindow()
{
    viewer->Show();
    Form3 *form = viewer->form();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QPoint start = form->pos();
    QWidget *strip = form->Picture1;
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(100, 10));
    // Built by hand so that the event itself says that the left button is held. The pointer goes
    // from (100, 10) to (130, 25), which is the (30, 15) expected below.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 25), strip->mapToGlobal(QPointF(130, 25)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(strip, &move);
    // The window has followed the pointer, so the point under it is again (100, 10) in the strip's
    // own coordinates.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(100, 10));
    // Awaited because the window system may carry out the move a little later than it was asked
    // for.
    AWAIT_COMPARE(form->pos(), start + QPoint(30, 15));
    // A move without the button held does nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(150, 20), strip->mapToGlobal(QPointF(150, 20)), Qt::NoButton,
                      Qt::NoButton, {});
    QApplication::sendEvent(strip, &hover);
    QCOMPARE(form->pos(), start + QPoint(30, 15));
}

// The class uses Q_OBJECT in a .cpp file, so the generated .moc file has to be included after it
// here; otherwise its meta-object code would be missing when the test is linked.
ZOK_TEST_MAIN(TstHistory)
#include "tst_history.moc"
