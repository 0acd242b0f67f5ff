#include "engine/DownloaderTool.h"
#include "platform/AppFolder.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without that
// ending then runs once for each row. The one slot without a table runs once.
class TstDownloaderTool : public QObject
{
    Q_OBJECT
private slots:
    void resolutionOrder_data();
    void resolutionOrder();
    void usesApplicationFolderAndPath();
    void installedOrder_data();
    void installedOrder();
    void ownCopyFirstWithItsOrigin_data();
    void ownCopyFirstWithItsOrigin();
    void programFolderOnPath_data();
    void programFolderOnPath();
};

namespace {
// Places "<folder>/<name>" as an executable (or plain) file.
void place(const QString &path, bool executable = true)
{
    // Opening a file for writing does not create missing folders, so the parent folder has to be
    // made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // setPermissions replaces the whole set, so the result does not depend on the umask: a plain
    // file really ends up without an execute bit.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        p |= QFile::ExeOwner;
    QVERIFY(f.setPermissions(p));
}

// Makes the files of a table row under dir: "where/name" an executable,
// a trailing "-" one that is not, a trailing "/" a folder of that name.
void placeAll(const QDir &dir, const QStringList &files)
{
    // The last character alone decides, so the hyphen inside "yt-dlp" does no harm: "app/yt-dlp-"
    // becomes the plain file app/yt-dlp.
    for (const QString &f : files) {
        if (f.endsWith(QLatin1Char('/')))
            QVERIFY(dir.mkpath(f));
        else if (f.endsWith(QLatin1Char('-')))
            place(dir.filePath(f.chopped(1)), false);
        else
            place(dir.filePath(f));
    }
}
} // namespace

void TstDownloaderTool::resolutionOrder_data()
{
    // Files present, as "where/name" with where one of app, bin1, bin2
    // (PATH is bin1:bin2); a trailing "-" marks a file that is not executable.
    QTest::addColumn<QStringList>("files");
    // Relative to the row's temporary folder; empty means that nothing may be found.
    QTest::addColumn<QString>("expected");
    // When nothing is found: the reason given (0 when found).
    QTest::addColumn<int>("why");
    QTest::newRow("nothing anywhere") << QStringList{} << "" << ENOENT;
    QTest::newRow("all four: youtube-dl in app folder wins")
        << QStringList{"app/youtube-dl", "app/yt-dlp", "bin1/yt-dlp", "bin1/youtube-dl"} << "app/youtube-dl" << 0;
    QTest::newRow("yt-dlp in app folder beats PATH")
        << QStringList{"app/yt-dlp", "bin1/yt-dlp", "bin1/youtube-dl"} << "app/yt-dlp" << 0;
    // On PATH the name outranks the folder: bin2/yt-dlp is taken although bin1, which comes
    // earlier, holds a youtube-dl. In the app folder the names rank the other way round, as the
    // row with all four shows.
    QTest::newRow("yt-dlp on PATH beats youtube-dl on PATH")
        << QStringList{"bin1/youtube-dl", "bin2/yt-dlp"} << "bin2/yt-dlp" << 0;
    QTest::newRow("youtube-dl on PATH last") << QStringList{"bin2/youtube-dl"} << "bin2/youtube-dl" << 0;
    QTest::newRow("earlier PATH folder wins") << QStringList{"bin1/yt-dlp", "bin2/yt-dlp"} << "bin1/yt-dlp" << 0;
    QTest::newRow("not executable is skipped")
        << QStringList{"app/youtube-dl-", "bin1/yt-dlp"} << "bin1/yt-dlp" << 0;
    // Folders normally carry the execute bit too, so looking at permissions alone would accept
    // this one.
    QTest::newRow("a folder of that name is skipped")
        << QStringList{"app/yt-dlp/", "bin2/youtube-dl"} << "bin2/youtube-dl" << 0;
    // EACCES tells the user that a downloader is there but may not be run, ENOENT that there is
    // none.
    QTest::newRow("only one that may not be run") << QStringList{"app/yt-dlp-"} << "" << EACCES;
    QTest::newRow("one on PATH that may not be run") << QStringList{"bin2/youtube-dl-"} << "" << EACCES;
    // A folder does not count as a downloader that may not be run, so the reason stays ENOENT.
    QTest::newRow("only a folder of that name") << QStringList{"app/yt-dlp/", "bin1/youtube-dl/"} << "" << ENOENT;
}

