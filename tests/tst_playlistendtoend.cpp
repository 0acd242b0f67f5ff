// Choosing the items of a playlist with the real downloader (Debian's and the
// current release) on an RSS feed served from 127.0.0.1: the window lists
// the feed's episodes by title, and the ticked ones are downloaded, each
// on its own with its own history record. A feed of 5,000 episodes is
// listed whole while the window keeps answering.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "engine/DownloaderTool.h"
#include "platform/DataFolder.h"
#include "platform/Wait.h"
#include "playlist/PlaylistChooser.h"
#include "playlist/PlaylistItems.h"
#include "playlist/PlaylistWindow.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/FolderServer.h"
#include "support/GeneratedMedia.h"
#include "support/TestEnv.h"
#include "support/UnpackedRelease.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// ZOK_SHARED_DOWNLOADERS has to expand to a quoted string, because the compiler joins it to the
// literal that follows it.
const QString kRelease = QStringLiteral(ZOK_SHARED_DOWNLOADERS "/yt-dlp-2026.08.19");

// The history's lines in file order. A file that is not there yet gives an empty list, so callers
// can poll this before the first record is written.
QList<QByteArray> logLines()
{
    QFile file(platform::writableDataFile(QStringLiteral("DownloadHistory.dat")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Text that ends in a line feed splits into one empty part too many: "a\nb\n" gives three
    // parts, and two are left after this.
    lines.removeAll(QByteArray());
    return lines;
}

// An RSS 2.0 feed of count episodes, "Episode N", each an enclosure of
// fileOf(N) on the server.
QByteArray feedOf(const FolderServer &server, int count, const std::function<QString(int)> &fileOf)
{
    // The server has to be started before the feed is built, since its address is written into the
    // text.
    QByteArray feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Show</title>"
        "<link>"
        + server.url(QString()).toUtf8() + "</link><description>d</description>\n";
    // Items are numbered from 1, so fileOf is asked for 1 to count. The number also serves as the
    // guid, which keeps the items apart.
    for (int i = 1; i <= count; ++i)
        feed += "<item><title>Episode " + QByteArray::number(i) + "</title><enclosure url=\""
                + server.url(fileOf(i)).toUtf8() + "\" type=\"video/mp4\" length=\"1\"/><guid>"
                + QByteArray::number(i) + "</guid></item>\n";
    feed += "</channel></rss>\n";
    return feed;
}

// A short write counts as a failure. The file is closed on return, so the server can read it whole
// from then on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TstPlaylistEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<PlaylistWindow *>(); }
    void chosenEpisodesAreDownloaded_data() { addDownloaders(); }
    void chosenEpisodesAreDownloaded();
    void longFeedIsListedWhole_data() { addDownloaders(); }
    void longFeedIsListedWhole();

private:
    // Shared by both tests, so each of them runs once with either downloader.
    void addDownloaders()
    {
        QTest::addColumn<bool>("release");
        QTest::newRow("Debian's yt-dlp") << false;
        QTest::newRow("current release") << true;
    }
    QString useDownloader(bool release);
    void startWindow(const QString &folder);
    // Needs f to be set. It is looked up afresh at each call because every test builds its own
    // window.
    PlaylistChooser *chooser() const { return f->findChild<PlaylistChooser *>(); }

    // Released by the scope guard in each test, so no window lives on into the next row.
    std::unique_ptr<Form1> f;
    // Installed by chosenEpisodesAreDownloaded alone; the long feed does without it.
    FastClock clock;
};

// Puts the downloader in place; otherwise why it cannot run here (a skip),
// or "!" and what went wrong (a failure).
QString TstPlaylistEndToEnd::useDownloader(bool release)
{
    return useRealDownloader(release ? kRelease : QString());
}

void TstPlaylistEndToEnd::startWindow(const QString &folder)
{
    // The old history goes before the window is built, so the lines counted later all come from
    // this run.
    QFile::remove(platform::writableDataFile(QStringLiteral("DownloadHistory.dat")));
    f.reset(StartUp::Main());
    f->Timer8->setInterval(50);
    QVERIFY(QDir().mkpath(folder));
    // The caption is the folder that the click on Save Settings takes over, so it has to be set
    // before that click.
    f->Label13[1]->setCaption(folder);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings
    f->Option1[2]->setChecked(true);
}

// Runs the whole way from feed to files: the feed is listed, one of three episodes is unticked,
// and the two left must show up as finished runs, history records, files and requests at the
// server.
void TstPlaylistEndToEnd::chosenEpisodesAreDownloaded()
{
    QFETCH(bool, release);
    testEnv().reset();
    // An empty answer means the downloader is in place. The "!" case is tested first; otherwise a
    // failure, being a non-empty text too, would end as a skip.
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    platform::setClock(&clock);
    // The window goes first, while the clock it may still read is installed. The guard also runs
    // when a check below returns early.
    auto restore = qScopeGuard([this] {
        f.reset();
        platform::setClock(nullptr);
    });

    QString why;
    // One second at 5 frames a second, so five small frames: quick to make, yet a real video. The
    // result is the folder that holds episode.mp4, or empty with the reason in why.
    const QString media = generatedMedia({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=5:duration=1", "-c:v",
                                          "libx264", "-preset", "ultrafast", "episode.mp4"},
                                         &why);
    QVERIFY2(!media.isEmpty(), qPrintable(why));
    QTemporaryDir site;
    QVERIFY(site.isValid());
    FolderServer server(site.path());
    QVERIFY(server.start());
    const auto fileOf = [](int i) { return QStringLiteral("ep%1.mp4").arg(i); };
    for (int i = 1; i <= 3; ++i)
        QVERIFY(QFile::copy(media + QStringLiteral("/episode.mp4"), site.filePath(fileOf(i))));
    QVERIFY(writeFile(site.filePath(QStringLiteral("feed.rss")), feedOf(server, 3, fileOf)));

    const QString folder = testEnv().home() + QStringLiteral("/Shows");
    // Files of an earlier row would otherwise show up in the folder listing compared at the end.
    QDir(folder).removeRecursively();
    startWindow(folder);
    const QString address = server.url(QStringLiteral("feed.rss"));
    // The spy is connected before the key press, so that the end of a quick listing is not missed.
    QSignalSpy ended(chooser(), &PlaylistChooser::ListingEnded);
    f->Text1->setText(address);
    // Shift+Return asks for the listing of the address in the bar.
    QTest::keyClick(f->Text1, Qt::Key_Return, Qt::ShiftModifier);
    AWAIT_VERIFY_WITH_TIMEOUT(ended.count() == 1, 60000);

    auto *w = f->findChild<PlaylistWindow *>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Playlist: Show"));
    QCOMPARE(w->status()->caption(), QStringLiteral("Listing complete: 3 items found."));
    PlaylistItems *items = w->items();
    QStringList titles;
    for (int r = 0; r < items->rowCount(); ++r)
        titles << items->data(items->index(r), PlaylistItems::TitleRole).toString();
    QCOMPARE(titles, (QStringList{"Episode 1", "Episode 2", "Episode 3"}));

    // The second one unticked from the keyboard.
    w->list()->setFocus();
    // Rows count from 0, so row 1 is "Episode 2".
    w->list()->setCurrentIndex(w->list()->model()->index(1, 0));
    // The space key turns the tick of the current row over; of three ticked items two stay.
    QTest::keyClick(w->list(), Qt::Key_Space);
    QCOMPARE(items->tickedCount(), 2);
    // Noted before the button is clicked, to be compared with the addresses in the history.
    const QStringList chosen{items->entry(0).address, items->entry(2).address};

    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    QTest::mouseClick(w->button(QStringLiteral("DownloadSelectedButton")), Qt::LeftButton, {}, QPoint(5, 5));
    // One RunFinished for each ticked episode; its second argument tells how that run ended.
    AWAIT_VERIFY_WITH_TIMEOUT(finished.count() == 2, 120000);
    for (const QList<QVariant> &run : finished)
        QVERIFY(run.at(1).value<RunEnding>().succeeded());

    // Each downloaded on its own, in playlist order, with its own record.
    AWAIT_COMPARE_WITH_TIMEOUT(logLines().size(), 2, 30000);
    const QList<QByteArray> lines = logLines();
    // A record starts with the file's name without its ending, then the address: "ep1,<address>,".
    // The name comes from the file served, not from the title "Episode 1".
    QVERIFY2(lines[0].startsWith(("ep1," + chosen[0] + ',').toUtf8()), lines[0].constData());
    QVERIFY2(lines[1].startsWith(("ep3," + chosen[1] + ',').toUtf8()), lines[1].constData());
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"ep1.mp4", "ep3.mp4"}));
    // The server's own list of requests shows that the unticked episode was not even asked for.
    QVERIFY(!server.requested().contains(QStringLiteral("/ep2.mp4")));
}

