// The network plugin: the program starts without Qt's network library, the
// first transfer loads the plugin, a program finds it beside itself, and a
// missing or foreign plugin is an outcome of its own.
#include "platform/FileTransfer.h"
#include "support/ReleaseServer.h"
#include "support/SettledProgram.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Outcome = platform::FileTransfer::Outcome;

namespace {
using settledprogram::procFile;

bool copyExecutable(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to) && QFile(to).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
}
} // namespace

class TstNetworkPlugin : public QObject
{
    Q_OBJECT

    ReleaseServer m_server;
    const QByteArray m_body = QByteArray(300 * 1024, 'z') + "end";

    // Runs the probe at path; returns its exit code (-1 when it did not end)
    // and its output.
    int probe(const QString &path, QByteArray *said)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy ended(&p, &QProcess::finished);
        const QString target = QFileInfo(path).path() + QStringLiteral("/fetched");
        p.start(path, {m_server.address() + QStringLiteral("file.bin"), target});
        // The server answers from this event loop.
        if (!ended.wait(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        *said = p.readAll();
        QFile fetched(target);
        if (p.exitCode() == 0 && !(fetched.open(QIODevice::ReadOnly) && fetched.readAll() == m_body))
            return -2;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setFile(QStringLiteral("file.bin"), m_body);
    }

    void cleanup() { platform::FileTransfer::setPluginFolder(TestEnv::pluginFolder()); }

    // Runs first: nothing in this process has loaded the plugin yet.
    void firstTransferLoadsThePlugin()
    {
        const QString plugin = platform::FileTransfer::pluginFileName();
        QVERIFY(!procFile(0, "maps").contains(plugin.toUtf8()));
        QTemporaryDir dir;
        platform::FileTransfer transfer;
        QSignalSpy finished(&transfer, &platform::FileTransfer::Finished);
        transfer.start(QUrl(m_server.address() + QStringLiteral("file.bin")), dir.filePath(QStringLiteral("f")));
        QVERIFY(transfer.isRunning());
        QVERIFY(finished.isEmpty());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(0).value<Outcome>(), Outcome::Done);
        QFile f(dir.filePath(QStringLiteral("f")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), m_body);
        QVERIFY(procFile(0, "maps").contains(plugin.toUtf8()));
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
    }

    // A reply that announces more than the limit is refused before its
    // body, not once the silence limit is up.
    void announcedLengthOverTheLimitIsRefusedAtOnce()
    {
        m_server.setFile(QStringLiteral("huge.bin"), "x", ReleaseServer::Fault::HugeLength);
        QTemporaryDir dir;
        platform::FileTransfer transfer;
        transfer.setMaxSize(1 << 20);
        transfer.setTimeLimit(120000);
        QSignalSpy finished(&transfer, &platform::FileTransfer::Finished);
        transfer.start(QUrl(m_server.address() + QStringLiteral("huge.bin")), dir.filePath(QStringLiteral("f")));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(0).value<Outcome>(), Outcome::TooLarge);
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("f"))).size(), 0);
    }

    void missingOrForeignPlugin_data()
    {
        QTest::addColumn<QString>("placed"); // copied in as the plugin, empty for none
        QTest::addColumn<QString>("because");
        QTest::newRow("no plugin") << QString() << "not found in %1";
        QTest::newRow("not a plugin") << "text"
                                      << "%1/libzoknetwork.so";
        const QString gif = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                            + QStringLiteral("/imageformats/libqgif.so");
        QTest::newRow("another Qt plugin") << gif << "%1/libzoknetwork.so is not this program's network plugin";
    }
    void missingOrForeignPlugin()
    {
        QFETCH(QString, placed);
        QFETCH(QString, because);
        QTemporaryDir folder;
        const QString plugin = folder.filePath(platform::FileTransfer::pluginFileName());
        if (placed == QLatin1String("text")) {
            QFile f(plugin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a library\n");
        } else if (!placed.isEmpty()) {
            if (!QFileInfo::exists(placed))
                QSKIP("Qt's GIF image plugin is not installed");
            QVERIFY(QFile::copy(placed, plugin));
        }
        platform::FileTransfer::setPluginFolder(folder.path());
        QTemporaryDir dir;
        platform::FileTransfer transfer;
        QSignalSpy finished(&transfer, &platform::FileTransfer::Finished);
        const int before = m_server.requested.size();
        transfer.start(QUrl(m_server.address() + QStringLiteral("file.bin")), dir.filePath(QStringLiteral("f")));
        QVERIFY(!transfer.isRunning());
        QVERIFY(finished.isEmpty()); // always asynchronous
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<Outcome>(), Outcome::Unavailable);
        QVERIFY2(transfer.errorText().contains(because.arg(folder.path())), qPrintable(transfer.errorText()));
        QCOMPARE(m_server.requested.size(), before);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("f"))));
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
    }

    // A program run from an unpacked folder finds the plugin beside itself;
    // it links the core library only, and maps no network library before
    // its first transfer.
    void programFindsThePluginBesideItself()
    {
        QTemporaryDir unpacked;
        const QString probePath = unpacked.filePath(QStringLiteral("transfer-probe"));
        QVERIFY(copyExecutable(QStringLiteral(ZOK_TRANSFER_PROBE), probePath));
        QByteArray said;
        QCOMPARE(probe(probePath, &said), 1);
        QVERIFY2(said.contains("mapped-before 0\n"), said.constData());
        QVERIFY2(said.contains(QByteArray("outcome ") + QByteArray::number(int(Outcome::Unavailable))),
                 said.constData());
        QVERIFY2(said.contains("not found in " + unpacked.path().toUtf8()), said.constData());

        QVERIFY(QFile::copy(TestEnv::pluginFolder() + QLatin1Char('/') + platform::FileTransfer::pluginFileName(),
                            unpacked.filePath(platform::FileTransfer::pluginFileName())));
        QCOMPARE(probe(probePath, &said), 0);
        QVERIFY2(said.contains("mapped-before 0\n"), said.constData());
    }

    // The program as built, started off-screen with the private home:
    // once it waits in its event loop, neither the network library nor the
    // plugin is mapped.
    void programStartsWithoutTheNetworkLibrary()
    {
        // What is looked for is there in a process that has it (this test
        // links the network library for its server).
        QVERIFY(procFile(0, "maps").contains("libQt6Network"));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setWorkingDirectory(testEnv().home());
        program.start(QStringLiteral(ZOK_PROGRAM), {});
        QVERIFY(program.waitForStarted(30000));
        // Up: the window system's plugin and the widgets are mapped, and the
        // main thread waits for events without having used processor time
        // since the previous look.
        QByteArray maps;
        const bool settled = settledprogram::waitUntilSettled(program, 60000, &maps);
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(settled);
        QVERIFY(!maps.contains("libQt6Network"));
        QVERIFY(!maps.contains(platform::FileTransfer::pluginFileName().toUtf8()));
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
        }
    }
};

ZOK_TEST_MAIN(TstNetworkPlugin)
#include "tst_networkplugin.moc"
