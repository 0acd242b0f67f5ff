// "Saving to Location: ..." opens what the downloader named only when that is
// a plain file inside the download's save folder; anything else (a folder, a
// link, a program, a file elsewhere or not there yet) opens the folder it is
// in.
#include "app/DownloaderConfigFile.h"
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "downloads/PauseResume.h"
#include "engine/PausedDownload.h"
#include "engine/PausedDownloadsFile.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/PanelDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Makes a one-byte plain file together with the folders above it. A failure ends the whole program
// through qFatal, so no row runs against a half-made fixture.
void makeFile(const QString &path, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
        qFatal("cannot make %s", qPrintable(path));
    file.close();
    // Set explicitly after writing, so that the execute bit depends on the argument alone and not
    // on the umask of the process running the tests.
    file.setPermissions(permissions);
}

} // namespace

// Tests the rule at three depths. openTarget and saveFolderOf are called directly on paths under
// m_dir, which initTestCase fills once and the rows leave unchanged. The click test builds its own
// tree in the test environment and goes the whole way: configuration file, fake run, panel label,
// opened path.
class TstSavedFileOpen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Handed over as a bare pointer in init and withdrawn in cleanup. Being a member, it outlives
    // each row that uses it.
    FastClock m_clock;
    // The fixture: a save folder with what a download may leave there, and
    // things outside it.
    QString root() const { return m_dir.path(); }
    QString save() const { return root() + QStringLiteral("/Videos"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        makeFile(save() + QStringLiteral("/clip.mp4"));
        makeFile(save() + QStringLiteral("/Uploader/clip.webm"));
        makeFile(save() + QStringLiteral("/run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        makeFile(root() + QStringLiteral("/applications/launch.desktop"));
        makeFile(root() + QStringLiteral("/elsewhere/clip.mp4"));
        // The folder's path starts with the save folder's whole path, so comparing the two as
        // plain strings would take this file as inside.
        makeFile(root() + QStringLiteral("/Videos2/clip.mp4"));
        QDir().mkpath(save() + QStringLiteral("/Playlist"));
        // The link's own name ends in .mp4 while its target is a desktop entry, so the name's
        // ending cannot decide what would be opened.
        QVERIFY(QFile::link(root() + QStringLiteral("/applications/launch.desktop"),
                            save() + QStringLiteral("/clip.desktop.mp4")));
        QVERIFY(QFile::link(save() + QStringLiteral("/clip.mp4"), save() + QStringLiteral("/again.mp4")));
        QVERIFY(QFile::link(save(), root() + QStringLiteral("/LinkedVideos")));
        QVERIFY(QFile::link(root() + QStringLiteral("/applications"), save() + QStringLiteral("/apps")));
        // A named pipe exists and carries a video's name, yet it is no regular file. Checking for
        // existence alone would let it through.
        QCOMPARE(mkfifo(QFile::encodeName(save() + QStringLiteral("/pipe.mp4")).constData(), 0600), 0);
    }
    void init()
    {
        testEnv().reset();
        fakedl::uninstall(testEnv().appFolder());
        platform::setClock(&m_clock);
    }
    void cleanup() { platform::setClock(nullptr); }

    void openTarget_data();
    void openTarget();
    void saveFolderOfARun_data();
    void saveFolderOfARun();
    void clickOpensByTheRunsSaveFolder_data();
    void clickOpensByTheRunsSaveFolder();
};

// An empty "opened" means that nothing is opened at all. Otherwise the value is either the file
// itself or the folder to show in its place.
void TstSavedFileOpen::openTarget_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("saveFolder");
    QTest::addColumn<QString>("opened");
    const QString s = save();
    const QString r = root();
    QTest::newRow("the downloaded file") << s + "/clip.mp4" << s << s + "/clip.mp4";
    QTest::newRow("in a folder of the template") << s + "/Uploader/clip.webm" << s << s + "/Uploader/clip.webm";
    QTest::newRow("save folder named through a link") << s + "/clip.mp4" << r + "/LinkedVideos" << s + "/clip.mp4";
    // Links in the folder part are followed to decide whether the file is inside, but the result
    // keeps the spelling of the given path: LinkedVideos stays in it.
    QTest::newRow("file named through a link to the folder")
        << r + "/LinkedVideos/clip.mp4" << s << r + "/LinkedVideos/clip.mp4";
    QTest::newRow("link to a desktop entry") << s + "/clip.desktop.mp4" << s << s;
    // The target is a plain file inside the save folder, and still the folder opens: a link as the
    // last part of the path is enough to refuse it.
    QTest::newRow("link to the downloaded file") << s + "/again.mp4" << s << s;
    // The file itself is no link, but its real place is the applications folder outside. The
    // folder shown is again the one named, apps.
    QTest::newRow("through a linked folder to outside") << s + "/apps/launch.desktop" << s << s + "/apps";
    QTest::newRow("a folder") << s + "/Playlist" << s << s;
    QTest::newRow("marked executable") << s + "/run.sh" << s << s;
    QTest::newRow("not a plain file") << s + "/pipe.mp4" << s << s;
    QTest::newRow("not there yet") << s + "/coming.mp4" << s << s;
    QTest::newRow("outside the save folder") << r + "/elsewhere/clip.mp4" << s << r + "/elsewhere";
    QTest::newRow("beside the save folder, name alike") << r + "/Videos2/clip.mp4" << s << r + "/Videos2";
    // The text begins with the save folder, and only resolving the ".." shows that the file lies
    // elsewhere. The folder comes back without the "..".
    QTest::newRow("up and out") << s + "/../elsewhere/clip.mp4" << s << r + "/elsewhere";
    // With no save folder to measure against, even an existing plain file counts as outside. The
    // next row expects the same of a save folder that does not exist.
    QTest::newRow("no save folder known") << s + "/clip.mp4" << QString() << s;
    QTest::newRow("save folder gone") << s + "/clip.mp4" << r + "/gone" << s;
    QTest::newRow("its folder gone") << r + "/gone/clip.mp4" << s << "";
    QTest::newRow("still resolving") << "Resolving..." << s << "";
    QTest::newRow("nothing named") << "" << s << "";
}

void TstSavedFileOpen::openTarget()
{
    QFETCH(QString, path);
    QFETCH(QString, saveFolder);
    QFETCH(QString, opened);
    QCOMPARE(PanelDisplay::openTarget(path, saveFolder), opened);
}

void TstSavedFileOpen::saveFolderOfARun_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("resumedTemplate");
    QTest::addColumn<QString>("folder");
    const QString home = testEnv().home();
    QTest::newRow("no configuration file: the working folder") << QByteArray() << QString() << root();
    // The quotes go, "~" becomes the home folder, and the path is cut before the first part
    // holding a field: ~/Videos/%(title)s.%(ext)s gives home/Videos.
    QTest::newRow("the file's template")
        << QByteArray("-o \"~/Videos/%(title)s.%(ext)s\"\r\n") << QString() << home + "/Videos";
    QTest::newRow("template with folders of its own")
        << QByteArray("--output /srv/media/%(uploader)s/%(title)s.%(ext)s\n") << QString() << "/srv/media";
    QTest::newRow("file without a template") << QByteArray("--no-mtime\n") << QString() << root();
    QTest::newRow("continued with its first template")
        << QByteArray("-o ~/Other/%(title)s.%(ext)s\n") << "~/Videos/%(title)s.%(ext)s" << home + "/Videos";
}

