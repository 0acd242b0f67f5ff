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

// Drives the settings page by its labels: Label13[4] opens the chooser, [5] holds the suggested
// folder, [2] saves and [3] deletes. The caption of Label13[1] is the current choice, and DefPath
// follows it as a path relative to home. Each row gets a new window, chooser and prompt, so a
// choice made in one row cannot reach the next.
class TstSaveLocation : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> f;
    std::unique_ptr<AnsweringFolderChooser> chooser;
    std::unique_ptr<AnsweringPrompt> prompt;

    QString configFile() const { return testEnv().home() + QStringLiteral("/youtube-dl.conf.txt"); }
    // A file that cannot be opened reads as "<missing>", which keeps a deleted file apart from an
    // empty one in the comparisons.
    QByteArray configContents() const
    {
        QFile file(configFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void init()
    {
        testEnv().reset();
        QFile::remove(configFile());
        chooser = std::make_unique<AnsweringFolderChooser>();
        prompt = std::make_unique<AnsweringPrompt>();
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
    void folderWithAControlCharacterIsRefused_data();
    void folderWithAControlCharacterIsRefused();
};

void TstSaveLocation::locationOpensTheChooser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("defPath");

    const QString home = testEnv().home();
    QTest::newRow("chosen") << home + "/Videos/Clips" << home + "/Videos/Clips"
                            << "Videos/Clips";
    // "#" and "%" stay as they are in the label and in DefPath. The doubling of "%" belongs to the
    // configuration file's line alone.
    QTest::newRow("odd name") << home + "/My #1 100% Clips" << home + "/My #1 100% Clips"
                              << "My #1 100% Clips";
    // The expected value climbs out of home with "..", and how many are needed depends on how deep
    // the test home lies, so it is computed.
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
    // Setting the caption is enough to change DefPath. Checking it here gives the cancelled row a
    // known value to keep.
    QCOMPARE(f->DefPath, QStringLiteral("Videos/Before"));

    chooser->answer = answer;
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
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
    // Comparing the whole list checks the starting folder and that the chooser opened just once.
    QCOMPARE(chooser->opened, QStringList{start});
    // With neither a current nor a suggested folder, the user's home is the last resort.
    QCOMPARE(SaveLocation::startFolder(QString(), QString()), QDir::homePath());
}

void TstSaveLocation::releaseOverTheSuggestedFolderTakesIt_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("taken");
    QTest::newRow("left") << int(Qt::LeftButton) << true << true;
    // Unlike "Location", which ignores the right button, the suggested folder is taken with either
    // one.
    QTest::newRow("right") << int(Qt::RightButton) << true << true;
    QTest::newRow("let go elsewhere") << int(Qt::LeftButton) << false << false;
}

