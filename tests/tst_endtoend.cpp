// The whole road with the real downloader: the address typed into the bar,
// ENTER, yt-dlp fetching a generated media file from a server inside this
// test on 127.0.0.1, the live panel, and the file in the chosen folder.
#include "app/StartUp.h"
#include "common/SampleAddress.h"
#include "downloads/DownloadController.h"
#include "platform/SettingsFile.h"
#include "platform/Wait.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

class TstEndToEnd : public QObject
{
    Q_OBJECT
    FastClock clock;
private slots:
    void initTestCase() { platform::setClock(&clock); }
    void cleanupTestCase() { platform::setClock(nullptr); }
    void realDownloaderFetchesTheFileIntoTheSaveFolder();
    void firstDownloadLandsInTheFolderThePageShows();
    void dollarInTheFolderName_data();
    void dollarInTheFolderName();
    void leftOverOptionsGoWhenSaving();
};

void TstEndToEnd::realDownloaderFetchesTheFileIntoTheSaveFolder()
{
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());

    // About 1.5 MB at 3 MB/s: half a second, long enough for several
    // progress updates (the downloader reports many a second; the panel is
    // read every 20 ms).
    MediaServer server(MediaServer::generate(1536 * 1024 + 123), 3 * 1024 * 1024);
    QVERIFY(server.start());

    std::unique_ptr<Form1> f(StartUp::Main());
    // The save folder inside the home folder; "Save Settings" writes the
    // downloader's configuration file that sends the file there.
    const QString folder = testEnv().home() + QStringLiteral("/Saved Videos");
    QVERIFY(QDir().mkpath(folder));
    f->Label13[1]->setCaption(folder);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));

    QSet<QString> percentages;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (f->Label3[1])
            percentages.insert(f->Label3[1]->caption());
    });
    watch.start(20);

    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(QString());
    QTest::keyClicks(f->Text1, server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    watch.stop();

    QCOMPARE(finished.count(), 1);
    const RunEnding ending = finished.first().at(1).value<RunEnding>();
    QVERIFY2(ending.succeeded(), qPrintable(f->Label1[1]->caption()));

    const QString saved = folder + QStringLiteral("/clip.mp4");
    QFile file(saved);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saved));
    QVERIFY(file.readAll() == server.body());

    percentages.remove(QStringLiteral("00%"));
    percentages.remove(QStringLiteral("100%"));
    QVERIFY2(percentages.size() >= 3, qPrintable(QStringList(percentages.values()).join(u',')));
    QCOMPARE(f->Label1[1]->caption(), QStringLiteral("Download Completed: clip"));
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Saving to Location: ") + saved);
    QCOMPARE(f->Label3[1]->caption(), QStringLiteral("100%"));
    QCOMPARE(f->Label3[1]->foreColor(), QColor(254, 189, 56));
    QCOMPARE(f->Label21->caption(), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QVERIFY(f->Text1->isEnabled());
    QCOMPARE(f->Text1->text(), sample::kSampleAddress);
}

// Before the first "Save Settings" there is no configuration file; the
// download still lands in the folder the settings page suggests, not in the
// program's working folder.
void TstEndToEnd::firstDownloadLandsInTheFolderThePageShows()
{
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    const QString conf = testEnv().home() + QStringLiteral("/youtube-dl.conf.txt");
    QFile::remove(conf);
    QDir(testEnv().videos()).removeRecursively();
    // The working folder is one of the test's own, away from the home folder.
    const QString working = testEnv().root() + QStringLiteral("/working");
    QVERIFY(QDir().mkpath(working));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

    MediaServer server(MediaServer::generate(64 * 1024 + 11), 0);
    QVERIFY(server.start());
    std::unique_ptr<Form1> f(StartUp::Main());
    QCOMPARE(f->Label13[5]->caption(), testEnv().videos());
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));

    const QString saved = testEnv().videos() + QStringLiteral("/clip.mp4");
    QFile file(saved);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saved));
    QVERIFY(file.readAll() == server.body());
    QCOMPARE(f->Label5[1]->caption(), QStringLiteral("Saving to Location: ") + saved);
    QVERIFY(QDir(working).isEmpty());
    // Nothing was saved on the way.
    QVERIFY(!QFile::exists(conf));
}

