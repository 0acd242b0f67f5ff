// Choosing the save folder on the settings page: "Location" and its folder
// chooser, the suggested folder after "Use:", and the configuration file
// that "Save Settings" writes from the choice.
#include "app/SaveLocation.h"
#include "app/StartUp.h"
#include "support/AnsweringFolderChooser.h"
#include "support/AnsweringPrompt.h"
#include "support/TestEnv.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

// Drives the settings page of a real Form1 with mouse events and checks what a folder choice
// leaves behind: the caption of Label13[1], the DefPath that follows it, and the bytes of the
// configuration file. A click on Label13[4] goes to the scripted chooser, whose answer a test sets
// beforehand; clicks on Label13[2] and Label13[3] save and delete. The form, chooser and prompt
// are made anew before a test and dropped after it, so rows share no state but the test
// environment, which init() resets.
class TstSaveLocation : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    // An empty answer counts as cancelling. The opened list gains the start folder at an opening,
    // so its size also shows whether the chooser came up at all.
    std::unique_ptr<AnsweringFolderChooser> chooser;
    // Collects messages shown to the user; usersOwnLinesStay needs it to stay empty.
    std::unique_ptr<AnsweringPrompt> prompt;

    QString configFile() const { return testEnv().home() + QStringLiteral("/youtube-dl.conf.txt"); }
    // A file that cannot be opened reads as "<missing>" and not as empty bytes, so a deleted file
    // and an empty one give different results.
    QByteArray configContents() const
    {
        QFile file(configFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void init()
    {
        testEnv().reset();
        // A configuration file left by the previous test must not pass for this one's output.
        QFile::remove(configFile());
        // Chooser and prompt stand before the form starts, and cleanup() drops the form first, so
        // both outlive it.
        chooser = std::make_unique<AnsweringFolderChooser>();
        prompt = std::make_unique<AnsweringPrompt>();
        // Main() returns a bare pointer; the unique_ptr owns the form from here on.
        f.reset(StartUp::Main());
    }
    void cleanup()
    {
        f.reset();
        chooser.reset();
        prompt.reset();
    }

    void locationOpensTheChooser_data();
    void locationOpensTheChooser();
    void chooserStartsAtTheCurrentFolder_data();
    void chooserStartsAtTheCurrentFolder();
    void releaseOverTheSuggestedFolderTakesIt_data();
    void releaseOverTheSuggestedFolderTakesIt();
    void savedChoiceReachesTheConfigurationFile();
    void usersOwnLinesStay_data();
    void usersOwnLinesStay();
};

void TstSaveLocation::locationOpensTheChooser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("defPath");

    const QString home = testEnv().home();
    QTest::newRow("chosen") << home + "/Videos/Clips" << home + "/Videos/Clips"
                            << "Videos/Clips";
    // "#" and "%" have a meaning in the configuration file, yet label and DefPath must carry them
    // unchanged.
    QTest::newRow("odd name") << home + "/My #1 100% Clips" << home + "/My #1 100% Clips"
                              << "My #1 100% Clips";
    // DefPath is relative to the home folder even outside it: for a home of /home/u this is
    // ../../srv/media.
    QTest::newRow("outside home") << "/srv/media"
                                  << "/srv/media" << QDir(home).relativeFilePath("/srv/media");
    // A cancelled chooser changes nothing: label and DefPath stay.
    QTest::newRow("cancelled") << "" << home + "/Videos/Before"
                               << "Videos/Before";
}

void TstSaveLocation::locationOpensTheChooser()
{
    QFETCH(QString, answer);
    QFETCH(QString, label);
    QFETCH(QString, defPath);
    f->Label13[1]->setCaption(testEnv().home() + QStringLiteral("/Videos/Before"));
    // No click has happened yet: changing the caption alone updates DefPath, here by taking the
    // home folder off the front.
    QCOMPARE(f->DefPath, QStringLiteral("Videos/Before"));

    chooser->answer = answer;
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    // Holds for the cancelled row too, so that row fails if the click never reached the chooser.
    QCOMPARE(chooser->opened.size(), 1);
    QCOMPARE(f->Label13[1]->caption(), label);
    QCOMPARE(f->DefPath, defPath);

    // Only the primary button opens it.
    QTest::mouseClick(f->Label13[4], Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(chooser->opened.size(), 1);
}

void TstSaveLocation::chooserStartsAtTheCurrentFolder_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("start");
    const QString home = testEnv().home();
    QTest::newRow("existing folder") << home + "/.config" << home + "/.config";
    QTest::newRow("missing folder: the suggested one") << home + "/Nowhere" << testEnv().videos();
    QTest::newRow("empty: the suggested one") << "" << testEnv().videos();
}

void TstSaveLocation::chooserStartsAtTheCurrentFolder()
{
    QFETCH(QString, current);
    QFETCH(QString, start);
    f->Label13[1]->setCaption(current);
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    // Comparing the whole list checks the start folder and that the chooser opened once.
    QCOMPARE(chooser->opened, QStringList{start});
    // With neither a current nor a suggested folder, the home folder is the last resort.
    QCOMPARE(SaveLocation::startFolder(QString(), QString()), QDir::homePath());
}

void TstSaveLocation::releaseOverTheSuggestedFolderTakesIt_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("taken");
    QTest::newRow("left") << int(Qt::LeftButton) << true << true;
    // Either button takes the suggestion, unlike "Location", which ignores the right one.
    QTest::newRow("right") << int(Qt::RightButton) << true << true;
    QTest::newRow("let go elsewhere") << int(Qt::LeftButton) << false << false;
}

