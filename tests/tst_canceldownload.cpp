// "Cancel" on a download panel: on the running download it stops the
// downloader and everything it started, removes the partial files that run
// made (and nothing else), and fades the panel; on a finished panel it only
// fades. Once with the fake downloader's scripted files, once with the real
// downloader fetching a file served on 127.0.0.1.
#include "app/StartUp.h"
#include "downloads/CancelDownload.h"
#include "downloads/DownloadController.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/GeneratedMedia.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "support/UnpackedRelease.h"
#include "ui/ControlRoles.h"
#include "ui/Form1.h"
#include "ui/PanelFade.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

// Makes the file with a few bytes in it, emptying one that was there. A failed QVERIFY here marks
// the test as failed but returns from this function alone; the calling test goes on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("partial");
}

// A whole click just inside the widget's corner. The events are delivered directly, so slots
// connected directly to them have been called when this returns.
void release(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
}

// A file that cannot be opened gives the same empty array as an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so a leftover with a leading dot would show up. Sorted, so that
// tests can compare with a list written in order.
QStringList namesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// A negative id addresses the whole process group, and signal 0 sends nothing but asks whether it
// can be reached. The group must be greater than 1: 0 would mean the test's own group, and -1
// every process it may signal.
bool groupGone(pid_t group) { return ::kill(-group, 0) != 0; }

} // namespace

// Pressing Return in Text1 does not come back until the download has ended or paused, as the
// counts checked right after it show. A click on a running download is therefore made from a
// polling timer, set up before Return, that waits for a sign of progress on the panel or the
// server. Clicks on finished or paused panels need no timer.
class TstCancelDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // Made before the window and dropped after it, so that it is in place for as long as the
    // window may ask something.
    std::unique_ptr<AnsweringPrompt> prompt;
    std::unique_ptr<QTemporaryDir> saved;
    // Shared by all tests of the class, so init sets its time back to 1000 for each.
    FastClock clock;
    QString app() const { return testEnv().appFolder(); }
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }

    // Saves downloads into a folder of the test's own.
    QString useSaveFolder()
    {
        // The blank in the name makes the tests cover a path with a blank, from the downloader's
        // output to the removal of files.
        const QString folder = saved->path() + QStringLiteral("/Saved Videos");
        QDir().mkpath(folder);
        f->Label13[SaveLocationLabel]->setCaption(folder);
        QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));
        return folder;
    }

private slots:
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        // The tests with the real downloader put a link here, and QFile::link fails if the name is
        // already taken.
        QFile::remove(app() + QStringLiteral("/yt-dlp"));
        saved = std::make_unique<QTemporaryDir>();
        prompt = std::make_unique<AnsweringPrompt>();
        clock.now = 1000;
        platform::setClock(&clock);
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        // The window is destroyed first, while the prompt and the clock it may use are still
        // there.
        f.reset();
        prompt.reset();
        platform::setClock(nullptr);
    }

    void partialFilesOfAFile_data();
    void partialFilesOfAFile();
    void cancelStopsTheRunAndRemovesWhatItMade();
    void cancelOnAFinishedPanelOnlyFades();
    void cancelAfterAResumeRemovesTheDownloadsOwnPartialFile();
    void realDownloaderCancelledLeavesNoPartialFile_data();
    void realDownloaderCancelledLeavesNoPartialFile();
    void realDownloaderCancelledMidStreamLeavesNoFragment();
};

void TstCancelDownload::partialFilesOfAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("partial");
    // Most names are near misses: "a.mp4.party" and "a.mp4.part.txt" go on after ".part" in
    // another way, "xa.mp4.part" merely ends alike, and "a.mp4.f137.part" has something between
    // the name and ".part".
    const QStringList folder{"a.mp4",       "a.mp4.part",      "a.mp4.part-Frag1", "a.mp4.part-Frag12.part",
                             "a.mp4.ytdl",  "a.mp4.party",     "a.mp4.part.txt",   "b.mp4.part",
                             "xa.mp4.part", "a.mp4.f137.part", "a.mp4.temp"};
    QTest::newRow("its parts, fragments and state")
        << "a.mp4" << folder
        << QStringList{"a.mp4.part", "a.mp4.part-Frag1", "a.mp4.part-Frag12.part", "a.mp4.ytdl"};
    // Titles hold what a file pattern would read as wildcards.
    QTest::newRow("name with pattern characters")
        << "[x] *?.mp4" << QStringList{"[x] *?.mp4.part", "[x] a.mp4.part", "x *?.mp4.ytdl"}
        << QStringList{"[x] *?.mp4.part"};
    // "b.mp4.part" is in the folder, but the extension is part of the name: it is not a partial
    // file of b.webm.
    QTest::newRow("nothing partial") << "b.webm" << folder << QStringList{};
    // Without a name nothing may match, or a download that never named its file could take others'
    // files with it.
    QTest::newRow("no name") << "" << folder << QStringList{};
}

