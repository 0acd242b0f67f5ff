// `cmake --install` into a temporary prefix: the program, its desktop entry,
// icons, software-centre entry, manual page and every shipped data file land where desktops and the
// program look for them, and the installed program starts.
#include "support/TestEnv.h"

#include <QApplication>
#include <QImage>
#include <QDir>
#include <QProcess>
#include <QSettings>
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

    void installedFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/zok-video-download";
        QTest::newRow("desktop entry") << "share/applications/zok-video-download.desktop";
        for (int size : kIconSizes)
            QTest::addRow("icon %d", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/zok-video-download.png").arg(size);
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/zok-video-download.svg";
        QTest::newRow("manual") << "share/man/man1/zok-video-download.1";
        QTest::newRow("metainfo") << "share/metainfo/io.github.zokvideodownload.zok_video_download.metainfo.xml";
        // Every shipped data file of the source tree.
        const QStringList shipped = QDir(QStringLiteral(ZOK_SOURCE_DIR "/data")).entryList({QStringLiteral("*.dat")});
        for (const QString &name : shipped)
            QTest::addRow("%s", qPrintable(name)) << QStringLiteral("share/zok-video-download/") + name;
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
        const QImage icon(prefix() + QStringLiteral("/share/icons/hicolor/%1x%1/apps/zok-video-download.png").arg(size));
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
        render.start(renderer, {QStringLiteral("--width"), QString::number(size), QStringLiteral("--height"),
                                QString::number(size), icons + QStringLiteral("scalable/apps/zok-video-download.svg")});
        QVERIFY(render.waitForFinished(30000));
        QCOMPARE(render.exitCode(), 0);
        const QImage rendered = QImage::fromData(render.readAllStandardOutput()).convertToFormat(QImage::Format_ARGB32);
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
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray said = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && !said.contains("error"), said.constData());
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
        // Still running after its start-up, also under a loaded machine.
        QVERIFY(!program.waitForFinished(4000));
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
        }
    }
};

ZOK_TEST_MAIN(TstInstall)
#include "tst_install.moc"
