// The queue with the real downloader: a save folder with an awkward name
// chosen on the settings page and saved, then three addresses that reach the
// address bar during a slow download, all fetched in order into that folder.
#include "app/StartUp.h"
#include "engine/DownloadController.h"
#include "platform/Wait.h"
#include "support/AnsweringFolderChooser.h"
#include "support/AnsweringPrompt.h"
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

ZOK_TEST_MAIN(TstQueueEndToEnd)
#include "tst_queueendtoend.moc"
