// A large saved queue on the settings page: taken in by the start-up offer's
// reading, the list shows every address as a list laid out in one go would,
// the longest one setting how far it scrolls sideways, the last one reachable.
#include "app/StartUp.h"
#include "downloads/DownloadQueue.h"
#include "support/Await.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"
#include "ui/controls/Timer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QSaveFile>
#include <QScrollBar>
#include <QtTest>
#include <memory>

class TstLargeQueue : public QObject
{
    Q_OBJECT

private slots:
    void largeQueueLaysOutLikeOneGo_data();
    void largeQueueLaysOutLikeOneGo();
};

void TstLargeQueue::largeQueueLaysOutLikeOneGo_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("a few") << 7;
    QTest::newRow("thousands") << 20000;
}

void TstLargeQueue::largeQueueLaysOutLikeOneGo()
{
    QFETCH(int, entries);
    testEnv().reset();
    QStringList addresses;
    for (int i = 0; i < entries; ++i)
        addresses << QStringLiteral("https://example.com/watch?v=%1").arg(i);
    // One much longer than the others, in the middle.
    addresses[entries / 2] += QStringLiteral("&list=") + QString(300, QLatin1Char('x'));
    QDir().mkpath(QFileInfo(DownloadQueue::filePath()).absolutePath());
    QSaveFile file(DownloadQueue::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DownloadQueue::fileContents(addresses));
    QVERIFY(file.commit());

    std::unique_ptr<Form1> f(StartUp::Main());
    // The start-up offer of the saved queue is not what this looks at: on a
    // slow machine its question came up during the test and waited there.
    f->queuePromptTimer()->setEnabled(false);
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    auto *queue = f->findChild<DownloadQueue *>();
    QVERIFY(queue);
    queue->LoadSavedDownloadList();
    QCOMPARE(f->List4->items(), addresses);
    QTest::mouseClick(f->Label9[SettingsTab], Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(f->List4->isVisible());

    // The same entries in a list of the same size and font, laid out at once.
    QListWidget oneGo(f->Picture5);
    oneGo.setFrameShape(f->List4->frameShape());
    oneGo.setFont(f->List4->font());
    oneGo.setGeometry(f->List4->geometry());
    oneGo.addItems(addresses);
    oneGo.show();
    oneGo.lower();
    oneGo.doItemsLayout();
    const int rows = oneGo.verticalScrollBar()->maximum();
    const int across = oneGo.horizontalScrollBar()->maximum();
    QVERIFY(rows > 0 || entries < 10);
    QVERIFY(across > 0);

    AWAIT_VERIFY2_WITH_TIMEOUT(f->List4->verticalScrollBar()->maximum() == rows
                                   && f->List4->horizontalScrollBar()->maximum() == across,
                               qPrintable(QStringLiteral("%1 of %2 rows, %3 of %4 across")
                                              .arg(f->List4->verticalScrollBar()->maximum())
                                              .arg(rows)
                                              .arg(f->List4->horizontalScrollBar()->maximum())
                                              .arg(across)),
                               30000);
    // The last entry scrolls into view where it stands in the other list.
    QListWidgetItem *last = f->List4->item(entries - 1);
    f->List4->scrollToItem(last);
    oneGo.scrollToItem(oneGo.item(entries - 1));
    const QRect shown = f->List4->visualItemRect(last);
    const QRect viewport = f->List4->viewport()->rect();
    QVERIFY(shown.top() >= viewport.top() && shown.bottom() <= viewport.bottom()
            && shown.left() == viewport.left());
    QCOMPARE(f->List4->visualItemRect(last), oneGo.visualItemRect(oneGo.item(entries - 1)));
    QCOMPARE(f->List4->itemAt(f->List4->visualItemRect(last).center()), last);
}

ZOK_TEST_MAIN(TstLargeQueue)
#include "tst_largequeue.moc"
