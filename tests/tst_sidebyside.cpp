// Several downloads at once, with the fake downloader: each panel its own
// download, each record its own title, the queue feeding every free slot,
// and the races between runs that end, are paused, cancelled or stopped.
#include "app/StartUp.h"
#include "downloads/CancelDownload.h"
#include "downloads/DownloadController.h"
#include "downloads/PauseResume.h"
#include "downloads/StopAll.h"
#include "history/HistoryLog.h"
#include "platform/DataFolder.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Label.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

// The fake downloader and the tests talk through files in m_dir. A run leaves a ".started" file
// when it is under way and then blocks, so a test can hold three runs alive, look at the form, and
// release them all with one "go" file. What happened is then read from the panels, the fake's own
// records and the history file.
class TstSideBySide : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // The platform layer is given only a pointer to this clock, so cleanup() has to take it away
    // again, after the form is gone.
    FastClock m_clock;
    AnsweringPrompt m_prompt;
    // Holds the "go" file and the ".started" files. init() empties it for each test.
    QString m_dir;
    QString app() const { return testEnv().appFolder(); }
    // Looked up anew on each call, because every test has its own form. It must not be called once
    // f is reset.
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }
    QString historyFile() const { return platform::writableDataFile(QStringLiteral("DownloadHistory.dat")); }

    // Each run names its file after its address, says it has started, and
    // waits for "go" (or, when ends is false, until it is stopped).
    void installWaitingRuns(bool ends = true)
    {
        // The touch comes last, so a ".started" file means the run has already put out its
        // Destination and 10% lines. Tests that wait for it can rely on that order.
        QStringList script{
            QStringLiteral("out [download] Destination: ") + m_dir + QStringLiteral("/%NAME%.mp4\\n"),
            QStringLiteral("out \\r[download]  10.0% of 1.00MiB at 1.00MiB/s ETA 00:09"),
            QStringLiteral("drained"), QStringLiteral("touch ") + m_dir + QStringLiteral("/%NAME%.started")};
        // Runs made with ends set to false never look at "go"; they have to be stopped.
        if (ends)
            script << QStringLiteral("await ") + m_dir + QStringLiteral("/go")
                   << QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n") << QStringLiteral("exit 0");
        else
            script << QStringLiteral("sleep 60000") << QStringLiteral("exit 0");
        fakedl::install(app(), script);
    }
    void enter(const QString &name)
    {
        f->Text1->setText(QStringLiteral("https://v.example/") + name);
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }
    bool started(const QString &name) const
    {
        return QFile::exists(m_dir + u'/' + name + QStringLiteral(".started"));
    }
    // Opening for writing is enough to create the file. It stays until init() empties the folder,
    // so runs that start later, such as those from the queue, find it there and go straight
    // through.
    void go() { QFile(m_dir + QStringLiteral("/go")).open(QIODevice::WriteOnly); }
    // The panel whose title names that file.
    int panelOf(const QString &name) const
    {
        // The blank before the name keeps "clip1" from matching a title that ends in "myclip1".
        // Index 0 is passed over, which leaves 0 free to mean that no panel matched.
        for (const auto &[i, title] : f->Label1)
            if (i > 0 && title && title->caption().endsWith(u' ' + name))
                return i;
        return 0;
    }
    // A title is the part of a line before its first comma. A history file that does not exist yet
    // gives an empty list, so callers can poll this until the records arrive. Duplicates are kept,
    // so a run recorded twice shows up.
    QStringList recordedTitles() const
    {
        QFile file(historyFile());
        QStringList titles;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    titles << QString::fromUtf8(line.left(line.indexOf(',')));
        // Runs released together may end in any order, so the lists are compared sorted.
        titles.sort();
        return titles;
    }