void TstCancelDownload::partialFilesOfAFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, partial);
    // The lists are compared in order, so the result has to keep the order of the entries.
    QCOMPARE(CancelDownload::partialFiles(file, entries), partial);
}

void TstCancelDownload::cancelStopsTheRunAndRemovesWhatItMade()
{
    const QString folder = useSaveFolder();
    // There before the run: another download's partial file, a fragment of
    // an earlier try of this very file, and the user's own file.
    for (const char *name : {"other.mp4.part", "clip.mp4.part-Frag9", "notes.txt"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    const QString clip = folder + QStringLiteral("/clip.mp4");
    // Four files are made: three for clip.mp4 and one for its separate sound file, which has a
    // destination of its own. The long sleep keeps the downloader running until the cancel comes.
    fakedl::install(
        app(),
        {"out [download] Destination: " + clip + "\\n", "touch " + clip + ".part", "touch " + clip + ".part-Frag1",
         "touch " + clip + ".ytdl", "out [download] Destination: " + folder + "/clip.f140.m4a\\n",
         "touch " + folder + "/clip.f140.m4a.part", "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00",
         "out \\r[download]  10.1% of 1.00MiB at 1.00KiB/s ETA 08:59", "sleep 120000", "exit 0"});
    // The queue goes on after a cancel as after any end.
    f->List4->addItem(QStringLiteral("https://video.example/queued"));
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QSignalSpy faded(f->findChild<PanelFade *>(), &PanelFade::FadeFinished);
    auto *cancel = f->findChild<CancelDownload *>();
    QSignalSpy removed(cancel, &CancelDownload::PartialFilesRemoved);
    pid_t group = 0;
    connect(controller(), &DownloadController::DownloaderStarted, this, [&](int, pid_t g) { group = g; });
    QTimer poll;
    // The panel and its label do not exist until the download has started, hence the check for
    // null before the caption is read.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("10%"))
            return;
        // Stopped before the click, so that events handled during the cancel cannot click a second
        // time.
        poll.stop();
        // Installed before the cancel because the queued download starts as soon as this one ends.
        // With the first script it would sleep as well, and the Return key below would not come
        // back in time.
        fakedl::install(app(), {"out [download] 100% of 1.00MiB in 00:01\\n", "exit 0"});
        release(f->Label6[1]);
    });
    poll.start(5);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();

    // Both runs are over when the key press returns: the cancelled one on panel 1, then the queued
    // one on panel 2.
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.first().at(0).toInt(), 1);
    // The run ended by a signal, not by an exit code of the downloader's own.
    QCOMPARE(finished.first().at(1).value<RunEnding>().how, RunEnding::How::Signalled);
    QVERIFY(group > 1);
    AWAIT_VERIFY_WITH_TIMEOUT(groupGone(group), 10000);
    QCOMPARE(removed.count(), 1);
    // The four are clip.mp4.part, clip.mp4.part-Frag1, clip.mp4.ytdl and clip.f140.m4a.part.
    QCOMPARE(removed.first().at(1).toStringList().size(), 4);
    // clip.mp4.part-Frag9 has the name of a fragment of this very file, but it was there before
    // the run. The name alone is not enough for a file to be removed.
    QCOMPARE(namesIn(folder), (QStringList{"clip.mp4.part-Frag9", "notes.txt", "other.mp4.part"}));
    // The panel fades as any cancelled one; the queued address ran next.
    AWAIT_VERIFY_WITH_TIMEOUT(faded.count() == 1, 10000);
    QVERIFY(f->Picture2[1]->isHidden());
    QCOMPARE(finished.last().at(0).toInt(), 2);
    QCOMPARE(fakedl::records(app()).last().args.last(), QStringLiteral("https://video.example/queued"));
}