void TstSaveLocation::releaseOverTheSuggestedFolderTakesIt()
{
    QFETCH(int, button);
    QFETCH(bool, inside);
    QFETCH(bool, taken);
    QCOMPARE(f->Label13[5]->caption(), testEnv().videos());
    const QString before = testEnv().home() + QStringLiteral("/Elsewhere/Sub");
    f->Label13[1]->setCaption(before);
    ctl::Label *suggested = f->Label13[5];
    const auto b = static_cast<Qt::MouseButton>(button);
    QTest::mousePress(suggested, b, {}, QPoint(3, 3));
    // x = -30 lies left of the label. The press alone must not take the folder; the place of the
    // release decides.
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
    // Three changes on the way into the file: home becomes "~", "50%" becomes "50%%" because a
    // single "%" starts a field in the template, and the text is stored as UTF-8. The quotes keep
    // the spaces and the "#" within the value.
    QCOMPARE(configContents(), QStringLiteral("-o \"~/Vidéos à voir/50%% #done/%(title)s.%(ext)s\"\r\n").toUtf8());

    // Cancelling afterwards and saving again keeps the folder.
    chooser->answer.clear();
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->Label13[1]->caption(), folder);
    // The same bytes as after the first save: the line was replaced and not added a second time,
    // and "%%" did not grow to "%%%%".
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
    // The line each row expects for the folder ~/Clips. It has no line end, because that differs
    // with what the file held before.
    const QByteArray mine = R"(-o "~/Clips/%(title)s.%(ext)s")";
    QTest::newRow("template between the user's lines")
        << QByteArray("--cookies /home/u/c.txt\n-o \"~/Old/%(title)s.%(ext)s\"\n--limit-rate 1M\n")
        << "--cookies /home/u/c.txt\n" + mine + "\n--limit-rate 1M\n"
        << QByteArray("--cookies /home/u/c.txt\n--limit-rate 1M\n");
    // With no line to replace, the program's goes to the end and takes the CR LF the file already
    // uses.
    QTest::newRow("no template line yet") << QByteArray("# mine\r\n--proxy socks5://127.0.0.1:9\r\n")
                                          << "# mine\r\n--proxy socks5://127.0.0.1:9\r\n" + mine + "\r\n"
                                          << QByteArray("# mine\r\n--proxy socks5://127.0.0.1:9\r\n");
    // The open last line gets an end first, or the two options would run together. There is none
    // in the file to copy, so CR LF is used, and it remains after the deletion.
    QTest::newRow("last line without its end")
        << QByteArray("--limit-rate 1M") << "--limit-rate 1M\r\n" + mine + "\r\n"
        << QByteArray("--limit-rate 1M\r\n");
    // "--output-na-placeholder" begins with "--output" but is another option, so the name has to
    // match whole. The replaced line comes back in the short form.
    QTest::newRow("long option form, other output option kept")
        << QByteArray("--output-na-placeholder x\n--output=/tmp/%(id)s\n--no-mtime\n")
        << "--output-na-placeholder x\n" + mine + "\n--no-mtime\n"
        << QByteArray("--output-na-placeholder x\n--no-mtime\n");
    // Once the program's line is gone nothing is left, and the file itself is removed instead of
    // staying behind empty.
    QTest::newRow("only the program's line") << QByteArray("-o \"~/Old/%(title)s.%(ext)s\"\r\n") << mine + "\r\n"
                                             << QByteArray("<missing>");
    // The downloader reads a quoted value on past a line end: the whole of
    // it is the program's line.
    QTest::newRow("program's value across a line end")
        << QByteArray("--cookies c.txt\n-o \"~/a\nb/%(title)s.%(ext)s\"\r\n--limit-rate 1M\n")
        << "--cookies c.txt\n" + mine + "\r\n--limit-rate 1M\n"
        << QByteArray("--cookies c.txt\n--limit-rate 1M\n");
    // What two saves of such a folder left: the first physical line was
    // replaced, the rest of the value stayed behind each time and now reads
    // as options ("#" hides the rest of each).
    const QByteArray rest = "--exec touch /tmp/m #/%(title)s.%(ext)s\"";
    // The opening quote closes at the end of the first rest, so the value takes up that one and
    // two more follow. All three go, and the new line takes the CR LF that ended the last.
    QTest::newRow("rest of the value left by earlier saves")
        << "-o \"~/x\n" + rest + "\n" + rest + "\n" + rest + "\r\n--no-mtime\r\n"
        << mine + "\r\n--no-mtime\r\n"
        << QByteArray("--no-mtime\r\n");
    // The escaped quote does not close the value, which therefore runs to its third line. The two
    // lines after it repeat its second and third and go as well.
    QTest::newRow("rest of a value over three lines, with an escaped quote")
        << QByteArray("-o \"~/p\nq \\\"r\ns/%(title)s.%(ext)s\"\nq \\\"r\ns/%(title)s.%(ext)s\"\n# end\n")
        << mine + "\n# end\n"
        << QByteArray("# end\n");
    // The user's own quoted values and comments are read as the downloader
    // reads them, and stay.
    QTest::newRow("user's value across a line end stays")
        << QByteArray("--exec \"echo a\n-o x\"\n-o \"~/Old/%(title)s.%(ext)s\"\n")
        << "--exec \"echo a\n-o x\"\n" + mine + "\n"
        << QByteArray("--exec \"echo a\n-o x\"\n");
    // Read as an opening quote, the one in the comment would swallow the template line below it,
    // and that line would then not be found.
    QTest::newRow("quote in a comment opens nothing")
        << QByteArray("# don't \"\n-o \"~/Old/%(title)s.%(ext)s\"\n--no-mtime\n")
        << "# don't \"\n" + mine + "\n--no-mtime\n"
        << QByteArray("# don't \"\n--no-mtime\n");
    // Taken literally, this value runs to the end of the file. Only its first line is treated as
    // the program's, so the rate limit survives.
    QTest::newRow("unclosed quote in the program's line keeps the lines after it")
        << QByteArray("-o \"~/Old/%(title)s.%(ext)s\n--limit-rate 1M\n") << mine + "\n--limit-rate 1M\n"
        << QByteArray("--limit-rate 1M\n");
    // It ends in the same template text as a rest does, but its quotes pair up within the line,
    // while a rest ends on a closing quote without a partner.
    QTest::newRow("a line that only looks like a rest stays")
        << QByteArray("-o \"~/Old/%(title)s.%(ext)s\"\n--exec \"echo\" \"%(title)s.%(ext)s\"\n")
        << mine + "\n--exec \"echo\" \"%(title)s.%(ext)s\"\n"
        << QByteArray("--exec \"echo\" \"%(title)s.%(ext)s\"\n");
}