void TstDownloaderTool::resolutionOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QFETCH(int, why);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    placeAll(dir, files);
    // Rows without an app file would otherwise leave this folder missing; where placeAll has made
    // it already, this changes nothing.
    dir.mkpath("app");
    // The double colon leaves an empty PATH entry between the two folders. The rows expect the
    // same results as if it were not there.
    const QString path = dir.filePath("bin1") + "::" + dir.filePath("bin2");
    const QString found = DownloaderTool::resolve(dir.filePath("app"), path);
    // The empty case is kept apart because filePath of an empty name would give the folder itself,
    // not an empty string.
    QCOMPARE(found, expected.isEmpty() ? QString() : dir.filePath(expected));
    if (found.isEmpty())
        QCOMPARE(DownloaderTool::whyMissing(dir.filePath("app"), path), why);
}

void TstDownloaderTool::usesApplicationFolderAndPath()
{
    QTemporaryDir bin;
    place(bin.filePath("yt-dlp"));
    // PATH belongs to the whole process, so the old value is kept to be put back for the tests
    // that follow.
    const QByteArray oldPath = qgetenv("PATH");
    // With this folder as the only entry, a downloader installed on the machine cannot be picked
    // up by mistake.
    qputenv("PATH", bin.path().toUtf8());
    // Nothing in the application folder: found on PATH.
    QCOMPARE(DownloaderTool::resolve(), bin.filePath("yt-dlp"));
    // A copy in the application folder takes over.
    place(QDir(platform::applicationFolder()).filePath("yt-dlp"));
    // PATH still offers its copy and only the application folder has changed since the first call,
    // so resolve has to look afresh each time.
    QCOMPARE(DownloaderTool::resolve(), QDir(platform::applicationFolder()).filePath("yt-dlp"));
    // This copy lies outside the temporary folder. Left behind, it would win in later calls of
    // resolve without arguments.
    QFile::remove(QDir(platform::applicationFolder()).filePath("yt-dlp"));
    qputenv("PATH", oldPath);
}

// An installed program: the user's ~/.local/bin, then PATH, then its own
// folder; the maintained name first in each.
void TstDownloaderTool::installedOrder_data()
{
    // As in resolutionOrder, with "own" for home/.local/bin.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("why");
    QTest::newRow("own beats all")
        << QStringList{"app/youtube-dl", "app/yt-dlp", "bin1/yt-dlp", "home/.local/bin/yt-dlp"}
        << "home/.local/bin/yt-dlp" << 0;
    // Here the folder outranks the name: a youtube-dl in the user's folder comes before a yt-dlp
    // on PATH.
    QTest::newRow("own youtube-dl beats PATH")
        << QStringList{"home/.local/bin/youtube-dl", "bin1/yt-dlp"} << "home/.local/bin/youtube-dl" << 0;
    QTest::newRow("PATH beats the program's folder")
        << QStringList{"app/youtube-dl", "app/yt-dlp", "bin2/youtube-dl"} << "bin2/youtube-dl" << 0;
    // The reverse of resolutionOrder, where youtube-dl wins in the app folder.
    QTest::newRow("yt-dlp first in the program's folder")
        << QStringList{"app/youtube-dl", "app/yt-dlp"} << "app/yt-dlp" << 0;
    QTest::newRow("own not executable is skipped")
        << QStringList{"home/.local/bin/yt-dlp-", "app/youtube-dl"} << "app/youtube-dl" << 0;
    // A blocked file in the user's folder counts for the reason as well, so the answer is EACCES
    // and not ENOENT.
    QTest::newRow("only own that may not be run") << QStringList{"home/.local/bin/yt-dlp-"} << "" << EACCES;
    QTest::newRow("nothing") << QStringList{} << "" << ENOENT;
}

void TstDownloaderTool::installedOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QFETCH(int, why);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    placeAll(dir, files);
    const QString path = dir.filePath("bin1") + ":" + dir.filePath("bin2");
    const auto installed = DownloaderTool::Layout::Installed;
    // The layout and the home folder are passed in, so the test never reads the real home folder
    // of whoever runs it.
    const QString found = DownloaderTool::resolve(dir.filePath("app"), path, installed, dir.filePath("home"));
    QCOMPARE(found, expected.isEmpty() ? QString() : dir.filePath(expected));
    if (found.isEmpty())
        QCOMPARE(DownloaderTool::whyMissing(dir.filePath("app"), path, installed, dir.filePath("home")), why);
}