void TstCancelDownload::cancelOnAFinishedPanelOnlyFades()
{
    const QString folder = useSaveFolder();
    const QString clip = folder + QStringLiteral("/clip.mp4");
    // The script leaves a .part file behind although it succeeds, so that a cancel which wrongly
    // cleaned up would have something to remove.
    fakedl::install(app(), {"out [download] Destination: " + clip + "\\n", "touch " + clip + ".part",
                            "out [download] 100% of 1.00MiB in 00:01\\n", "exit 0"});
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    auto *cancel = f->findChild<CancelDownload *>();
    QSignalSpy removed(cancel, &CancelDownload::PartialFilesRemoved);
    QSignalSpy faded(f->findChild<PanelFade *>(), &PanelFade::FadeFinished);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY(finished.first().at(1).value<RunEnding>().succeeded());

    release(f->Label6[1]);
    AWAIT_VERIFY_WITH_TIMEOUT(faded.count() == 1, 10000);
    QVERIFY(f->Picture2[1]->isHidden());
    // The signal is not sent at all, not even with an empty list.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(namesIn(folder), QStringList{"clip.mp4.part"});
}

// A download paused and continued made its partial file in its first run:
// cancelled in the second, the file is still its own and goes.
void TstCancelDownload::cancelAfterAResumeRemovesTheDownloadsOwnPartialFile()
{
    const QString folder = useSaveFolder();
    touch(folder + QStringLiteral("/other.mp4.part"));
    const QString clip = folder + QStringLiteral("/clip.mp4");
    // Both partial files are made in this first run. The second script touches nothing, so a
    // cancel that looked only at files new since the second run began would leave them.
    fakedl::install(app(),
                    {"out [download] Destination: " + clip + "\\n", "touch " + clip + ".part",
                     "touch " + clip + ".ytdl", "out \\r[download]  10.0% of 1.00MiB at 1.00KiB/s ETA 09:00",
                     "sleep 120000", "exit 0"});
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QSignalSpy paused(controller(), &DownloadController::RunPaused);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("10%"))
            return;
        poll.stop();
        release(f->PauseButton[1]);
    });
    poll.start(5);
    f->Text1->setText(QStringLiteral("https://video.example/watch?v=1"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();
    // The key press came back on the pause, with the download not yet finished.
    QCOMPARE(paused.count(), 1);
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Paused: clip"));
    // A pause keeps the partial file, which the next run needs to go on from.
    QVERIFY(QFile::exists(clip + QStringLiteral(".part")));

    // Has to be installed before the click that continues, as that click starts the downloader
    // again.
    fakedl::install(app(),
                    {"out [download] Resuming download at byte 104857\\n",
                     "out [download] Destination: " + clip + "\\n",
                     "out \\r[download]  20.0% of 1.00MiB at 1.00KiB/s ETA 08:00", "sleep 120000", "exit 0"});
    // Takes off the first slot. Left connected, it would see a caption still at 10%, stop the
    // timer and click the pause button again.
    poll.disconnect(this);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption() != QLatin1String("20%"))
            return;
        poll.stop();
        release(f->Label6[1]);
    });
    poll.start(5);
    // The same button continues a paused download. This click is not relied on to last until the
    // end of the run, so the end is waited for.
    release(f->PauseButton[1]);
    AWAIT_VERIFY_WITH_TIMEOUT(finished.count() == 1, 10000);
    poll.stop();
    QCOMPARE(finished.last().at(1).value<RunEnding>().how, RunEnding::How::Signalled);
    // Waited for, since the files may go a little after the run is reported as finished.
    AWAIT_VERIFY_WITH_TIMEOUT(!QFile::exists(clip + QStringLiteral(".part")), 10000);
    QCOMPARE(namesIn(folder), QStringList{"other.mp4.part"});
}

void TstCancelDownload::realDownloaderCancelledLeavesNoPartialFile_data()
{
    QTest::addColumn<QString>("downloader");
    // findExecutable gives an empty string when there is no yt-dlp, and the test then skips this
    // row.
    QTest::newRow("installed") << QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    // The newest release beside the project, unpacked (its behaviour, not
    // its archive's start-up, is what counts here).
    const QDir shared(QStringLiteral(ZOK_SHARED_DOWNLOADERS));
    // Sorted by name, so the last one is taken as the newest; this relies on names that continue
    // with the year and sort by date.
    const QStringList releases = shared.entryList({QStringLiteral("yt-dlp-20*")}, QDir::Files, QDir::Name);
    QTest::newRow("current release")
        << (releases.isEmpty() ? QString() : unpackedRelease(shared.filePath(releases.last())));
}