// Saving and deleting happen in the same window, so "deleted" is what remains of "saved", not of
// "before".
void TstSaveLocation::usersOwnLinesStay()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, deleted);
    {
        // The inner block closes the file, and so writes out its buffer, before the page reads it.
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

// A line break in the folder's name would end the configuration file's line
// (what follows it became options of the downloader), and no other control
// character belongs in a folder name given to it: "Save Settings" refuses the
// folder, stores nothing and leaves the file as it was.
void TstSaveLocation::folderWithAControlCharacterIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("told");
    QTest::newRow("line feed") << "x\n--exec touch m #"
                               << "a line break";
    QTest::newRow("carriage return") << "x\rY"
                                     << "a line break";
    // U+2028 lies far above the ASCII control characters, so a test for low codes would miss it.
    // It is reported as a line break, not by its number.
    QTest::newRow("line separator") << QString::fromUtf16(u"x\u2028y") << "a line break";
    QTest::newRow("tab") << "a\tb"
                         << "a control character (U+0009)";
    // The hex escape stops at "[", which is no hex digit. The code is told in four upper-case
    // digits: 0x1b gives U+001B.
    QTest::newRow("escape") << "a\x1b[1m"
                            << "a control character (U+001B)";
    // 0x7F comes after the printable ASCII characters, so checking for codes below 0x20 would not
    // find it.
    QTest::newRow("delete") << "a\x7f"
                            << "a control character (U+007F)";
}

void TstSaveLocation::folderWithAControlCharacterIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, told);
    const QByteArray before("--no-mtime\r\n-o \"~/Old/%(title)s.%(ext)s\"\r\n");
    {
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    const QString folder = testEnv().home() + QStringLiteral("/Videos/") + name;
    // Such a folder can really be made, as Unix file names may hold any byte except "/" and zero.
    // The refusal is thus about the name and not about a missing folder.
    QVERIFY(QDir().mkpath(folder));
    chooser->answer = folder;
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    // The page accepts the choice as it is; the refusal comes with saving.
    QCOMPARE(f->DefPath, QStringLiteral("Videos/") + name);
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));

    const QString notice = f->Label18->caption();
    QVERIFY2(notice.startsWith(QStringLiteral("Your settings could not be saved. ")), qPrintable(notice));
    // "holds " before and the comma after pin down the whole wording, so a longer or different
    // reason does not match.
    QVERIFY2(notice.contains(QStringLiteral("holds ") + told + QLatin1Char(',')), qPrintable(notice));
    QVERIFY(f->Picture8->isVisible());
    QCOMPARE(configContents(), before);
    // init reset the environment, so a settings file found here would have come from the refused
    // save.
    QVERIFY(!QFile::exists(testEnv().settingsFile()));

    // A folder without it is taken, and the file gets its line.
    const QString clean = testEnv().home() + QStringLiteral("/Videos/Clean");
    QVERIFY(QDir().mkpath(clean));
    chooser->answer = clean;
    QTest::mouseClick(f->Label13[4], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(f->Label13[2], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->Label18->caption(), QStringLiteral("Your settings have been saved."));
    // The earlier refusal does not block this save. The new line stands in the old one's place,
    // second, after the user's own.
    QCOMPARE(configContents(), QByteArray("--no-mtime\r\n-o \"~/Videos/Clean/%(title)s.%(ext)s\"\r\n"));
}

ZOK_TEST_MAIN(TstSaveLocation)
#include "tst_savelocation.moc"