// Lists 5,000 items while a timer measures how long the event loop was held up, then checks the
// count and the last item.
void TstPlaylistEndToEnd::longFeedIsListedWhole()
{
    QFETCH(bool, release);
    testEnv().reset();
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    auto restore = qScopeGuard([this] { f.reset(); });

    constexpr int kCount = 5000;
    QTemporaryDir site;
    QVERIFY(site.isValid());
    FolderServer server(site.path());
    QVERIFY(server.start());
    // Just the feed is written. The e1.mp4 to e5000.mp4 it names do not exist, as listing has no
    // need of them.
    QVERIFY(writeFile(site.filePath(QStringLiteral("feed.rss")),
                      feedOf(server, kCount, [](int i) { return QStringLiteral("e%1.mp4").arg(i); })));
    f.reset(StartUp::Main());

    // A timer that should tick every 10 ms throughout.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    // The first tick merely starts the measurement, since there is no earlier one to measure from.
    // Ticks at 10, 20 and 270 ms give gaps of 10 and 250, and 250 is kept.
    connect(&beat, &QTimer::timeout, this, [&] {
        if (ticks++ > 0)
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.start();
    });
    QSignalSpy ended(chooser(), &PlaylistChooser::ListingEnded);
    f->Text1->setText(server.url(QStringLiteral("feed.rss")));
    // Started before the key press, so a hold-up in handling the key itself is measured too.
    beat.start(10);
    QTest::keyClick(f->Text1, Qt::Key_Return, Qt::ShiftModifier);
    AWAIT_VERIFY_WITH_TIMEOUT(ended.count() == 1, 120000);
    beat.stop();

    auto *w = f->findChild<PlaylistWindow *>();
    QVERIFY(w);
    QCOMPARE(w->items()->rowCount(), kCount);
    QCOMPARE(w->items()->tickedCount(), kCount);
    // Entries count from 0 and numbers from 1: entry 4999 is "Episode 5000" with number 5000.
    QCOMPARE(w->items()->entry(kCount - 1).title, QStringLiteral("Episode %1").arg(kCount));
    QCOMPARE(w->items()->entry(kCount - 1).number, kCount);
    QCOMPARE(w->status()->caption(), QStringLiteral("Listing complete: %1 items found.").arg(kCount));
    // It answered: the timer went on ticking (the bench measures how well).
    QVERIFY(ticks > 10);
    // Without the tick count checked above, a timer that did not run at all would pass here with a
    // gap of 0.
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
}

ZOK_TEST_MAIN(TstPlaylistEndToEnd)
#include "tst_playlistendtoend.moc"
