// The downloads' order without a window: the queue and its entries, the
// runs one after another with the rests between them, what the view is
// asked at each step, and the states a download goes through.
#include "engine/AddressQueue.h"
#include "engine/DownloadManager.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Stands in for the window: runs the fake downloader for every job and
// writes down what it is asked, in order.
class RecordingView : public DownloadManager::View
{
public:
    // The path goes into each Setup, so every download made through this view starts the fake
    // program.
    explicit RecordingView(QString program) : m_program(std::move(program)) {}

    // One entry per call, a word and the address, or just "rest". Tests compare the whole list or
    // search it for an exact entry.
    QStringList steps;
    // The state is read inside ended, so it shows what a view can rely on at that moment.
    QList<Download::State> endStates;
    // Left empty, every job is accepted.
    std::function<bool(const DownloadManager::Job &)> accept;
    // Called from within offering, which lets a test change the queue or enter an address between
    // the offer and the taking.
    std::function<void(const QString &)> onOffer;
    std::optional<QString> entered;
    // Set once the manager has nothing more to run; the tests wait for it.
    bool isRested = false;
    int panels = 0;

    bool accepts(const DownloadManager::Job &job) override
    {
        // The check for an empty function comes first because calling an empty std::function
        // throws.
        const bool ok = !accept || accept(job);
        steps << (ok ? "accept " : "refuse ") + job.address;
        return ok;
    }
    void starting(const DownloadManager::Job &job) override { steps << "start " + job.address; }
    int panelFor(const DownloadManager::Job &job) override
    {
        // A resumed job with a panel above 0 keeps it and leaves the counter alone; others get the
        // next number, starting at 1. After two new jobs, one resumed in panel 1 gets 1 and the
        // next new one gets 3.
        return job.resume && job.resume->panel > 0 ? job.resume->panel : ++panels;
    }
    Download::Setup setupFor(const DownloadManager::Job &job, int panel) override
    {
        Download::Setup setup;
        setup.address = job.address;
        setup.resume = job.resume;
        setup.program = m_program;
        setup.panel = panel;
        return setup;
    }
    void follow(Download *download) override { steps << "run " + download->address(); }
    void ended(Download *download, Download::End, const RunEnding &) override
    {
        steps << "end " + download->address();
        endStates << download->state();
    }
    void offering(const QString &address) override
    {
        // Written before the hook runs, so whatever the hook sets off is listed after the offer.
        steps << "offer " + address;
        if (onOffer)
            onOffer(address);
    }
    void withdrawn(const QString &address) override { steps << "withdrawn " + address; }
    // Taking also empties the field, so an entered address is handed over once and hasEntered is
    // false afterwards.
    std::optional<QString> takeEntered() override { return std::exchange(entered, std::nullopt); }
    bool hasEntered() const override { return entered.has_value(); }
    void rested() override
    {
        steps << "rest";
        isRested = true;
    }
    bool stopped() const override { return false; }

private:
    QString m_program;
};

} // namespace

class TstDownloadManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // A member, so that it outlives each test's manager; the platform is given only its address.
    FastClock m_clock;
    QString program() const { return m_dir.filePath(QStringLiteral("yt-dlp")); }

