#include "engine/DOSOutputs.h"
#include "support/Await.h"
#include "support/RunToEnd.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PipeDrain.h"

class TstDOSOutputs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void threeLetters();
    void silentProgram();
    void nothingToRun_data();
    void nothingToRun();
    void failedStartKeepsOutputs();
    void stderrInterleaved();
    void chunksOfAtMost256Bytes();
    void outputsKeepsOnlyTheLastPart_data();
    void outputsKeepsOnlyTheLastPart();
    void characterSplitBetweenReads();
    void grandchildKeepsOutputOpen();
    void ending_data();
    void ending();
    void exitAfterOutputClosed();
    void outputClosedButStillRunning();
    void eventLoopRunsWhileSilent();
    void argumentsWorkingFolderAndInput();
    void nestedRunsAndInheritedDescriptors();
    void commandLineText();
    void pauseAfterThePipeIsReadEmpty();
    void drainReadsOnInItsOwnSession();
    void destroyedRunnerLetsTheProgramFinish();

private:
    // A fake downloader named `name` in a fresh folder, playing `script`.
    QString fake(const QString &name, const QByteArray &script);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// Everything one run delivered.
struct Capture
{
    explicit Capture(DOSOutputs &dos)
    {
        QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, &dos,
                         [this, &dos](const QByteArray &chunk, const QString &text) {
                             chunks << chunk;
                             texts << text;
                             runningDuringChunk = runningDuringChunk && dos.isRunning();
                             if (chunk.isEmpty())
                                 endingAtLastChunk = dos.ending();
                         });
    }
    QByteArray joined() const { return chunks.join(); }
    // Non-empty reads followed by exactly one empty chunk, last.
    bool wellFormed() const
    {
        if (chunks.isEmpty() || !chunks.last().isEmpty())
            return false;
        for (qsizetype i = 0; i + 1 < chunks.size(); ++i)
            if (chunks[i].isEmpty() || chunks[i].size() > 256)
                return false;
        return true;
    }
    QByteArrayList chunks;
    QStringList texts;
    bool runningDuringChunk = true;
    RunEnding endingAtLastChunk;
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Descriptors above 2 of this process that a child would inherit, as the
// fake downloader reports them ("N=target").
QStringList inheritableDescriptors()
{
    QStringList out;
    const QDir fdDir(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fdDir.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        if (fd.toInt() <= 2)
            continue;
        const QByteArray info = readFile(QStringLiteral("/proc/self/fdinfo/") + fd);
        const qsizetype at = info.indexOf("flags:");
        if (at < 0)
            continue;
        const int flags = info.mid(at + 6, info.indexOf('\n', at) - at - 6).trimmed().toInt(nullptr, 8);
        if (!(flags & 02000000)) // O_CLOEXEC
        {
            char target[512] = {};
            const ssize_t n = ::readlink(QFile::encodeName(fdDir.filePath(fd)).constData(), target,
                                         sizeof target - 1);
            out << fd + QLatin1Char('=') + QString::fromUtf8(target, n > 0 ? n : 0);
        }
    }
    return out;
}
} // namespace

void TstDOSOutputs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TstDOSOutputs::fake(const QString &name, const QByteArray &script)
{
    const QString program = path(name);
    if (!QFile::exists(program) && !QFile::link(QStringLiteral(ZOK_FAKE_DOWNLOADER), program))
        return QString();
    QFile f(program + QStringLiteral(".script"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(script);
    return program;
}

void TstDOSOutputs::threeLetters()
{
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", "out abc\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("abc"));
    QVERIFY(cap.wellFormed());
    QCOMPARE(cap.joined(), QByteArray("abc"));
    QCOMPARE(cap.texts.join(QString()), QStringLiteral("abc"));
    QCOMPARE(dos.Outputs(), QStringLiteral("abc"));
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 0}));
    QCOMPARE(cap.endingAtLastChunk, dos.ending());
    QVERIFY(cap.runningDuringChunk);
    QVERIFY(!dos.isRunning());
}

