// `cmake --install` into a temporary prefix: the program, its network
// plugin, its desktop entry, icons, software-centre entry, manual page and
// every shipped data file land where desktops and the program look for them,
// the installed program starts, and a transfer from the installed bin folder
// finds the plugin. Run from the installed bin folder, the program writes only into the
// user's data folder and prefers the user's own downloader to one beside it.
#include "downloads/DownloadQueue.h"
#include "engine/DownloaderTool.h"
#include "history/HistoryLog.h"
#include "platform/AppFolder.h"
#include "platform/DataFolder.h"
#include "platform/FileTransfer.h"
#include "support/ReleaseServer.h"
#include "support/SettledProgram.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

// Every size a desktop picks from, up to the software centre's 256 px.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

class TstInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString prefix() const { return m_dir.path() + QStringLiteral("/usr"); }
    QString bin() const { return prefix() + QStringLiteral("/bin"); }
    QString userData() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/ZOKvideoDownloadApp");
    }
    // An executable downloader stand-in at path.
    static bool place(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n") > 0
               && f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(ZOK_CMAKE), {QStringLiteral("--install"), QStringLiteral(ZOK_BUILD_DIR),
                                                  QStringLiteral("--prefix"), prefix()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void cleanup() { platform::setApplicationFolder(testEnv().appFolder()); }

    // The program as run from the installed bin folder, which root can write:
    // the history, the queue and the log copy go to the user's data folder,
    // and nothing is written beside the program.
    void installedProgramWritesIntoTheUsersDataFolder()
    {
        platform::setApplicationFolder(bin());
        const QStringList before = QDir(bin()).entryList(QDir::Files);
        QVERIFY(HistoryLog::AppendLine(platform::writableDataFile(QStringLiteral("DownloadHistory.dat")),
                                       HistoryLog::FileLine(QStringLiteral("clip"),
                                                            QStringLiteral("https://v.example/1"),
                                                            QStringLiteral("today"))));
        QCOMPARE(DownloadQueue::filePath(), userData() + QStringLiteral("/DownloadList.dat"));
        QVERIFY(QFileInfo(userData() + QStringLiteral("/DownloadHistory.dat")).isFile());
        QCOMPARE(QDir(bin()).entryList(QDir::Files), before);

        // A portable copy, unpacked without the installed layout, keeps its
        // files beside the program.
        platform::setApplicationFolder(testEnv().appFolder());
        QCOMPARE(DownloadQueue::filePath(), testEnv().appFolder() + QStringLiteral("/DownloadList.dat"));
    }

    void installedProgramPrefersTheUsersDownloader_data()
    {
        // Where stand-ins are: "own" (~/.local/bin), "path" (a PATH folder),
        // "bin" (the installed bin folder).
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own beats the program's folder") << QStringList{"own", "bin"} << "own";
        QTest::newRow("PATH beats the program's folder") << QStringList{"path", "bin"} << "path";
        QTest::newRow("own beats PATH") << QStringList{"own", "path", "bin"} << "own";
        QTest::newRow("the program's folder last") << QStringList{"bin"} << "bin";
    }
    void installedProgramPrefersTheUsersDownloader()
    {
        QFETCH(QStringList, places);
        QFETCH(QString, expected);
        QTemporaryDir pathDir;
        const QMap<QString, QString> folders{
            {"own", testEnv().home() + QStringLiteral("/.local/bin")}, {"path", pathDir.path()}, {"bin", bin()}};
        for (const QString &p : places)
            QVERIFY(place(folders[p] + QStringLiteral("/yt-dlp")));
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", pathDir.path().toUtf8());
        platform::setApplicationFolder(bin());
        const QString found = DownloaderTool::resolve();
        qputenv("PATH", oldPath);
        for (const QString &p : places)
            QFile::remove(folders[p] + QStringLiteral("/yt-dlp"));
        QCOMPARE(found, folders[expected] + QStringLiteral("/yt-dlp"));
    }

    void installedFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/zok-video-download";
        QTest::newRow("network plugin")
            << QStringLiteral(ZOK_INSTALL_PLUGIN_DIR "/") + platform::FileTransfer::pluginFileName();
        QTest::newRow("desktop entry") << "share/applications/zok-video-download.desktop";
        for (int size : kIconSizes)
            QTest::addRow("icon %d", size)
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/zok-video-download.png").arg(size);
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/zok-video-download.svg";
        QTest::newRow("manual") << "share/man/man1/zok-video-download.1";
        QTest::newRow("metainfo") << "share/metainfo/io.github.zokvideodownload.zok_video_download.metainfo.xml";
        // Every shipped data file of the source tree.
        const QStringList shipped =
            QDir(QStringLiteral(ZOK_SOURCE_DIR "/data")).entryList({QStringLiteral("*.dat")});
        for (const QString &name : shipped)
            QTest::addRow("%s", qPrintable(name)) << QStringLiteral("share/zok-video-download/") + name;
        QTest::newRow("release signing key") << "share/zok-video-download/yt-dlp-public-key.asc";
    }
    void installedFiles()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(prefix() + QLatin1Char('/') + path).isFile(), qPrintable(path));
    }

    void iconsHaveTheirSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : kIconSizes)
            QTest::addRow("%d", size) << size;
    }
    void iconsHaveTheirSize()
    {
        QFETCH(int, size);
        const QImage icon(prefix()
                          + QStringLiteral("/share/icons/hicolor/%1x%1/apps/zok-video-download.png").arg(size));
        QCOMPARE(icon.size(), QSize(size, size));
    }

    // Each PNG is the scalable icon rendered at its size (by
    // scripts/render-icons.sh), up to the renderer's edge smoothing.
    void iconsAreRenderedFromTheScalableIcon_data() { iconsHaveTheirSize_data(); }
    void iconsAreRenderedFromTheScalableIcon()
    {
        QFETCH(int, size);
        const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
        if (renderer.isEmpty())
            QSKIP("rsvg-convert is not installed (librsvg2-bin): the PNG icons were not compared with the SVG");
        const QString icons = prefix() + QStringLiteral("/share/icons/hicolor/");
        QProcess render;
        render.start(renderer,
                     {QStringLiteral("--width"), QString::number(size), QStringLiteral("--height"),
                      QString::number(size), icons + QStringLiteral("scalable/apps/zok-video-download.svg")});
        QVERIFY(render.waitForFinished(30000));
        QCOMPARE(render.exitCode(), 0);
        const QImage rendered =
            QImage::fromData(render.readAllStandardOutput()).convertToFormat(QImage::Format_ARGB32);
        const QImage shipped = QImage(icons + QStringLiteral("%1x%1/apps/zok-video-download.png").arg(size))
                                   .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shipped.size(), rendered.size());
        int worst = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = shipped.pixel(x, y), b = rendered.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        QVERIFY2(worst <= 8, qPrintable(QStringLiteral("largest channel difference %1").arg(worst)));
    }

    void desktopEntry()
    {
        const QString entry = prefix() + QStringLiteral("/share/applications/zok-video-download.desktop");
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("zok-video-download"));
        QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("zok-video-download"));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // scripts/install-deps.sh installs it: a missing validator is a
        // broken test machine, not a reason to pass unchecked.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is not installed (desktop-file-utils)");
        auto validate = [&validator](const QString &file, QByteArray *said) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(validator, {file});
            const bool finished = p.waitForFinished(30000);
            *said = p.readAll();
            return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                   && !said->contains("error");
        };
        QByteArray said;
        QVERIFY2(validate(entry, &said), said.constData());
        // The validator does reject a broken entry: this check can fail.
        QFile in(entry);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString broken = m_dir.path() + QStringLiteral("/broken.desktop");
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().replace("Type=Application", "Type=Program"));
        out.close();
        QVERIFY2(!validate(broken, &said), said.constData());
    }

    // A program in the installed bin folder, linked like the installed one,
    // finds the network plugin where it was installed and fetches a file.
    void installedProgramReachesThePlugin()
    {
        ReleaseServer server;
        QVERIFY(server.start());
        const QByteArray body = "a release file\n";
        server.setFile(QStringLiteral("file"), body);
        const QString probe = bin() + QStringLiteral("/transfer-probe");
        QFile::remove(probe);
        QVERIFY(QFile::copy(QStringLiteral(ZOK_TRANSFER_PROBE), probe));
        const auto removeProbe = qScopeGuard([&] { QFile::remove(probe); });
        const QString target = m_dir.filePath(QStringLiteral("fetched"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy ended(&p, &QProcess::finished);
        p.start(probe, {server.address() + QStringLiteral("file"), target});
        QVERIFY(ended.wait(60000)); // the server answers from this event loop
        const QByteArray said = p.readAll();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, said.constData());
        QFile fetched(target);
        QVERIFY(fetched.open(QIODevice::ReadOnly));
        QCOMPARE(fetched.readAll(), body);
    }

    // The installed program starts off-screen and keeps running, with a
    // private home.
    void installedProgramStarts()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("ZOK_APP_FOLDER"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setWorkingDirectory(testEnv().home());
        program.start(prefix() + QStringLiteral("/bin/zok-video-download"), {});
        QVERIFY(program.waitForStarted(30000));
        // Up and idle in its event loop after its start-up (it found what it
        // needs to show its window), and still running.
        const bool settled = settledprogram::waitUntilSettled(program, 60000);
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(settled);
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
        }
    }
};

ZOK_TEST_MAIN(TstInstall)
#include "tst_install.moc"
