// The history with the real downloader: two downloads in each logging mode,
// one of them from a server inside this test on 127.0.0.1, recorded with
// their own titles in the viewer or in the log (or not at all), and the log
// copy handed on.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "history/Form3.h"
#include "history/HistoryLog.h"
#include "history/HistoryViewer.h"
#include "platform/DataFolder.h"
#include "platform/Wait.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Label.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Widgets.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

class TstHistoryEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void twoDownloadsInEachMode();
};

void TstHistoryEndToEnd::twoDownloadsInEachMode()
{
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    const QString log = platform::writableDataFile(QStringLiteral("DownloadHistory.dat"));
    const QString copy = platform::writableDataFile(QStringLiteral("tmpLogFile.txt"));
    QFile::remove(log);
    QFile::remove(copy);

    const qint64 mediaSize = 512 * 1024 + 7;
    MediaServer server(MediaServer::generate(mediaSize), 0);
    QVERIFY(server.start());

    FastClock clock;
    platform::setClock(&clock);
    auto restoreClock = qScopeGuard([] { platform::setClock(nullptr); });

    std::unique_ptr<Form1> f(StartUp::Main());
    // The history tick at test speed, once its real interval is seen.
    QCOMPARE(f->Timer8->interval(), 4000);
    f->Timer8->setInterval(50);
    const QString folder = testEnv().home() + QStringLiteral("/History Videos");
    QVERIFY(QDir().mkpath(folder));
    f->Label13[1]->setCaption(folder);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings

    auto *controller = f->findChild<DownloadController *>();
    auto *viewer = f->findChild<HistoryViewer *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    auto download = [&](const QString &name) {
        f->Text1->setText(server.url(name + QStringLiteral(".mp4")));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    };

    // A real run costs most of a second of processor time, so in each
    // logging mode one of the two downloads is the real downloader's (a real
    // one after a scripted one and before one: each keeps its own title) and
    // the other the fake's, which prints what the real one prints. Nothing
    // recorded does not depend on the output at all: both unlogged runs are
    // the fake's.
    auto realDownload = [&](const QString &name) {
        fakedl::uninstall(testEnv().appFolder());
        download(name);
        return QFileInfo(folder + QLatin1Char('/') + name + QStringLiteral(".mp4")).size(); // the real file
    };
    auto fakeDownload = [&](const QString &name) {
        fakedl::install(
            testEnv().appFolder(),
            {QStringLiteral("out [generic] %1: Downloading webpage\\n[download] Destination: %2/%1.mp4\\n")
                 .arg(name, folder),
             QStringLiteral("out \\r[download] 100% of 512.01KiB in 00:00\\n"), QStringLiteral("exit 0")});
        download(name);
        return fakedl::records(testEnv().appFolder()).size(); // the fake's starts
    };

    // No logging: nothing is recorded, also not at the ticks after the runs.
    f->Option1[0]->setChecked(true);
    QCOMPARE(fakeDownload(QStringLiteral("unlogged1")), 1);
    QCOMPARE(fakeDownload(QStringLiteral("unlogged2")), 1);
    QSignalSpy ticks(f->Timer8, &ctl::Timer::Tick);
    AWAIT_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, 30000);
    QCOMPARE(viewer->form()->ListView1->topLevelItemCount(), 0);
    QVERIFY(!QFileInfo::exists(log));

    f->Option1[1]->setChecked(true);
    QCOMPARE(realDownload(QStringLiteral("first")), mediaSize);
    QCOMPARE(fakeDownload(QStringLiteral("second")), 1);
    QCOMPARE(finished.count(), 4);
    AWAIT_VERIFY_WITH_TIMEOUT(viewer->form() && viewer->form()->ListView1->topLevelItemCount() == 2, 30000);

    f->Option1[2]->setChecked(true);
    QCOMPARE(fakeDownload(QStringLiteral("third")), 1);
    QCOMPARE(realDownload(QStringLiteral("fourth")), mediaSize);
    QCOMPARE(finished.count(), 6);
    auto lineCount = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
    };
    AWAIT_COMPARE_WITH_TIMEOUT(lineCount(), 2, 30000);

    const QStringList names{"unlogged1", "unlogged2", "first", "second", "third", "fourth"};
    for (int i = 0; i < 6; ++i) {
        const RunEnding ending = finished.at(i).at(1).value<RunEnding>();
        QVERIFY2(ending.succeeded(), qPrintable(f->Label1[i + 1]->caption()));
        QCOMPARE(f->Label1[i + 1]->caption(), QStringLiteral("Download Completed: ") + names[i]);
    }

    Form3 *form = viewer->form();
    QCOMPARE(form->ListView1->topLevelItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem *item = form->ListView1->topLevelItem(row);
        QCOMPARE(item->text(0), names[row + 2]);
        QCOMPARE(item->text(1), server.url(names[row + 2] + QStringLiteral(".mp4")));
        QVERIFY(!item->text(2).isEmpty());
    }

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // two lines and nothing after the last line end
    for (int i = 0; i < 2; ++i) {
        const QString prefix = names[i + 4] + QLatin1Char(',') + server.url(names[i + 4] + QStringLiteral(".mp4"))
                               + QLatin1Char(',');
        QVERIFY2(lines[i].startsWith(prefix.toUtf8()) && lines[i].endsWith('\r'), lines[i].constData());
    }

    // "(Open the Log)": a copy of the log, handed to the desktop.
    QTest::mouseClick(f->Label34, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(testEnv().desktop.files, QStringList{copy});
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    file.seek(0);
    QCOMPARE(copied.readAll(), file.readAll());
}

ZOK_TEST_MAIN(TstHistoryEndToEnd)
#include "tst_historyendtoend.moc"