void TstDOSOutputs::silentProgram()
{
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", "exit 0\n"));
    QCOMPARE(runToEnd(dos), QString());
    QCOMPARE(cap.chunks, QByteArrayList{QByteArray()});
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 0}));
}

void TstDOSOutputs::nothingToRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("how");
    QTest::newRow("no program") << QString() << int(RunEnding::How::NotRun);
    QTest::newRow("missing program") << "/nonexistent/folder/yt-dlp" << int(RunEnding::How::NotStarted);
    QTest::newRow("missing program name on PATH") << "zok-no-such-program" << int(RunEnding::How::NotStarted);
    QTest::newRow("not executable") << "@plain" << int(RunEnding::How::NotStarted);
}

void TstDOSOutputs::nothingToRun()
{
    QFETCH(QString, program);
    QFETCH(int, how);
    if (program == QLatin1String("@plain")) {
        program = path("plain");
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho hi\n");
    }
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(program);
    QCOMPARE(runToEnd(dos), QString());
    QVERIFY(cap.chunks.isEmpty());
    QCOMPARE(int(dos.ending().how), how);
    QVERIFY(!dos.isRunning());
}

void TstDOSOutputs::failedStartKeepsOutputs()
{
    DOSOutputs dos;
    dos.setProgram(fake("yt-dlp", "out first run\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("first run"));
    dos.setProgram(path("missing"));
    QCOMPARE(runToEnd(dos), QString());
    QCOMPARE(dos.Outputs(), QStringLiteral("first run"));
    QCOMPARE(dos.ending().how, RunEnding::How::NotStarted);
}

void TstDOSOutputs::stderrInterleaved()
{
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", "out 1 out\\n\nerr 2 err\\n\nout 3 out\\n\nerr ERROR: 4 err\\n\nexit 1\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("1 out\n2 err\n3 out\nERROR: 4 err\n"));
    QVERIFY(cap.wellFormed());
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 1}));
}

void TstDOSOutputs::chunksOfAtMost256Bytes()
{
    // 1000 bytes in one write, then 3000 more in another.
    QByteArray expected;
    for (int i = 0; expected.size() < 1000; ++i)
        expected += QByteArray::number(i % 10);
    QByteArray more(3000, 'm');
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", "out " + expected + "\nout " + more + "\n"));
    runToEnd(dos);
    QVERIFY(cap.wellFormed());
    QCOMPARE(cap.joined(), expected + more);
    QVERIFY(cap.chunks.size() >= 4000 / 256 + 1);
    QCOMPARE(dos.Outputs().size(), 4000);
}

void TstDOSOutputs::outputsKeepsOnlyTheLastPart_data()
{
    QTest::addColumn<QByteArray>("script");
    // Several times the limit, so the kept text is cut more than once.
    QTest::newRow("one long line") << QByteArray("stream 1.75 abcdefghi\nout <end>\n");
    QTest::newRow("many lines") << QByteArray("stream 1.75 line of text\\n\nout <end>\n");
    // Characters of two UTF-16 units after one of one unit: some cuts fall
    // inside a character.
    QTest::newRow("four-byte characters") << QByteArray("out x\nstream 1.75 \\xf0\\x9f\\x98\\x80\nout <end>\n");
}

void TstDOSOutputs::outputsKeepsOnlyTheLastPart()
{
    QFETCH(QByteArray, script);
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", script));
    const QString result = runToEnd(dos);
    QVERIFY(cap.wellFormed());
    // Every byte was still handed out.
    QVERIFY(cap.joined().size() > 1024 * 1024);
    QVERIFY(cap.joined().endsWith("<end>"));
    const QString whole = QString::fromUtf8(cap.joined());
    QString expected = whole.right(DOSOutputs::MaxOutputsChars);
    if (expected.front().isLowSurrogate())
        expected.remove(0, 1);
    QCOMPARE(dos.Outputs().size(), expected.size());
    QVERIFY(dos.Outputs() == expected);
    QVERIFY(result == expected);
}

