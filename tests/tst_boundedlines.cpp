// Lines of a data file read with a bound on their length, a piece at a time:
// every line end, a line over the bound passed over and counted, whatever
// the size of the pieces.
#include "common/BoundedLines.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QBuffer>
#include <QtTest>

using Lines = QList<QByteArray>;

class TstBoundedLines : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void longLineIsNeverHeld();
};

void TstBoundedLines::lines_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<int>("skipped");

    QTest::newRow("CR LF, LF, CR") << QByteArray("a\r\nb\nc\rd") << 8 << Lines{"a", "b", "c", "d"} << 0;
    QTest::newRow("empty lines are lines")
        << QByteArray("a\n\n\r\n\rb\n") << 8 << Lines{"a", "", "", "", "b"} << 0;
    QTest::newRow("last line end ends no further line") << QByteArray("a\r\n") << 8 << Lines{"a"} << 0;
    QTest::newRow("empty") << QByteArray() << 8 << Lines{} << 0;
    QTest::newRow("at the bound kept") << QByteArray("12345678\nx") << 8 << Lines{"12345678", "x"} << 0;
    QTest::newRow("one over the bound left out") << QByteArray("a\n123456789\r\nb\n") << 8 << Lines{"a", "b"} << 1;
    QTest::newRow("long last line without its end left out")
        << QByteArray("a\n123456789012") << 8 << Lines{"a"} << 1;
    QTest::newRow("several long ones counted")
        << QByteArray("123456789\n\n123456789\rz") << 8 << Lines{"", "z"} << 2;
    QTest::newRow("bound counts the bytes of a line, not its end")
        << QByteArray("1234\r\n") << 4 << Lines{"1234"} << 0;
}

void TstBoundedLines::lines()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, maxBytes);
    QFETCH(Lines, lines);
    QFETCH(int, skipped);
    // Pieces of every size up to the whole: a CR LF, a line or the bound may
    // fall across two of them.
    for (qsizetype piece = 1; piece <= contents.size() + 1; ++piece) {
        QByteArray data = contents;
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        int over = -1;
        QCOMPARE(boundedlines::read(buffer, maxBytes, &over, piece), lines);
        QCOMPARE(over, skipped);
    }
    int over = -1;
    QCOMPARE(boundedlines::read(contents, maxBytes, &over), lines);
    QCOMPARE(over, skipped);
}

// A 10 MB line between two short ones: the short ones are read, and the
// file is read a piece at a time, never whole.
void TstBoundedLines::longLineIsNeverHeld()
{
    class CountingBuffer : public QBuffer
    {
    public:
        using QBuffer::QBuffer;
        qint64 largestRead = 0;

    protected:
        qint64 readData(char *data, qint64 maxSize) override
        {
            largestRead = qMax(largestRead, maxSize);
            return QBuffer::readData(data, maxSize);
        }
    };
    QByteArray data = "https://a/\n" + QByteArray(10 * 1024 * 1024, 'x') + "\nhttps://b/\n";
    CountingBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    int over = 0;
    QCOMPARE(boundedlines::read(buffer, 4096, &over, 1024), (Lines{"https://a/", "https://b/"}));
    QCOMPARE(over, 1);
    QVERIFY2(buffer.largestRead <= 1024, QByteArray::number(buffer.largestRead).constData());
}

ZOK_TEST_MAIN(TstBoundedLines)
#include "tst_boundedlines.moc"
