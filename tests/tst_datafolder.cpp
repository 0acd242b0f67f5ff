// Where data files are written and read: the application folder when it can
// be written, else the user's data folder; shipped files from the writable
// folder first, then the application folder, then the installed data folder.
#include "platform/AppFolder.h"
#include "platform/DataFolder.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

// Set in the child that runs inside its own mount namespace, where the test
// can make a folder read-only although it runs as root.
const char *const kInNamespace = "ZOK_TEST_IN_MOUNT_NAMESPACE";

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void touch(const QString &path, const QByteArray &content = "x\r\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TstDataFolder : public QObject
{
    Q_OBJECT

    QString userFolder() const { return testEnv().home() + QStringLiteral("/.local/share/ZOKvideoDownloadApp"); }
    QString installed() const { return testEnv().root() + QStringLiteral("/prefix/share/zok-video-download"); }

    // Makes the application folder read-only; false when this machine cannot.
    bool makeAppFolderReadOnly()
    {
        const QString app = testEnv().appFolder();
        if (geteuid() != 0)
            return QFile::setPermissions(app, QFile::ReadOwner | QFile::ExeOwner);
        if (!qEnvironmentVariableIsSet(kInNamespace))
            return false;
        return run(QStringLiteral("mount"), {QStringLiteral("--bind"), app, app})
               && run(QStringLiteral("mount"),
                      {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), app, app});
    }

    void makeAppFolderWritable()
    {
        const QString app = testEnv().appFolder();
        if (geteuid() != 0)
            QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else if (qEnvironmentVariableIsSet(kInNamespace))
            run(QStringLiteral("umount"), {app});
    }

    void clearFolders()
    {
        for (const QString &d : {testEnv().appFolder(), userFolder(), installed()}) {
            QDir dir(d);
            for (const QString &name : dir.entryList(QDir::Files))
                dir.remove(name);
        }
        QDir(userFolder()).removeRecursively();
    }

private slots:
    void init()
    {
        platform::setInstalledDataFolder(installed());
        QDir().mkpath(installed());
        clearFolders();
    }

    void writableApplicationFolder()
    {
        QCOMPARE(platform::writableDataFolder(), testEnv().appFolder());
        QCOMPARE(platform::writableDataFile(QStringLiteral("DownloadList.dat")),
                 testEnv().appFolder() + QStringLiteral("/DownloadList.dat"));
        // Nothing is made in the user's data folder while it is not needed.
        QVERIFY(!QFileInfo::exists(userFolder()));
    }

    // Where a shipped file is read from, by the folders that hold it.
    void shippedLookup_data()
    {
        QTest::addColumn<bool>("inApp");
        QTest::addColumn<bool>("inInstalled");
        QTest::addColumn<QString>("expectedFolder"); // "app", "installed"

        QTest::newRow("only installed") << false << true << "installed";
        QTest::newRow("user's copy wins") << true << true << "app";
        QTest::newRow("only beside the program") << true << false << "app";
        QTest::newRow("nowhere: where a copy would go") << false << false << "app";
    }
    void shippedLookup()
    {
        QFETCH(bool, inApp);
        QFETCH(bool, inInstalled);
        QFETCH(QString, expectedFolder);
        const QString name = QStringLiteral("url_list.dat");
        if (inApp)
            touch(testEnv().appFolder() + QLatin1Char('/') + name);
        if (inInstalled)
            touch(installed() + QLatin1Char('/') + name);
        const QString folder = expectedFolder == QLatin1String("app") ? testEnv().appFolder() : installed();
        QCOMPARE(platform::shippedDataFile(name), folder + QLatin1Char('/') + name);
    }

    // The default installed folder sits beside the program's bin folder.
    void installedFolderFollowsTheProgram()
    {
        platform::setInstalledDataFolder(QString());
        QCOMPARE(platform::installedDataFolder(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath()
                                 + QStringLiteral("/../share/zok-video-download")));
    }

    void readOnlyApplicationFolder_data()
    {
        QTest::addColumn<bool>("copyInUserFolder");
        QTest::newRow("shipped file only beside the program") << false;
        QTest::newRow("user's own copy") << true;
    }
    void readOnlyApplicationFolder()
    {
        QFETCH(bool, copyInUserFolder);
        if (geteuid() == 0 && !qEnvironmentVariableIsSet(kInNamespace)) {
            // Root writes anywhere: repeat this test in a mount namespace where
            // the application folder is a read-only mount.
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(kInNamespace), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QStringLiteral("unshare"),
                        {QStringLiteral("-rm"), QCoreApplication::applicationFilePath(),
                         QStringLiteral("readOnlyApplicationFolder:") + QLatin1String(QTest::currentDataTag())});
            QVERIFY(child.waitForFinished(60000));
            if (child.exitCode() != 0
                && !run(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}))
                QSKIP("no mount namespace to make a read-only folder in");
            QCOMPARE(child.exitCode(), 0);
            return;
        }
        touch(testEnv().appFolder() + QStringLiteral("/shortcuts-datafile.dat"), "beside\r\n");
        if (copyInUserFolder)
            touch(userFolder() + QStringLiteral("/shortcuts-datafile.dat"), "mine\r\n");
        QVERIFY2(makeAppFolderReadOnly(), "cannot make the application folder read-only");
        const auto restore = qScopeGuard([this] { makeAppFolderWritable(); });

        QCOMPARE(platform::writableDataFile(QStringLiteral("DownloadHistory.dat")),
                 userFolder() + QStringLiteral("/DownloadHistory.dat"));
        QVERIFY(QFileInfo(userFolder()).isDir());
        // The chosen folder really takes a file.
        QFile out(platform::writableDataFile(QStringLiteral("tmpLogFile.txt")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();

        const QString shipped = platform::shippedDataFile(QStringLiteral("shortcuts-datafile.dat"));
        QCOMPARE(shipped, (copyInUserFolder ? userFolder() : testEnv().appFolder())
                              + QStringLiteral("/shortcuts-datafile.dat"));
    }
};

ZOK_TEST_MAIN(TstDataFolder)
#include "tst_datafolder.moc"