void TstDOSOutputs::characterSplitBetweenReads()
{
    // The fake writes the rest only after the test has received the first
    // read, so the split is certain.
    const QString go = path("go");
    DOSOutputs dos;
    Capture cap(dos);
    connect(&dos, &DOSOutputs::ReceiveOutputs, this, [&go](const QByteArray &chunk) {
        if (chunk.endsWith('\xc3'))
            QFile(go).open(QIODevice::WriteOnly);
    });
    dos.setProgram(fake("yt-dlp", "out Caf\\xc3\nawait " + go.toUtf8() + "\nout \\xa9 \\xe2\\x82\\xac\\n\n"));
    const QString expected = QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac\n");
    QCOMPARE(runToEnd(dos), expected);
    QCOMPARE(cap.chunks.first(), QByteArray("Caf\xc3"));
    QCOMPARE(cap.texts.first(), QStringLiteral("Caf"));
    QCOMPARE(cap.texts.join(QString()), expected);
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 0}));
}

void TstDOSOutputs::grandchildKeepsOutputOpen()
{
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", "out parent\\n\norphan grandchild\\n\nexit 3\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("parent\ngrandchild\n"));
    QVERIFY(cap.wellFormed());
    // The child's own status, although the run ended with the grandchild.
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 3}));
}

void TstDOSOutputs::ending_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("code");
    QTest::newRow("status 0") << QByteArray("out x\nexit 0\n") << int(RunEnding::How::Exited) << 0;
    QTest::newRow("status 7") << QByteArray("out x\nexit 7\n") << int(RunEnding::How::Exited) << 7;
    QTest::newRow("terminated") << QByteArray("out x\nkill 15\n") << int(RunEnding::How::Signalled) << 15;
    QTest::newRow("killed") << QByteArray("kill 9\n") << int(RunEnding::How::Signalled) << 9;
}

void TstDOSOutputs::ending()
{
    QFETCH(QByteArray, script);
    QFETCH(int, how);
    QFETCH(int, code);
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", script));
    runToEnd(dos);
    QVERIFY(cap.wellFormed());
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How(how), code}));
    QCOMPARE(cap.endingAtLastChunk, dos.ending());
}

void TstDOSOutputs::exitAfterOutputClosed()
{
    // The end of the output comes first; the status is still collected.
    DOSOutputs dos;
    Capture cap(dos);
    dos.setProgram(fake("yt-dlp", "out bye\nclose\nsleep 200\nexit 5\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("bye"));
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 5}));
    QCOMPARE(cap.endingAtLastChunk, dos.ending());
}

void TstDOSOutputs::outputClosedButStillRunning()
{
    const QString go = path("go");
    DOSOutputs dos;
    Capture cap(dos);
    dos.setExitGrace(20);
    dos.setProgram(fake("yt-dlp", "out bye\nclose\nawait " + go.toUtf8() + "\nexit 0\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("bye"));
    QVERIFY(cap.wellFormed());
    QCOMPARE(dos.ending().how, RunEnding::How::Unknown);
    // The program was left running: it goes on once told to.
    QFile(go).open(QIODevice::WriteOnly);
}

void TstDOSOutputs::eventLoopRunsWhileSilent()
{
    // The fake stays silent until a timer of ours has fired; if waiting for
    // output blocked the event loop, it would give up with status 124.
    const QString go = path("go");
    DOSOutputs dos;
    Capture cap(dos);
    int ticks = 0;
    bool runningAtTick = false;
    QTimer timer;
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [&] {
        if (++ticks == 3) {
            runningAtTick = dos.isRunning();
            QFile(go).open(QIODevice::WriteOnly);
        }
    });
    timer.start();
    dos.setProgram(fake("yt-dlp", "out start\\n\nawait " + go.toUtf8() + "\nout end\\n\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("start\nend\n"));
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 0}));
    QVERIFY(ticks >= 3);
    QVERIFY(runningAtTick);
}