void TstSaveLocation::releaseOverTheSuggestedFolderTakesIt()
{
    QFETCH(int, button);
    QFETCH(bool, inside);
    QFETCH(bool, taken);
    QCOMPARE(f->Label13[5]->caption(), testEnv().videos());
    // Differs from the suggested folder, so a release that does nothing can be told from one that
    // takes it.
    const QString before = testEnv().home() + QStringLiteral("/Elsewhere/Sub");
    f->Label13[1]->setCaption(before);
    ctl::Label *suggested = f->Label13[5];
    const auto b = static_cast<Qt::MouseButton>(button);
    QTest::mousePress(suggested, b, {}, QPoint(3, 3));
    // The press lands on the label in all rows; x = -30 puts the release left of its edge, which
    // must call the choice off.
    QTest::mouseRelease(suggested, b, {}, inside ? QPoint(4, 3) : QPoint(-30, 3));
    QCOMPARE(f->Label13[1]->caption(), taken ? testEnv().videos() : before);
    QCOMPARE(f->DefPath, taken ? QStringLiteral("Videos") : QStringLiteral("Elsewhere/Sub"));
    QVERIFY(chooser->opened.isEmpty());
}

void TstSaveLocation::savedChoiceReachesTheConfigurationFile()
{
    const QString folder = testEnv().home() + QStringLiteral("/Vidéos à voir/50% #done");
    QVERIFY(QDir().mkpath(folder));
    chooser->answer = folder;
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    // The home folder becomes "~", and "50%" becomes "50%%" because a single percent sign starts a
    // field in the output template. The quotes keep the blanks and "#" inside one argument, and a
    // new file gets CRLF line ends.
    QCOMPARE(configContents(), QStringLiteral("-o \"~/Vidéos à voir/50%% #done/%(title)s.%(ext)s\"\r\n").toUtf8());

    // Cancelling afterwards and saving again keeps the folder.
    chooser->answer.clear();
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->Label13[1]->caption(), folder);
    // Still one line: the second save replaced the template instead of adding another.
    QCOMPARE(configContents(), QStringLiteral("-o \"~/Vidéos à voir/50%% #done/%(title)s.%(ext)s\"\r\n").toUtf8());
}

// The file is the downloader's own: the user's lines (cookies, rate limit,
// proxy, comments) stay, in their order and with their line ends, through
// "Save Settings" and "Delete Setting"; only the output-template line is the
// program's.
void TstSaveLocation::usersOwnLinesStay_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("saved");   // after "Save Settings"
    QTest::addColumn<QByteArray>("deleted"); // after "Delete Setting"; "<missing>": no file
    // The line expected for the folder Clips in the home folder, without a line end because that
    // depends on the file.
    const QByteArray mine = R"(-o "~/Clips/%(title)s.%(ext)s")";
    // The new line takes the old one's place and the file's LF ends.
    QTest::newRow("template between the user's lines")
        << QByteArray("--cookies /home/u/c.txt\n-o \"~/Old/%(title)s.%(ext)s\"\n--limit-rate 1M\n")
        << "--cookies /home/u/c.txt\n" + mine + "\n--limit-rate 1M\n"
        << QByteArray("--cookies /home/u/c.txt\n--limit-rate 1M\n");
    // The template is appended with the CRLF the file already uses.
    QTest::newRow("no template line yet") << QByteArray("# mine\r\n--proxy socks5://127.0.0.1:9\r\n")
                                          << "# mine\r\n--proxy socks5://127.0.0.1:9\r\n" + mine + "\r\n"
                                          << QByteArray("# mine\r\n--proxy socks5://127.0.0.1:9\r\n");
    // The open last line is ended first, otherwise the template would run into it. Deleting leaves
    // that added line end in place.
    QTest::newRow("last line without its end")
        << QByteArray("--limit-rate 1M") << "--limit-rate 1M\r\n" + mine + "\r\n"
        << QByteArray("--limit-rate 1M\r\n");
    // "--output=" is an output template as much as "-o" and is replaced by it, while
    // "--output-na-placeholder" merely begins alike and must stay.
    QTest::newRow("long option form, other output option kept")
        << QByteArray("--output-na-placeholder x\n--output=/tmp/%(id)s\n--no-mtime\n")
        << "--output-na-placeholder x\n" + mine + "\n--no-mtime\n"
        << QByteArray("--output-na-placeholder x\n--no-mtime\n");
    // Once its last line goes, the file is removed rather than left empty.
    QTest::newRow("only the program's line") << QByteArray("-o \"~/Old/%(title)s.%(ext)s\"\r\n") << mine + "\r\n"
                                             << QByteArray("<missing>");
}

void TstSaveLocation::usersOwnLinesStay()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, deleted);
    {
        // The inner scope closes the file, so its bytes are on disk before the form reads them.
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    const QString folder = testEnv().home() + QStringLiteral("/Clips");
    QVERIFY(QDir().mkpath(folder));
    chooser->answer = folder;
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2)); // Save Settings
    QCOMPARE(configContents(), saved);
    QTest::mouseClick(f->Label13[3], Qt::LeftButton, {}, QPoint(2, 2)); // Delete Setting
    QCOMPARE(configContents(), deleted);
    QVERIFY(prompt->told.isEmpty());
}

// Q_OBJECT stands in a .cpp here, so the generated .moc has to be included below.
ZOK_TEST_MAIN(TstSaveLocation)
#include "tst_savelocation.moc"