private slots:
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        // Set before StartUp::Main(), so the form has the test's clock from its first moment.
        platform::setClock(&m_clock);
        QFile::remove(historyFile());
        m_dir = testEnv().home() + QStringLiteral("/Side");
        // A "go" file left from before would let every run finish at once, and an old ".started"
        // file would make a wait succeed too early.
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        TestApplication::setSettleAfterInput(false);
        f.reset(StartUp::Main());
        f->Timer8->setInterval(20);
        f->Option1[AllLogOption]->setChecked(true);
        // The tests count on this limit: three runs fill every slot and a fourth address has to
        // wait.
        f->findChild<QComboBox *>(QStringLiteral("DownloadsAtOnce"))->setCurrentIndex(2); // 3
    }
    // The order matters. "go" releases the runs that wait for it, KillAllDownloads() ends those
    // that only sleep, and the form is destroyed after the controller is idle. The clock is
    // removed last, when no form is left to use it.
    void cleanup()
    {
        // Nothing of a failed case runs on into the next.
        go();
        if (auto *stopAll = f->findChild<StopAll *>())
            stopAll->KillAllDownloads();
        AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
        f.reset();
        TestApplication::setSettleAfterInput(true);
        platform::setClock(nullptr);
    }

    void threeRunAtOnceEachInItsOwnPanel();
    void theQueueFeedsEveryFreeSlot();
    void sameAddressTwiceIsNotStartedAgain();
    void aSavedQueueFillsEverySlot();
    void oneOfSeveralStopped_data();
    void oneOfSeveralStopped();
    void closeAllWithThreeRunningAndThreeQueued();
    void closingWritesEveryRunsRecord();
};

void TstSideBySide::threeRunAtOnceEachInItsOwnPanel()
{
    installWaitingRuns();
    // The spy is connected before the first run starts, so no ending can be missed.
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    for (const QString &name : {QStringLiteral("clip1"), QStringLiteral("clip2"), QStringLiteral("clip3")}) {
        enter(name);
        // A slot is free until the third has started.
        if (name != QLatin1String("clip3"))
            QVERIFY(f->Text1->isEnabled());
    }
    // Three downloaders alive together, all waiting for "go".
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1") && started("clip2") && started("clip3"), 20000);
    // Exactly three starts, so no address was launched twice.
    QCOMPARE(fakedl::records(app()).size(), 3);
    // With queueing off, a full set of slots closes the address bar. It opens again when a slot is
    // free.
    QVERIFY(!f->Text1->isEnabled());
    QVERIFY(!controller()->manager().hasFreeSlot());
    QCOMPARE(finished.count(), 0);
    go();
    AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
    QCOMPARE(finished.count(), 3);
    // Each panel shows its own download to its end.
    QSet<int> panels;
    for (const QString &name : {QStringLiteral("clip1"), QStringLiteral("clip2"), QStringLiteral("clip3")}) {
        const int i = panelOf(name);
        QVERIFY2(i > 0, qPrintable(name));
        panels << i;
        QCOMPARE(f->Label1[i]->caption(), QStringLiteral("Download Completed: ") + name);
        QCOMPARE(f->Label5[i]->caption(), QStringLiteral("Saving to Location: ") + m_dir + u'/' + name + ".mp4");
        QCOMPARE(f->Label3[i]->caption(), QStringLiteral("100%"));
    }
    // A set drops duplicates, so three entries prove that no two downloads shared a panel.
    QCOMPARE(panels.size(), 3);
    // Each its own record, under its own title.
    AWAIT_COMPARE_WITH_TIMEOUT(recordedTitles(), (QStringList{"clip1", "clip2", "clip3"}), 10000);
    QVERIFY(f->Text1->isEnabled());
}

