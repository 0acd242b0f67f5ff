// The queue with the real downloader: a save folder with an awkward name
// chosen on the settings page and saved, then three addresses that reach the
// address bar during a slow download, all fetched in order into that folder.
#include "app/StartUp.h"
#include "downloads/DownloadController.h"
#include "platform/Wait.h"
#include "support/AnsweringFolderChooser.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/FastClock.h"
#include "support/MediaServer.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

class TstQueueEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void queuedAddressesArriveInOrderInTheChosenFolder();
    void savedQueueTakenAtStartIsDownloadedAndLeavesTheFile();
};

void TstQueueEndToEnd::queuedAddressesArriveInOrderInTheChosenFolder()
{
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    AnsweringFolderChooser chooser;
    AnsweringPrompt prompt;
    FastClock clock;
    platform::setClock(&clock);

    // About 1.5 MB at 512 KB/s: the first download runs for seconds, until
    // the copied addresses are in.
    MediaServer server(MediaServer::generate(1536 * 1024 + 77), 512 * 1024);
    QVERIFY(server.start());

    std::unique_ptr<Form1> f(StartUp::Main());
    const QString folder = testEnv().home() + QStringLiteral("/Saved #1 100% Vidéos");
    QVERIFY(QDir().mkpath(folder));
    chooser.answer = folder;
    QTest::mouseClick(f->Label9[1], Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(f->Label13[1]->caption(), folder);
    f->Check1[5]->setValue(1);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));

    const QStringList names{"first", "second", "third", "fourth"};
    // As the clipboard monitor does: the addresses land in the (disabled)
    // address bar while the first download runs.
    QTimer copy;
    copy.setInterval(50);
    int copied = 1;
    connect(&copy, &QTimer::timeout, this, [&] {
        if (!f->DownloadInProgress || !f->Label3[1] || f->Label3[1]->caption() == QLatin1String("00%"))
            return;
        f->Text1->setText(server.url(names[copied] + QStringLiteral(".mp4")));
        if (++copied == names.size()) {
            copy.stop();
            // Every address arrived during the first run: the rest need
            // not be slow.
            server.setRate(0);
        }
    });
    copy.start();

    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    f->Text1->setText(server.url(names[0] + QStringLiteral(".mp4")));
    QTest::keyClick(f->Text1, Qt::Key_Return);
    copy.stop();
    platform::setClock(nullptr);

    QCOMPARE(copied, 4);
    QCOMPARE(finished.count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(finished.at(i).at(0).toInt(), i + 1);
        const int panel = i + 1;
        QVERIFY2(finished.at(i).at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[panel]->caption()));
        const QString saved = folder + QLatin1Char('/') + names[i] + QStringLiteral(".mp4");
        QCOMPARE(f->Label1[panel]->caption(), QStringLiteral("Download Completed: ") + names[i]);
        QCOMPARE(f->Label5[panel]->caption(), QStringLiteral("Saving to Location: ") + saved);
        QFile file(saved);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saved));
        QVERIFY(file.readAll() == server.body());
    }
    QCOMPARE(f->List4->count(), 0);
    QVERIFY(!f->Picture2[5]);
}

// A queue saved in an earlier run, taken at the next start: it starts at
// once, each address the downloader fetches leaves the saved file, and the
// one it cannot fetch stays there for the next start.
void TstQueueEndToEnd::savedQueueTakenAtStartIsDownloadedAndLeavesTheFile()
{
    if (QStandardPaths::findExecutable(QStringLiteral("yt-dlp")).isEmpty())
        QSKIP("yt-dlp is not installed: the end-to-end download cannot run here");
    testEnv().reset();
    fakedl::uninstall(testEnv().appFolder());
    QFile::remove(testEnv().home() + QStringLiteral("/youtube-dl.conf.txt"));
    AnsweringPrompt prompt;
    FastClock clock;
    platform::setClock(&clock);
    MediaServer server(MediaServer::generate(96 * 1024 + 5), 0);
    QVERIFY(server.start());

    // Nothing listens on port 1 of this machine: that download fails.
    const QString unreachable = QStringLiteral("http://127.0.0.1:1/unreachable.mp4");
    const QString listFile = testEnv().appFolder() + QStringLiteral("/DownloadList.dat");
    {
        QFile file(listFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((server.url(QStringLiteral("first.mp4")) + QStringLiteral("\r\n") + unreachable
                    + QStringLiteral("\r\n") + server.url(QStringLiteral("second.mp4")) + QStringLiteral("\r\n"))
                       .toUtf8());
    }
    prompt.answers = {true};
    std::unique_ptr<Form1> f(StartUp::Main());
    auto *controller = f->findChild<DownloadController *>();
    QSignalSpy finished(controller, &DownloadController::RunFinished);
    QSignalSpy idle(controller, &DownloadController::Idle);
    f->Timer7->setInterval(5);
    AWAIT_COMPARE_WITH_TIMEOUT(idle.count(), 1, 60000);
    platform::setClock(nullptr);

    QCOMPARE(prompt.asked.size(), 1);
    QVERIFY(prompt.asked[0].text.startsWith(QStringLiteral("There are 3 videos waiting to be downloaded\n")));
    QCOMPARE(finished.count(), 3);
    QVERIFY2(finished.at(0).at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[1]->caption()));
    QVERIFY(!finished.at(1).at(1).value<RunEnding>().succeeded());
    QVERIFY2(finished.at(2).at(1).value<RunEnding>().succeeded(), qPrintable(f->Label1[3]->caption()));
    // No configuration file was saved: the files are in the folder the
    // settings page suggests.
    for (const QString &name : {QStringLiteral("first.mp4"), QStringLiteral("second.mp4")}) {
        QFile file(testEnv().videos() + QLatin1Char('/') + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QVERIFY(file.readAll() == server.body());
    }
    QFile file(listFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), (unreachable + QStringLiteral("\r\n")).toUtf8());
    QCOMPARE(f->List4->count(), 0);
}

ZOK_TEST_MAIN(TstQueueEndToEnd)
#include "tst_queueendtoend.moc"