void TstDOSOutputs::argumentsWorkingFolderAndInput()
{
    const QStringList args{"--config-location",
                           "/home/u/a b.conf",
                           "--retries",
                           "infinite",
                           "",
                           "quote\"and\\back",
                           "$(touch x);`y`|*",
                           QString::fromUtf8("caf\xc3\xa9"),
                           "--",
                           "-not-an-option"};
    DOSOutputs dos;
    dos.setProgram(fake("yt-dlp", "stdin\n"));
    dos.setArguments(args);
    QCOMPARE(runToEnd(dos), QStringLiteral("stdin:eof\n"));

    QStringList recorded = QString::fromUtf8(readFile(path("yt-dlp.record"))).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!recorded.isEmpty());
    QCOMPARE(recorded.takeFirst(), "cwd " + QDir::currentPath());
    QStringList expected;
    for (QString a : args)
        expected << "arg " + a.replace("\\", "\\\\");
    QCOMPARE(recorded, expected);
}

void TstDOSOutputs::nestedRunsAndInheritedDescriptors()
{
    // While the outer run's first chunk is handled, an inner run starts and
    // finishes; it lists the descriptors it inherited. The outer run then goes on.
    const QString go = path("go");
    DOSOutputs outer;
    DOSOutputs inner;
    Capture outerCap(outer);
    QString innerResult, sameObjectResult;
    QStringList inheritable;
    connect(&outer, &DOSOutputs::ReceiveOutputs, this, [&](const QByteArray &chunk) {
        if (!chunk.startsWith("A1"))
            return;
        sameObjectResult = runToEnd(outer); // refused: already running
        inheritable = inheritableDescriptors();
        innerResult = runToEnd(inner);
        QFile(go).open(QIODevice::WriteOnly);
    });
    outer.setProgram(fake("yt-dlp", "out A1\nawait " + go.toUtf8() + "\nout A2\nexit 0\n"));
    inner.setProgram(fake("youtube-dl", "out B\\n\nfds\n"));
    QCOMPARE(runToEnd(outer), QStringLiteral("A1A2"));
    QVERIFY(outerCap.wellFormed());
    QCOMPARE(sameObjectResult, QString());
    QCOMPARE(outer.ending(), (RunEnding{RunEnding::How::Exited, 0}));
    QCOMPARE(inner.ending(), (RunEnding{RunEnding::How::Exited, 0}));

    QVERIFY(innerResult.startsWith("B\nfds:"));
    const QStringList seen = innerResult.section('\n', 1, 1).mid(4).split(' ', Qt::SkipEmptyParts);
    // Nothing beyond what this process hands down anyway (the outer run's pipe is not among it).
    for (const QString &fd : seen)
        QVERIFY2(inheritable.contains(fd), qPrintable(fd));
}

void TstDOSOutputs::commandLineText()
{
    DOSOutputs dos;
    QCOMPARE(dos.CommandLine(), QString());
    dos.setProgram("/opt/app folder/yt-dlp");
    dos.setArguments({"--retries", "0", "--", "https://x/?a=1&b='2'", ""});
    QCOMPARE(dos.CommandLine(),
             QStringLiteral("'/opt/app folder/yt-dlp' --retries 0 -- 'https://x/?a=1&b='\\''2'\\''' ''"));
}