// The downloader replaces "$NAME" in its output path with an environment
// variable: such a folder is refused at "Save Settings" (the file would land
// elsewhere), and a "$" it leaves alone reaches the chosen folder.
void TstEndToEnd::dollarInTheFolderName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("variable"); // empty: the folder is taken
    QTest::newRow("variable") << "Price $HOME"
                              << "$HOME";
    QTest::newRow("braced variable") << "${HOME} clips"
                                     << "${HOME}";
    QTest::newRow("unset variable") << "Clips/$ZOK_NOT_SET_ANYWHERE"
                                    << "$ZOK_NOT_SET_ANYWHERE";
    QTest::newRow("dollar before a blank") << "Price $ 20"
                                           << "";
    QTest::newRow("dollar at the end") << "Costs 5$"
                                       << "";
}

void TstEndToEnd::dollarInTheFolderName()
{
    QFETCH(QString, name);
    QFETCH(QString, variable);
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    const QString conf = testEnv().home() + QStringLiteral("/youtube-dl.conf.txt");
    QFile::remove(conf);

    MediaServer server(MediaServer::generate(64 * 1024 + 7), 0);
    QVERIFY(server.start());
    std::unique_ptr<Form1> f(StartUp::Main());
    const QString folder = testEnv().home() + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(folder));
    f->Label13[1]->setCaption(folder);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings

    if (!variable.isEmpty()) {
        const QString told = f->Label18->caption();
        QVERIFY2(told.startsWith(QStringLiteral("Your settings could not be saved. ")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1Char('"') + variable + QLatin1Char('"')), qPrintable(told));
        QVERIFY(!QFile::exists(conf));
        QVERIFY(!QSettings(testEnv().settingsFile(), platform::settingsFormat())
                     .contains(QStringLiteral("DefSettings/defSaveLocation")));
        return;
    }
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(server.url());
    QTest::keyClick(f->Text1, Qt::Key_Return);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    QFile file(folder + QStringLiteral("/clip.mp4"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(file.readAll() == server.body());
}

// Two saves of a folder whose name held a line break, by an earlier version,
// left the rest of its quoted value behind in the configuration file, where
// the downloader read it as options: here an "--exec" that ran at every
// download. Saving another folder replaces the whole of the old value.
void TstEndToEnd::leftOverOptionsGoWhenSaving()
{
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    const QString conf = testEnv().home() + QStringLiteral("/youtube-dl.conf.txt");
    const QString marker = testEnv().root() + QStringLiteral("/exec-ran");
    QFile::remove(marker);
    const QByteArray rest = "--exec 'touch " + marker.toUtf8() + "' #/%(title)s.%(ext)s\"";
    {
        QFile file(conf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray broken = "-o \"~/x\n" + rest + "\n" + rest + "\r\n";
        QCOMPARE(file.write(broken), broken.size());
    }
    MediaServer server(MediaServer::generate(64 * 1024 + 9), 0);
    QVERIFY(server.start());
    std::unique_ptr<Form1> f(StartUp::Main());
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    auto download = [&] {
        f->Text1->setText(server.url());
        QTest::keyClick(f->Text1, Qt::Key_Return);
        return !finished.isEmpty() && finished.takeFirst().at(1).value<RunEnding>().succeeded();
    };
    // The file as it was left runs the option.
    QVERIFY2(download(), qPrintable(f->Label1[1]->caption()));
    QVERIFY(QFile::exists(marker));
    QVERIFY(QFile::remove(marker));

    const QString folder = testEnv().home() + QStringLiteral("/Repaired");
    QVERIFY(QDir().mkpath(folder));
    f->Label13[1]->setCaption(folder);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    {
        QFile file(conf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("-o \"~/Repaired/%(title)s.%(ext)s\"\r\n"));
    }
    QVERIFY2(download(), qPrintable(f->Label1[2]->caption()));
    QFile file(folder + QStringLiteral("/clip.mp4"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(file.readAll() == server.body());
    QVERIFY(!QFile::exists(marker));
}

ZOK_TEST_MAIN(TstEndToEnd)
#include "tst_endtoend.moc"
