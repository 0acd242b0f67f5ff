// The log of a download's output: lines as written, progress rewritten in
// place kept in its last state, characters split between reads, and the
// limit kept however much is written.
#include "engine/RunLog.h"

#include <QtTest>

// Feeds byte blocks to a RunLog, cut at awkward places as reads from a process can be, and checks
// the text, size and generation that come out. Qt Test runs each _data function before the test of
// the same name, then calls that test once per row, where QFETCH picks up the columns by name.
// Every row starts with a fresh RunLog, so no state passes from one to the next.
class TstRunLog : public QObject
{
    Q_OBJECT
private slots:
    void keepsWhatTheDownloaderWrote_data();
    void keepsWhatTheDownloaderWrote();
    void endlessOutputStaysWithinTheLimit_data();
    void endlessOutputStaysWithinTheLimit();
    void continuedRunsFollowEachOther();
};

void TstRunLog::keepsWhatTheDownloaderWrote_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QString>("kept");
    QTest::newRow("lines")
        << QList<QByteArray>{"[generic] clip: Downloading webpage\n", "[download] Destination: a.mp4\n"}
        << "[generic] clip: Downloading webpage\n[download] Destination: a.mp4\n";
    QTest::newRow("progress rewritten in place")
        << QList<QByteArray>{"[download] Destination: a.mp4\n", "\r[download]  10.0% of 1.00MiB",
                             "\r[download]  55.0% of 1.00MiB", "\r[download] 100% of 1.00MiB in 00:01\n"}
        << "[download] Destination: a.mp4\n[download] 100% of 1.00MiB in 00:01\n";
    QTest::newRow("progress still going")
        << QList<QByteArray>{"\r[download]  10.0% of 1.00MiB", "\r[download]  20.0% of 1.0"}
        << "[download]  20.0% of 1.0";
    // The second CR ends one read and its LF comes alone in the next, so a trailing CR must not
    // clear the line before the following character is known.
    QTest::newRow("CR LF ends a line")
        << QList<QByteArray>{"ERROR: one\r\n", "ERROR: two\r", "\n"} << "ERROR: one\nERROR: two\n";
    // é is C3 A9 and € is E2 82 AC; no single read holds either of them whole.
    QTest::newRow("a character split between reads")
        << QList<QByteArray>{QByteArray("Caf\xc3", 4), QByteArray("\xa9 \xe2\x82", 4), QByteArray("\xac\n", 2)}
        << QString::fromUtf8("Café €\n");
    QTest::newRow("the error line of a failed run")
        << QList<QByteArray>{"\r[download]  42.0% of 1.00MiB", "\nERROR: Unable to download: HTTP Error 404\n"}
        << "[download]  42.0% of 1.00MiB\nERROR: Unable to download: HTTP Error 404\n";
}

void TstRunLog::keepsWhatTheDownloaderWrote()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QString, kept);
    RunLog log;
    quint64 generation = log.generation();
    for (const QByteArray &r : reads) {
        log.append(r);
        // Must rise on every read, even one that brings only the LF of a CR LF pair.
        QVERIFY(log.generation() > generation);
        generation = log.generation();
    }
    QCOMPARE(log.text(), kept);
}

void TstRunLog::endlessOutputStaysWithinTheLimit_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("full"); // all of it kept is a line at a time
    QTest::newRow("a gigabyte of lines")
        << QByteArray("[download] a line of output that goes on and on\n") << true;
    QTest::newRow("a gigabyte without a line break") << QByteArray("no break ") << true;
    QTest::newRow("a gigabyte of progress in place") << QByteArray("\r[download]  10.0% of 1.00GiB") << false;
}

void TstRunLog::endlessOutputStaysWithinTheLimit()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, full);
    RunLog log;
    QByteArray read;
    // Whole blocks up to at least 64 KiB: the 9 bytes of "no break " give 65538, so the loop below
    // makes 16384 appends.
    while (read.size() < 64 * 1024)
        read += block;
    const qint64 total = 1024LL * 1024 * 1024;
    for (qint64 written = 0; written < total; written += read.size()) {
        log.append(read);
        QVERIFY(log.size() <= RunLog::kMaxChars);
    }
    // The leading line break closes a line still open, so the check at the end holds for all three
    // rows.
    log.append("\nthe last line\n");
    QVERIFY(log.size() <= RunLog::kMaxChars);
    // Trimming may not throw away more than half the limit. Progress leaves 28 characters, a
    // break, 13 characters and a break: 43, under 100.
    if (full)
        QVERIFY(log.size() > RunLog::kMaxChars / 2);
    else
        QVERIFY(log.size() < 100);
    // The newest is kept.
    QVERIFY(log.text().endsWith(QStringLiteral("\nthe last line\n")));
}

void TstRunLog::continuedRunsFollowEachOther()
{
    RunLog log;
    log.append("\r[download]  30.0% of 1.00MiB");
    // The progress line is still open here; the note must end it and stand on a line of its own.
    log.note(QStringLiteral("--- continued ---"));
    log.append("[download] Resuming download at byte 314572\n");
    QCOMPARE(log.text(), QStringLiteral("[download]  30.0% of 1.00MiB\n--- continued ---\n"
                                        "[download] Resuming download at byte 314572\n"));
}

QTEST_GUILESS_MAIN(TstRunLog)
#include "tst_runlog.moc"
