// Sizes, durations and error reasons as the downloader writes them.
#include "engine/DownloaderFigures.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QtTest>

// Runs three parsers of downloaderfigures over tables of sample texts. Qt Test calls a _data slot
// first and then its namesake once for each row. The size parser and the duration parser get the
// same text in each row, so what one accepts the other must turn down: 0.0 stands for no size, -1
// for no duration.
class TstDownloaderFigures : public QObject
{
    Q_OBJECT
private slots:
    void sizesAndDurations_data();
    void sizesAndDurations();
    void shortReasons_data();
    void shortReasons();
};

void TstDownloaderFigures::sizesAndDurations_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("bytes");
    QTest::addColumn<int>("seconds");
    // The tilde, the blanks and the trailing word must not disturb the number: 29.5 * 1024 * 1024
    // is 30932992 bytes. Units with an "i" count in steps of 1024, while the GB row below counts
    // in steps of 1000.
    QTest::newRow("mebibytes, blanks, estimate") << QByteArray("~  29.50MiB at") << 29.5 * 1024 * 1024 << -1;
    QTest::newRow("kibibytes") << QByteArray("520.92KiB") << 520.92 * 1024 << -1;
    QTest::newRow("bytes") << QByteArray("512B") << 512.0 << -1;
    QTest::newRow("decimal gigabytes") << QByteArray("1.5GB") << 1.5e9 << -1;
    QTest::newRow("no unit") << QByteArray("12") << 0.0 << -1;
    QTest::newRow("unknown unit") << QByteArray("12ZiB") << 0.0 << -1;
    QTest::newRow("minutes and seconds") << QByteArray("00:07") << 0.0 << 7;
    QTest::newRow("hours") << QByteArray("01:02:03") << 0.0 << 3723;
    QTest::newRow("one field is no duration") << QByteArray("07") << 0.0 << -1;
    QTest::newRow("four fields") << QByteArray("1:00:00:00") << 0.0 << -1;
    QTest::newRow("empty group") << QByteArray("00:") << 0.0 << -1;
    // Four digits in the first field still count, giving 4442401 seconds; the next row has five
    // there and is refused.
    QTest::newRow("hundreds of hours") << QByteArray("1234:00:01") << 0.0 << 1234 * 3600 + 1;
    QTest::newRow("a field too long") << QByteArray("12345:00:00") << 0.0 << -1;
    QTest::newRow("Unknown") << QByteArray("Unknown") << 0.0 << -1;
}

void TstDownloaderFigures::sizesAndDurations()
{
    QFETCH(QByteArray, text);
    QFETCH(double, bytes);
    QFETCH(int, seconds);
    // QCOMPARE allows doubles a relative tolerance, so 520.92 * 1024 need not match to the last
    // bit, yet an expected 0.0 matches nothing but zero.
    QCOMPARE(downloaderfigures::sizeBytes(text), bytes);
    QCOMPARE(downloaderfigures::durationSeconds(text), seconds);
}

void TstDownloaderFigures::shortReasons_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");
    // Three cuts in one message: the leading "[generic] None: ", the wrapping "<urlopen error
    // [Errno -2] ...>" around the cause, and the trailing "(caused by ...)".
    QTest::newRow("site module, id, network error and its cause")
        << "[generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not known> "
           "(caused by URLError(gaierror(-2, 'Name or service not known')))"
        << "Unable to download webpage: Name or service not known";
    QTest::newRow("site module and id") << "[youtube] abc-12_x: Video unavailable"
                                        << "Video unavailable";
    QTest::newRow("a tag without an id stays") << "[download] Got error: timed out"
                                               << "[download] Got error: timed out";
    QTest::newRow("certificate error")
        << "Unable to download webpage: <urlopen error [SSL: CERTIFICATE_VERIFY_FAILED] certificate verify "
           "failed (_ssl.c:992)>"
        << "Unable to download webpage: certificate verify failed (_ssl.c:992)";
    // Cutting the cause here would leave an empty reason, so the message comes back whole.
    QTest::newRow("nothing but a cause stays") << "(caused by X())"
                                               << "(caused by X())";
    QTest::newRow("a tag with nothing after it stays") << "[generic] x:"
                                                       << "[generic] x:";
    QTest::newRow("parentheses that are no cause stay") << "HTTP Error 404: Not Found (try later)"
                                                        << "HTTP Error 404: Not Found (try later)";
}

void TstDownloaderFigures::shortReasons()
{
    QFETCH(QString, message);
    QFETCH(QString, reason);
    QCOMPARE(downloaderfigures::shortReason(message), reason);
}

ZOK_TEST_MAIN(TstDownloaderFigures)
#include "tst_downloaderfigures.moc"
