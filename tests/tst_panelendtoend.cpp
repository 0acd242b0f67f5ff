// The download panel and the history with the real downloader (Debian's and
// the current release), on media served from 127.0.0.1: a playlist of three
// items, the same playlist again when its files are there already, and a
// video whose picture and sound come as separate files merged into one.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "engine/DownloaderTool.h"
#include "platform/DataFolder.h"
#include "platform/Wait.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/FileBytes.h"
#include "support/FolderServer.h"
#include "support/GeneratedMedia.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "support/UnpackedRelease.h"
#include "ui/Form1.h"
#include "ui/controls/Label.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

// Drives the real main window as a user would: with a downloader in place and media served
// locally, a test types an address into Text1, presses Return, and then reads the panel's labels,
// the saved files and the history log. The order matters: downloader, then the clock, then media
// and server, then startWindow, then the spies and trails, and the key press last. The window and
// the clock are members, so a guard in the test body can take the window down before it gives the
// platform its own clock back. The tests run once for each row that addDownloaders makes.
class TstPanelEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void playlistRecordsEachItem_data() { addDownloaders(); }
    void playlistRecordsEachItem();
    void separateStreamsAreOneItem_data() { addDownloaders(); }
    void separateStreamsAreOneItem();
    void secondVideoOfTheSameTitleIsSaidToBeThere_data() { addDownloaders(); }
    void secondVideoOfTheSameTitleIsSaidToBeThere();
    void subtitlesLandBesideTheVideo_data() { addDownloaders(); }
    void subtitlesLandBesideTheVideo();
    void speedLimitHoldsTheDownloadBack_data() { addDownloaders(); }
    void speedLimitHoldsTheDownloadBack();
    void severalAtOnceTakeTheTimeOfOne_data() { addDownloaders(); }
    void severalAtOnceTakeTheTimeOfOne();

private:
    // QtTest calls the slot named after a test plus "_data" before the test itself, so the
    // one-line slots above hand this table to their tests. The column name must stay "release",
    // because QFETCH looks it up by that text at run time.
    void addDownloaders()
    {
        QTest::addColumn<bool>("release");
        QTest::newRow("Debian's yt-dlp") << false;
        QTest::newRow("current release") << true;
    }
    // Puts the downloader in place; otherwise why it cannot run here (a
    // skip), or "!" and what went wrong (a failure).
    QString useDownloader(bool release);
    // A new main window saving into a new folder, its history timer at test
    // pace, logging to the file.
    void startWindow(const QString &folder);

    // A member rather than a local, so that startWindow can replace it and the scope guards can
    // destroy it at a chosen moment.
    std::unique_ptr<Form1> f;
    // Handed to the platform as a bare pointer, so it has to outlive its use there; the guards put
    // nullptr back when a test ends.
    FastClock clock;
};

namespace {
const QString kRelease = QStringLiteral(ZOK_SHARED_DOWNLOADERS "/yt-dlp-2026.08.19");

// What the panel's title and percentage showed, in order, without repeats.
struct Trail
{
    // Only neighbouring repeats are dropped: A, A, B, A is kept as A, B, A. A title that comes
    // back after another one therefore still shows up and fails an exact comparison.
    QStringList titles;
    // Unlike the titles, repeated values are kept, so count(100) tells how many changes showed
    // 100%.
    QList<int> percents;
    // Works only once panel i exists, which is why the tests call it from Form1::PanelCreated and
    // not before the key press.
    void watch(Form1 &f, int i)
    {
        QObject::connect(f.Label1[i], &ctl::Label::Change, f.Label1[i], [this, l = f.Label1[i]] {
            if (titles.isEmpty() || titles.last() != l->caption())
                titles << l->caption();
        });
        // Drops the last character before converting, so "45%" gives 45. Text that is no number
        // then gives 0.
        QObject::connect(f.Label3[i], &ctl::Label::Change, f.Label3[i],
                         [this, l = f.Label3[i]] { percents << l->caption().chopped(1).toInt(); });
    }
};

// Reads the whole file anew on each call, so it can be polled until the expected number of records
// is there.
QList<QByteArray> logLines()
{
    QFile file(platform::writableDataFile(QStringLiteral("DownloadHistory.dat")));
    // No file yet counts as no records, so a wait that starts before the first record is written
    // simply goes on.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // A line break at the end leaves an empty last part: "a\n" splits into "a" and "". Without
    // this the record count would be one too high.
    lines.removeAll(QByteArray());
    return lines;
}
} // namespace