void TstSideBySide::theQueueFeedsEveryFreeSlot()
{
    installWaitingRuns();
    // Ticked before the slots fill up. Without queueing the bar would be disabled at that point,
    // as the test above shows.
    f->Check1[QueueingBox]->setValue(1);
    enter(QStringLiteral("clip1"));
    enter(QStringLiteral("clip2"));
    enter(QStringLiteral("clip3"));
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1") && started("clip2") && started("clip3"), 20000);
    // All three slots busy: arrivals wait in the queue.
    for (const QString &name : {QStringLiteral("clip4"), QStringLiteral("clip5")})
        f->Text1->setText(QStringLiteral("https://v.example/") + name);
    // Setting the text was enough to queue both addresses; no Return key was sent.
    QCOMPARE(f->List4->count(), 2);
    go();
    // The counts below need isBusy() to stay true while addresses are still queued. If it turned
    // false between one run and the next, the wait would end with fewer than five runs.
    AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
    const QList<fakedl::Record> runs = fakedl::records(app());
    QCOMPARE(runs.size(), 5);
    QStringList addresses;
    // The address is the last argument the downloader gets.
    for (const fakedl::Record &r : runs)
        addresses << r.args.last();
    addresses.sort();
    QCOMPARE(addresses,
             (QStringList{"https://v.example/clip1", "https://v.example/clip2", "https://v.example/clip3",
                          "https://v.example/clip4", "https://v.example/clip5"}));
    QCOMPARE(f->List4->count(), 0);
    AWAIT_COMPARE_WITH_TIMEOUT(recordedTitles(), (QStringList{"clip1", "clip2", "clip3", "clip4", "clip5"}),
                               10000);
}

void TstSideBySide::aSavedQueueFillsEverySlot()
{
    // A queue taken in at start-up, started while nothing runs.
    installWaitingRuns();
    f->Check1[QueueingBox]->setValue(1);
    // Put into the list directly, so nothing passes through the address bar and StartQueued()
    // alone has to start the runs.
    f->List4->addItems({"https://v.example/clip1", "https://v.example/clip2", "https://v.example/clip3",
                        "https://v.example/clip4"});
    controller()->StartQueued();
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1") && started("clip2") && started("clip3"), 10000);
    // One call fills all three slots and leaves clip4, the last in the list, waiting.
    QCOMPARE(controller()->manager().running().size(), 3);
    QVERIFY(!started("clip4"));
    QCOMPARE(f->List4->count(), 1);
    go();
    AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
    QCOMPARE(fakedl::records(app()).size(), 4);
    AWAIT_COMPARE_WITH_TIMEOUT(recordedTitles(), (QStringList{"clip1", "clip2", "clip3", "clip4"}), 10000);
}

void TstSideBySide::sameAddressTwiceIsNotStartedAgain()
{
    installWaitingRuns();
    enter(QStringLiteral("clip1"));
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1"), 20000);
    enter(QStringLiteral("clip1"));
    // The refusal appears in the bar itself, in place of the address, by the time the key press
    // returns.
    QCOMPARE(f->Text1->text(), QStringLiteral("Already downloading: clip1"));
    // The address comes back to the bar after a moment.
    AWAIT_COMPARE_WITH_TIMEOUT(f->Text1->text(), QStringLiteral("https://v.example/clip1"), 10000);
    QCOMPARE(fakedl::records(app()).size(), 1);
    // Queued meanwhile, it waits until the first has ended, then runs.
    f->Check1[QueueingBox]->setValue(1);
    // These two take the remaining slots, so clip1 is queued while all three are busy and its
    // first run is still going.
    enter(QStringLiteral("clip2"));
    enter(QStringLiteral("clip3"));
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip2") && started("clip3"), 20000);
    f->List4->addItem(QStringLiteral("https://v.example/clip1"));
    go();
    AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
    // Four starts: clip1, clip2 and clip3, then clip1 once more. If clip2 or clip3 ends first, its
    // free slot must not be given to clip1 while the first clip1 is still running.
    QCOMPARE(fakedl::records(app()).size(), 4);
    QCOMPARE(fakedl::records(app()).last().args.last(), QStringLiteral("https://v.example/clip1"));
}

void TstSideBySide::oneOfSeveralStopped_data()
{
    QTest::addColumn<bool>("pause");
    QTest::newRow("paused") << true;
    QTest::newRow("cancelled") << false;
}

