// What a paused download is continued with, and what it is never continued
// with: PausedDownloads.dat keeps the user's choices and the command is
// built again, so a command line in the file (an earlier version's, or one
// put there) never reaches the downloader, and the downloader runs in an
// existing folder. A continuation whose file changed on the server starts
// over and gives the new file whole, with the real downloader (Debian's and
// the current release) against a local server whose file changes while the
// download is paused.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "downloads/PauseResume.h"
#include "downloads/StopAll.h"
#include "engine/PausedDownloadsFile.h"
#include "engine/ServerFileChange.h"
#include "platform/Wait.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "support/UnpackedRelease.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void release(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
}

// A line of the file as an earlier version wrote it, or with more keys.
QByteArray entry(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

} // namespace

class TstPausedFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    std::unique_ptr<AnsweringPrompt> prompt;
    std::unique_ptr<QTemporaryDir> saved;
    FastClock clock;
    QString app() const { return testEnv().appFolder(); }
    DownloadController *controller() const { return f->findChild<DownloadController *>(); }
    PauseResume *pauseResume() const { return f->findChild<PauseResume *>(); }
    static QString releaseDownloader();

private slots:
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(app());
        QFile::remove(PausedDownloadsFile::filePath());
        saved = std::make_unique<QTemporaryDir>();
        prompt = std::make_unique<AnsweringPrompt>();
        clock.now = 1000;
        platform::setClock(&clock);
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        f.reset();
        prompt.reset();
        platform::setClock(nullptr);
        QFile::remove(PausedDownloadsFile::filePath());
    }

    void reportedTotalOfTheOutput_data();
    void reportedTotalOfTheOutput();
    void storedCommandLineIsNeverPassed_data();
    void storedCommandLineIsNeverPassed();
    void storedExecRunsNothing();
    void changedFileOnTheServerStartsOver_data();
    void changedFileOnTheServerStartsOver();
};

void TstPausedFile::reportedTotalOfTheOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("total");
    QTest::newRow("yt-dlp")
        << QByteArray("\r[download]  10.0% of   29.23MiB at  1.00MiB/s ETA 00:26") << "29.23MiB";
    QTest::newRow("youtube-dl")
        << QByteArray("\r[download]   0.0% of 29.23MiB at Unknown speed ETA Unknown ETA") << "29.23MiB";
    QTest::newRow("the last of several")
        << QByteArray("[download]   1.0% of 2.00MiB at 1KiB/s\r[download]   2.0% of 3.00MiB at 1KiB/s\n")
        << "3.00MiB";
    QTest::newRow("finished")
        << QByteArray("[download] 100% of   29.23MiB in 00:00:07 at 3.88MiB/s\n") << "29.23MiB";
    QTest::newRow("an estimate")
        << QByteArray("\r[download]   0.0% of ~  30.28MiB at  446.87KiB/s ETA 01:09") << "";
    QTest::newRow("no progress") << QByteArray("[download] Destination: clip.mp4\n[info] 12% of 3MiB\n") << "";
    QTest::newRow("cut short") << QByteArray("\r[download]  10.0% of ") << "";
}

void TstPausedFile::reportedTotalOfTheOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, total);
    QCOMPARE(serverfile::reportedTotal(output), total);
}

void TstPausedFile::storedCommandLineIsNeverPassed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("an earlier version's file") << "earlier";
    QTest::newRow("choices and a command line") << "both";
    QTest::newRow("working folder not named in full") << "relative";
    QTest::newRow("working folder a file") << "file";
}