// False passes an empty path, true the folder of the unpacked release.
QString TstPanelEndToEnd::useDownloader(bool release) { return useRealDownloader(release ? kRelease : QString()); }

void TstPanelEndToEnd::startWindow(const QString &folder)
{
    // Removed before the window is made, so the record counts start from zero, also when one test
    // starts several windows in turn.
    QFile::remove(platform::writableDataFile(QStringLiteral("DownloadHistory.dat")));
    // The new window is built before reset destroys the one held until then, so for a moment both
    // can exist.
    f.reset(StartUp::Main());
    f->Timer8->setInterval(50);
    QVERIFY(QDir().mkpath(folder));
    // Set before the click below, so that the settings being saved already hold this folder.
    f->Label13[1]->setCaption(folder);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings
    f->Option1[2]->setChecked(true);
}

// Both runs use one window and one log, so the counts add up: in run 2 the panel index is 2,
// RunFinished has come twice and the log holds six records.
void TstPanelEndToEnd::playlistRecordsEachItem()
{
    QFETCH(bool, release);
    testEnv().reset();
    // An empty string means the downloader is ready. QFAIL and QSKIP return from the function they
    // stand in, so they have to be here in the test; inside a helper they would leave just the
    // helper.
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    // Set after the checks above, so a skipped test leaves the platform's clock alone.
    platform::setClock(&clock);
    // Runs on early returns too, such as a failed QVERIFY. The window goes first, so nothing of it
    // is left running when the test clock is taken away.
    auto restoreClock = qScopeGuard([this] {
        f.reset();
        platform::setClock(nullptr);
    });

    QString why;
    // One second of video, five frames. The result is the folder that holds the file, or empty on
    // failure with the reason in why.
    const QString media = generatedMedia({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=5:duration=1", "-c:v",
                                          "libx264", "-preset", "ultrafast", "episode.mp4"},
                                         &why);
    QVERIFY2(!media.isEmpty(), qPrintable(why));
    QTemporaryDir site;
    QVERIFY(site.isValid());
    FolderServer server(site.path());
    // Started before the feed is written, because the feed contains full addresses made by
    // server.url.
    QVERIFY(server.start());
    // The files are called ep1.mp4 to ep3.mp4, so these names can reach the panel, the log and the
    // saved files only by way of the feed.
    const QStringList names{"Episode One", "Episode Two", "Episode Three"};
    QByteArray feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Show</title>"
        "<link>"
        + server.url(QString()).toUtf8() + "</link><description>d</description>\n";
    for (int i = 0; i < 3; ++i) {
        const QString file = QStringLiteral("ep%1.mp4").arg(i + 1);
        QVERIFY(QFile::copy(media + QStringLiteral("/episode.mp4"), site.filePath(file)));
        // For i = 0 this gives the title "Episode One", the address of ep1.mp4 and the guid 1. The
        // three files have the same bytes and differ in name alone.
        feed += "<item><title>" + names[i].toUtf8() + "</title><enclosure url=\"" + server.url(file).toUtf8()
                + "\" type=\"video/mp4\" length=\"1\"/><guid>" + QByteArray::number(i + 1) + "</guid></item>\n";
    }
    feed += "</channel></rss>\n";
    QFile rss(site.filePath(QStringLiteral("feed.rss")));
    QVERIFY(rss.open(QIODevice::WriteOnly) && rss.write(feed) == feed.size());
    // Closing flushes the buffered bytes, so the server finds the complete feed on disk.
    rss.close();

    const QString folder = testEnv().home() + QStringLiteral("/Shows");
    // Files left by the other data row would make the first run find its items on disk already.
    QDir(folder).removeRecursively();
    startWindow(folder);
    auto *controller = f->findChild<DownloadController *>();
    // Made after startWindow, since the controller is a child of that window, and before the key
    // press, so no ending is missed.
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    const QString address = server.url(QStringLiteral("feed.rss"));

    for (int run = 1; run <= 2; ++run) {
        Trail trail;
        // The labels to watch do not exist until Return makes the panel, so the trail is attached
        // from the signal.
        connect(f.get(), &Form1::PanelCreated, this, [&](int i) { trail.watch(*f, i); });
        f->Text1->setText(address);
        QTest::keyClick(f->Text1, Qt::Key_Return);
        // There is no wait here: the test application settles after input, so keyClick comes back
        // when the run is over. severalAtOnceTakeTheTimeOfOne switches that off.
        QCOMPARE(finished.count(), run);
        QVERIFY2(finished.last().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[run]->caption()));
        // The lambda refers to this round's trail, which ends with the loop body. Without the
        // disconnect, the next panel would also be handed to the old one.
        disconnect(f.get(), &Form1::PanelCreated, this, nullptr);

        // One record per item, with its own title and the playlist's address.
        AWAIT_COMPARE_WITH_TIMEOUT(logLines().size(), 3 * run, 30000);
        const QList<QByteArray> lines = logLines();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(lines[3 * (run - 1) + i].startsWith((names[i] + ',' + address + ',').toUtf8()),
                     lines[3 * (run - 1) + i].constData());

        // Each item in turn, completed on its own; the second time, each one
        // is said to be there already.
        const QString there = run == 2 ? QStringLiteral(" (already on disk, not downloaded again)") : QString();
        // Looks for the titles with contains, so other captions may come between them.
        for (int i = 0; i < 3; ++i) {
            const QString of = QStringLiteral(" (%1 of 3)").arg(i + 1);
            QVERIFY2(trail.titles.contains("Downloading: " + names[i] + of), qPrintable(trail.titles.join(u'|')));
            QVERIFY2(trail.titles.contains("Download Completed: " + names[i] + of + there),
                     qPrintable(trail.titles.join(u'|')));
        }
        // The panel keeps the last item's title after the run, with the note about the disk in run
        // 2.
        QCOMPARE(f->Label1[run]->caption(), "Download Completed: Episode Three (3 of 3)" + there);
        QCOMPARE(f->Label3[run]->caption(), QStringLiteral("100%"));
        QCOMPARE(f->PBar[run]->value(), 100);
        QVERIFY2(!f->Label4[run]->caption().startsWith(QStringLiteral("Expected")),
                 qPrintable(f->Label4[run]->caption()));
    }
    // entryList sorts by name, so Three comes before Two. Still three files after both runs means
    // that the second one left no extra copies.
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{"Episode One.mp4", "Episode Three.mp4", "Episode Two.mp4"}));
}

