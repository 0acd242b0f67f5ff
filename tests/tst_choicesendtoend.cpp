// The download choices with the real downloader: yt-dlp (the system's and
// the current release) fetches a DASH stream made by ffmpeg in this test from
// a server on 127.0.0.1, with the quality chosen on the settings page.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "engine/DownloaderTool.h"
#include "platform/Wait.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/FolderServer.h"
#include "support/GeneratedMedia.h"
#include "support/TestEnv.h"
#include "support/UnpackedRelease.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

class TstChoicesEndToEnd : public QObject
{
    Q_OBJECT
    FastClock clock;
private slots:
    void initTestCase() { platform::setClock(&clock); }
    void cleanupTestCase() { platform::setClock(nullptr); }
    void init();
    void cleanup() { fakedl::uninstall(testEnv().appFolder()); }
    // The system's downloader and the current release are separate
    // functions so that ctest runs them as two entries at once.
    void realDownloadOfEachQuality_data() { addQualities(false); }
    void realDownloadOfEachQuality() { downloadTheChosenQuality(); }
    void realDownloadOfEachQualityWithTheRelease_data() { addQualities(true); }
    void realDownloadOfEachQualityWithTheRelease() { downloadTheChosenQuality(); }

private:
    static void addQualities(bool release);
    void downloadTheChosenQuality();
};

namespace {

using FormPtr = std::unique_ptr<Form1>;

// The stream kinds of a media file as ffprobe reads them: "audio", "video 480".
QStringList streamsOf(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "stream=codec_type,height", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {QStringLiteral("ffprobe failed: ") + QString::fromLocal8Bit(probe.readAllStandardError())};
    QStringList kinds;
    for (QString line :
         QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        kinds << line.replace(QLatin1Char(','), QLatin1Char(' '));
    }
    kinds.sort();
    return kinds;
}

} // namespace

void TstChoicesEndToEnd::init()
{
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
}

// The real downloader fetches a DASH stream made by ffmpeg in this test (a
// 480p and a 1080p picture and one sound stream) from a server on
// 127.0.0.1, with the Debian yt-dlp and with the current release.
void TstChoicesEndToEnd::addQualities(bool release)
{
    QTest::addColumn<bool>("release"); // the current release instead of the system's
    // The release file itself rather than the same release unpacked (whose
    // start costs a second less): once is enough to see the archive run, and
    // this is the suite's one real download with it.
    QTest::addColumn<bool>("archive");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("streams");
    const char *who = release ? "release" : "system";
    // The default: the best picture and the sound, merged into one file.
    QTest::addRow("%s: best", who) << release << release << "Best"
                                   << "manifest.mp4" << QStringList{"audio", "video 1080"};
    QTest::addRow("%s: audio only", who) << release << false << "Audio only"
                                         << "manifest.m4a" << QStringList{"audio"};
    QTest::addRow("%s: at most 720p", who) << release << false << "At most 720p"
                                           << "manifest.mp4" << QStringList{"audio", "video 480"};
}

void TstChoicesEndToEnd::downloadTheChosenQuality()
{
    QFETCH(bool, release);
    QFETCH(bool, archive);
    QFETCH(QString, quality);
    QFETCH(QString, file);
    QFETCH(QStringList, streams);
    for (const char *tool : {"ffmpeg", "ffprobe"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("ffmpeg is not installed: the DASH stream cannot be made or checked here");
    const QString releaseFile = QStringLiteral(ZOK_SHARED_DOWNLOADERS "/yt-dlp-2026.08.19");
    if (release) {
        if (!QFileInfo(releaseFile).isFile())
            QSKIP("the current release is not in ../shared/downloaders: its download cannot run here");
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed: the current release cannot run here");
        // The application folder's copy is the one used.
        const QString copy = testEnv().appFolder() + QStringLiteral("/yt-dlp");
        const QString used = archive ? releaseFile : unpackedRelease(releaseFile);
        QVERIFY2(!used.isEmpty(), "the release could not be unpacked");
        QVERIFY(QFile::copy(used, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(DownloaderTool::resolve(), copy);
    } else if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty()) {
        QSKIP("yt-dlp is not installed: the download cannot run here");
    }

    QString why;
    const QString stream = generatedMedia({"-f",
                                           "lavfi",
                                           "-i",
                                           "testsrc2=size=1920x1080:rate=5:duration=1",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "sine=frequency=440:duration=1",
                                           "-map",
                                           "0:v",
                                           "-map",
                                           "0:v",
                                           "-map",
                                           "1:a",
                                           "-c:v",
                                           "libx264",
                                           "-preset",
                                           "ultrafast",
                                           "-s:v:0",
                                           "854x480",
                                           "-s:v:1",
                                           "1920x1080",
                                           "-c:a",
                                           "aac",
                                           "-b:a",
                                           "64k",
                                           "-f",
                                           "dash",
                                           "-adaptation_sets",
                                           "id=0,streams=v id=1,streams=a",
                                           "manifest.mpd"},
                                          &why);
    QVERIFY2(!stream.isEmpty(), qPrintable(why));
    QVERIFY(QFileInfo::exists(stream + QStringLiteral("/manifest.mpd")));
    FolderServer server(stream);
    QVERIFY(server.start());

    FormPtr f(StartUp::Main());
    const QString folder = testEnv().home() + QStringLiteral("/Saved Sounds");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    f->Label13[1]->setCaption(folder);
    auto *chooser = f->findChild<QComboBox *>(QStringLiteral("QualityChoice"));
    QVERIFY(chooser);
    QVERIFY(chooser->findText(quality) >= 0);
    chooser->setCurrentIndex(chooser->findText(quality));
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings

    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(server.url(QStringLiteral("manifest.mpd")));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: manifest"));

    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{file});
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Saving to Location: ") + folder + QLatin1Char('/') + file);
    QCOMPARE(streamsOf(folder + QLatin1Char('/') + file), streams);
}

ZOK_TEST_MAIN(TstChoicesEndToEnd)
#include "tst_choicesendtoend.moc"
