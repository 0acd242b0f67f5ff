// The downloader configuration file's path, line and DefPath derivation.
#include "app/DownloaderConfigFile.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QtTest>

// Checks the string derivations of DownloaderConfigFile: the file's place beside a folder, that
// folder as seen from home, and the output line built from it. A _data slot fills the table that
// the slot of the same name reads once per row with QFETCH, so column names and types must match
// in both.
class TstConfigFile : public QObject
{
    Q_OBJECT
private slots:
    void pathBeside_data();
    void pathBeside();
    void deriveDefPath_data();
    void deriveDefPath();
    void configLine_data();
    void configLine();
};

void TstConfigFile::pathBeside_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("videos in home") << "/home/ann/Videos"
                                    << "/home/ann/youtube-dl.conf.txt";
    // The last separator decides, and what follows it gives way to the file name. Here nothing
    // follows it, so the file lands inside Videos instead of next to it.
    QTest::newRow("trailing separator") << "/home/ann/Videos/"
                                        << "/home/ann/Videos/youtube-dl.conf.txt";
    // QCOMPARE treats a null and an empty QString as equal, so this row accepts either.
    QTest::newRow("no separator") << "Videos"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TstConfigFile::pathBeside()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(DownloaderConfigFile::pathBeside(folder), path);
}

void TstConfigFile::deriveDefPath_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("defPath");
    QTest::addColumn<bool>("changes");
    QTest::newRow("videos") << "/home/ann/Videos"
                            << "Videos" << true;
    QTest::newRow("sub folder") << "/home/ann/Videos/Clips"
                                << "Videos/Clips" << true;
    QTest::newRow("trailing separator kept") << "/home/ann/Videos/"
                                             << "Videos/" << true;
    // Home maps to an empty but non-null string, which is a real answer and not a refusal.
    QTest::newRow("home itself") << "/home/ann"
                                 << "" << true;
    // Two steps up from /home/ann reach the root, then media/disk leads down again.
    QTest::newRow("outside home") << "/media/disk"
                                  << "../../media/disk" << true;
    // Outer blanks are trimmed, the one inside the name stays.
    QTest::newRow("blanks around") << "  /home/ann/My Clips  "
                                   << "My Clips" << true;
    QTest::newRow("empty keeps the last") << ""
                                          << "" << false;
    QTest::newRow("no separator keeps the last") << "Videos"
                                                 << "" << false;
}

void TstConfigFile::deriveDefPath()
{
    QFETCH(QString, location);
    QFETCH(QString, defPath);
    QFETCH(bool, changes);
    const QString got = DownloaderConfigFile::deriveDefPath(location, QStringLiteral("/home/ann"));
    // Null means "keep the last DefPath", so isNull() is tested and not isEmpty(), which would
    // also catch the home folder row.
    QCOMPARE(!got.isNull(), changes);
    if (changes)
        QCOMPARE(got, defPath);
}

void TstConfigFile::configLine_data()
{
    QTest::addColumn<QString>("defPath");
    QTest::addColumn<QString>("line");
    QTest::newRow("folder") << "Videos/Clips"
                            << R"(-o "~/Videos/Clips/%(title)s.%(ext)s")";
    // The slashes on both sides of the folder stay when it is empty, hence the double one.
    QTest::newRow("empty") << ""
                           << R"(-o "~//%(title)s.%(ext)s")";
    QTest::newRow("blank in folder") << "My Clips"
                                     << R"(-o "~/My Clips/%(title)s.%(ext)s")";
    // The raw string holds a real backslash: the quote is escaped so that it does not end the
    // quoted argument.
    QTest::newRow("quote in folder") << "a\"b"
                                     << R"(-o "~/a\"b/%(title)s.%(ext)s")";
    // A percent sign starts a field in the output template, so one from the folder is doubled
    // while those of the title and ext fields stay single.
    QTest::newRow("percent in folder") << "100%"
                                       << R"(-o "~/100%%/%(title)s.%(ext)s")";
}

void TstConfigFile::configLine()
{
    QFETCH(QString, defPath);
    QFETCH(QString, line);
    QCOMPARE(DownloaderConfigFile::configLine(QLatin1String(DownloaderConfigFile::kTemplate), defPath), line);
}

ZOK_TEST_MAIN(TstConfigFile)
#include "tst_configfile.moc"