void TstPausedFile::storedCommandLineIsNeverPassed()
{
    QFETCH(QString, kind);
    const QString address = QStringLiteral("https://video.example/watch?v=1");
    const QString marker = saved->path() + QStringLiteral("/ran");
    const QString where = saved->path() + QStringLiteral("/where it ran");
    QVERIFY(QDir().mkpath(where));
    QJsonObject o;
    o.insert(QStringLiteral("address"), address);
    o.insert(QStringLiteral("arguments"),
             QJsonArray{QStringLiteral("--exec"), QStringLiteral("touch ") + marker, QStringLiteral("--output"),
                        QStringLiteral("/etc/%(title)s"), QStringLiteral("--"), address});
    o.insert(QStringLiteral("workingFolder"), where);
    o.insert(QStringLiteral("title"), QStringLiteral("clip"));
    o.insert(QStringLiteral("percent"), QStringLiteral("42%"));
    o.insert(QStringLiteral("progress"), 42);
    o.insert(QStringLiteral("destination"), saved->path() + QStringLiteral("/clip.mp4"));
    if (kind == QLatin1String("relative"))
        o.insert(QStringLiteral("workingFolder"), QStringLiteral("where it ran"));
    if (kind == QLatin1String("file")) {
        writeFile(marker + QStringLiteral(".txt"), "x");
        o.insert(QStringLiteral("workingFolder"), marker + QStringLiteral(".txt"));
    }
    // The choices of the moment it was paused: the playlist left out, no retries.
    CommandBuilder::Settings paused;
    paused.noPlaylist = true;
    paused.retryOption = 0;
    paused.retryText = QStringLiteral("5");
    if (kind == QLatin1String("both")) {
        PausedDownload d;
        d.address = address;
        d.choices = paused;
        d.quality = QStringLiteral("best");
        d.cookies = QStringLiteral("none");
        const QJsonObject written =
            QJsonDocument::fromJson(PausedDownloadsFile::fileContents({d}).split('\n').value(1)).object();
        o.insert(QStringLiteral("choices"), written.value(QStringLiteral("choices")));
    }
    writeFile(PausedDownloadsFile::filePath(), "ZOK paused downloads 1\n" + entry(o) + '\n');
    // The page's own choices differ from the kept ones.
    f->Check1[YesPlaylistBox]->setValue(1);

    fakedl::install(app(), {"out \\r[download] 100% of 1.00MiB in 00:01\\n", "exit 0"});
    prompt->answers = {true};
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    pauseResume()->StartUpPrompt();
    settleDownloads();

    // The question and the panel show what the file says of it.
    QCOMPARE(prompt->asked.size(), 1);
    QVERIFY2(prompt->asked.first().text.contains(QStringLiteral("clip (42%)")),
             qPrintable(prompt->asked.first().text));
    QCOMPARE(finished.count(), 1);
    const QList<fakedl::Record> runs = fakedl::records(app());
    QCOMPARE(runs.size(), 1);
    // The command the builder makes of the kept choices, or of the page's
    // when the file kept none; nothing of the stored command line.
    CommandBuilder::Settings expected = controller()->currentSettings();
    if (kind == QLatin1String("both")) {
        paused.configFile = expected.configFile;
        paused.configFileExists = expected.configFileExists;
        paused.choiceOptions = expected.choiceOptions;
        expected = paused;
    }
    QCOMPARE(runs.first().args, CommandBuilder::build(expected, address).arguments);
    for (const QString &stored :
         {QStringLiteral("--exec"), QStringLiteral("touch ") + marker, QStringLiteral("/etc/%(title)s")})
        QVERIFY2(!runs.first().args.contains(stored), qPrintable(runs.first().args.join(QLatin1Char(' '))));
    QVERIFY(!QFile::exists(marker));
    // It runs where it ran, when that is a folder named in full; else where
    // the program runs.
    QCOMPARE(runs.first().cwd,
             kind == QLatin1String("earlier") || kind == QLatin1String("both") ? where : QDir::currentPath());
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
}

// The real downloader: an --exec in the file would run (shown first by
// giving it to the downloader directly), and continued from the file it
// does not.
void TstPausedFile::storedExecRunsNothing()
{
    const QString downloader = QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    if (downloader.isEmpty())
        QSKIP("no yt-dlp installed: the real run cannot be made");
    QVERIFY(QFile::link(downloader, app() + QStringLiteral("/yt-dlp")));
    MediaServer server(MediaServer::generate(64 * 1024 + 7), 0);
    QVERIFY(server.start());
    const QString folder = saved->path() + QStringLiteral("/Saved Videos");
    QVERIFY(QDir().mkpath(folder));
    const QString marker = saved->path() + QStringLiteral("/ran");
    const QStringList stored{QStringLiteral("--exec"), QStringLiteral("touch ") + marker,
                             QStringLiteral("-o"),     folder + QStringLiteral("/direct-%(title)s.%(ext)s"),
                             QStringLiteral("--"),     server.url()};
    QProcess direct;
    direct.setProcessChannelMode(QProcess::MergedChannels);
    direct.start(downloader, stored);
    // The server answers on this thread.
    AWAIT_VERIFY_WITH_TIMEOUT(direct.state() == QProcess::NotRunning, 60000);
    QVERIFY2(QFile::exists(marker), direct.readAll().constData());
    QVERIFY(QFile::remove(marker));

    f->Label13[SaveLocationLabel]->setCaption(folder);
    QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));
    QJsonObject o;
    o.insert(QStringLiteral("address"), server.url());
    o.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(stored));
    o.insert(QStringLiteral("workingFolder"), folder);
    o.insert(QStringLiteral("title"), QStringLiteral("clip"));
    o.insert(QStringLiteral("percent"), QStringLiteral("10%"));
    o.insert(QStringLiteral("destination"), folder + QStringLiteral("/clip.mp4"));
    writeFile(PausedDownloadsFile::filePath(), "ZOK paused downloads 1\n" + entry(o) + '\n');
    prompt->answers = {true};
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    pauseResume()->StartUpPrompt();
    settleDownloads();
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    QVERIFY(readAll(folder + QStringLiteral("/clip.mp4")) == server.body());
    await::events(300);
    QVERIFY(!QFile::exists(marker));
}