// The manifest lists picture and sound as two sets, so the downloader fetches two streams and
// joins them. The panel has to show this as one download.
void TstPanelEndToEnd::separateStreamsAreOneItem()
{
    QFETCH(bool, release);
    testEnv().reset();
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    platform::setClock(&clock);
    auto restoreClock = qScopeGuard([this] {
        f.reset();
        platform::setClock(nullptr);
    });

    QString why;
    // The two maps take the picture from the first input and the sound from the second;
    // adaptation_sets then keeps them apart in the manifest. Left in one set, they would not test
    // the merging.
    const QString stream = generatedMedia({"-f",
                                           "lavfi",
                                           "-i",
                                           "testsrc2=size=320x240:rate=10:duration=2",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "sine=frequency=440:duration=2",
                                           "-map",
                                           "0:v",
                                           "-map",
                                           "1:a",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           "ultrafast",
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           "64k",
                                           "-f",
                                           "dash",
                                           "-adaptation_sets",
                                           "id=0,streams=v id=1,streams=a",
                                           "bigmovie.mpd"},
                                          &why);
    QVERIFY2(!stream.isEmpty(), qPrintable(why));
    // Serves the generated folder itself, because the manifest needs its media files beside it.
    FolderServer server(stream);
    QVERIFY(server.start());

    const QString folder = testEnv().home() + QStringLiteral("/Movies");
    QDir(folder).removeRecursively();
    startWindow(folder);
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    Trail trail;
    connect(f.get(), &Form1::PanelCreated, this, [&](int i) { trail.watch(*f, i); });
    f->Text1->setText(server.url(QStringLiteral("bigmovie.mpd")));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.last().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));

    // Titled by the merged file throughout, completed once, at the end.
    QCOMPARE(trail.titles, (QStringList{"Downloading: bigmovie", "Download Completed: bigmovie"}));
    // Checked first, since the loop below would pass on an empty list.
    QVERIFY(!trail.percents.isEmpty());
    // Equal neighbours are fine, a drop is not: 100 followed by 3, as when the second stream
    // starts from nothing, would fail here.
    for (qsizetype k = 1; k < trail.percents.size(); ++k)
        QVERIFY2(trail.percents[k] >= trail.percents[k - 1], qPrintable(QString::number(k)));
    // The end of the first stream must not show as 100%, so the value may appear once for the two
    // streams together.
    QCOMPARE(trail.percents.count(100), 1);
    QCOMPARE(f->PBar[1]->value(), 100);
    // Also shows that the separate stream files are gone after the merge.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"bigmovie.mp4"});
    AWAIT_COMPARE_WITH_TIMEOUT(logLines().size(), 1, 30000);
    QVERIFY2(logLines().first().startsWith("bigmovie,"), logLines().first().constData());
}