void TstSavedFileOpen::saveFolderOfARun()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, resumedTemplate);
    QFETCH(QString, folder);
    // A run writes by the template it started with: a continued one by its
    // first, a new one by the configuration file's.
    PausedDownload start;
    start.workingFolder = root();
    start.outputTemplate = resumedTemplate.isEmpty() ? PausedDownloadsFile::templateOf(config) : resumedTemplate;
    // Lies in none of the expected folders, so a row fails if the save folder is taken from the
    // destination instead of the template.
    start.destination = QStringLiteral("/somewhere/else/clip.mp4");
    QCOMPARE(PanelDisplay::saveFolderOf(start), folder);
}

void TstSavedFileOpen::clickOpensByTheRunsSaveFolder_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("opened");
    const QString videos = testEnv().videos();
    QTest::newRow("the downloaded file") << "clip.mp4" << videos + "/clip.mp4";
    QTest::newRow("link to a desktop entry") << "clip.desktop.mp4" << videos;
    QTest::newRow("a folder") << "Playlist" << videos;
}

void TstSavedFileOpen::clickOpensByTheRunsSaveFolder()
{
    QFETCH(QString, named);
    QFETCH(QString, opened);
    // The saved settings send downloads into the Videos folder, where the
    // downloader names what it made.
    const QString videos = testEnv().videos();
    // Each row builds the folder anew, since QFile::link fails where the link's name already
    // exists.
    QDir(videos).removeRecursively();
    makeFile(videos + QStringLiteral("/clip.mp4"));
    makeFile(testEnv().root() + QStringLiteral("/applications/launch.desktop"));
    QDir().mkpath(videos + QStringLiteral("/Playlist"));
    QVERIFY(QFile::link(testEnv().root() + QStringLiteral("/applications/launch.desktop"),
                        videos + QStringLiteral("/clip.desktop.mp4")));
    std::unique_ptr<Form1> f(StartUp::Main());
    // Writes the configuration file before the run starts. Without it the save folder would be the
    // working folder, as the first row of saveFolderOfARun shows.
    QVERIFY(DownloaderConfigFile::rewrite(*f));
    fakedl::install(testEnv().appFolder(),
                    {"out [download] Destination: " + videos + "/" + named + "\\n",
                     QStringLiteral("out \\r[download] 100% of 1.00MiB in 00:01\\n"), QStringLiteral("exit 0")});
    auto *controller = f->findChild<DownloadController *>();
    // Connected before Return is pressed, so an early Idle cannot be missed.
    QSignalSpy idle(controller, &DownloadController::Idle);
    f->Text1->setText(QStringLiteral("https://v.example/clip"));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    AWAIT_COMPARE(idle.count(), 1);
    // Makes sure the run was pointed at the configuration file, the source of the save folder the
    // click is judged by.
    QCOMPARE(fakedl::records(testEnv().appFolder()).value(0).args.value(0), QStringLiteral("--config-location"));
    QTest::mouseClick(f->Label5[1], Qt::LeftButton, {}, QPoint(3, 3));
    // Comparing the whole list also catches a click that opens nothing or opens two things.
    QCOMPARE(testEnv().desktop.files, QStringList{opened});
}

ZOK_TEST_MAIN(TstSavedFileOpen)
#include "tst_savedfileopen.moc"