// The current release beside the project, unpacked; empty when there is none.
QString TstPausedFile::releaseDownloader()
{
    const QDir shared(QStringLiteral(ZOK_SHARED_DOWNLOADERS));
    const QStringList releases = shared.entryList({QStringLiteral("yt-dlp-20*")}, QDir::Files, QDir::Name);
    if (releases.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        return QString();
    const QString unpacked = unpackedRelease(shared.filePath(releases.last()));
    return unpacked.isEmpty() ? shared.filePath(releases.last()) : unpacked;
}

void TstPausedFile::changedFileOnTheServerStartsOver_data()
{
    QTest::addColumn<QString>("downloader");
    QTest::newRow("Debian's") << QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
    QTest::newRow("current release") << releaseDownloader();
}

void TstPausedFile::changedFileOnTheServerStartsOver()
{
    QFETCH(QString, downloader);
    if (downloader.isEmpty())
        QSKIP("this downloader is not here");
    QVERIFY(QFile::link(downloader, app() + QStringLiteral("/yt-dlp")));
    // About 2 MB at 1 MB/s: time to pause at about 30 %.
    MediaServer server(MediaServer::generate(2 * 1024 * 1024 + 321), 1024 * 1024);
    QVERIFY(server.start());
    const QString folder = saved->path() + QStringLiteral("/Saved Videos");
    QVERIFY(QDir().mkpath(folder));
    f->Label13[SaveLocationLabel]->setCaption(folder);
    QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));
    const QString file = folder + QStringLiteral("/clip.mp4");

    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!f->Label3[1] || f->Label3[1]->caption().chopped(1).toInt() < 30)
            return;
        poll.stop();
        release(f->PauseButton[1]);
    });
    poll.start(20);
    QSignalSpy paused(controller(), &DownloadController::RunPaused);
    QSignalSpy finished(controller(), &DownloadController::RunFinished);
    f->Text1->setText(server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    poll.stop();
    QCOMPARE(paused.count(), 1);
    const PausedDownload d = paused.first().at(0).value<PausedDownload>();
    QCOMPARE(d.reportedTotal, QStringLiteral("2.00MiB"));
    AWAIT_VERIFY(QFileInfo(file + QStringLiteral(".part")).size() > 0);
    const qint64 pausedSize = QFileInfo(file + QStringLiteral(".part")).size();
    QVERIFY2(pausedSize < server.body().size() * 9 / 10, qPrintable(QString::number(pausedSize)));

    // The file changes on the server while the download rests, and the
    // rest of it comes quickly.
    const QByteArray changed = MediaServer::generate(3 * 1024 * 1024 + 77);
    QVERIFY(changed.left(pausedSize) != server.body().left(pausedSize) || changed.size() != server.body().size());
    server.setBody(changed);
    server.setRate(0);
    release(f->PauseButton[1]);

    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    // The new file whole, not the old one's start joined to its rest.
    const QByteArray got = readAll(file);
    QCOMPARE(got.size(), changed.size());
    QVERIFY(got == changed);
    QVERIFY(!QFile::exists(file + QStringLiteral(".part")));
    QCOMPARE(f->Label2[1]->caption(), serverfile::kStartedOver);
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
    QCOMPARE(f->Picture2.ubound(), 1); // in its own panel
    QVERIFY(!QFile::exists(PausedDownloadsFile::filePath()));
}

ZOK_TEST_MAIN(TstPausedFile)
#include "tst_pausedfile.moc"