void TstDownloaderTool::ownCopyFirstWithItsOrigin_data()
{
    // As in installedOrder, with "copy/yt-dlp" for the verified copy in use.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("origin");
    // The table holds the origins as int, and the test also uses them as positions in its list of
    // texts.
    const int own = int(DownloaderTool::Origin::OwnCopy), sys = int(DownloaderTool::Origin::System),
              prog = int(DownloaderTool::Origin::ProgramFolder), none = int(DownloaderTool::Origin::None);
    QTest::newRow("installed: copy beats everything")
        << QStringList{"copy/yt-dlp", "home/.local/bin/yt-dlp", "bin1/yt-dlp", "app/yt-dlp"} << true
        << "copy/yt-dlp" << own;
    QTest::newRow("portable: copy beats the program folder")
        << QStringList{"copy/yt-dlp", "app/youtube-dl", "bin1/yt-dlp"} << false << "copy/yt-dlp" << own;
    // The skipped copy must not leave its mark on the origin: the answer is the file on PATH,
    // reported as the system's.
    QTest::newRow("copy that may not be run is passed over")
        << QStringList{"copy/yt-dlp-", "bin1/yt-dlp"} << true << "bin1/yt-dlp" << sys;
    // Two places share the origin OwnCopy: the copy passed to locate and the user's ~/.local/bin.
    QTest::newRow("installed: ~/.local/bin is the user's own")
        << QStringList{"home/.local/bin/yt-dlp", "bin1/yt-dlp"} << true << "home/.local/bin/yt-dlp" << own;
    QTest::newRow("installed: PATH is the system's")
        << QStringList{"bin2/yt-dlp", "app/yt-dlp"} << true << "bin2/yt-dlp" << sys;
    QTest::newRow("installed: program folder last")
        << QStringList{"app/youtube-dl"} << true << "app/youtube-dl" << prog;
    QTest::newRow("portable: program folder first")
        << QStringList{"app/yt-dlp", "bin1/yt-dlp"} << false << "app/yt-dlp" << prog;
    // The same file would win under the installed layout; here the search goes on to PATH and ends
    // at bin2/youtube-dl.
    QTest::newRow("portable: ~/.local/bin is not looked at")
        << QStringList{"home/.local/bin/yt-dlp", "bin2/youtube-dl"} << false << "bin2/youtube-dl" << sys;
    QTest::newRow("nothing") << QStringList{} << true << "" << none;
}

void TstDownloaderTool::ownCopyFirstWithItsOrigin()
{
    QFETCH(QStringList, files);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QFETCH(int, origin);
    QTemporaryDir root;
    const QDir dir(root.path());
    placeAll(dir, files);
    const QString path = dir.filePath("bin1") + QLatin1Char(':') + dir.filePath("bin2");
    // The path of the copy is passed even in rows that do not create it, so a missing copy must
    // simply let the search go on.
    const DownloaderTool::Found found = DownloaderTool::locate(
        dir.filePath("copy/yt-dlp"), dir.filePath("app"), path,
        installed ? DownloaderTool::Layout::Installed : DownloaderTool::Layout::Portable, dir.filePath("home"));
    QCOMPARE(found.path, expected.isEmpty() ? QString() : dir.filePath(expected));
    QCOMPARE(int(found.origin), origin);
    // The list follows the enum's values: 0 none, 1 own copy, 2 system, 3 program folder.
    // Reordering Origin without this list makes the comparison fail.
    QCOMPARE(DownloaderTool::originText(found.origin),
             QStringList({QString(), "your own copy", "system", "program folder"}).at(origin));
}

// The program installed where the system keeps its downloader (/usr/bin for
// both, from the packages): the installed program finds it through PATH, as
// the system's; an unpacked copy looks in its own folder first.
void TstDownloaderTool::programFolderOnPath_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("origin");
    QTest::newRow("installed") << true << "system";
    QTest::newRow("portable") << false << "program folder";
}

void TstDownloaderTool::programFolderOnPath()
{
    QFETCH(bool, installed);
    QFETCH(QString, origin);
    QTemporaryDir root;
    const QDir dir(root.path());
    // One file serves both roles, as bin is the program folder and also the second PATH entry. The
    // path found is therefore the same in both rows, and only the origin shows which rule found
    // it.
    placeAll(dir, {"bin/yt-dlp"});
    // The folder "other" is never created, so a PATH entry that does not exist has to be passed
    // over.
    const QString path = dir.filePath("other") + QLatin1Char(':') + dir.filePath("bin");
    const DownloaderTool::Found found = DownloaderTool::locate(
        dir.filePath("copy/yt-dlp"), dir.filePath("bin"), path,
        installed ? DownloaderTool::Layout::Installed : DownloaderTool::Layout::Portable, dir.filePath("home"));
    QCOMPARE(found.path, dir.filePath("bin/yt-dlp"));
    QCOMPARE(DownloaderTool::originText(found.origin), origin);
}

ZOK_TEST_MAIN(TstDownloaderTool)
#include "tst_downloadertool.moc"