void TstPanelEndToEnd::secondVideoOfTheSameTitleIsSaidToBeThere()
{
    QFETCH(bool, release);
    testEnv().reset();
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    platform::setClock(&clock);
    auto restoreClock = qScopeGuard([this] {
        f.reset();
        platform::setClock(nullptr);
    });

    QString why;
    const QString media = generatedMedia({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=5:duration=1", "-c:v",
                                          "libx264", "-preset", "ultrafast", "episode.mp4"},
                                         &why);
    QVERIFY2(!media.isEmpty(), qPrintable(why));
    // Two videos of two pages, both titled "clip" by the downloader.
    QTemporaryDir site;
    QVERIFY(site.isValid());
    // The same file name in two folders gives two addresses with one title, and so one target file
    // name.
    for (const char *page : {"first", "second"}) {
        QVERIFY(QDir(site.path()).mkpath(QLatin1String(page)));
        QVERIFY(
            QFile::copy(media + QStringLiteral("/episode.mp4"), site.filePath(QLatin1String(page) + "/clip.mp4")));
    }
    FolderServer server(site.path());
    QVERIFY(server.start());

    const QString folder = testEnv().home() + QStringLiteral("/Clips");
    QDir(folder).removeRecursively();
    startWindow(folder);
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    // keyClick returns after the run has ended, so clip.mp4 is already saved when the second
    // address is entered.
    for (const char *page : {"first", "second"}) {
        f->Text1->setText(server.url(QLatin1String(page) + "/clip.mp4"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    }
    QCOMPARE(finished.count(), 2);
    // Panels made by downloads count from 1 and the spy's entries from 0, hence i - 1.
    for (int i = 1; i <= 2; ++i) {
        QVERIFY2(finished.at(i - 1).at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[i]->caption()));
        QCOMPARE(f->Label3[i]->caption(), QStringLiteral("100%"));
        QCOMPARE(f->PBar[i]->value(), 100);
    }
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
    QVERIFY2(f->Label4[1]->caption().startsWith(QStringLiteral("Downloaded in ")),
             qPrintable(f->Label4[1]->caption()));
    // The second was not fetched, and the panel says so.
    QCOMPARE(f->Label1[2]->caption(),
             QStringLiteral("Download Completed: clip (already on disk, not downloaded again)"));
    // Nothing was fetched, so there is no time to report, unlike on the first panel.
    QCOMPARE(f->Label4[2]->caption(), QString());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"clip.mp4"});
}

