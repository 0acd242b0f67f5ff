// The program ended from outside during a download: by SIGTERM (a logout),
// SIGHUP (its terminal closed) or SIGINT, and by losing its display. Each
// time the waiting history record is written, and on a signal the program
// ends as its "Close" does (its downloader left running). The program runs
// as a child (the closing-parent helper, told to wait to be ended).
#include "app/StartUp.h"
#include "engine/StartedDownloaders.h"
#include "platform/DataFolder.h"
#include "support/AnsweringPrompt.h"
#include "support/Await.h"
#include "support/FakeDownloader.h"
#include "support/TestEnv.h"
#include "ui/ControlRoles.h"
#include "ui/Form1.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool groupGone(pid_t group) { return ::kill(-group, 0) != 0; }

} // namespace

class TstEndSignals : public QObject
{
    Q_OBJECT

    QString app() const { return testEnv().appFolder(); }
    QString started() const { return testEnv().home() + QStringLiteral("/started"); }
    QString historyFile() const { return platform::writableDataFile(QStringLiteral("DownloadHistory.dat")); }

    // Every download goes into DownloadHistory.dat, as the program finds
    // it stored at its start; the downloader names its file (or not) and
    // then runs on.
    void prepare(bool named)
    {
        testEnv().reset();
        QFile::remove(historyFile());
        QFile::remove(started());
        {
            AnsweringPrompt prompt;
            std::unique_ptr<Form1> f(StartUp::Main());
            f->Option1[AllLogOption]->setChecked(true);
            QTest::mouseClick(f->Label13[SaveSettingsButton], Qt::LeftButton, {}, QPoint(2, 2));
        }
        QStringList script;
        if (named)
            script << QStringLiteral("out [download] Destination: /tmp/Ending Clip.mp4\\n");
        script << "touch " + started() << QStringLiteral("out \\r[download]  10.0% of 1.00MiB ETA 09:00")
               << QStringLiteral("sleep 120000") << QStringLiteral("exit 0");
        fakedl::install(app(), script);
    }
    void startProgram(QProcess &program, const QString &address)
    {
        program.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CLOSING_PARENT_WAIT"), QStringLiteral("1"));
        for (auto it = m_env.cbegin(); it != m_env.cend(); ++it)
            env.insert(it.key(), it.value());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZOK_CLOSING_PARENT), {started(), address});
        QVERIFY(program.waitForStarted(30000));
        AWAIT_VERIFY_WITH_TIMEOUT(QFile::exists(started()), 30000);
    }
    // The downloader the program left running, ended now that it is checked.
    void endLeftRunning()
    {
        const QList<StartedDownloaders::Entry> left = StartedDownloaders::readFile(
            readAll(StartedDownloaders::filePath()));
        QCOMPARE(left.size(), 1);
        QVERIFY(!groupGone(left.first().group));
        ::kill(-left.first().group, SIGKILL);
        AWAIT_VERIFY_WITH_TIMEOUT(groupGone(left.first().group), 10000);
    }

    QMap<QString, QString> m_env;

private slots:
    void cleanup() { m_env.clear(); }

    void signalWritesTheRecordAndEndsAsClose_data();
    void signalWritesTheRecordAndEndsAsClose();
    void lostDisplayWritesTheRecord();
};

void TstEndSignals::signalWritesTheRecordAndEndsAsClose_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QByteArray>("title");
    QTest::newRow("SIGTERM") << int(SIGTERM) << true << QByteArray("Ending Clip");
    QTest::newRow("SIGHUP") << int(SIGHUP) << true << QByteArray("Ending Clip");
    QTest::newRow("SIGINT") << int(SIGINT) << true << QByteArray("Ending Clip");
    // Ended before the downloader named its file: recorded all the same.
    QTest::newRow("SIGTERM before the title") << int(SIGTERM) << false << QByteArray("Video Name Not Available");
}

void TstEndSignals::signalWritesTheRecordAndEndsAsClose()
{
    QFETCH(int, signal);
    QFETCH(bool, named);
    QFETCH(QByteArray, title);
    prepare(named);
    QProcess program;
    startProgram(program, QStringLiteral("https://video.example/ending"));
    // Well before the history timer's first tick.
    ::kill(static_cast<pid_t>(program.processId()), signal);
    QVERIFY2(program.waitForFinished(30000), program.readAll().constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAll().constData());

    const QList<QByteArray> lines = readAll(historyFile()).split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(title + ",https://video.example/ending,"), lines.first().constData());
    QVERIFY(lines.first().endsWith('\r'));
    // As "Close": the downloader goes on, recorded as this program's.
    endLeftRunning();
}

void TstEndSignals::lostDisplayWritesTheRecord()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("no Xvfb here: no display to lose");
    QProcess display;
    display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x800x24")});
    QVERIFY(display.waitForStarted(10000));
    AWAIT_VERIFY_WITH_TIMEOUT(display.canReadLine() || display.state() != QProcess::Running, 20000);
    const QByteArray number = display.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), display.readAllStandardError().constData());

    prepare(true);
    m_env.insert(QStringLiteral("CLOSING_PARENT_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
    QProcess program;
    startProgram(program, QStringLiteral("https://video.example/display"));
    display.kill();
    display.waitForFinished();
    QVERIFY2(program.waitForFinished(30000), program.readAll().constData());

    const QList<QByteArray> lines = readAll(historyFile()).split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith("Ending Clip,https://video.example/display,"), lines.first().constData());
    endLeftRunning();
}

ZOK_TEST_MAIN(TstEndSignals)
#include "tst_endsignals.moc"