private slots:
    // Qt Test calls this before each test and each table row. The default script reports 100% and
    // exits with 0, so runs end as completed unless a test installs another script.
    void init()
    {
        platform::setClock(&m_clock);
        fakedl::install(m_dir.path(),
                        {QStringLiteral("out [download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    }
    // Takes the pointer back, so that it does not outlast the clock it points to.
    void cleanup() { platform::setClock(nullptr); }

    void queueEntriesKeepTheirIds();
    void queuedAddressesRunOneAfterAnother();
    void entryRemovedBeforeItIsTakenIsNotRun();
    void addressEnteredDuringTheRestGoesFirst();
    void refusedJobLetsTheQueueGoOn();
    void downloadStates_data();
    void downloadStates();
};

// Rows shift as entries come and go, while an id stays with its entry. The queue goes from a, b, c
// to first, a, b, c, then loses b and first, and c is followed from row 2 to 1 to 0.
void TstDownloadManager::queueEntriesKeepTheirIds()
{
    AddressQueue q;
    // Set up before the first insert, as a spy counts only the signals sent after it was made.
    QSignalSpy inserted(&q, &AddressQueue::Inserted);
    q.insert(0, {"a", "b", "c"});
    const AddressQueue::Id b = q.idAt(1);
    q.insert(0, {"first"});
    q.remove(2); // "b"... no: "a" moved to 1, "b" to 2
    QCOMPARE(q.addresses(), (QStringList{"first", "a", "c"}));
    // Row 2 now holds c, but the id of b must not lead there: a removed entry has row -1.
    QCOMPARE(q.rowOf(b), qsizetype(-1));
    const AddressQueue::Id c = q.idAt(2);
    q.remove(0);
    QCOMPARE(q.rowOf(c), qsizetype(1));
    QCOMPARE(q.takeFirst(), QStringLiteral("a"));
    QCOMPARE(q.rowOf(c), qsizetype(0));
    q.clear();
    QVERIFY(q.isEmpty());
    // Taking from an empty queue gives an empty string, so callers need no check beforehand.
    QCOMPARE(q.takeFirst(), QString());
    // The signal comes once per insert call, not per address: three addresses and then one make 2.
    QCOMPARE(inserted.count(), 2);
}

void TstDownloadManager::queuedAddressesRunOneAfterAnother()
{
    RecordingView view(program());
    DownloadManager manager;
    manager.setView(&view);
    manager.queue().insert(0, {"https://v.example/2", "https://v.example/3"});
    QVERIFY(manager.Start({"https://v.example/1", std::nullopt}));
    // One at a time: a second start while the first runs is refused.
    QVERIFY(!manager.Start({"https://v.example/x", std::nullopt}));
    QVERIFY(manager.isActive());
    // The wait keeps the event loop turning, without which neither the process nor the rests
    // between runs would get on.
    QTRY_VERIFY_WITH_TIMEOUT(view.isRested, 20000);
    QVERIFY(!manager.isActive());
    // The first address has no offer because it came through Start and not from the queue. The
    // refused /x appears nowhere, so the manager turned it away without asking the view.
    QCOMPARE(view.steps,
             (QStringList{"accept https://v.example/1", "start https://v.example/1", "run https://v.example/1",
                          "end https://v.example/1", "offer https://v.example/2", "accept https://v.example/2",
                          "start https://v.example/2", "run https://v.example/2", "end https://v.example/2",
                          "offer https://v.example/3", "accept https://v.example/3", "start https://v.example/3",
                          "run https://v.example/3", "end https://v.example/3", "rest"}));
    const QList<fakedl::Record> runs = fakedl::records(m_dir.path());
    QCOMPARE(runs.size(), 3);
    // The address is the last argument of each run, so k = 0 must show /1, k = 1 /2 and k = 2 /3.
    for (int k = 0; k < 3; ++k)
        QCOMPARE(runs[k].args.last(), QStringLiteral("https://v.example/%1").arg(k + 1));
    QCOMPARE(view.endStates, QList<Download::State>(3, Download::State::Completed));
    QVERIFY(manager.queue().isEmpty());
}

void TstDownloadManager::entryRemovedBeforeItIsTakenIsNotRun()
{
    RecordingView view(program());
    DownloadManager manager;
    manager.setView(&view);
    manager.queue().insert(0, {"https://v.example/gone", "https://v.example/next"});
    // Removed while it is offered: the entry, not its row, was to be taken.
    view.onOffer = [&](const QString &address) {
        // Only this address triggers the removal. The entry is still at row 0 while it is offered,
        // and without the condition "next" would be removed in its turn.
        if (address.endsWith("gone"))
            manager.queue().remove(0);
    };
    manager.Start({"https://v.example/1", std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(view.isRested, 20000);
    QVERIFY(view.steps.contains("withdrawn https://v.example/gone"));
    QVERIFY(!view.steps.contains("run https://v.example/gone"));
    QVERIFY(view.steps.contains("run https://v.example/next"));
    // The started address and "next"; the withdrawn one never reached the downloader.
    QCOMPARE(fakedl::records(m_dir.path()).size(), 2);
}

void TstDownloadManager::addressEnteredDuringTheRestGoesFirst()
{
    RecordingView view(program());
    DownloadManager manager;
    manager.setView(&view);
    manager.queue().append("https://v.example/queued");
    // The first offer, of the queued address, brings in the entered one, which then runs. The
    // condition ends this there: without it each further offer would enter the address again and
    // the queue would never empty.
    view.onOffer = [&](const QString &) {
        if (!view.steps.contains("run https://v.example/entered"))
            view.entered = QStringLiteral("https://v.example/entered");
    };
    manager.Start({"https://v.example/1", std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(view.isRested, 20000);
    const QList<fakedl::Record> runs = fakedl::records(m_dir.path());
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[1].args.last(), QStringLiteral("https://v.example/entered"));
    // The queued address went back to the head of the queue and ran next.
    QCOMPARE(runs[2].args.last(), QStringLiteral("https://v.example/queued"));
}

// A refusal by the view must not stall the manager: no run takes place, so no end of a run can
// move the queue on.
void TstDownloadManager::refusedJobLetsTheQueueGoOn()
{
    RecordingView view(program());
    view.accept = [](const DownloadManager::Job &job) { return !job.address.endsWith("busy"); };
    DownloadManager manager;
    manager.setView(&view);
    manager.queue().append("https://v.example/after");
    manager.Start({"https://v.example/busy", std::nullopt});
    QTRY_VERIFY_WITH_TIMEOUT(view.isRested, 20000);
    QCOMPARE(view.steps.first(), QStringLiteral("refuse https://v.example/busy"));
    QVERIFY(!view.steps.contains("run https://v.example/busy"));
    const QList<fakedl::Record> runs = fakedl::records(m_dir.path());
    // One run in all, which shows that the refused address was neither started nor tried again
    // later.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].args.last(), QStringLiteral("https://v.example/after"));
}

void TstDownloadManager::downloadStates_data()
{
    QTest::addColumn<QStringList>("script");
    // The test turns this into the argument of Stop: true for 1, which pauses, and false for 2,
    // which cancels.
    QTest::addColumn<int>("stop"); // 0: none, 1: pause, 2: cancel
    QTest::addColumn<Download::State>("state");
    QTest::addColumn<QString>("shown"); // the percentage, or the failure in the title
    // The title is taken from this line: /tmp/Walk-abc.mp4 without folder and ending gives
    // "Walk-abc".
    const QString dest = QStringLiteral("out [download] Destination: /tmp/Walk-abc.mp4\\n");
    // It starts with a carriage return and has no line end, as a progress line redrawn in place
    // does, so the percentage must be read from an unfinished line.
    const QString slow = QStringLiteral("out \\r[download]  10.0% of 1.00MiB at 1.00MiB/s ETA 00:09");
    QTest::newRow("completed") << QStringList{dest, "out [download] 100% of 1.00MiB in 00:01\\n", "exit 0"} << 0
                               << Download::State::Completed << "100%";
    // The text after "ERROR: " is carried over into the title, behind "Download Failed: ".
    QTest::newRow("failed") << QStringList{dest, "out ERROR: Unable to download: HTTP Error 404\\n", "exit 1"} << 0
                            << Download::State::Failed << "Download Failed: Unable to download: HTTP Error 404";
    // The sleep keeps the run from reaching its exit before it is stopped. Nothing is expected as
    // shown, because the paused branch checks pausedAs instead.
    QTest::newRow("paused")
        << QStringList{dest, slow, "drained", "sleep 60000", "exit 0"} << 1 << Download::State::Paused << "";
    QTest::newRow("cancelled") << QStringList{dest, slow, "drained", "sleep 60000", "exit 0"} << 2
                               << Download::State::Cancelled << "Download Failed: Stopped";
}

void TstDownloadManager::downloadStates()
{
    QFETCH(QStringList, script);
    QFETCH(int, stop);
    QFETCH(Download::State, state);
    QFETCH(QString, shown);
    // Replaces the script from init, and has to come before Run starts the program.
    fakedl::install(m_dir.path(), script);
    Download d;
    QSignalSpy ended(&d, &Download::Ended);
    QList<Download::State> seen;
    QVERIFY(d.state() == Download::State::Queued);
    Download::Setup setup;
    setup.address = QStringLiteral("https://v.example/walk");
    setup.program = program();
    setup.panel = 4;
    // Stopping waits for 10%, which the script prints after the Destination line, so title and
    // file are known by then and pausedAs can give them back. In rows with stop 0 nothing is
    // stopped.
    connect(&d, &Download::Changed, this, [&] {
        if (stop && d.shown().percent == QLatin1String("10%") && d.state() == Download::State::Running)
            QVERIFY(d.Stop(stop == 1));
    });
    d.Run(setup);
    // The state changes within Run itself, before the event loop has had a turn.
    QCOMPARE(d.state(), Download::State::Running);
    QCOMPARE(d.panel(), 4);
    QCOMPARE(d.arguments().last(), setup.address);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    QCOMPARE(d.state(), state);
    QVERIFY(d.outputEnded());
    if (state == Download::State::Paused) {
        QCOMPARE(ended.first().at(0).value<Download::End>(), Download::End::Paused);
        QCOMPARE(d.pausedAs().title, QStringLiteral("Walk-abc"));
        QCOMPARE(d.pausedAs().destination, QStringLiteral("/tmp/Walk-abc.mp4"));
        QCOMPARE(d.pausedAs().address, setup.address);
    } else {
        // Completed, failed and cancelled runs all report Finished; only the state tells them
        // apart.
        QCOMPARE(ended.first().at(0).value<Download::End>(), Download::End::Finished);
        // A completed row is compared with the percentage, "100%", the failed and cancelled ones
        // with the title.
        QCOMPARE(state == Download::State::Completed ? d.shown().percent : d.shown().title, shown);
    }
    // Once over, it cannot be stopped again.
    QVERIFY(!d.Stop(true));
}

// The guiless main makes a QCoreApplication, which gives the event loop for processes and timers
// and needs no display.
QTEST_GUILESS_MAIN(TstDownloadManager)
#include "tst_downloadmanager.moc"