void TstSideBySide::oneOfSeveralStopped()
{
    QFETCH(bool, pause);
    installWaitingRuns();
    QSignalSpy paused(controller(), &DownloadController::RunPaused);
    enter(QStringLiteral("clip1"));
    enter(QStringLiteral("clip2"));
    enter(QStringLiteral("clip3"));
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1") && started("clip2") && started("clip3"), 20000);
    // The first started, not the latest: as the user does, on its panel.
    const int first = controller()->manager().running().at(0)->panel();
    // The controller's list and the panel titles must agree on which panel holds clip1, or the
    // wrong run would be stopped below.
    QCOMPARE(first, panelOf(QStringLiteral("clip1")));
    if (pause)
        f->findChild<PauseResume *>()->Toggle(first);
    else
        f->findChild<CancelDownload *>()->Cancel(first);
    // Stopping takes a moment, so the count is awaited. Only then is the free slot checked.
    AWAIT_COMPARE_WITH_TIMEOUT(controller()->manager().running().size(), 2, 10000);
    // The others go on, and a slot is free again.
    QVERIFY(f->Text1->isEnabled());
    go();
    AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
    // RunPaused must not be sent for a cancelled run, and a paused one sends it once, with the
    // address needed to resume.
    QCOMPARE(paused.count(), pause ? 1 : 0);
    if (pause)
        QCOMPARE(paused.first().at(0).value<PausedDownload>().address, QStringLiteral("https://v.example/clip1"));
    for (const QString &name : {QStringLiteral("clip2"), QStringLiteral("clip3")}) {
        QVERIFY(panelOf(name) > 0);
        QCOMPARE(f->Label1[panelOf(name)]->caption(), QStringLiteral("Download Completed: ") + name);
    }
    // A cancelled run is recorded as any stopped run; a paused one waits.
    AWAIT_COMPARE_WITH_TIMEOUT(recordedTitles(),
                               pause ? (QStringList{"clip2", "clip3"}) : (QStringList{"clip1", "clip2", "clip3"}),
                               10000);
}

void TstSideBySide::closeAllWithThreeRunningAndThreeQueued()
{
    // These runs do not end by themselves, so each ending in this test comes from
    // KillAllDownloads().
    installWaitingRuns(false);
    f->Check1[QueueingBox]->setValue(1);
    enter(QStringLiteral("clip1"));
    enter(QStringLiteral("clip2"));
    enter(QStringLiteral("clip3"));
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1") && started("clip2") && started("clip3"), 20000);
    f->List4->addItems({"https://v.example/clip4", "https://v.example/clip5", "https://v.example/clip6"});
    // Stopping everything covers the runs alive now and does not clear the queue: clip4 to clip6
    // take the freed slots.
    f->findChild<StopAll *>()->KillAllDownloads();
    // The three end; the queue then goes on, three at a time.
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip4") && started("clip5") && started("clip6"), 20000);
    QCOMPARE(fakedl::records(app()).size(), 6);
    QCOMPARE(f->List4->count(), 0);
    // The second batch sleeps as well and needs its own stop. With the queue now empty, nothing
    // follows it.
    f->findChild<StopAll *>()->KillAllDownloads();
    AWAIT_VERIFY_WITH_TIMEOUT(!controller()->isBusy(), 20000);
    // Each address ran exactly once.
    QStringList addresses;
    for (const fakedl::Record &r : fakedl::records(app()))
        addresses << r.args.last();
    // Six starts were counted above, so six different addresses mean that none was started twice.
    addresses.removeDuplicates();
    QCOMPARE(addresses.size(), 6);
}

void TstSideBySide::closingWritesEveryRunsRecord()
{
    installWaitingRuns(false);
    enter(QStringLiteral("clip1"));
    enter(QStringLiteral("clip2"));
    enter(QStringLiteral("clip3"));
    AWAIT_VERIFY_WITH_TIMEOUT(started("clip1") && started("clip2") && started("clip3"), 20000);
    // As at the program's end: the downloaders go on, every run's record
    // is written.
    controller()->LetGo();
    // The records are written before this returns, so the titles are compared at once and not
    // awaited.
    QVERIFY(f->findChild<HistoryLog *>()->WritePending(false));
    QCOMPARE(recordedTitles(), (QStringList{"clip1", "clip2", "clip3"}));
    // The downloaders were let go while still sleeping and "go" would not end them, so they are
    // told to stop here.
    f->findChild<StopAll *>()->KillAllDownloads();
}

ZOK_TEST_MAIN(TstSideBySide)
#include "tst_sidebyside.moc"