void TstCancelDownload::realDownloaderCancelledLeavesNoPartialFile()
{
    QFETCH(QString, downloader);
    if (downloader.isEmpty())
        QSKIP("that yt-dlp is not here: the real cancel cannot run with it");
    QVERIFY(QFile::link(downloader, app() + QStringLiteral("/yt-dlp")));
    const QString folder = useSaveFolder();
    touch(folder + QStringLiteral("/earlier.mp4.part"));
    // About 2 MB at 512 KB/s: time to cancel at about 10 %.
    MediaServer server(MediaServer::generate(2 * 1024 * 1024 + 321), 512 * 1024);
    QVERIFY(server.start());
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // The last character, the percent sign, is cut off before the number is read: "12%" gives
        // 12, and a caption that is no number gives 0 and waits on. The .part file must exist too,
        // or the cancel would have nothing to remove.
        if (!f->Label3[1] || f->Label3[1]->caption().chopped(1).toInt() < 10
            || !QFile::exists(folder + QStringLiteral("/clip.mp4.part")))
            return;
        poll.stop();
        release(f->Label6[1]);
    });
    poll.start(20);
    f->Text1->setText(server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!finished.first().at(1).value<RunEnding>().succeeded());
    // Nothing of the cancelled download is left, and nothing is written
    // afterwards.
    QCOMPARE(namesIn(folder), QStringList{"earlier.mp4.part"});
    // Real time, not the fast clock: a process that outlived the cancel would get the chance to
    // write its file again.
    QTest::qWait(300);
    QCOMPARE(namesIn(folder), QStringList{"earlier.mp4.part"});
    // Fewer bytes than the whole file were sent, so the cancel did cut the transfer short and did
    // not come after its end.
    QVERIFY(server.bytesServed() < server.body().size());
}

// A stream of one-second fragments (HLS), cancelled while the downloader
// waits for the fourth: the fragments joined so far and its note of where it
// was are there then, and go with the cancel.
void TstCancelDownload::realDownloaderCancelledMidStreamLeavesNoFragment()
{
    const QString downloader = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    if (downloader.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("yt-dlp or ffmpeg is missing here: the stream cannot be made and fetched");
    QVERIFY(QFile::link(downloader, app() + QStringLiteral("/yt-dlp")));
    QString why;
    // Six seconds at 10 frames a second with a key frame every 10 frames: the stream can be cut at
    // each full second, which gives six fragments. The "vod" type keeps all of them in the
    // playlist.
    const QString made = generatedMedia({"-f",
                                         "lavfi",
                                         "-i",
                                         "testsrc=size=160x120:rate=10",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=frequency=440",
                                         "-t",
                                         "6",
                                         "-c:v",
                                         "libx264",
                                         "-g",
                                         "10",
                                         "-c:a",
                                         "aac",
                                         "-f",
                                         "hls",
                                         "-hls_time",
                                         "1",
                                         "-hls_playlist_type",
                                         "vod",
                                         "index.m3u8"},
                                        &why);
    QVERIFY2(!made.isEmpty(), qPrintable(why));
    const QDir media(made);
    MediaServer server(readAll(media.filePath(QStringLiteral("index.m3u8"))), 256 * 1024);
    // The fragments are numbered from 0, so index3.ts is the fourth.
    const QString held = QStringLiteral("index3.ts");
    for (const QString &name : media.entryList({QStringLiteral("*.ts")}, QDir::Files))
        server.addFile(name, readAll(media.filePath(name)));
    // Held before the server starts, so that the request for it cannot slip through.
    server.setHeld(held, true);
    QVERIFY(server.start());
    const QString folder = useSaveFolder();

    QStringList whileRunning;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // A held request means the downloader has reached the fourth fragment and is stuck there,
        // a steadier sign than a percentage.
        if (server.heldRequests(held) == 0)
            return;
        poll.stop();
        // Noted before the click, as the cancel removes these files.
        whileRunning = namesIn(folder);
        release(f->Label6[1]);
    });
    poll.start(20);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    f->Text1->setText(server.url(QStringLiteral("index.m3u8")));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();
    // Let go only after the run has ended; earlier, the fragment could still have reached the
    // downloader.
    server.setHeld(held, false);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!finished.first().at(1).value<RunEnding>().succeeded());
    // Shows that there was something to remove; without this the empty folder below would prove
    // nothing.
    QVERIFY2(whileRunning.contains(QStringLiteral("index.mp4.ytdl"))
                 && whileRunning.contains(QStringLiteral("index.mp4.part")),
             qPrintable(whileRunning.join(u',')));
    QCOMPARE(namesIn(folder), QStringList{});
}

ZOK_TEST_MAIN(TstCancelDownload)
#include "tst_canceldownload.moc"