// A page with a video and its English subtitles: the generic extractor finds
// the track. The subtitle file is written first, with its own 100%.
void TstPanelEndToEnd::subtitlesLandBesideTheVideo()
{
    QFETCH(bool, release);
    testEnv().reset();
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    platform::setClock(&clock);
    auto restoreClock = qScopeGuard([this] {
        f.reset();
        platform::setClock(nullptr);
    });

    QString why;
    const QString media = generatedMedia({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=5:duration=1", "-c:v",
                                          "libx264", "-preset", "ultrafast", "walk.mp4"},
                                         &why);
    QVERIFY2(!media.isEmpty(), qPrintable(why));
    QTemporaryDir site;
    QVERIFY(site.isValid());
    QVERIFY(QFile::copy(media + QStringLiteral("/walk.mp4"), site.filePath(QStringLiteral("walk.mp4"))));
    const QByteArray vtt = "WEBVTT\n\n00:00.000 --> 00:01.000\nA walk\n";
    // Both src values are relative, so the video and the track have to lie beside page.html on the
    // server.
    const QByteArray page = "<html><head><title>Walk</title></head><body><video src=\"walk.mp4\">"
                            "<track kind=\"subtitles\" srclang=\"en\" src=\"en.vtt\"></video></body></html>\n";
    for (const auto &[name, bytes] : {std::pair{"en.vtt", vtt}, std::pair{"page.html", page}}) {
        QFile file(site.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    FolderServer server(site.path());
    QVERIFY(server.start());

    const QString folder = testEnv().home() + QStringLiteral("/Walks");
    QDir(folder).removeRecursively();
    startWindow(folder);
    auto *langs = f->findChild<ctl::TextBox *>(QStringLiteral("SubtitleLangs"));
    QVERIFY(langs);
    // Filled in before Return, so that the run started below picks it up.
    langs->setText(QStringLiteral("en"));
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    Trail trail;
    connect(f.get(), &Form1::PanelCreated, this, [&](int i) { trail.watch(*f, i); });
    f->Text1->setText(server.url(QStringLiteral("page.html")));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.last().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    // Shows that the track really was fetched from the server, apart from what lies in the folder.
    QVERIFY(server.requested().contains(QStringLiteral("/en.vtt")));

    // The subtitle file beside the video, named after it.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 2);
    // value(0) gives an empty string when nothing matches, so the next check fails with the list
    // of files as its message.
    const QString video = files.filter(QStringLiteral(".mp4")).value(0);
    QVERIFY2(!video.isEmpty(), qPrintable(files.join(u'|')));
    // Takes ".mp4" off. The title is read from the saved file, so the test does not depend on how
    // the downloader words it for a page.
    const QString title = video.chopped(4);
    // The subtitle file sorts first because ".en.vtt" comes before ".mp4".
    QCOMPARE(files, (QStringList{title + ".en.vtt", video}));
    QCOMPARE(filebytes::read(folder + "/" + title + ".en.vtt"), vtt);
    // The panel was the video's throughout, completed once, at the end.
    QCOMPARE(trail.titles, (QStringList{"Downloading: " + title, "Download Completed: " + title}));
    // The subtitle file's own 100% must not reach the label, or the count would be two.
    QCOMPARE(trail.percents.count(100), 1);
    // Names the video, although the subtitle file was written before it.
    QCOMPARE(f->Label5[1]->caption(), "Saving to Location: " + folder + "/" + video);
    AWAIT_COMPARE_WITH_TIMEOUT(logLines().size(), 1, 30000);
    QVERIFY2(logLines().first().startsWith((title + ',').toUtf8()), logLines().first().constData());
}

// The limit is the downloader's own: 1.5 MB at 300 KiB a second cannot take
// less than about five seconds, however fast the machine (only a lower bound
// is checked, so a slow machine does not fail it). It also shows that both
// downloaders take the option as it is passed.
void TstPanelEndToEnd::speedLimitHoldsTheDownloadBack()
{
    QFETCH(bool, release);
    testEnv().reset();
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    platform::setClock(&clock);
    auto restoreClock = qScopeGuard([this] {
        f.reset();
        platform::setClock(nullptr);
    });
    // The second argument is the server's own rate, 200'000 in the test after this one. With 0 the
    // server does not hold the download back, so the time measured is due to the downloader's
    // limit.
    MediaServer server(MediaServer::generate(1'500'000), 0);
    QVERIFY(server.start());
    const QString folder = testEnv().home() + QStringLiteral("/Limited");
    QDir(folder).removeRecursively();
    startWindow(folder);
    auto *limit = f->findChild<ctl::TextBox *>(QStringLiteral("RateLimit"));
    QVERIFY(limit);
    // 300 KiB is 307,200 bytes, so 1,500,000 bytes take about 4.9 seconds.
    limit->setText(QStringLiteral("300K"));
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    // Reads the system's monotonic clock, so the test clock set above does not change the
    // measurement.
    QElapsedTimer took;
    took.start();
    f->Text1->setText(server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    const qint64 ms = took.elapsed();
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.last().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The full size is checked so that a download cut short cannot pass for a complete one.
    QCOMPARE(QFileInfo(folder + "/" + files.first()).size(), qint64(1'500'000));
    // The bound lies below the 4.9 seconds worked out, which leaves room for a burst at the start.
    QVERIFY2(ms >= 4000, qPrintable(QString::number(ms)));
}

// Three files from a server that holds each connection to 200 KB a second:
// side by side they take about the time of one, one after another three
// times that. Only a wide margin is checked (well under half), so a loaded
// machine does not fail it; at two at once, never more than two run.
void TstPanelEndToEnd::severalAtOnceTakeTheTimeOfOne()
{
    QFETCH(bool, release);
    testEnv().reset();
    if (const QString no = useDownloader(release); no.startsWith(QLatin1Char('!')))
        QFAIL(qPrintable(no));
    else if (!no.isEmpty())
        QSKIP(qPrintable(no));
    platform::setClock(&clock);
    auto restoreClock = qScopeGuard([this] {
        f.reset();
        // Put back for the tests that follow, which count on keyClick returning after the run.
        TestApplication::setSettleAfterInput(true);
        platform::setClock(nullptr);
    });
    // 600,000 bytes at 200,000 a second make about 3 seconds a file: some 9 seconds one by one,
    // some 3 side by side.
    const QByteArray body = MediaServer::generate(600'000);
    MediaServer server(body, 200'000);
    QVERIFY(server.start());
    // With settling on, the first key press would return after its download was over, and the
    // three could not overlap.
    TestApplication::setSettleAfterInput(false);
    // Returns the time in milliseconds, or a negative number that tells which check failed.
    // QVERIFY cannot stand here, because it returns without a value. The highest number of
    // downloads seen running goes to most.
    auto run = [&](int atOnce, int *most) -> qint64 {
        // A folder for each setting, so no run finds files saved by the one before.
        const QString folder = testEnv().home() + QStringLiteral("/AtOnce%1").arg(atOnce);
        QDir(folder).removeRecursively();
        startWindow(folder);
        // The list starts at one download, so index 0 stands for one at once and index 2 for
        // three.
        f->findChild<QComboBox *>(QStringLiteral("DownloadsAtOnce"))->setCurrentIndex(atOnce - 1);
        f->Check1[QueueingBox]->setValue(1);
        auto *controller = f->findChild<DownloadController *>();
        QTimer watch;
        // Samples every 5 ms while events are processed. The lambda uses locals of this call,
        // which is fine because the timer is destroyed on return.
        QObject::connect(&watch, &QTimer::timeout,
                         [&] { *most = std::max(*most, int(controller->manager().running().size())); });
        watch.start(5);
        QElapsedTimer took;
        took.start();
        // Typed and entered one after another; what finds every slot busy
        // is queued.
        for (int k = 1; k <= 3; ++k) {
            f->Text1->setText(server.url(QStringLiteral("clip%1.mp4").arg(k)));
            if (f->Text1->isEnabled())
                QTest::keyClick(f->Text1, Qt::Key_Return);
        }
        // Without settling, the downloads go on after the loop, so their end has to be awaited
        // here.
        if (!await::until([&] { return !controller->isBusy(); }, 120000))
            return -1;
        // Read before the files and the log are checked, so that work is not counted.
        const qint64 ms = took.elapsed();
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (files != QStringList{"clip1.mp4", "clip2.mp4", "clip3.mp4"})
            return -2;
        for (const QString &name : files) {
            QFile file(folder + u'/' + name);
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != body)
                return -3;
        }
        // Each its own record, written at the history's next tick.
        if (!await::until([] { return logLines().size() == 3; }, 10000))
            return -4;
        return ms;
    };
    int mostOne = 0, mostThree = 0, mostTwo = 0;
    const qint64 one = run(1, &mostOne);
    const qint64 three = run(3, &mostThree);
    // Checked before the ratio below: a failed run's -2, doubled, would be less than any real time
    // and pass there.
    QVERIFY2(one > 0 && three > 0, qPrintable(QStringLiteral("%1 %2").arg(one).arg(three)));
    QCOMPARE(mostOne, 1);
    QCOMPARE(mostThree, 3);
    // With the times worked out above, 3 * 2 = 6 is less than 9. Starting the downloader adds to
    // both sides.
    QVERIFY2(three * 2 < one,
             qPrintable(QStringLiteral("three at once %1 ms, one at a time %2 ms").arg(three).arg(one)));
    QVERIFY(run(2, &mostTwo) > 0);
    // Equality checks both ways: two did run together, and no sample saw the third join them.
    QCOMPARE(mostTwo, 2);
}

ZOK_TEST_MAIN(TstPanelEndToEnd)
#include "tst_panelendtoend.moc"