void TstDOSOutputs::pauseAfterThePipeIsReadEmpty()
{
    // The program writes, then waits until the pause has been seen: a pause
    // comes only once what was written has been handed out, and before more
    // is written.
    const QString go = path("go");
    DOSOutputs dos;
    QStringList events;
    connect(&dos, &DOSOutputs::ReceiveOutputs, this, [&](const QByteArray &chunk) {
        events << (chunk.isEmpty() ? QStringLiteral("end") : QString::fromUtf8(chunk));
    });
    connect(&dos, &DOSOutputs::OutputsPaused, this, [&] {
        events << QStringLiteral("pause");
        QFile(go).open(QIODevice::WriteOnly);
    });
    dos.setProgram(fake("yt-dlp", "out first\nawait " + go.toUtf8() + "\nsleep 50\nout second\nexit 0\n"));
    QCOMPARE(runToEnd(dos), QStringLiteral("firstsecond"));
    QCOMPARE(dos.ending(), (RunEnding{RunEnding::How::Exited, 0}));
    // The first pause released the program; "second" is followed by a pause
    // or directly by the end, never by anything else.
    QVERIFY2(events.size() >= 4, qPrintable(events.join(u',')));
    QCOMPARE(events.mid(0, 3), (QStringList{"first", "pause", "second"}));
    QCOMPARE(events.last(), QStringLiteral("end"));
    QCOMPARE(events.count(QStringLiteral("end")), 1);
}

namespace {
QByteArray linkOf(const QString &path)
{
    char target[512] = {};
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
    return QByteArray(target, n > 0 ? n : 0);
}

bool processGone(pid_t pid)
{
    // Gone, or ended and waiting to be collected.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}
} // namespace

void TstDOSOutputs::drainReadsOnInItsOwnSession()
{
    int fds[2];
    QCOMPARE(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    const pid_t pid = PipeDrain::handOver(fds[0]);
    ::close(fds[0]);
    QVERIFY(pid > 0);

    // Its input is the pipe; nothing else of ours is open in it.
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    QCOMPARE(linkOf(fdDir + "/0"), linkOf(QStringLiteral("/proc/self/fd/%1").arg(fds[1])));
    QCOMPARE(linkOf(fdDir + "/1"), QByteArray("/dev/null"));
    // The loader and the locale set-up of "cat" open files of their own for a
    // moment after the start. Once it has read from the pipe it is in its
    // read loop, which opens nothing, so the list is stable from then on.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
    QCOMPARE(::write(fds[1], "x", 1), ssize_t(1));
    const auto queued = [&fds] {
        int n = -1;
        return ::ioctl(fds[1], FIONREAD, &n) == 0 ? n : -1;
    };
    AWAIT_COMPARE_WITH_TIMEOUT(queued(), 0, 20000);
    QCOMPARE(QDir(fdDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             (QStringList{"0", "1", "2"}));
    // A session of its own: its session id is its own process id.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    QVERIFY(fields.size() > 4);
    QCOMPARE(fields[3].toInt(), int(pid));

    // Far more than a pipe holds goes through: something reads it.
    const QByteArray block(64 * 1024, 'x');
    for (int i = 0; i < 64; ++i)
        QCOMPARE(::write(fds[1], block.constData(), size_t(block.size())), ssize_t(block.size()));
    // The end of the pipe ends it.
    ::close(fds[1]);
    AWAIT_VERIFY_WITH_TIMEOUT(processGone(pid), 20000);
}

void TstDOSOutputs::destroyedRunnerLetsTheProgramFinish()
{
    // The program goes on writing far more than the pipe holds after its
    // reader has gone; it only finishes if the pipe is still read.
    const QString done = path("done");
    auto *dos = new DOSOutputs;
    bool destroyed = false;
    connect(dos, &DOSOutputs::ReceiveOutputs, this, [&](const QByteArray &chunk) {
        if (!destroyed && chunk.startsWith("start")) {
            destroyed = true;
            delete dos;
        }
    });
    dos->setProgram(fake("yt-dlp", "out start\\n\ndrained\nflood 2\ntouch " + done.toUtf8() + "\nexit 0\n"));
    runToEnd(*dos);
    QVERIFY(destroyed);
    AWAIT_VERIFY_WITH_TIMEOUT(QFile::exists(done), 60000);
}

ZOK_TEST_MAIN(TstDOSOutputs)
#include "tst_dosoutputs.moc"
